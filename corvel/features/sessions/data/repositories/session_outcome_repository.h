#pragma once
// Posts an investigation or settlement outcome to the session's update endpoint, the one the
// decisions of ordinary sessions use.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/sessions/data/models/session_outcome_model.h"

namespace corvel {

namespace session_outcome_answers {
// A 2xx answer that still says no: an object whose "success" or "status" is false. Absent for an
// answer that counts as saved; otherwise its "error" text, else its "message", else the fallback.
std::optional<QString> refusal(const Json& answer, const QString& fallback);
}  // namespace session_outcome_answers

class SessionOutcomeRepository {
 public:
  virtual ~SessionOutcomeRepository() = default;

  // The server's answer, or {"success": false, "error": text} for whatever stopped it (a session
  // still waiting in the outbox among them, with nothing sent). Raises only when no token is
  // stored.
  virtual QCoro::Task<Json> updateSessionOutcome(QString sessionId, SessionOutcomeModel model);
};

}  // namespace corvel
