#pragma once
// What the expert session form and the expert outcome send, kept as typed; trimming happens when
// the payload is checked or sent.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct ExpertSessionDraft {
  QString caseId, title, date, time, mission, requirements, notes;
  QString outgoingNumber, outgoingDate, incomingNumber, incomingDate, expertName, expertPlace, expertWorkDays;

  // The first message that blocks sending; none when the payload may go.
  std::optional<QString> problem() const;
  // Every key always sent, values trimmed. "Mission" and "Requirements" are the server's spellings.
  Json toJson() const;
};

struct ExpertOutcomeDraft {
  std::optional<QString> actionType;  // "postpone" or "refer"
  QString outcome, date, time, required;

  std::optional<QString> problem() const;
  Json toJson() const;
};

}  // namespace corvel
