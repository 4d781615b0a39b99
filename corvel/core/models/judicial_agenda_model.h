#pragma once
// A judicial agenda: a named link to a court schedule or a published list of decisions.

#include <QList>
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

// The answer of "/judicial-agendas". Servers send it flat ({"success", "data": [...], "deleted_ids"})
// or nested ({"status", "data": {"agendas", "count", "deleted_ids"}}); both read the same.
struct JudicialAgendaSyncResponse {
  bool success = false;
  qint64 count = 0;
  QList<JudicialAgendaModel> data;
  QList<qint64> deleted;

  static JudicialAgendaSyncResponse fromJson(const Json& json);
  QString toString() const;
};

}  // namespace corvel
