/*
 * Builds the update body for a session outcome, leaving out values that are unset or empty. The
 * session id is put in regardless, and an outcome type without its own text gets a readable one
 * from a small table.
 */
#include "corvel/features/sessions/data/models/session_outcome_model.h"

namespace corvel {
namespace {

// Set but empty counts as absent; nothing is trimmed, so a single space is present and gets sent.
bool present(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// The server shows the outcome text of a session; a type without one still needs a readable word.
QString outcomeLabel(const QString& type) {
  if (type == QLatin1String("shatb")) return QStringLiteral("شطب");
  if (type == QLatin1String("tajil")) return QStringLiteral("تأجيل");
  if (type == QLatin1String("hgz")) return QStringLiteral("الحكم");
  if (type == QLatin1String("expert_session")) return QStringLiteral("إحالة للخبراء");
  return type;
}

}  // namespace

Json SessionOutcomeModel::toJson() const {
  Json body = Json::object();
  body["session_id"] = json::str(sessionId);
  if (!outcomeType.isEmpty()) body["outcome_type"] = json::str(outcomeType);
  // The given text wins over the label: type "tajil" with no outcome sends "تأجيل", and with
  // neither type nor outcome the key stays out.
  if (present(outcome)) {
    body["outcome"] = json::str(*outcome);
  } else if (!outcomeType.isEmpty()) {
    body["outcome"] = json::str(outcomeLabel(outcomeType));
  }
  if (present(decision)) body["decision"] = json::str(*decision);
  if (administrativeWorkDate) body["administrative_work_date"] = json::str(iso::midnight(*administrativeWorkDate));
  const std::pair<const char*, const std::optional<QString>*> rest[] = {
      {"administrative_work_requirements", &administrativeWorkRequirements},
      {"administrative_work_execution_place", &administrativeWorkExecutionPlace},
      {"appeal_title", &appealTitle},
      {"appeal_date", &appealDate},
      {"appeal_time", &appealTime},
      {"appeal_requirements", &appealRequirements},
      {"appeal_notes", &appealNotes},
  };
  for (const auto& [key, value] : rest) {
    // The first star follows the table's pointer to the optional, the second reads its text.
    if (present(*value)) body[key] = json::str(**value);
  }
  return body;
}

}  // namespace corvel
