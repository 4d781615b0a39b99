/*
 * Builds and runs the form that adds or edits an expert session. The presence of session_ selects
 * the mode: editing fills the text controllers from the record, while adding starts a clients
 * source whose answer feeds the case picker. rebuild() recreates the fields around the same
 * controllers, so typed text outlives each redraw. submit() checks the form and the id, then
 * save() sends draft() and either leaves the page or shows the failure.
 */
#include "corvel/features/sessions/presentation/pages/expert_session_form_page.h"

#include <QPointer>
#include <QStringList>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"

namespace corvel {

namespace dw = desktop_workspace;

ExpertSessionFormPage::ExpertSessionFormPage(std::optional<ExpertSession> session, std::function<void(bool)> onDone,
                                             QWidget* parent)
    : EntryFormPage(QStringLiteral("expert-session-form"), std::move(onDone), parent),
      session_(std::move(session)),
      useCases_(di::Registry::instance().get<SessionsUseCases>()) {
  // All slots are filled before anything reads them, since draft() and rebuild() use the pointers
  // unchecked. The page is their parent and so owns them.
  for (auto& text : inputs_) text = new dw::TextController(QString(), this);
  if (session_) {
    const ExpertSession& s = *session_;
    // The order must follow the Input enum, because the loop below pairs the two by position:
    // filled[3], the mission, goes to inputs_[mission]. A new input needs its place in both.
    const QString filled[inputCount] = {s.title,          s.date,           s.time,         s.mission,
                                        s.requirements,   s.notes,          s.outgoingNumber, s.outgoingDate,
                                        s.incomingNumber, s.incomingDate,   s.expertName,   s.expertPlace,
                                        s.expertWorkDays};
    for (int i = 0; i < inputCount; ++i) inputs_[size_t(i)]->setText(filled[i]);
    choice_.caseId = s.caseId;
  } else {
    inputs_[title]->setText(QStringLiteral("إحالة للخبراء"));
    choice_.loading = true;
    clientsSource_ = di::Registry::instance().create<AddAdministrativeWorkCubit>();
    // Connected before loadInitialData() starts, so that no state it publishes is missed.
    connect(clientsSource_.get(), &StateHolder::stateChanged, this, [this] { onClients(); });
    async::runDetached(clientsSource_->loadInitialData());
  }
  rebuild();
}

ExpertSessionFormPage::~ExpertSessionFormPage() {
  // The source exists only when adding; an edit leaves the pointer null.
  if (clientsSource_) clientsSource_->close();
}

// Joins the case title and number, leaving out a missing or blank one together with its separator:
// a blank title and the number "12" give just "12".
QString ExpertSessionFormPage::subtitleOf(const ExpertSession& session) {
  QStringList parts;
  for (const std::optional<QString>& part : {session.caseTitle, session.caseNumber}) {
    if (part && !part->trimmed().isEmpty()) parts << *part;
  }
  return parts.join(QStringLiteral(" \u2022 "));
}

// Reacts to the loaded and error states only; in any other state the form stays as it is. A
// failure also ends the loading flag, so loading() does not stay true after the request is over.
void ExpertSessionFormPage::onClients() {
  const AddAdministrativeWorkState& state = clientsSource_->state();
  if (const auto* loaded = std::get_if<AddAdministrativeWorkLoaded>(&state)) {
    choice_.setLoaded(loaded->clients);
    rebuild();
  } else if (const auto* failed = std::get_if<AddAdministrativeWorkError>(&state)) {
    choice_.loading = false;
    error_ = failed->message;
    rebuild();
  }
}

ExpertSessionDraft ExpertSessionFormPage::draft() const {
  ExpertSessionDraft v;
  // With no case chosen yet the draft carries an empty case id rather than failing.
  v.caseId = choice_.caseId.value_or(QString());
  const auto at = [this](Input which) { return inputs_[size_t(which)]->text(); };
  v.title = at(title);
  v.date = at(date);
  v.time = at(time);
  v.mission = at(mission);
  v.requirements = at(requirements);
  v.notes = at(notes);
  v.outgoingNumber = at(outgoingNumber);
  v.outgoingDate = at(outgoingDate);
  v.incomingNumber = at(incomingNumber);
  v.incomingDate = at(incomingDate);
  v.expertName = at(expertName);
  v.expertPlace = at(expertPlace);
  v.expertWorkDays = at(expertWorkDays);
  return v;
}

void ExpertSessionFormPage::back() {
  // Leaving during a save would tell the opener that nothing was saved while the request might
  // still succeed.
  if (done_ || saving_) return;
  leave(false);
}

void ExpertSessionFormPage::submit() {
  if (!canSave()) return;
  std::optional<qint64> id;
  if (session_) {
    // An edit whose id the server cannot have given would be sent as a new session.
    id = json::parseDecimal(session_->id.trimmed());
    if (!id) {
      error_ = QStringLiteral("جلسة الخبراء غير موجودة");
      rebuild();
      return;
    }
  }
  startSaving();
  async::runDetached(save(id));
}

QCoro::Task<void> ExpertSessionFormPage::save(std::optional<qint64> id) {
  const OwnerGuard owner(this);
  // The coroutine can outlive the page, so it holds its own reference to the use cases. draft() is
  // read before the suspension for the same reason.
  std::shared_ptr<SessionsUseCases> useCases = useCases_;
  QCoro::Task<ApiResult<void>> sent = useCases->saveExpertSession(draft(), id);
  const ApiResult<void> result = co_await std::move(sent);
  // From here on the page's members and widgets are used, which is allowed only while the page
  // still exists.
  if (!owner) co_return;
  if (result.isFailure()) {
    saveFailed(result.failure());
    co_return;
  }
  // The id tells the two modes apart: submit() sets it for an edit and leaves it empty for a new
  // session.
  entry_form_shell::showSavedMessage(this, id ? QStringLiteral("تم تحديث جلسة الخبراء") : QStringLiteral("تم إضافة جلسة الخبراء"));
  leave(true);
}

// Runs on each change of mode, error or saving state that has to be shown. saving_ is read once at
// the top, so all fields of one build are enabled or disabled together.
void ExpertSessionFormPage::rebuild() {
  const bool enabled = !saving_;
  const auto key = [](DecoratedField* view, const char* name) {
    view->setObjectName(QString::fromLatin1(name));
    return view;
  };
  const auto text = [&](Input which, const QString& label, const QString& icon, const char* name,
                        std::optional<QString> requiredMessage, bool multiline) -> QWidget* {
    EntryTextOptions options;
    options.multiline = multiline;
    options.required = requiredMessage.has_value();
    options.requiredMessage = std::move(requiredMessage);
    DecoratedField* view = key(entryText(inputs_[size_t(which)], label, icon, enabled, options), name);
    // The object name is already on the field itself, so a lookup by name finds the field and not
    // the full-width wrapper around it.
    if (multiline) return new EntryFullWidth(view);
    return view;
  };
  const auto day = [&](Input which, const QString& label, bool isRequired, const char* name) -> QWidget* {
    EntryDateOptions options;
    options.enabled = enabled;
    options.required = isRequired;
    return key(new EntryDateField(inputs_[size_t(which)], label, QStringLiteral("event"), options), name);
  };

  EntryFormSection session;
  session.title = QStringLiteral("الجلسة");
  session.subtitle = QStringLiteral("القضية والعنوان والموعد والمأمورية");
  session.hint = QStringLiteral("الحقول المعلَّمة بنجمة مطلوبة.");
  session.icon = QStringLiteral("gavel");
  session.accent = QColor(0x3E, 0x60, 0x7E);
  // The case can be chosen only for a new session; an edit keeps the caseId that the constructor
  // took from the record.
  if (!session_) {
    session.fields << choice_.picker(this, enabled, QStringLiteral("expert-client-picker"));
  }
  session.fields << text(title, QStringLiteral("عنوان الجلسة"), QStringLiteral("title"), "expert-title",
                         QStringLiteral("يرجى إدخال عنوان الجلسة"), false);
  session.fields << day(date, QStringLiteral("التاريخ"), true, "expert-date");
  session.fields << key(new EntryTimeField(inputs_[time], QStringLiteral("الوقت"), enabled, true), "expert-time");
  session.fields << text(mission, QStringLiteral("المأمورية"), QStringLiteral("assignment"), "expert-mission",
                         QStringLiteral("يرجى إدخال المهمة"), true);
  session.fields << text(requirements, QStringLiteral("المطلوب"), QStringLiteral("checklist"), "expert-requirements",
                         QStringLiteral("يرجى إدخال المتطلبات"), true);

  EntryFormSection expert;
  expert.title = QStringLiteral("الخبير");
  expert.subtitle = QStringLiteral("اختيارية");
  expert.hint = QStringLiteral("اسم الخبير ومكانه وأيام عمله.");
  expert.icon = QStringLiteral("person");
  expert.accent = QColor(0x6E, 0x71, 0x88);
  expert.fields << text(expertName, QStringLiteral("اسم الخبير"), QStringLiteral("person"), "expert-name", std::nullopt, false);
  expert.fields << text(expertPlace, QStringLiteral("مكان الخبير"), QStringLiteral("location_on"), "expert-place",
                        std::nullopt, false);
  expert.fields << text(expertWorkDays, QStringLiteral("أيام عمل الخبير"), QStringLiteral("today"), "expert-work-days",
                        std::nullopt, false);

  EntryFormSection letters;
  letters.title = QStringLiteral("الصادر والوارد");
  letters.subtitle = QStringLiteral("اختيارية");
  letters.hint = QStringLiteral("أرقام وتواريخ مكاتبات مكتب الخبراء.");
  letters.icon = QStringLiteral("mail_outline");
  letters.accent = QColor(0x6E, 0x71, 0x88);
  letters.fields << text(outgoingNumber, QStringLiteral("رقم الصادر"), QStringLiteral("tag"), "expert-outgoing-number",
                         std::nullopt, false);
  letters.fields << day(outgoingDate, QStringLiteral("تاريخ الصادر"), false, "expert-outgoing-date");
  letters.fields << text(incomingNumber, QStringLiteral("رقم الوارد"), QStringLiteral("tag"), "expert-incoming-number",
                         std::nullopt, false);
  letters.fields << day(incomingDate, QStringLiteral("تاريخ الوارد"), false, "expert-incoming-date");
  letters.fields << text(notes, QStringLiteral("ملاحظات"), QStringLiteral("notes"), "expert-notes", std::nullopt, true);

  EntryFormShellConfig config;
  config.title = session_ ? QStringLiteral("تعديل جلسة الخبراء") : QStringLiteral("إحالة للخبراء");
  config.subtitle = session_ ? subtitleOf(*session_) : QStringLiteral("جلسة أمام الخبير لقضية من قضايا المكتب.");
  config.saveLabel = session_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ جلسة الخبراء");
  config.backLabel = QStringLiteral("رجوع إلى الجلسات");
  config.icon = QStringLiteral("gavel");
  // Must match the required fields above: title, date, time, mission and requirements make five,
  // and the case picker shown when adding makes six. The other two sections hold optional fields
  // only.
  config.requiredCount = session_ ? 5 : 6;
  config.sections = {session, expert, letters};
  config.showAllSections = false;
  present(std::move(config));
}

}  // namespace corvel
