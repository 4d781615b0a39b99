/*
 * Checks the two expert session drafts and turns them into request bodies. For each draft,
 * problem() reports one message at a time and toJson() builds the body without checking again, so
 * a caller asks problem() first and sends when it returns nothing.
 */
#include "corvel/features/sessions/data/models/expert_session_drafts.h"

namespace corvel {

// The order of the tests decides which message comes first when several fields are missing. Text
// of spaces alone counts as missing: a chosen case with title "  " gives the title message. Notes,
// the expert's details and the outgoing and incoming fields never block.
std::optional<QString> ExpertSessionDraft::problem() const {
  if (caseId.trimmed().isEmpty()) return QStringLiteral("اختر القضية");
  if (title.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال عنوان الجلسة");
  if (date.trimmed().isEmpty()) return QStringLiteral("يرجى اختيار التاريخ");
  if (time.trimmed().isEmpty()) return QStringLiteral("يرجى اختيار الوقت");
  if (mission.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال المهمة");
  if (requirements.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال المتطلبات");
  return std::nullopt;
}

Json ExpertSessionDraft::toJson() const {
  Json body = Json::object();
  body["title"] = json::str(title.trimmed());
  body["date"] = json::str(date.trimmed());
  body["time"] = json::str(time.trimmed());
  body["Mission"] = json::str(mission.trimmed());
  body["Requirements"] = json::str(requirements.trimmed());
  body["notes"] = json::str(notes.trimmed());
  body["outgoing_number"] = json::str(outgoingNumber.trimmed());
  body["outgoing_date"] = json::str(outgoingDate.trimmed());
  body["incoming_number"] = json::str(incomingNumber.trimmed());
  body["incoming_date"] = json::str(incomingDate.trimmed());
  body["expert_name"] = json::str(expertName.trimmed());
  body["expert_place"] = json::str(expertPlace.trimmed());
  body["expert_work_days"] = json::str(expertWorkDays.trimmed());
  body["case_id"] = json::str(caseId.trimmed());
  return body;
}

std::optional<QString> ExpertOutcomeDraft::problem() const {
  // An unset optional differs from both texts, so no choice is refused along with an unknown one.
  // The match is exact, without trimming.
  if (actionType != QStringLiteral("postpone") && actionType != QStringLiteral("refer"))
    return QStringLiteral("اختر نوع الإجراء أولاً");
  if (outcome.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال القرار");
  if (date.trimmed().isEmpty()) return QStringLiteral("يرجى إدخال تاريخ الجلسة");
  return std::nullopt;
}

Json ExpertOutcomeDraft::toJson() const {
  Json body = Json::object();
  body["outcome"] = json::str(outcome.trimmed());
  // Unlike the other values this one may be unset, when the body is built without problem() having
  // passed.
  body["action_type"] = json::orNull(actionType);
  body["date"] = json::str(date.trimmed());
  body["time"] = json::str(time.trimmed());
  body["required"] = json::str(required.trimmed());
  return body;
}

}  // namespace corvel
