#pragma once
// What was decided at an investigation or settlement session, as the server's session update
// receives it.

#include <QDate>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct SessionOutcomeModel {
  QString sessionId;
  QString outcomeType;
  std::optional<QString> outcome;
  std::optional<QString> decision;
  // A day alone: the holder picks no time, and the server reads its midnight text.
  std::optional<QDate> administrativeWorkDate;
  std::optional<QString> administrativeWorkRequirements;
  std::optional<QString> administrativeWorkExecutionPlace;
  std::optional<QString> appealTitle;
  std::optional<QString> appealDate;
  std::optional<QString> appealTime;
  std::optional<QString> appealRequirements;
  std::optional<QString> appealNotes;

  // Only the keys that carry something: the server reads a missing key as "unchanged".
  Json toJson() const;
};

}  // namespace corvel
