/*
 * Shows one case for editing and saves the changes through an AddCaseCubit in edit mode. The
 * constructor draws a first view and starts load(); its result is copied by fill() into the
 * holder's text controllers and into the page's own rows for clients and opponents. The view is
 * thrown away and built again by rebuild() on load, type, degree, party and save changes, while
 * typed text lives on in the controllers. submit() checks the form, copies the rows and court
 * fields into the holder and starts submitCase, whose outcome comes back through onState(). Fields
 * are bound to controllers, so a controller must outlive the view that shows it.
 */
#include "corvel/features/cases/presentation/pages/case_edit_page.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/formatting/court_degree.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/constants/add_case_wizard_constants.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/design/outlined_group.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// Reads a field as text whatever its JSON type: a missing key or null gives an empty string, and a
// value that is neither string nor integer gives its JSON form, such as "true". An id stored as 7
// and one stored as "7" both come out as "7", which editPartyKey relies on when it compares
// parties from different sources.
QString fieldText(const Json& value, std::string_view key) {
  const Json* found = json::find(value, key);
  if (!found || found->is_null()) return {};
  if (found->is_string()) return QString::fromStdString(found->get<std::string>());
  if (found->is_number_integer()) return QString::number(found->get<qint64>());
  return QString::fromStdString(found->dump());
}

std::unique_ptr<TextController> controllerWith(const QString& text) { return std::make_unique<TextController>(text); }

// The lines of the add-party list: "name — type", whichever of the two is set.
class EditPartyChoices : public QAbstractListModel {
 public:
  explicit EditPartyChoices(QList<Json> choices, QObject* parent) : QAbstractListModel(parent), choices_(std::move(choices)) {}

  // The list is flat: a valid parent is a row of it, and rows have no children, so the answer is 0
  // there.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(choices_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= choices_.size() || role != Qt::DisplayRole) return {};
    QStringList parts;
    for (const char* key : {"name", "type"}) {
      const QString text = fieldText(choices_.at(index.row()), key);
      // Empty parts are skipped, so a party without a type shows its name alone with no dangling
      // dash.
      if (!text.isEmpty()) parts << text;
    }
    return parts.join(QStringLiteral(" — "));
  }
  // Does no range check of its own; the row must come from a valid index of this model.
  const Json& at(int row) const { return choices_.at(row); }

 private:
  QList<Json> choices_;
};

// submitCase reports its outcome as a state; what it raises on top is already there.
QCoro::Task<void> submitQuietly(AddCaseCubit* holder) {
  try {
    co_await holder->submitCase();
  } catch (...) {
  }
}

}  // namespace

// The identity used to keep a party from being added twice. A client's id is joined with its type,
// so ids 7 of types "a" and "b" give "a:7" and "b:7" and remain two different clients; an opponent
// is told apart by id alone.
QString editPartyKey(const Json& party, bool client) {
  return client ? fieldText(party, "type") + u':' + fieldText(party, "id") : fieldText(party, "id");
}

