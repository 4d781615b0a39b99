/*
 * Shows one form for two jobs: adding a work, or editing the row it was given. Both keep their
 * text in the cubit's controllers, but only adding loads clients and listens to the cubit's
 * states; editing fills the fields from the row and saves through the use cases. Each visible
 * change goes through rebuild, which makes the fields again from the controllers, the type label,
 * the client choice and the saving flag. Either way a save starts in submit and, when it succeeds,
 * ends in finish, which acts once.
 */
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace task_form {

// A missing member and one without a text value both give an empty string, so the form can fill
// its fields without testing each key.
QString rowText(const Json& row, std::string_view key) { return dw::textValue(dw::member(row, key)).value_or(QString()); }

// The works board hands a row under the works list's keys, the case file its work as the case's
// details keep it: the form reads either through the keys the work's cards read.
QString rowText(const Json& row, dw::RecordKeys keys) { return dw::recordText(row, keys).value_or(QString()); }

// A read-only field that shows what editing does not change.
DecoratedField* readOnly(const QString& label, const QString& value) {
  // The controller has to exist before the field that shows it, so it starts without a parent and
  // is then given to the field, which deletes it along with itself.
  auto* controller = new dw::TextController(value);
  DecoratedField* field = entryText(controller, label, QStringLiteral("lock"), false);
  controller->setParent(field);
  field->setObjectName(QStringLiteral("task-readonly-") + label);
  return field;
}

}  // namespace task_form

using task_form::rowText;

const QList<std::pair<QString, QString>>& TaskFormPage::workTypes() {
  // Pairs the label shown with the key sent. The form holds the label while it is open and looks
  // the key up when saving.
  static const QList<std::pair<QString, QString>> types{{QStringLiteral("كتابي"), QStringLiteral("written")},
                                                        {QStringLiteral("إجرائي"), QStringLiteral("procedural")},
                                                        {QStringLiteral("استخراج"), QStringLiteral("extraction")}};
  return types;
}

TaskFormPage::TaskFormPage(std::optional<Json> row, std::function<void(bool)> onDone, QWidget* parent)
    : EntryFormPage(QStringLiteral("task-form"), std::move(onDone), parent),
      row_(std::move(row)),
      holder_(di::Registry::instance().create<AddAdministrativeWorkCubit>()),
      useCases_(di::Registry::instance().get<AdministrativeWorksUseCases>()),
      typeLabel_(QStringLiteral("إجرائي")) {
  // The waiting client is taken before the first rebuild and before loading starts, so the picker
  // and the back label can already use it.
  choice_.handOff = PendingClient::take();
  choice_.loading = true;
  if (row_) {
    const Json& row = *row_;
    holder_->nameController->setText(rowText(row, dw::work_keys::name));
    holder_->executionPlaceController->setText(rowText(row, dw::work_keys::place));
    holder_->requirementsController->setText(rowText(row, "requirements"));
    // Keeps what precedes the first space, so "2025-03-05 10:00" fills the date field with
    // "2025-03-05".
    holder_->executionDateController->setText(rowText(row, dw::work_keys::date).section(u' ', 0, 0));
    holder_->notesController->setText(rowText(row, "notes"));
    // The board shows the type by its label; the case file keeps the server's key.
    const QString type = rowText(row, dw::work_keys::type);
    // Matches on the label or the key, so "كتابي" and "written" select the same entry. A type
    // found in neither column leaves the default "إجرائي".
    for (const auto& [label, key] : workTypes())
      if (label == type || key == type) typeLabel_ = label;
    choice_.loading = false;
  } else {
    // Connected before the load starts, because the load can publish a state, such as the error
    // for a missing user, before its first wait.
    connect(holder_.get(), &StateHolder::stateChanged, this, [this] { onState(); });
    async::runDetached(holder_->loadInitialData());
  }
  rebuild();
}

// Closing the cubit makes a later submit return at once, and a save already under way can still
// finish its write without this page.
TaskFormPage::~TaskFormPage() { holder_->close(); }

QString TaskFormPage::backLabel() const { return choice_.backLabel(QStringLiteral("رجوع إلى الأعمال الإدارية")); }

