#pragma once
// A judicial agenda: a named link to a court schedule or a published list of decisions.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct JudicialAgendaModel {
  qint64 id = 0;
  QString name;
  QString link;
  QString type = QStringLiteral("عام");
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;

  static JudicialAgendaModel fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const JudicialAgendaModel& other) const = default;
};

}  // namespace corvel
