/*
 * Lists, details, cancels and creates the office's service requests. Each create method turns its
 * payload into a DelegationForm, and all of them end in submitCreate, where one shared rule
 * decides how the answer is judged; the lawsuits pass through submitLawsuit first to attach their
 * files. The create methods differ mainly in what they do with a missing value: some fields are
 * then sent empty and others are left out, and the payloads are not validated here.
 */
#include "corvel/features/delegation_note/data/repositories/service_requests_repository.h"

#include "corvel/features/delegation_note/data/delegation_api.h"
#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

using delegation::DataKind;
using delegation::DelegationForm;

namespace {

// For fields that are sent even without a value: a missing number becomes empty text, while 0
// becomes "0" and 7 becomes "7".
QString decimalOrEmpty(const std::optional<qint64>& number) { return number ? QString::number(*number) : QString(); }

// For fields that are left out without a value: both an absent and an empty text count as missing.
// Nothing is trimmed, so a text of one space is still sent.
bool presentAndNotEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A create keeps the server's validation errors; a stored request answered without its data is
// still a success, so that the user does not send it a second time.
delegation::PostRule createRule() {
  delegation::PostRule rule;
  rule.needsObjectData = true;
  rule.acceptsMissingData = true;
  rule.keepsErrors = true;
  return rule;
}

// Path and form are held by value in the coroutine, so the calling create method may return at
// once and its local form may end before the request is sent.
QCoro::Task<ApiResult<CreateRequestResult>> submitCreate(QString path, DelegationForm form) {
  const ApiResult<Json> data = co_await delegation::submitForm(std::move(path), std::move(form),
                                                               delegation::kOperationFailed, createRule());
  co_return delegation::convert<CreateRequestResult>(data, &CreateRequestResult::fromJson);
}

// Both lawsuit kinds: the "files[]" parts follow the fields.
QCoro::Task<ApiResult<CreateRequestResult>> submitLawsuit(QString path, DelegationForm form, QStringList files) {
  // The file list is handed to the form before the task is returned, so it need not live any
  // longer than this call.
  form.files(QStringLiteral("files[]"), files);
  return submitCreate(std::move(path), std::move(form));
}

}  // namespace

QCoro::Task<ApiResult<QList<ServiceRequestModel>>> ServiceRequestsRepository::getRequests(QString status, ApiMode mode) const {
  Json query = Json::object();
  // The status goes out as given, even when empty; no known set of values is checked here.
  query["status"] = json::toStd(status);
  const ApiResult<Json> data = co_await delegation::readData(QStringLiteral("/delegation/requests"), DataKind::object,
                                                             delegation::kOperationFailed, mode, std::move(query));
  co_return delegation::convert<QList<ServiceRequestModel>>(data, [](const Json& object) {
    // The list sits under "items" of the data object, so the object itself is what readData is
    // asked for.
    return delegation::read::objects<ServiceRequestModel>(object, "items", ServiceRequestModel::fromJson);
  });
}

QCoro::Task<ApiResult<ServiceRequestDetailModel>> ServiceRequestsRepository::getRequest(qint64 id, ApiMode mode) const {
  const ApiResult<Json> data =
      co_await delegation::readData(DelegationApi::request(id), DataKind::object, delegation::kOperationFailed, mode);
  co_return delegation::convert<ServiceRequestDetailModel>(data, &ServiceRequestDetailModel::fromJson);
}

QCoro::Task<ApiResult<bool>> ServiceRequestsRepository::cancelRequest(qint64 id) const {
  return delegation::runAction(DelegationApi::cancelRequest(id), delegation::kOperationFailed);
}