// Loading and submitting states need no step here: the page set its own loading and saving flags
// when it started the work.
void TaskFormPage::onState() {
  const AddAdministrativeWorkState& state = holder_->state();
  if (const auto* loaded = std::get_if<AddAdministrativeWorkLoaded>(&state)) {
    // May run several times in one load, first for the stored clients and again for the server's,
    // so the choice is given the new list each time.
    choice_.setLoaded(loaded->clients);
    rebuild();
  } else if (const auto* success = std::get_if<AddAdministrativeWorkSuccess>(&state)) {
    entry_form_shell::showSavedMessage(this, success->message);
    finish(true);
  } else if (const auto* failed = std::get_if<AddAdministrativeWorkError>(&state)) {
    // The saving flag is cleared before the rebuild, which reads it to decide whether the fields
    // are enabled; otherwise the form would stay locked after a failed save.
    saving_ = false;
    choice_.loading = false;
    error_ = failed->message;
    rebuild();
  }
}

void TaskFormPage::finish(bool saved) {
  // A save and a way of leaving the page can both end here, and the flag lets only the first act.
  if (done_) return;
  done_ = true;
  // The page leaves in the usual way only if the client choice did not handle the return itself.
  if (!choice_.returnFrom(this)) leave(saved);
}

// Copies the page's choices into the cubit just before it submits, as the cubit builds its request
// from those fields. An edit branches off earlier, since the client and the case cannot change
// there.
void TaskFormPage::submit() {
  if (!canSave()) return;
  startSaving();
  QString typeKey = QStringLiteral("procedural");
  for (const auto& [label, key] : workTypes())
    if (label == typeLabel_) typeKey = key;
  if (row_) {
    async::runDetached(sendEdit());
    return;
  }
  if (choice_.client) {
    Json chosen = Json::object();
    chosen["id"] = json::str(choice_.client->id);
    chosen["type"] = json::str(choice_.client->type);
    chosen["name"] = json::str(choice_.client->name);
    holder_->selectedClient = chosen;
  }
  holder_->isLinkedToCase = choice_.caseId.has_value();
  // Emptied first, so a case picked for an earlier failed attempt is not sent after the user has
  // removed it.
  holder_->selectedCase.reset();
  if (choice_.caseId && choice_.client) {
    Json chosenCase = Json::object();
    chosenCase["id"] = json::str(*choice_.caseId);
    // The title is added only when the case's entry is found among the client's cases; the id
    // alone is enough for the request.
    if (const ClientCaseEntry* entry = choice_.chosenCase()) chosenCase["title"] = json::str(entry->caseTitle);
    holder_->selectedCase = chosenCase;
  }
  holder_->workType = typeKey;
  async::runDetached(holder_->submitAdministrativeWork());
}

// Sends the editable fields under the local row's names, not those of the create request: the
// place goes as execution_place here and as execution_location there.
QCoro::Task<void> TaskFormPage::sendEdit() {
  const OwnerGuard owner(this);
  QString typeKey = QStringLiteral("procedural");
  for (const auto& [label, key] : workTypes())
    if (label == typeLabel_) typeKey = key;
  // A row without a readable id gives 0, which the use case refuses as not yet on the server, so
  // the user gets a message and no write is made.
  const qint64 id = dw::intValue(dw::member(*row_, "id")).value_or(0);
  const QString typed = holder_->executionDateController->text().trimmed();
  const std::optional<QDate> date = EntryDateField::parse(typed);
  Json fields = Json::object();
  fields["administrative_work_name"] = json::str(holder_->nameController->text().trimmed());
  fields["execution_place"] = json::str(holder_->executionPlaceController->text().trimmed());
  fields["requirements"] = json::str(holder_->requirementsController->text().trimmed());
  // The board dates a work by this text: a day typed day first is kept as year-month-day.
  fields["work_date"] = json::str(date ? EntryDateField::format(*date) : typed);
  fields["notes"] = json::str(holder_->notesController->text().trimmed());
  fields["work_type"] = json::str(typeKey);
  std::shared_ptr<AdministrativeWorksUseCases> useCases = useCases_;
  QCoro::Task<ApiResult<void>> sent = useCases->update(id, fields);
  const ApiResult<void> result = co_await std::move(sent);
  // The page may have been closed during the wait. The edit has had its outcome by then, and only
  // the message and the navigation are skipped.
  if (!owner) co_return;
  if (result.isSuccess()) {
    entry_form_shell::showSavedMessage(this, QStringLiteral("تم تعديل العمل الإداري"));
    finish(true);
    co_return;
  }
  saveFailed(result.failure());
}

