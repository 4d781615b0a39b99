/*
 * Turns the server's request JSON into list entries, full details and the result of a create. The
 * detail reader first runs the list reader over the same object, then adds its own fields,
 * optional blocks and timeline, so both views share one set of rules. Dates and file addresses are
 * kept as text without parsing. Absent optional texts stay unset, whereas plain ones become empty
 * or take a fallback.
 */
#include "corvel/features/delegation_note/data/models/service_request_models.h"

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

ServiceRequestModel ServiceRequestModel::fromJson(const Json& json) {
  ServiceRequestModel request;
  request.id = read::wholeNumber(json, "id");
  request.referenceNumber = read::text(json, "reference_number");
  request.serviceLabel = read::text(json, "service_label");
  request.status = read::text(json, "status");
  request.clientStatusKey = read::text(json, "client_status_key");
  request.clientStatusLabel = read::text(json, "client_status_label");
  // The fallback covers only a missing or null colour; another value, even an unfamiliar name, is
  // passed on as text.
  request.clientStatusColor = read::text(json, "client_status_color", QStringLiteral("secondary"));
  // Unset when the fee is absent or unreadable, which keeps it apart from a fee of 0.
  request.totalFee = read::amount(json, "total_fee");
  request.sessionDate = read::optText(json, "session_date");
  // Only JSON true allows payment; 1 or the text "true" does not.
  request.canPay = read::flag(json, "can_pay");
  request.createdAt = read::optText(json, "created_at");
  return request;
}

SessionDetailBlock SessionDetailBlock::fromJson(const Json& json) {
  SessionDetailBlock block;
  block.courtName = read::optText(json, "court_name");
  block.departmentName = read::optText(json, "department_name");
  block.caseNumber = read::optText(json, "case_number");
  block.sessionDate = read::optText(json, "session_date");
  block.requiredAction = read::optText(json, "required_action");
  block.courtDecision = read::optText(json, "court_decision");
  block.courtDecisionFile = read::optText(json, "court_decision_file");
  return block;
}

LawsuitDetailBlock LawsuitDetailBlock::fromJson(const Json& json) {
  LawsuitDetailBlock block;
  block.primaryCourtName = read::optText(json, "primary_court_name");
  block.partialCourtName = read::optText(json, "partial_court_name");
  block.lawyerNotes = read::optText(json, "lawyer_notes");
  return block;
}

TimelineStep TimelineStep::fromJson(const Json& json) {
  TimelineStep step;
  step.title = read::text(json, "title");
  step.note = read::optText(json, "note");
  step.date = read::optText(json, "date");
  step.state = read::text(json, "state", QStringLiteral("done"));
  return step;
}

ServiceRequestDetailModel ServiceRequestDetailModel::fromJson(const Json& json) {
  ServiceRequestDetailModel detail;
  // The summary fields sit beside the detail fields in the same object, so the whole JSON is
  // passed and not a nested part.
  detail.summary = ServiceRequestModel::fromJson(json);
  detail.phone = read::optText(json, "phone");
  detail.adminNotes = read::optText(json, "admin_notes");
  detail.petitionUrl = read::optText(json, "petition_url");
  detail.changeRequestNote = read::optText(json, "change_request_note");
  detail.decisionText = read::optText(json, "decision_text");
  detail.decisionFileUrl = read::optText(json, "decision_file_url");
  // The blocks are optional sections: any other kind of value means the request has none.
  if (const Json* session = json::find(json, "session"); session && session->is_object())
    detail.session = SessionDetailBlock::fromJson(*session);
  // Each block is tested on its own, so a request may carry a session, a lawsuit, both or neither.
  if (const Json* lawsuit = json::find(json, "lawsuit"); lawsuit && lawsuit->is_object())
    detail.lawsuit = LawsuitDetailBlock::fromJson(*lawsuit);
  detail.timeline = read::objects<TimelineStep>(json, "timeline", TimelineStep::fromJson);
  return detail;
}

CreateRequestResult CreateRequestResult::fromJson(const Json& json) {
  if (json.is_null()) return {};
  // An object without a readable "id" also ends with id 0, so id 0 does not prove that the answer
  // was null.
  return CreateRequestResult{read::wholeNumber(json, "id"), read::text(json, "reference_number")};
}

// The presence test must come first, as it guards the dereference. A name of blanks only does not
// count as another court.
bool SessionRequestPayload::isOther() const { return customCourtName && !customCourtName->trimmed().isEmpty(); }

}  // namespace corvel