QCoro::Task<ApiResult<CreateRequestResult>> ServiceRequestsRepository::createSessionRequest(SessionRequestPayload payload) const {
  DelegationForm form;
  // The word "other" takes the place of a court id, and two typed names replace the circuit's id.
  // Court 12 with circuit 5 sends court_id=12 and department_id=5; another court sends
  // court_id=other, custom_court_name and custom_department_name, and no department_id.
  if (payload.isOther()) {
    form.field(QStringLiteral("court_id"), QStringLiteral("other"));
    form.field(QStringLiteral("custom_court_name"), payload.customCourtName.value_or(QString()));
    form.field(QStringLiteral("custom_department_name"), payload.customDepartmentName.value_or(QString()));
  } else {
    // A listed court without an id still produces the field, with empty text.
    form.field(QStringLiteral("court_id"), decimalOrEmpty(payload.courtId));
    form.field(QStringLiteral("department_id"), decimalOrEmpty(payload.departmentId));
  }
  form.field(QStringLiteral("session_date"), payload.sessionDate);
  form.field(QStringLiteral("required_action"), payload.requiredAction);
  form.field(QStringLiteral("case_number"), payload.caseNumber);
  form.field(QStringLiteral("case_year"), QString::number(payload.caseYear));
  if (presentAndNotEmpty(payload.rollNumber)) form.field(QStringLiteral("roll_number"), *payload.rollNumber);
  if (presentAndNotEmpty(payload.caseDescription)) form.field(QStringLiteral("case_description"), *payload.caseDescription);
  // A fixed value: nothing in the payload can change it.
  form.field(QStringLiteral("needs_courier"), QStringLiteral("0"));
  // Tested for presence only, so a method that is set but empty is sent as an empty field, unlike
  // the phone and reference after it.
  if (payload.paymentMethod) form.field(QStringLiteral("payment_method"), *payload.paymentMethod);
  if (presentAndNotEmpty(payload.senderPhone)) form.field(QStringLiteral("sender_phone"), *payload.senderPhone);
  if (presentAndNotEmpty(payload.transactionRef)) form.field(QStringLiteral("transaction_ref"), *payload.transactionRef);
  // Case documents and payment receipts travel in one form and are told apart only by their part
  // names.
  form.files(QStringLiteral("documents[]"), payload.documents);
  form.files(QStringLiteral("proof_image[]"), payload.proofImages);
  return submitCreate(QStringLiteral("/delegation/requests/session"), std::move(form));
}

QCoro::Task<ApiResult<CreateRequestResult>> ServiceRequestsRepository::createCivilLawsuit(LawsuitRequestPayload payload) const {
  DelegationForm form;
  // The level is sent even when unset, as empty text, whereas the partial court, schedule type and
  // case type below are left out when unset.
  form.field(QStringLiteral("court_level"), payload.courtLevel.value_or(QString()));
  form.field(QStringLiteral("primary_court_id"), QString::number(payload.primaryCourtId));
  if (payload.partialCourtId) form.field(QStringLiteral("partial_court_id"), QString::number(*payload.partialCourtId));
  if (payload.scheduleType) form.field(QStringLiteral("schedule_type"), *payload.scheduleType);
  if (payload.caseType) form.field(QStringLiteral("case_type"), *payload.caseType);
  form.field(QStringLiteral("lawyer_notes"), payload.lawyerNotes);
  return submitLawsuit(QStringLiteral("/delegation/requests/civil-lawsuit"), std::move(form), payload.files);
}

QCoro::Task<ApiResult<CreateRequestResult>> ServiceRequestsRepository::createSignatureLawsuit(
    LawsuitRequestPayload payload) const {
  DelegationForm form;
  form.field(QStringLiteral("primary_court_id"), QString::number(payload.primaryCourtId));
  // Here the partial court's field is sent even when there is none, unlike in createCivilLawsuit.
  // The payload type is shared, but its level, schedule type and case type are not read for this
  // kind, so setting them has no effect.
  form.field(QStringLiteral("partial_court_id"), decimalOrEmpty(payload.partialCourtId));
  form.field(QStringLiteral("lawyer_notes"), payload.lawyerNotes);
  return submitLawsuit(QStringLiteral("/delegation/requests/signature-lawsuit"), std::move(form), payload.files);
}

}  // namespace corvel