// Makes all the fields anew on each call. Typed text survives because the controllers belong to
// the cubit, and the chosen type because it is kept in typeLabel_.
void TaskFormPage::rebuild() {
  const bool enabled = !saving_;
  // The type field's callback holds this guarded pointer, so a choice reported after the page is
  // gone does nothing.
  const QPointer<TaskFormPage> self(this);
  EntryFormSection section;
  section.title = QStringLiteral("بيانات العمل الإداري");
  section.subtitle = QStringLiteral("الموكل والعمل ومكان ونوع وموعد التنفيذ");
  section.hint = QStringLiteral("القضية اختيارية ويمكن إضافة العمل للموكل مباشرة.");
  section.icon = QStringLiteral("assignment");
  // An edit shows the client and the case as locked text with a placeholder for an empty one,
  // while a new work gets the picker in their place.
  if (row_) {
    const QString clientName = rowText(*row_, "client_name");
    const QString caseTitle = rowText(*row_, "case_title");
    section.fields << task_form::readOnly(QStringLiteral("الموكل"), clientName.isEmpty() ? QStringLiteral("—") : clientName);
    section.fields << task_form::readOnly(QStringLiteral("القضية المرتبطة"),
                                          caseTitle.isEmpty() ? QStringLiteral("بدون قضية") : caseTitle);
  } else {
    section.fields << choice_.picker(this, enabled, QStringLiteral("task-client-picker"));
  }
  EntryTextOptions required;
  required.required = true;
  DecoratedField* name = entryText(holder_->nameController, QStringLiteral("اسم العمل الإداري"), QStringLiteral("assignment"), enabled, required);
  name->setObjectName(QStringLiteral("task-name"));
  DecoratedField* place = entryText(holder_->executionPlaceController, QStringLiteral("مكان التنفيذ"), QStringLiteral("location_on"), enabled, required);
  place->setObjectName(QStringLiteral("task-place"));
  QStringList labels;
  for (const auto& [label, key] : workTypes()) labels << label;
  DecoratedField* type = entryChoice(
      QStringLiteral("نوع العمل"), QStringLiteral("category"), labels, typeLabel_,
      [self](const QString& chosen) {
        if (self) self->typeLabel_ = chosen;
      },
      enabled, true);
  type->setObjectName(QStringLiteral("task-type"));
  // Copied from the required options, so the requirements field stays mandatory; the notes further
  // down start from fresh options and stay optional.
  EntryTextOptions multiline = required;
  multiline.multiline = true;
  DecoratedField* requirements = entryText(holder_->requirementsController, QStringLiteral("المطلوب أثناء التنفيذ"),
                                           QStringLiteral("checklist"), enabled, multiline);
  requirements->setObjectName(QStringLiteral("task-requirements"));
  EntryDateOptions dateOptions;
  dateOptions.enabled = enabled;
  dateOptions.required = true;
  dateOptions.dayFirst = true;
  auto* date = new EntryDateField(holder_->executionDateController, QStringLiteral("تاريخ التنفيذ"), QStringLiteral("event"), dateOptions);
  date->setObjectName(QStringLiteral("task-date"));
  EntryTextOptions notesOptions;
  notesOptions.multiline = true;
  DecoratedField* notes = entryText(holder_->notesController, QStringLiteral("ملاحظات"), QStringLiteral("notes"), enabled, notesOptions);
  notes->setObjectName(QStringLiteral("task-notes"));
  section.fields << name << place << type << requirements << date << new EntryFullWidth(notes);

  EntryFormShellConfig config;
  config.title = row_ ? QStringLiteral("تعديل العمل الإداري") : QStringLiteral("إضافة عمل إداري");
  config.subtitle = QStringLiteral("الموكل والعمل ومكان وموعد التنفيذ والمطلوب فيه.");
  config.saveLabel = row_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ العمل الإداري");
  config.backLabel = backLabel();
  config.icon = QStringLiteral("assignment");
  config.requiredCount = row_ ? 4 : 6;
  config.sections = {section};
  // Handed over last, once the section holds all its fields, because the configuration is moved
  // away here.
  present(std::move(config));
}

}  // namespace corvel
