#pragma once
// An administrative work (an office task) as the server sends it.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct AdministrativeWorkModel {
  qint64 id = 0;
  std::optional<qint64> caseId = 0;  // 0 or none: not linked to a case
  qint64 clientId = 0;
  QString administrativeWorkName;
  QString executionPlace;
  std::optional<QString> workType;
  QString requirements;
  QString workDate;
  std::optional<QString> notes;
  QString clientName;
  std::optional<QString> caseTitle;
  std::optional<QString> caseNumber;
  std::optional<QString> caseYear;
  std::optional<QString> isDane;  // the completion text; none, empty or "0" while open
  std::optional<qint64> previousId;
  std::optional<QString> followUpKind;
  QString createdAt;
  QString updatedAt;
  bool canOpen = true;

  static AdministrativeWorkModel fromJson(const Json& json);
  Json toJson() const;
};

}  // namespace corvel