// Opens a dialog listing the choices and waits for it without blocking the event loop. One click
// on a line picks that party and closes the dialog; dismissing it gives no value. With no choices
// the list is replaced by a message, and there is nothing that could accept the dialog.
QCoro::Task<std::optional<Json>> pickCaseEditParty(QPointer<QWidget> context, bool clients, QList<Json> choices) {
  QPointer<QDialog> dialog = new QDialog(context);
  dialog->setObjectName(QStringLiteral("case-edit-party-dialog"));
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowTitle(clients ? QStringLiteral("إضافة موكل") : QStringLiteral("إضافة خصم"));
  auto* layout = new QVBoxLayout(dialog);
  auto* heading = desktop_workspace::plainTextLabel(dialog->windowTitle(), dialog);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  std::optional<Json> picked;
  if (choices.isEmpty()) {
    auto* none = desktop_workspace::plainTextLabel(QStringLiteral("لا يوجد من يمكن إضافته."), dialog);
    none->setObjectName(QStringLiteral("case-edit-party-none"));
    layout->addWidget(none);
  } else {
    auto* list = new QListView(dialog);
    list->setObjectName(QStringLiteral("case-edit-party-list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new EditPartyChoices(std::move(choices), list);
    list->setModel(model);
    list->setMinimumSize(420, 360);
    layout->addWidget(list);
    // The handler writes to `picked` by reference, which works because this coroutine's frame
    // stays alive, suspended at the await below, while the dialog can still be clicked. The dialog
    // is also the connection's context, so the handler goes away with it.
    QObject::connect(list, &QListView::clicked, dialog, [dialog = dialog.data(), model, &picked](const QModelIndex& index) {
      if (!index.isValid()) return;
      picked = model->at(index.row());
      dialog->accept();
    });
  }
  dialog->open();
  const int result = co_await awaitDialog(dialog.data());
  // The dialog is a child of the page's widget and may have been destroyed with it during the
  // wait, so the pointer is checked again.
  if (dialog) dialog->deleteLater();
  if (result != QDialog::Accepted) co_return std::nullopt;
  co_return picked;
}

// Order matters in the body: the column layout has to exist before rebuild(), which adds the shell
// through layout(), and edit mode and the case id are set before anything could be submitted. The
// state connection is made before load() starts, since load() fills the holder through setters
// that publish.
CaseEditPage::CaseEditPage(QString caseId, bool showFees, std::function<void(bool saved)> onClose, QWidget* parent)
    : QWidget(parent),
      caseId_(std::move(caseId)),
      showFees_(showFees),
      onClose_(std::move(onClose)),
      useCases_(di::Registry::instance().get<CasesUseCases>()),
      cubit_(di::Registry::instance().create<AddCaseCubit>()),
      form_(new EntryForm(this)),
      courtName_(controllerWith({})),
      courtNumber_(controllerWith({})) {
  setObjectName(QStringLiteral("case-edit-") + caseId_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  cubit_->isEditMode = true;
  cubit_->editingCaseId = caseId_;
  connect(cubit_.get(), &StateHolder::stateChanged, this, [this] { onState(); });
  rebuild();
  async::runDetached(load());
}

CaseEditPage::~CaseEditPage() {
  // Makes onState() and resumed coroutines turn back at their first check. The holder is then
  // disconnected before it is closed, so that nothing it emits while closing reaches a page that
  // is half taken down.
  closed_ = true;
  // The shell's fields are bound to the controllers below: take them down first.
  delete shell_.data();
  if (cubit_) {
    disconnect(cubit_.get(), nullptr, this, nullptr);
    cubit_->close();
  }
}

// Fetches the case and redraws. On failure case_ stays empty: the page shows the error without
// form sections, and submit(), the choosers and addParty() do nothing.
QCoro::Task<void> CaseEditPage::load() {
  const OwnerGuard owner(this);
  QCoro::Task<ApiResult<CaseDetails>> loading = useCases_->forEdit(caseId_);
  const ApiResult<CaseDetails> result = co_await std::move(loading);
  // The guard is tested first: if the page was destroyed during the wait, reading closed_ would
  // already touch freed memory.
  if (!owner || closed_) co_return;
  loading_ = false;
  if (result.isSuccess()) {
    fill(result.data());
  } else {
    error_ = workspaceMessageFor(result.failure());
  }
  rebuild();
}

// Copies the loaded case into the holder and the party rows. The setters publish a state for each
// change, which onState() ignores, so the caller has to rebuild afterwards.
void CaseEditPage::fill(const CaseDetails& details) {
  const Case& loaded = details.caseInfo;
  case_ = loaded;
  AddCaseCubit& holder = *cubit_;
  // A case without a title shows its subject in the title field instead of starting empty.
  holder.titleController()->setText(loaded.title.isEmpty() ? loaded.subject : loaded.title);
  holder.subjectController()->setText(loaded.subject);
  // The one court type text goes to three places in the holder: the case type here, then the
  // report kind and the first court's type.
  holder.selectedCaseType()->setText(loaded.courtType);
  // An investigation sends its police report kind as the case type, and the server gives it back
  // as the court type like any other.
  holder.setInvestigationReportType(loaded.courtType);
  holder.updateSelectedFirstCourtType(loaded.courtType);
  holder.updateCaseLevel(loaded.courtDegreeType.trimmed());
  holder.updateDate(loaded.degreeDate);
  holder.yearController()->setText(loaded.year);
  holder.caseNumberController()->setText(loaded.caseNumber);
  // The server may have none; "0" still makes the degree's court part of the body.
  holder.updateSelectedFirstCourtId(QString::number(loaded.courtId));
  holder.detailsController()->setText(loaded.details.value_or(QString()));
  holder.notesController()->setText(loaded.notes.value_or(QString()));
  holder.updateLawyer(loaded.lawyer.value_or(QString()));
  courtName_->setText(loaded.courtName);
  courtNumber_->setText(loaded.courtNumber);
  // Clearing a row frees its controllers. No view is bound to them at this point, since party
  // fields are drawn only once case_ is set and the page has been rebuilt.
  clientRows_.clear();
  for (const case_details::Client& client : details.clients) {
    PartyRow row;
    // Only the party's identity goes into the JSON. Role and fees stay in the row's controllers
    // while they are edited and are merged in by submit().
    row.party = Json{{"id", client.id.toStdString()}, {"name", client.name.toStdString()}, {"type", client.type.toStdString()}};
    row.role = controllerWith(client.role);
    row.fees = controllerWith(client.fees);
    clientRows_.push_back(std::move(row));
  }
  opponentRows_.clear();
  for (const case_details::Opponent& opponent : details.opponents) {
    PartyRow row;
    row.party = Json{{"id", opponent.id.toStdString()}, {"name", opponent.name.toStdString()}};
    // An opponent's row has no fees controller, so `fees` stays null and must be read for clients
    // only.
    row.role = controllerWith(opponent.role);
    opponentRows_.push_back(std::move(row));
  }
}

// Reacts to the two final states of a submission. The others, such as the form updates published
// by the setters, pass without a redraw, which is why the methods that change a choice call
// rebuild() themselves.
void CaseEditPage::onState() {
  if (closed_ || !cubit_) return;
  const AddCaseState& state = cubit_->state();
  if (std::holds_alternative<AddCaseSubmitted>(state)) {
    // Set before the callback so that no later state or queued click acts on a finished page. The
    // callback comes last because it may take this page down.
    closed_ = true;
    entry_form_shell::showSavedMessage(window(), QStringLiteral("تم تعديل القضية"));
    if (onClose_) onClose_(true);
  } else if (const auto* failed = std::get_if<AddCaseError>(&state)) {
    // Unlocks the form again. The typed values are still in the controllers, so the user can
    // correct them and save once more.
    saving_ = false;
    error_ = failed->message;
    rebuild();
  }
}

QStringList CaseEditPage::typeOptions() const {
  QStringList options;
  for (const CaseTypeOption& option : add_case_wizard_constants::caseTypeOptions()) options << option.label;
  const QString current = cubit_->lawyerController()->text().trimmed();
  // A label outside the fixed list, such as the server's own text, is appended so that the choice
  // field can show the current value and opening the page does not silently change it.
  if (!current.isEmpty() && !options.contains(current)) options << current;
  return options;
}

// None when the stored level is not a known degree; the degree field then starts with an empty
// choice.
std::optional<QString> CaseEditPage::currentDegreeLabel() const {
  const std::optional<CourtDegree> degree = CourtDegree::fromRaw(cubit_->caseLevel);
  if (!degree) return std::nullopt;
  return degree->label();
}

QStringList CaseEditPage::degreeOptions() const {
  QStringList options;
  for (const CourtDegree degree : add_case_wizard_constants::degreesForCaseType(cubit_->lawyerController()->text().trimmed())) {
    options << degree.label();
  }
  // Changing the case type does not reset the degree, so the current one may not belong to the new
  // type's list. It is then added at the end and remains visible as the current choice.
  if (const std::optional<QString> current = currentDegreeLabel(); current && !options.contains(*current)) options << *current;
  return options;
}

// Stores the new type and redraws, because the degrees offered depend on it.
void CaseEditPage::chooseType(const QString& label) {
  if (saving_ || !case_) return;
  cubit_->updateLawyer(label);
  rebuild();
}

void CaseEditPage::chooseDegree(const QString& label) {
  // A nonzero parent means the degree was opened from an earlier one and is fixed by that chain.
  // The field is disabled in that case too; this check covers a choice that was already queued.
  if (saving_ || !case_ || case_->parentDegreeId != 0) return;
  // The field hands over the displayed label, while the holder stores the degree's key. A label
  // that matches no degree leaves the level as it was.
  for (const CourtDegree degree : CourtDegree::values()) {
    if (degree.label() == label) {
      cubit_->updateCaseLevel(degree.key());
      break;
    }
  }
  rebuild();
}

// Must be called from the event loop and not from within a click, since it deletes the view at
// once, including the button that was pressed. partyRow() queues the call for this reason. Erasing
// shifts the later rows down by one, and the rebuild gives their buttons the new indexes.
void CaseEditPage::removeRow(bool client, int index) {
  if (saving_) return;
  std::vector<PartyRow>& rows = client ? clientRows_ : opponentRows_;
  if (index < 0 || index >= int(rows.size())) return;
  // The row's fields are bound to its controllers: the old view goes before they do.
  delete shell_.data();
  rows.erase(rows.begin() + index);
  rebuild();
}

// Offers the parties not yet on the case and appends the picked one as a row with empty role and,
// for a client, empty fees.
QCoro::Task<void> CaseEditPage::addParty(bool clients) {
  if (picking_ || saving_ || !case_) co_return;
  // Stays set across both waits, so a second click neither loads the options again nor opens
  // another dialog. The early returns below leave it set only when the page is gone or closed.
  picking_ = true;
  const OwnerGuard owner(this);
  QSet<QString> onCase;
  for (const PartyRow& row : clients ? clientRows_ : opponentRows_) onCase.insert(editPartyKey(row.party, clients));
  QCoro::Task<QList<Json>> loading = useCases_->partyOptions(clients);
  const QList<Json> options = co_await std::move(loading);
  if (!owner || closed_) co_return;
  QList<Json> choices;
  for (const Json& option : options) {
    // With "a:7" already on the case, the option with type "a" and id 7 is dropped while "b:7" is
    // kept.
    if (!onCase.contains(editPartyKey(option, clients))) choices << option;
  }
  QCoro::Task<std::optional<Json>> picking = pickCaseEditParty(QPointer<QWidget>(this), clients, std::move(choices));
  const std::optional<Json> picked = co_await std::move(picking);
  if (!owner || closed_) co_return;
  picking_ = false;
  // A save may have started while the options were loading. Its party list has already been handed
  // over, so a row added now would be shown but not saved.
  if (!picked || saving_) co_return;
  PartyRow row;
  row.party = *picked;
  row.role = controllerWith({});
  if (clients) row.fees = controllerWith({});
  (clients ? clientRows_ : opponentRows_).push_back(std::move(row));
  rebuild();
}

// Checks first, then locks the form and hands the values over. The field checks come first, then
// type, degree and the need for a client; only the first problem found is shown.
void CaseEditPage::submit() {
  if (loading_ || !case_ || saving_ || closed_) return;
  if (!form_->validate()) return;
  AddCaseCubit& holder = *cubit_;
  std::optional<QString> problem = holder.caseTypeStepError();
  if (!problem) problem = holder.degreeStepError();
  // Counts the page's rows and not the holder's selected clients, which are filled only further
  // down.
  if (!problem && clientRows_.empty()) problem = QStringLiteral("أضف موكلاً واحداً على الأقل");
  if (problem) {
    error_ = problem;
    rebuild();
    return;
  }
  saving_ = true;
  error_.reset();
  // submitCase reads what it takes at its start, so the values kept outside the holder's submitted
  // fields have to be copied in before it runs. Court name and number live in the page's own
  // controllers until here.
  holder.updateSelectedFirstYear(holder.yearController()->text().trimmed());
  holder.updateSelectedFirstCaseNumber(holder.caseNumberController()->text().trimmed());
  holder.updateSelectedFirstCourtName(courtName_->text().trimmed());
  holder.updateSelectedFirstCourtNumber(courtNumber_->text().trimmed());
  QList<Json> clients;
  for (const PartyRow& row : clientRows_) {
    Json party = row.party;
    party["role"] = json::str(row.role->text().trimmed());
    // Written even when fees are hidden: the controller still holds the loaded fee, so a user who
    // cannot see it sends it back unchanged.
    party["fees"] = json::str(row.fees->text().trimmed());
    clients << party;
  }
  holder.updateSelectedClients(clients);
  QList<Json> opponents;
  for (const PartyRow& row : opponentRows_) {
    Json party = row.party;
    party["role"] = json::str(row.role->text().trimmed());
    opponents << party;
  }
  holder.updateSelectedOpponents(opponents);
  // Redraws with saving_ set, which disables the inputs so that nothing typed after the copy above
  // is lost unnoticed.
  rebuild();
  // Has to stay the last step: a submission that ended at once would run onState() and the close
  // callback from inside this call, after which the page may no longer exist.
  async::runDetached(submitQuietly(cubit_.get()));
}

// A party's line as the wizard draws its chosen parties: the name in a chip with its remove
// button, then the role and, for a client when fees are shown, the fee.
QWidget* CaseEditPage::partyRow(bool clients, int index) {
  const PartyRow& row = (clients ? clientRows_ : opponentRows_).at(index);
  const dw::Metrics m = dw::entryMetricsOf(this);
  auto* line = new QWidget;
  line->setObjectName(QStringLiteral("case-edit-party-row"));
  const QPointer<CaseEditPage> self(this);
  // The index is the row's position in this drawing. It stays right because adding or removing a
  // row rebuilds the view, and removeRow() checks the range again.
  const auto onRemove = [self, clients, index] {
    // Deleting the view from inside its own button's signal is left to the event loop.
    QMetaObject::invokeMethod(
        self.data(), [self, clients, index] { if (self) self->removeRow(clients, index); }, Qt::QueuedConnection);
  };
  QFrame* chip = dw::partyChip(fieldText(row.party, "name"), clients ? dw::icons::person : dw::icons::personOff,
                               QStringLiteral("case-edit-party-chip-%1").arg(index), QStringLiteral("case-edit-remove"),
                               onRemove, this, m);
  chip->findChild<QToolButton*>(QStringLiteral("case-edit-remove"))->setEnabled(!saving_);
  // Stays null for opponents and when fees are hidden; the line is then laid out from the chip and
  // the role field.
  QWidget* fee = nullptr;
  if (clients && showFees_) {
    EntryTextOptions number;
    number.number = true;
    fee = entryText(row.fees.get(), QStringLiteral("الأتعاب"), QStringLiteral("payments"), !saving_, number);
  }
  QHBoxLayout* fields =
      dw::partyLine(chip, entryText(row.role.get(), QStringLiteral("الصفة"), QStringLiteral("badge"), !saving_), fee, m);
  fields->setContentsMargins(0, 0, 0, 0);
  line->setLayout(fields);
  return line;
}

QWidget* CaseEditPage::partyGroup(bool clients) {
  const std::vector<PartyRow>& rows = clients ? clientRows_ : opponentRows_;
  const dw::Metrics m = dw::entryMetricsOf(this);
  auto* box = new dw::OutlinedGroup(m);
  box->setObjectName(clients ? QStringLiteral("case-edit-clients") : QStringLiteral("case-edit-opponents"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(m.px(10));
  const dw::PartyGroupHeading heading = dw::partyGroupHeading(
      clients ? dw::icons::person : dw::icons::personOff, clients ? QStringLiteral("الموكلون") : QStringLiteral("الخصوم"),
      box, m);
  heading.count->setObjectName(QStringLiteral("case-edit-party-count"));
  dw::setPartyCount(heading, int(rows.size()));
  column->addLayout(heading.row);
  // The rows are drawn in the vector's order, which is also the order in which submit() sends
  // them.
  for (int i = 0; i < int(rows.size()); ++i) column->addWidget(partyRow(clients, i));
  const QPointer<CaseEditPage> self(this);
  QPushButton* add = entry_form_shell::addButton(clients ? QStringLiteral("إضافة موكل") : QStringLiteral("إضافة خصم"),
                                                 QStringLiteral("person_add"), saving_, [self, clients] {
                                                   if (self) async::runDetached(self->addParty(clients));
                                                 });
  add->setObjectName(clients ? QStringLiteral("case-edit-add-client") : QStringLiteral("case-edit-add-opponent"));
  auto* foot = new QHBoxLayout;
  foot->addWidget(add);
  foot->addStretch();
  column->addLayout(foot);
  return new EntryFullWidth(box);
}

// Builds a complete new shell from the current state and swaps it for the old one. Text, roles and
// fees survive because they are kept in the controllers, but whatever lives in the widgets alone,
// such as the focus, does not.
void CaseEditPage::rebuild() {
  if (shell_) {
    // It may be the save button's own click that brought us here: the old view leaves the page
    // now and is freed once control is back in the event loop.
    shell_->hide();
    // Losing its parent also takes the old shell out of the column layout, so that it does not
    // share the page with the new one until it is freed.
    shell_->setParent(nullptr);
    shell_->deleteLater();
  }
  const QPointer<CaseEditPage> self(this);
  EntryFormShellConfig config;
  // One form object serves the page for its whole life and is handed to each new shell; submit()
  // validates through it.
  config.form = form_;
  config.title = QStringLiteral("تعديل القضية");
  if (loading_) {
    config.subtitle = QStringLiteral("جارٍ تحميل بيانات القضية...");
  } else if (case_) {
    QStringList parts;
    // The subtitle describes the case as it was loaded: choices made in the form change the holder
    // and not case_, so they do not show up here.
    if (const QString type = case_->lawyer.value_or(QString()).trimmed(); !type.isEmpty()) parts << type;
    if (const std::optional<QString> degree = dw::courtDegreeLabel(std::optional<QString>(case_->courtDegreeType))) {
      parts << *degree;
    }
    config.subtitle = parts.join(QStringLiteral(" • "));
  }
  config.saveLabel = QStringLiteral("حفظ التعديلات");
  config.backLabel = QStringLiteral("رجوع إلى القضايا");
  config.icon = QStringLiteral("edit_note");
  config.requiredCount = 1;
  // Loading is passed on as saving, so the shell is in its busy state during both. submit() has
  // its own checks for the same conditions.
  config.saving = loading_ || saving_;
  config.error = error_;
  config.onSave = [self] {
    if (self) self->submit();
  };
  config.onBack = [self] {
    if (self && !self->closed_ && self->onClose_) self->onClose_(false);
  };
  // Without a loaded case the config has no sections, which leaves the title, the error and the
  // way back.
  if (case_ && !loading_) {
    AddCaseCubit& holder = *cubit_;
    const bool enabled = !saving_;
    const bool chained = case_->parentDegreeId != 0;

    EntryTextOptions required;
    required.required = true;
    EntryTextOptions number;
    number.number = true;
    EntryTextOptions multiline;
    multiline.multiline = true;
    EntryDateOptions date;
    date.enabled = enabled;

    EntryFormSection data;
    data.title = QStringLiteral("بيانات القضية");
    data.subtitle = QStringLiteral("الموضوع والرقم والمحكمة");
    data.hint = chained ? QStringLiteral("الدرجة بتحددها سلسلة الدرجات (مفتوحة من درجة قبلها).")
                        : QStringLiteral("الدرجة متاحة حسب نوع القضية.");
    data.icon = QStringLiteral("gavel");
    const QString type = holder.lawyerController()->text().trimmed();
    DecoratedField* typeField = entryChoice(
        QStringLiteral("نوع القضية"), QStringLiteral("balance"), typeOptions(), type,
        [self](const QString& chosen) {
          // Queued because chooseType() rebuilds the page and would replace this field while it is
          // still delivering its signal. The page is checked on both sides of the delay, since it
          // may be closed in between.
          if (self) QMetaObject::invokeMethod(self.data(), [self, chosen] { if (self) self->chooseType(chosen); }, Qt::QueuedConnection);
        },
        enabled, true);
    typeField->setObjectName(QStringLiteral("case-edit-type"));
    // Locked for a case in a chain of degrees as well as during a save; the section's hint above
    // tells the user which of the two rules applies to the degree.
    DecoratedField* degreeField = entryChoice(
        QStringLiteral("درجة التقاضي"), QStringLiteral("assignment"), degreeOptions(), currentDegreeLabel().value_or(QString()),
        [self](const QString& chosen) {
          if (self) QMetaObject::invokeMethod(self.data(), [self, chosen] { if (self) self->chooseDegree(chosen); }, Qt::QueuedConnection);
        },
        enabled && !chained, true);
    degreeField->setObjectName(QStringLiteral("case-edit-degree"));
    data.fields = {entryText(holder.titleController(), QStringLiteral("موضوع القضية"), QStringLiteral("article"), enabled, required),
                   typeField,
                   degreeField,
                   entryText(holder.caseNumberController(), QStringLiteral("رقم القضية"), QStringLiteral("local_offer"), enabled),
                   entryText(holder.yearController(), QStringLiteral("السنة"), QStringLiteral("today"), enabled, number),
                   entryText(courtName_.get(), QStringLiteral("المحكمة"), QStringLiteral("account_balance"), enabled),
                   entryText(courtNumber_.get(), QStringLiteral("الدائرة"), QStringLiteral("account_balance"), enabled),
                   new EntryDateField(holder.dateController(), QStringLiteral("تاريخ القيد"), QStringLiteral("today"), date)};

    EntryFormSection parties;
    parties.title = QStringLiteral("الأطراف");
    parties.subtitle = QStringLiteral("الموكلون والخصوم وصفاتهم");
    parties.hint = QStringLiteral("موكل واحد على الأقل.");
    parties.icon = QStringLiteral("groups");
    parties.fields = {partyGroup(true), partyGroup(false)};

    EntryFormSection more;
    more.title = QStringLiteral("التفاصيل");
    more.subtitle = QStringLiteral("اختيارية");
    more.hint = QStringLiteral("تظهر في تفاصيل القضية.");
    more.icon = QStringLiteral("description");
    more.fields = {entryText(holder.detailsController(), QStringLiteral("التفاصيل"), QStringLiteral("description"), enabled, multiline),
                   entryText(holder.notesController(), QStringLiteral("ملاحظات"), QStringLiteral("edit_note"), enabled, multiline)};
    config.sections = {data, parties, more};
  }
  auto* shell = new EntryFormShell(std::move(config), this);
  layout()->addWidget(shell);
  shell_ = shell;
}

}  // namespace corvel
