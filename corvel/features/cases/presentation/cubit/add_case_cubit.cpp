/*
 * Keeps the answers of the add-case wizard, checks them step by step and saves the case on the
 * server or in the offline queue. Setters store a value and publish a form update; step methods
 * return the message to show, or none when the step may pass. submitCase copies the form through
 * takeSubmission, then updates an existing case or creates one through OfflineWrite, whose
 * callbacks store the local rows and hand over the new id before attachments are uploaded or
 * queued. After the first wait it works from that copy, because close frees the controllers.
 */
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"

#include <QFileInfo>
#include <algorithm>

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/local_cases_list_storage.h"
#include "corvel/core/services/offline_write.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/console.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/cases/presentation/constants/add_case_wizard_constants.h"

namespace corvel {

namespace add_case_steps {

const QString kSettlementFileName = QStringLiteral("ملف التسوية");

// One file to attach to the case: a chosen document or the settlement request.
struct Attachment {
  QString path;
  QString name;
};

// Text made of spaces alone counts as missing, the same as no value.
bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

// Absent and null roles are none; any other value counts by its text form.
bool lacksRole(const Json& party) {
  const Json* role = json::find(party, "role");
  return !role || role->is_null() || json::textForm(*role).trimmed().isEmpty();
}

// An absent or null id stays none instead of becoming empty text, so buildModel can send null for
// it and takeSubmission can leave that client out of clientIds.
std::optional<QString> idText(const Json& party) {
  const Json* id = json::find(party, "id");
  if (!id || id->is_null()) return std::nullopt;
  return json::textForm(*id);
}

// Keeps the value's own JSON type, so fees entered as a number go to the server as a number;
// textOrEmpty is the variant for fields that need text.
Json valueOrEmpty(const Json& party, const char* key) {
  const Json* value = json::find(party, key);
  if (!value || value->is_null()) return json::str(QString());
  return *value;
}

QString textOrEmpty(const Json& party, const char* key) {
  const Json* value = json::find(party, key);
  if (!value || value->is_null()) return {};
  return json::textForm(*value);
}

// The heading "H" with the items "a" and "b" gives "H", then "- a" and "- b" on lines of their
// own, with no line break at the end.
QString bulletList(const QString& heading, const QStringList& items) {
  QString message = heading;
  for (const QString& item : items) message += QStringLiteral("\n- ") + item;
  return message;
}

// Swaps the general field labels for the words used at a settlement office or in an investigation.
// The match is on the exact text that getMissingRequiredFields produces, so a label changed there
// must change here too, or it passes through unrenamed.
QString renamedFor(std::optional<CourtDegree> degree, const QString& name) {
  if (degree == CourtDegree::settlement) {
    if (name == QStringLiteral("رقم الدعوى")) return QStringLiteral("رقم الطلب");
    if (name == QStringLiteral("رقم الدائرة")) return QStringLiteral("دائرة مكتب التسوية");
  } else if (degree == CourtDegree::investigation) {
    if (name == QStringLiteral("رقم الدعوى")) return QStringLiteral("رقم المحضر");
    if (name == QStringLiteral("اسم المحكمة")) return QStringLiteral("قسم الشرطة");
    if (name == QStringLiteral("رقم الدائرة")) return QStringLiteral("النيابة");
  }
  return name;
}

// The server said no to a create; its words stay out of the console.
class CreateRefused : public TracedError {
 public:
  using TracedError::TracedError;
};

// The create's answer map; a refusal or failure raises a plain error, which the offline write
// lets through (only a missing answer queues the create).
QCoro::Task<Json> createOnServer(std::shared_ptr<AddCaseRepository> repository, AddCaseModel model, QString key) {
  QCoro::Task<Json> call = repository->createCase(std::move(model), std::move(key));
  const Json result = co_await std::move(call);
  // A missing "success" key is treated like a false one and ends in CreateRefused.
  const Json* success = json::find(result, "success");
  if (success && *success == true) {
    const Json* data = json::find(result, "data");
    // A success without a data object returns an empty object, in which the onSynced callback of
    // submitCase finds no "cases" and so sets no id.
    Json answer = Json::object();
    if (data && data->is_object()) answer = *data;
    co_return answer;
  }
  const Json* error = json::find(result, "error");
  if (error && !error->is_null()) throw CreateRefused(json::textForm(*error));
  throw CreateRefused(QStringLiteral("فشل في إنشاء القضية"));
}

// Uploads one after another; the number that did not reach the case. Stops, with SessionEnded, once
// the session that saved the case has ended: the next one's token must carry none of them.
QCoro::Task<int> uploadAttachments(SessionTicket ticket, QString caseId, QList<Attachment> attachments) {
  CaseDetailsRepository details;
  int failed = 0;
  for (const Attachment& attachment : attachments) {
    // Stands outside the try below, so an ended session leaves the loop instead of being counted
    // as one more failed file.
    ticket.require();
    if (!QFileInfo::exists(attachment.path)) {
      // Not named: a file's path often carries the client's name.
      consoleLine(QStringLiteral("⚠️ الملف لم يعد موجوداً"));
      ++failed;
      continue;
    }
    bool uploaded = false;
    // One try for each file: an upload that throws leaves uploaded false, is counted, and the loop
    // goes on to the next file.
    try {
      QCoro::Task<Json> upload = details.addDocument(caseId, attachment.path, attachment.name, OutboxService::newLocalUuid());
      const Json result = co_await std::move(upload);
      const Json* answer = json::find(result, "data");
      // An answer without "data" counts as uploaded; a refusal found inside "data" does not.
      uploaded = !(answer && case_answers::isRefusal(*answer));
      if (!uploaded) consoleLine(QStringLiteral("Error adding document: refused by the server"));
    } catch (const std::exception&) {
      // addDocument has printed why.
    }
    if (!uploaded) ++failed;
  }
  co_return failed;
}

// Queues the attachments behind the temporary case; the number that could not be queued.
int queueAttachments(const QString& tempId, const QList<Attachment>& attachments) {
  int failed = 0;
  for (const Attachment& attachment : attachments) {
    // Checked before queueing, so a file that has gone is counted as failed now and no entry is
    // queued for it.
    if (!QFileInfo::exists(attachment.path)) {
      ++failed;
      continue;
    }
    Json payload = Json::object();
    // The case has no server id yet, so the document refers to it by the temporary id that the
    // queued create was given.
    payload["case_id"] = json::str(tempId);
    payload["document_name"] = json::str(attachment.name);
    OutboxFile file;
    file.field = QStringLiteral("document_file");
    file.path = attachment.path;
    // A document that cannot be queued is logged and counted, and the rest are still tried. With
    // three files of which one throws, the result is 1.
    try {
      OutboxService::enqueue(QStringLiteral("/add/case_doc"), QStringLiteral("case_document"), payload,
                             EnqueueOptions().withOp(QStringLiteral("update")).withFiles({file}));
    } catch (const std::exception&) {
      consoleLine(QStringLiteral("❌ تعذّر حفظ المستند في قائمة الانتظار: ") + describe(std::current_exception()).message);
      ++failed;
    }
  }
  return failed;
}

}  // namespace add_case_steps

using namespace add_case_steps;

// What a submission needs after its first wait, taken at its start: the page may close the holder
// (and free its controllers) while the write is on its way.
struct AddCaseCubit::Submission {
  AddCaseModel model;
  QStringList clientIds;
  QList<Attachment> attachments;  // the chosen documents, then the settlement file
  std::optional<QString> settlementFile;
  // Holds the settlement file until its upload ended or the outbox took its own copy.
  std::shared_ptr<TemporaryFile> settlementHandle;
  CaseModel row;  // the optimistic row, without its id
  // The four values that identify the case for storeEntityHash once the server has answered.
  Json hashData;
};

QString savedCaseMessage(const AddCaseSubmitted& submitted) {
  // The offline case is decided first, so its message carries no upload count. With synced true
  // and failedUploads at 2, the message names 2 documents.
  if (!submitted.synced) return QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال");
  if (submitted.failedUploads > 0)
    return QStringLiteral("تم حفظ القضية، لكن تعذّر رفع ") + QString::number(submitted.failedUploads) +
           QStringLiteral(" مستند");
  return QStringLiteral("تم حفظ القضية بنجاح");
}

// A null repository is replaced by a default one. A null registry is kept as it is, and
// buildSettlementFile then turns to the process's registry.
AddCaseCubit::AddCaseCubit(std::shared_ptr<AddCaseRepository> repository, di::Registry* registry)
    : SafeCubit<AddCaseState>(AddCaseInitial{}),
      repository_(repository ? std::move(repository) : std::make_shared<AddCaseRepository>()),
      registry_(registry),
      settlement_(std::make_unique<SettlementFormControllers>()) {
  // Controllers are created in index order, so a TextIndex value is also the position in texts_.
  for (int i = 0; i < kTextCount; ++i) texts_.push_back(std::make_unique<TextController>());
}

// The name controllers are raw pointers owned by this object. close deletes them and empties the
// list, so nothing is deleted twice when the destructor follows it.
AddCaseCubit::~AddCaseCubit() { qDeleteAll(documentNames_); }

TextController* AddCaseCubit::text(TextIndex index) const {
  // Gives null once close has emptied texts_. The cast turns a negative index into a very large
  // one, so that is rejected by the same comparison.
  return size_t(index) < texts_.size() ? texts_[index].get() : nullptr;
}

QString AddCaseCubit::textOf(TextIndex index) const {
  const TextController* controller = text(index);
  return controller ? controller->text() : QString();
}

// The form's values live in this object's fields and controllers; the published state carries just
// the time of the change.
void AddCaseCubit::formUpdated() { publish(AddCaseFormUpdated{appClock().now()}); }

// Worked out from caseLevel at each call, so there is no second copy to keep in step when the
// level changes. None means that the level's text names no known degree.
std::optional<CourtDegree> AddCaseCubit::degree() const { return CourtDegree::fromRaw(caseLevel); }

bool AddCaseCubit::isSettlement() const { return degree() == CourtDegree::settlement; }
bool AddCaseCubit::isInvestigation() const { return degree() == CourtDegree::investigation; }
// These two degrees take a time of their own for the session, while the others choose from
// sessionPeriods; updateCaseLevel relies on this split.
bool AddCaseCubit::hasTimedSession() const { return isSettlement() || isInvestigation(); }
bool AddCaseCubit::schedulesSettlementSession() const {
  // The action counts only while the degree is settlement, so a choice left over from an earlier
  // degree has no effect here or in writesSettlementFile.
  return isSettlement() && settlementAction == SettlementAction::session;
}
bool AddCaseCubit::writesSettlementFile() const {
  return isSettlement() && settlementAction == SettlementAction::writeFile;
}

// --- Setters

void AddCaseCubit::updateLawyer(const QString& caseType) {
  if (TextController* controller = lawyerController()) controller->setText(caseType);
  formUpdated();
}

void AddCaseCubit::updateDate(const QString& date) {
  if (TextController* controller = dateController()) controller->setText(date);
  formUpdated();
}

void AddCaseCubit::updateCaseLevel(const QString& level) {
  caseLevel = level;
  // Drops a time that does not suit the new level. A value from sessionPeriods is reset when the
  // level needs an exact time, and a value outside that list is reset when it does not; in the
  // other two combinations the time is kept. caseLevel must be set first, since hasTimedSession
  // reads it.
  if (sessionTime && sessionPeriods.contains(*sessionTime) == hasTimedSession()) sessionTime.reset();
  formUpdated();
}

void AddCaseCubit::updateSessionTime(const std::optional<QString>& time) {
  sessionTime = time;
  formUpdated();
}

void AddCaseCubit::selectSettlementAction(SettlementAction action) {
  settlementAction = action;
  // Leaving the session choice clears what was typed for it. buildSessionPayload looks at the
  // title and not at the chosen action, so a title left behind would still send a session with the
  // case.
  if (action != SettlementAction::session) {
    for (TextController* controller :
         {sessionTitleController(), sessionDateController(), sessionRequirementsController(), sessionNotesController()})
      if (controller) controller->setText(QString());
    sessionTime.reset();
  }
  formUpdated();
}

void AddCaseCubit::updateSelectedClients(QList<Json> clients) {
  selectedClients = std::move(clients);
  formUpdated();
}

void AddCaseCubit::updateSelectedOpponents(QList<Json> opponents) {
  for (Json& opponent : opponents) {
    const Json* id = json::find(opponent, "id");
    const Json* name = json::find(opponent, "name");
    // The public prosecution, known by its id or its name, is given the accusing role whatever
    // role it came with, so the check for opponents without a role does not stop on it.
    if ((id && *id == "public_prosecution") || (name && *name == "النيابة العامة")) opponent["role"] = "سلطة اتهام";
  }
  selectedOpponents = std::move(opponents);
  formUpdated();
}

void AddCaseCubit::setInvestigationReportType(const std::optional<QString>& type) {
  // For an investigation, buildModel sends this value as the case type.
  investigationReportType = type;
  formUpdated();
}

void AddCaseCubit::updateSelectedFirstCourtId(const std::optional<QString>& value) {
  selectedFirstCourtId = value;
  formUpdated();
}
void AddCaseCubit::updateSelectedFirstCourtType(const std::optional<QString>& value) {
  selectedFirstCourtType = value;
  formUpdated();
}
void AddCaseCubit::updateSelectedFirstCourtName(const std::optional<QString>& value) {
  selectedFirstCourtName = value;
  formUpdated();
}
void AddCaseCubit::updateSelectedFirstCourtNumber(const std::optional<QString>& value) {
  selectedFirstCourtNumber = value;
  formUpdated();
}
void AddCaseCubit::updateSelectedFirstCaseNumber(const std::optional<QString>& value) {
  selectedFirstCaseNumber = value;
  formUpdated();
}
void AddCaseCubit::updateSelectedFirstYear(const std::optional<QString>& value) {
  selectedFirstYear = value;
  formUpdated();
}

int AddCaseCubit::addDocumentRow() {
  // documents and documentNames_ grow together and share an index, which takeSubmission uses to
  // pair a path with its name. A row whose path is still null is left out of the submission.
  documents.append(Json{{"filePath", nullptr}});
  documentNames_.append(new TextController());
  formUpdated();
  // The index of the new row, to be passed to setDocumentPath; the first row gives 0.
  return int(documents.size()) - 1;
}

void AddCaseCubit::setDocumentPath(int index, const QString& path) {
  // An index outside the list changes nothing and publishes nothing.
  if (index < 0 || index >= documents.size()) return;
  documents[index]["filePath"] = json::str(path);
  formUpdated();
}

// --- Step rules

std::optional<QString> AddCaseCubit::caseTypeStepError() const {
  // The kLawyer text is read as the case type here, and degreeStepError looks up the allowed
  // degrees by it.
  if (textOf(kLawyer).trimmed().isEmpty()) return QStringLiteral("اختر نوع القضية أولاً.");
  return std::nullopt;
}

std::optional<QString> AddCaseCubit::degreeStepError() const {
  // Checked against the current case type, because the type can change after a degree was chosen:
  // cassation chosen for a civil case is refused once the type becomes family.
  const auto chosen = degree();
  if (!chosen) return QStringLiteral("اختر درجة التقاضي أولاً.");
  if (!add_case_wizard_constants::degreesForCaseType(textOf(kLawyer)).contains(*chosen))
    return QStringLiteral("درجة «") + chosen->label() + QStringLiteral("» غير متاحة لهذا النوع — اختر درجة أخرى.");
  return std::nullopt;
}

QStringList AddCaseCubit::getMissingRequiredFields() const {
  QStringList missing;
  if (textOf(kTitle).trimmed().isEmpty()) missing << QStringLiteral("موضوع القضية");
  // The court fields are asked for once a degree is set; before that, the missing degree stands
  // for them in the list.
  if (caseLevel.trimmed().isEmpty()) {
    missing << QStringLiteral("درجة القضية");
  } else {
    if (isBlank(selectedFirstCaseNumber)) missing << QStringLiteral("رقم الدعوى");
    if (isBlank(selectedFirstYear)) missing << QStringLiteral("السنة");
    if (isBlank(selectedFirstCourtName)) missing << QStringLiteral("اسم المحكمة");
    if (isBlank(selectedFirstCourtNumber)) missing << QStringLiteral("رقم الدائرة");
  }
  // Each party list adds at most one line: either it is empty, or somebody in it has no role. One
  // client without a role among three is enough for the second message.
  if (selectedClients.isEmpty())
    missing << QStringLiteral("الموكلين (يجب إضافة موكل واحد على الأقل)");
  else if (std::any_of(selectedClients.cbegin(), selectedClients.cend(), lacksRole))
    missing << QStringLiteral("الموكلين (يجب تحديد صفة لكل موكل تم إضافته)");
  if (selectedOpponents.isEmpty())
    missing << QStringLiteral("الخصوم (يجب إضافة خصم واحد على الأقل)");
  else if (std::any_of(selectedOpponents.cbegin(), selectedOpponents.cend(), lacksRole))
    missing << QStringLiteral("الخصوم (يجب تحديد صفة لكل خصم تم إضافته)");
  return missing;
}

std::optional<QString> AddCaseCubit::mandatoryStepError() const {
  QStringList missing = getMissingRequiredFields();
  const auto chosen = degree();
  // The report type is asked for here and not in getMissingRequiredFields, since it applies to an
  // investigation alone.
  if (chosen == CourtDegree::investigation && (!investigationReportType || investigationReportType->isEmpty()))
    missing << QStringLiteral("نوع المحضر (إداري أو جنح)");
  if (missing.isEmpty()) return std::nullopt;
  // Renaming comes after collecting, so the labels are still the general ones that renamedFor
  // compares with. A settlement without a case number is thus told that the request number is
  // missing.
  for (QString& name : missing) name = renamedFor(chosen, name);
  return bulletList(QStringLiteral("الحقول التالية مطلوبة ولم يتم إدخالها:"), missing);
}

std::optional<QString> AddCaseCubit::sessionStepError() const {
  const bool investigation = isInvestigation();
  // The session is optional at this step, so nothing is demanded until one of its fields has been
  // filled in.
  const bool typed = !textOf(kSessionTitle).trimmed().isEmpty() || !textOf(kSessionDate).trimmed().isEmpty() ||
                     !textOf(kSessionRequirements).trimmed().isEmpty() || !textOf(kSessionNotes).trimmed().isEmpty();
  // An investigation session needs a time, so only a real one starts it; elsewhere any chosen
  // time (even an empty one) does.
  const bool started = typed || (investigation ? !isBlank(sessionTime) : sessionTime.has_value());
  if (!started) return std::nullopt;
  // Once started, a title and a date are required, and a time as well for an investigation. Notes
  // typed alone in a civil case therefore ask for the title and the date.
  QStringList missing;
  if (textOf(kSessionTitle).trimmed().isEmpty()) missing << QStringLiteral("عنوان الجلسة");
  if (textOf(kSessionDate).trimmed().isEmpty()) missing << QStringLiteral("تاريخ الجلسة");
  if (investigation && isBlank(sessionTime)) missing << QStringLiteral("وقت الجلسة");
  if (missing.isEmpty()) return std::nullopt;
  const QString opening =
      investigation ? QStringLiteral("بدأت إضافة جلسة التحقيق، فأكمل: ") : QStringLiteral("بدأت إضافة جلسة، فأكمل: ");
  return opening + missing.join(QStringLiteral(" و")) + QStringLiteral(".\n") +
         QStringLiteral("أو امسح ما كتبته إن لم ترد إضافة جلسة.");
}

std::optional<QString> AddCaseCubit::settlementSessionStepError() const {
  // Unlike sessionStepError, there is no way past with empty fields: title, date and time are
  // required even when nothing was typed.
  QStringList missing;
  if (textOf(kSessionTitle).trimmed().isEmpty()) missing << QStringLiteral("عنوان الجلسة");
  if (textOf(kSessionDate).trimmed().isEmpty()) missing << QStringLiteral("تاريخ الجلسة");
  if (isBlank(sessionTime)) missing << QStringLiteral("وقت الجلسة");
  if (missing.isEmpty()) return std::nullopt;
  return bulletList(QStringLiteral("أكمل بيانات جلسة التسوية:"), missing);
}

std::optional<QString> AddCaseCubit::settlementFileStepError() const {
  // The form is gone after close, and there is then nothing to check.
  if (!settlement_) return std::nullopt;
  const QStringList missing = settlement_->toData().missingRequiredFields();
  if (missing.isEmpty()) return std::nullopt;
  return bulletList(QStringLiteral("أكمل بيانات ملف التسوية:"), missing) +
         QStringLiteral("\nأو اضغط «تخطي» لإكمالها على الورق.");
}

// --- The request body

std::optional<Json> AddCaseCubit::buildSessionPayload() const {
  // The title alone decides whether a session is sent; with an empty title the other session
  // fields are ignored.
  if (textOf(kSessionTitle).trimmed().isEmpty()) return std::nullopt;
  Json session = Json::object();
  session["session_title"] = json::str(textOf(kSessionTitle).trimmed());
  session["session_date"] = json::str(textOf(kSessionDate).trimmed());
  session["session_time"] = json::str(sessionTime.value_or(QString()));
  session["requirements"] = json::str(textOf(kSessionRequirements).trimmed());
  session["notes"] = json::str(textOf(kSessionNotes).trimmed());
  // The session's nature is added for a settlement session or an investigation; for other degrees
  // the key is left out.
  if (schedulesSettlementSession())
    session["session_nature"] = "جلسة تسوية";
  else if (isInvestigation())
    session["session_nature"] = "جلسة تحقيق";
  return session;
}

AddCaseModel AddCaseCubit::buildModel() const {
  const bool settlement = isSettlement();
  AddCaseModel model;
  model.title = textOf(kTitle);
  model.subject = settlement ? QString() : textOf(kSubject);
  // A new settlement case sends no date, details or notes, even if the controllers still hold text
  // from another degree. In edit mode those three are sent as they stand, so that saving does not
  // blank what the case already has.
  model.date = settlement && !isEditMode ? QString() : textOf(kDate);
  if (settlement)
    model.caseType = QString();
  else if (isInvestigation())
    model.caseType = investigationReportType.value_or(QString());
  else
    model.caseType = textOf(kCaseType);
  model.caseLevel = caseLevel;
  // The year is set only when something was typed and the case is not a settlement; otherwise the
  // model keeps its default.
  if (!settlement && !textOf(kYear).isEmpty()) model.year = textOf(kYear);
  model.oldId = oldCaseId;
  model.firstCaseNumber = selectedFirstCaseNumber;
  model.firstYear = selectedFirstYear;
  model.firstCourtType = selectedFirstCourtType;
  model.firstCourtName = selectedFirstCourtName;
  model.firstCircuit = selectedFirstCourtNumber;
  model.courtId = selectedFirstCourtId;
  model.lawyer = textOf(kLawyer);
  model.details = settlement && !isEditMode ? QString() : textOf(kDetails);
  model.notes = settlement && !isEditMode ? QString() : textOf(kNotes);
  // Entries are rebuilt with the listed keys alone, so other data in the selected rows, such as
  // the name, stays out of the request. Opponents carry just an id and a role.
  for (const Json& client : selectedClients) {
    Json entry = Json::object();
    entry["id"] = json::orNull(idText(client));
    entry["role"] = valueOrEmpty(client, "role");
    entry["fees"] = valueOrEmpty(client, "fees");
    entry["type"] = valueOrEmpty(client, "type");
    model.clients << entry;
  }
  for (const Json& opponent : selectedOpponents) {
    Json entry = Json::object();
    entry["id"] = json::orNull(idText(opponent));
    entry["role"] = valueOrEmpty(opponent, "role");
    model.opponents << entry;
  }
  model.session = buildSessionPayload();
  return model;
}

// --- Submission

std::shared_ptr<TemporaryFile> AddCaseCubit::buildSettlementFile() {
  // Null means no file: either none was asked for or making it failed. A failure is logged below
  // and the case is still saved without the file.
  if (!writesSettlementFile() || !settlement_) return nullptr;
  try {
    di::Registry& registry = registry_ ? *registry_ : di::Registry::instance();
    const std::shared_ptr<SettlementFileWriter> writer = registry.get<SettlementFileWriter>();
    // Thrown inside the try, so a writer that has no function set ends like any other failure to
    // make the file.
    if (!writer->saveToTemporaryFile) throw StateError(QStringLiteral("no settlement file writer"));
    return writer->saveToTemporaryFile(settlement_->toData());
  } catch (const std::exception&) {
    consoleLine(QStringLiteral("❌ تعذّر إنشاء ملف التسوية: ") + describe(std::current_exception()).message);
  }
  return nullptr;
}

// Runs without waiting, so the model, the attachments and the optimistic row all describe the same
// moment of the form.
AddCaseCubit::Submission AddCaseCubit::takeSubmission() {
  Submission submission;
  submission.settlementHandle = buildSettlementFile();
  if (submission.settlementHandle) submission.settlementFile = submission.settlementHandle->path();
  submission.model = buildModel();
  for (const Json& client : selectedClients)
    if (const auto id = idText(client)) submission.clientIds << *id;

  for (int i = 0; i < documents.size(); ++i) {
    const Json* path = json::find(documents[i], "filePath");
    // Rows where no file was chosen are skipped. Names are therefore looked up by the row index
    // and not by the number of attachments gathered so far.
    if (!path || !path->is_string() || path->get_ref<const std::string&>().empty()) continue;
    Attachment attachment;
    attachment.path = json::toQString(path->get_ref<const std::string&>());
    if (i < documentNames_.size()) attachment.name = documentNames_[i]->text().trimmed();
    // Without a typed name the last part of the path is used, so "/docs/contract.pdf" becomes
    // "contract.pdf".
    if (attachment.name.isEmpty()) attachment.name = attachment.path.split(QLatin1Char('/')).last();
    submission.attachments << attachment;
  }
  // Must stay the last attachment: the edit path of submitCase removes the settlement file by
  // dropping the end of the list.
  if (submission.settlementFile) {
    Attachment file;
    file.path = *submission.settlementFile;
    file.name = kSettlementFileName;
    submission.attachments << file;
  }

  CaseModel& row = submission.row;
  row.caseTitle = textOf(kTitle);
  row.caseNumber = textOf(kCaseNumber);
  row.year = textOf(kYear);
  row.chamber = selectedFirstCourtNumber.value_or(QString());
  row.court = selectedFirstCourtName.value_or(QString());
  // The list row has room for one opponent and one client, so the first of each is shown; the
  // model carries them all.
  if (!selectedOpponents.isEmpty()) {
    row.opponent = textOrEmpty(selectedOpponents.first(), "name");
    row.opponentSubject = textOrEmpty(selectedOpponents.first(), "role");
    row.opponentId = idText(selectedOpponents.first()).value_or(QString());
  }
  if (!selectedClients.isEmpty()) {
    const Json& client = selectedClients.first();
    row.client = textOrEmpty(client, "name");
    row.clientSubject = textOrEmpty(client, "role");
    if (const Json* type = json::find(client, "type"); type && !type->is_null()) row.clientType = json::textForm(*type);
    row.clientId = idText(client).value_or(QString());
  }
  row.courtDegreeType = caseLevel;
  row.status = QStringLiteral("نشطة");
  row.lawyer = textOf(kLawyer).trimmed();

  // These key spellings must match the names given to storeEntityHash in submitCase.
  submission.hashData = Json::object();
  submission.hashData["case_title"] = json::str(textOf(kTitle));
  submission.hashData["case_namber"] = json::str(textOf(kCaseNumber));
  submission.hashData["year"] = json::str(textOf(kYear));
  submission.hashData["court"] = json::str(selectedFirstCourtName.value_or(QString()));
  return submission;
}

QCoro::Task<void> AddCaseCubit::submitCase() {
  // The page may close while the server answers: the save then still ends its server write and its
  // local store with what it took here, and publishes nothing.
  const OwnerGuard owner(this);
  publish(AddCaseSubmitting{});
  try {
    // Taken before the first wait, while the controllers surely exist.
    const Submission submission = takeSubmission();
    // A share of its own keeps the repository alive if this object is destroyed during a wait.
    const std::shared_ptr<AddCaseRepository> repository = repository_;

    // Edit mode without an id falls through to the create path below.
    if (isEditMode && editingCaseId) {
      const QString caseId = *editingCaseId;
      QCoro::Task<Json> update = repository->updateCase(caseId, submission.model);
      const Json result = co_await std::move(update);
      const Json* success = json::find(result, "success");
      // A refused edit publishes the server's own words and returns normally, whereas a refused
      // create arrives as an exception and is rethrown after a general message.
      if (!success || *success != true) {
        const Json* error = json::find(result, "error");
        QString message = QStringLiteral("فشل في تعديل القضية");
        if (error && !error->is_null()) message = json::textForm(*error);
        if (owner) publish(AddCaseError{message});
        co_return;
      }
      // Kept only in the account that made the change.
      owner.ticket().require();
      const Json* data = json::find(result, "data");
      // The local list is updated only if the answer holds the edited case; a queued edit without
      // one leaves the stored row as it was.
      const Json* edited = data ? json::find(*data, "case") : nullptr;
      if (edited && edited->is_object()) LocalCasesListStorage::addOrUpdateCase(CaseModel::fromJson(*edited));
      SmartSyncService::notifyRelatedEntities(QStringLiteral("case"), std::nullopt, submission.clientIds);
      // An edit can succeed by being queued; the flag becomes synced = false, which selects the
      // offline message in savedCaseMessage.
      const bool queued = data && json::find(*data, "queued") && *json::find(*data, "queued") == true;
      // The settlement file belongs to a new case only.
      QList<Attachment> documentsOnly = submission.attachments;
      if (submission.settlementFile) documentsOnly.removeLast();
      int failed = 0;
      if (!documentsOnly.isEmpty()) {
        QCoro::Task<int> uploads = uploadAttachments(owner.ticket(), caseId, documentsOnly);
        failed = co_await std::move(uploads);
      }
      AddCaseSubmitted submitted;
      submitted.model = submission.model;
      submitted.caseId = caseId;
      submitted.synced = !queued;
      submitted.failedUploads = failed;
      if (owner) publish(std::move(submitted));
      co_return;
    }

    // Shared with the callbacks below, which fill these in while the write runs; they are read
    // once it has finished.
    auto createdId = std::make_shared<std::optional<QString>>();
    auto notQueued = std::make_shared<int>(0);
    // The repository and the model are captured by value, so the call does not depend on this
    // object still being there.
    ServerCall<Json> serverCall = [repository, model = submission.model](QString key) {
      return createOnServer(repository, model, std::move(key));
    };
    // Runs when the create is queued: the row taken at the start gets the temporary id and enters
    // the local list, then the attachments are queued behind it. The captured copy of the
    // submission also holds the settlement file until that is done.
    std::function<void(const QString&)> onQueued = [submission, notQueued](const QString& tempId) {
      CaseModel row = submission.row;
      row.id = tempId;
      LocalCasesListStorage::addOrUpdateCase(row);
      *notQueued = queueAttachments(tempId, submission.attachments);
    };
    std::function<void(const Json&)> onSynced = [submission, createdId](const Json& answer) {
      const Json* cases = json::find(answer, "cases");
      // Without a usable list the id stays unset, and the attachments are later counted as failed.
      if (!cases || !cases->is_array() || cases->empty()) return;
      QList<CaseModel> rows;
      for (const Json& each : *cases)
        if (each.is_object()) rows << CaseModel::fromJson(each);
      LocalCasesListStorage::addOrUpdateCases(rows);
      // The rows in the answer are all stored, but the first one supplies the id for the uploads
      // and the hash.
      const Json* id = json::find(cases->front(), "id");
      if (!id || id->is_null()) return;
      *createdId = json::textForm(*id);
      SmartSyncService::storeEntityHash(submission.hashData, **createdId, QStringLiteral("case"),
                                        {QStringLiteral("case_title"), QStringLiteral("case_namber"),
                                         QStringLiteral("year"), QStringLiteral("court")});
    };
    QCoro::Task<OfflineWriteResult<Json>> write =
        OfflineWrite::run<Json>(QStringLiteral("/cases"), QStringLiteral("case"), std::move(serverCall),
                                submission.model.toJson(), std::move(onQueued), std::move(onSynced));
    const OfflineWriteResult<Json> result = co_await std::move(write);

    // Starts from the number that could not be queued, which is the final count for an offline
    // save; a synced save replaces it. With 3 attachments and a synced answer without an id, it
    // becomes 3.
    int failed = *notQueued;
    if (result.synced) {
      if (*createdId) {
        QCoro::Task<int> uploads = uploadAttachments(owner.ticket(), **createdId, submission.attachments);
        failed = co_await std::move(uploads);
      } else {
        failed = int(submission.attachments.size());  // no case to attach them to
      }
    }
    // Checked again because the session may have ended during the write or the uploads; related
    // entities are then not notified.
    owner.ticket().require();
    SmartSyncService::notifyRelatedEntities(QStringLiteral("case"), std::nullopt, submission.clientIds);
    AddCaseSubmitted submitted;
    submitted.model = submission.model;
    // Stays none for an offline save, as onSynced has not set an id.
    submitted.caseId = *createdId;
    submitted.settlementFilePath = submission.settlementFile;
    // The published state shares the handle, so the settlement file outlives this method for
    // whoever holds the state.
    submitted.settlementFile = submission.settlementHandle;
    submitted.synced = result.synced;
    submitted.failedUploads = failed;
    if (owner) publish(std::move(submitted));
  } catch (const SessionEnded&) {
    throw;  // its session ended first: a cancellation, nothing to report
  } catch (const std::exception& e) {
    const bool refused = dynamic_cast<const CreateRefused*>(&e) != nullptr;
    consoleLine(QStringLiteral("❌ Error submitting case: ") +
                (refused ? QStringLiteral("refused by the server") : describe(std::current_exception()).message));
    // Published before the rethrow, so the page leaves the submitting state while the caller still
    // receives the failure.
    if (owner) publish(AddCaseError{QStringLiteral("حدث خطأ أثناء حفظ القضية")});
    throw;
  }
}

void AddCaseCubit::close() {
  // The settlement form is disposed of before it is freed. From here on text gives null and textOf
  // gives empty text, so a save still on its way must not read the form.
  if (settlement_) settlement_->dispose();
  settlement_.reset();
  texts_.clear();
  qDeleteAll(documentNames_);
  documentNames_.clear();
  SafeCubit<AddCaseState>::close();
}

}  // namespace corvel
