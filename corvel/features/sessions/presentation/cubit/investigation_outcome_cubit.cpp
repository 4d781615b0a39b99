/*
 * Holds the form for the outcome of an investigation-stage session and saves it. The chosen
 * decision and its mode are the source of everything else: plan() derives from them which texts,
 * follow-up work and next session apply, and the form, validate and save all ask it again instead
 * of keeping a copy. Each change to the form publishes an update. Saving validates first, takes
 * all it needs from the form, posts the outcome, and only after an accepted answer adds the
 * session that follows a detention. After that wait it uses its own locals and publishes only
 * while the cubit still exists.
 */
#include "corvel/features/sessions/presentation/cubit/investigation_outcome_cubit.h"

#include <QStringList>

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/console.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace investigation_outcome {

// Both the title filled in for an appeal and the mark by which prefillNextTitle knows its own
// text, so the two uses must stay the same string.
const QString kAppealTitle = QStringLiteral("استئناف حبس");

QString trimmed(const dw::TextController* controller) { return controller->text().trimmed(); }

QString dayText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace investigation_outcome

using namespace investigation_outcome;

// A value not listed falls through to an empty string, so a new decision needs a line here and in
// investigationDecisionLabel.
QString investigationDecisionName(InvestigationDecision decision) {
  switch (decision) {
    case InvestigationDecision::release: return QStringLiteral("release");
    case InvestigationDecision::detention: return QStringLiteral("detention");
    case InvestigationDecision::referral: return QStringLiteral("referral");
    case InvestigationDecision::reject: return QStringLiteral("reject");
    case InvestigationDecision::save: return QStringLiteral("save");
    case InvestigationDecision::followUp: return QStringLiteral("followUp");
  }
  return {};
}

QString investigationDecisionLabel(InvestigationDecision decision) {
  switch (decision) {
    case InvestigationDecision::release: return QStringLiteral("إخلاء سبيل");
    case InvestigationDecision::detention: return QStringLiteral("حبس");
    case InvestigationDecision::referral: return QStringLiteral("إحالة");
    case InvestigationDecision::reject: return QStringLiteral("رفض");
    case InvestigationDecision::save: return QStringLiteral("حفظ");
    case InvestigationDecision::followUp: return QStringLiteral("متابعة");
  }
  return {};
}

// The text controllers are children of the cubit and are destroyed with it, so they must not be
// read after a wait that the cubit may not survive.
InvestigationOutcomeCubit::InvestigationOutcomeCubit(InvestigationSessionKind kind,
                                                     std::shared_ptr<SessionOutcomeRepository> outcomes,
                                                     std::shared_ptr<CaseDetailsRepository> cases,
                                                     NextSessionAdder addNextSession, QObject* parent)
    : SafeCubit(InvestigationOutcomeInitial{}, parent),
      decisionText(new dw::TextController({}, this)),
      adminRequirements(new dw::TextController({}, this)),
      adminPlace(new dw::TextController({}, this)),
      nextTitle(new dw::TextController({}, this)),
      nextRequirements(new dw::TextController({}, this)),
      nextNotes(new dw::TextController({}, this)),
      kind_(kind),
      outcomes_(std::move(outcomes)),
      cases_(std::move(cases)),
      addNextSession_(std::move(addNextSession)) {
  for (dw::TextController* text : {decisionText, adminRequirements, adminPlace, nextTitle, nextRequirements, nextNotes})
    connect(text, &dw::TextController::textChanged, this, [this] { changed(); });
}

// The order matters to the user too: validate joins these labels in this order when it asks for a
// decision.
QList<InvestigationDecision> InvestigationOutcomeCubit::decisions() const {
  using D = InvestigationDecision;
  switch (kind_) {
    case InvestigationSessionKind::investigation: return {D::release, D::detention, D::referral};
    case InvestigationSessionKind::followUp: return {D::save, D::followUp};
    case InvestigationSessionKind::detentionAppeal: return {D::release, D::reject, D::referral};
  }
  return {};
}

std::optional<InvestigationOutcomePlan> InvestigationOutcomeCubit::plan() const {
  return planInvestigationOutcome(decision_, detentionMode_, releaseMode_);
}

// While the choice is too incomplete to give a plan, this is `none`, so no next-session fields are
// shown or demanded yet.
InvestigationNextSession InvestigationOutcomeCubit::nextSession() const {
  const std::optional<InvestigationOutcomePlan> current = plan();
  return current ? current->nextSession : InvestigationNextSession::none;
}

// A follow-up is created without the user's details, so only an appeal or a detention asks for
// title, date and time.
bool InvestigationOutcomeCubit::showsNextSessionForm() const {
  return needsNextSession() && nextSession() != InvestigationNextSession::followUp;
}

// One filled field is enough. It turns optional work into work that validate wants completed.
bool InvestigationOutcomeCubit::startedAdminWork() const {
  return adminWorkDate_.has_value() || !trimmed(adminRequirements).isEmpty() || !trimmed(adminPlace).isEmpty();
}

// The date alone decides. Requirements typed without a date do not get lost silently, because
// validate stops the save and asks for the date.
bool InvestigationOutcomeCubit::addsAdminWork() const {
  const std::optional<InvestigationOutcomePlan> current = plan();
  return current && current->followUpWork && adminWorkDate_.has_value();
}

// A title the user wrote stays; the appeal's own title follows the choice.
void InvestigationOutcomeCubit::prefillNextTitle() {
  const QString current = trimmed(nextTitle);
  // An empty title or the appeal's own title may be replaced; other text is the user's. So moving
  // from an appeal to a detention clears the filled-in title, while a title typed by hand survives
  // both ways.
  if (!current.isEmpty() && current != kAppealTitle) return;
  nextTitle->setText(nextSession() == InvestigationNextSession::appeal ? kAppealTitle : QString());
}

void InvestigationOutcomeCubit::selectDecision(InvestigationDecision decision) {
  if (decision_ == decision) return;
  decision_ = decision;
  // A mode belongs to the decision it was chosen under, so going from release to detention and
  // back asks for it again. The reset comes before prefillNextTitle, which reads the plan and
  // would otherwise see the old mode. Choosing the same decision again keeps the mode.
  releaseMode_.reset();
  detentionMode_.reset();
  prefillNextTitle();
  changed();
}

void InvestigationOutcomeCubit::selectReleaseMode(ReleaseMode mode) {
  releaseMode_ = mode;
  prefillNextTitle();
  changed();
}

void InvestigationOutcomeCubit::selectDetentionMode(DetentionMode mode) {
  detentionMode_ = mode;
  prefillNextTitle();
  changed();
}

// An empty value clears the date. If requirements or a place are still filled in, validate then
// asks for the date again.
void InvestigationOutcomeCubit::setAdminWorkDate(std::optional<QDate> date) {
  adminWorkDate_ = date;
  changed();
}

void InvestigationOutcomeCubit::setNextDate(std::optional<QDate> date) {
  nextDate_ = date;
  changed();
}

void InvestigationOutcomeCubit::setNextTime(std::optional<QString> time) {
  nextTime_ = std::move(time);
  changed();
}

// Works in stages: a missing decision, mode or decision text is reported alone, since what else is
// needed depends on the choice. The remaining gaps are gathered into one list.
std::optional<QString> InvestigationOutcomeCubit::validate() const {
  if (!decision_) {
    QStringList labels;
    for (InvestigationDecision each : decisions()) labels << investigationDecisionLabel(each);
    return QStringLiteral("اختر القرار: ") + labels.join(QStringLiteral(" أو ")) + QStringLiteral(".");
  }
  if (*decision_ == InvestigationDecision::release && !releaseMode_) return QStringLiteral("اختر: حفظ أو متابعة.");
  if (*decision_ == InvestigationDecision::detention && !detentionMode_)
    return QStringLiteral("اختر: حبس أو استئناف حبس.");
  const std::optional<InvestigationOutcomePlan> current = plan();
  if (current && current->decisionTextRequired && trimmed(decisionText).isEmpty()) return QStringLiteral("اكتب القرار.");
  QStringList missing;
  // Follow-up work is compulsory when the next session is an automatic follow-up, and otherwise
  // only once started. Typing just a place therefore asks for both the date and the requirements;
  // the place itself is never demanded.
  if (current && current->followUpWork && (isAutoFollowUp() || startedAdminWork())) {
    if (!adminWorkDate_) missing << QStringLiteral("تاريخ العمل الإداري");
    if (trimmed(adminRequirements).isEmpty()) missing << QStringLiteral("المطلوب في العمل الإداري");
  }
  if (showsNextSessionForm()) {
    if (trimmed(nextTitle).isEmpty()) missing << QStringLiteral("عنوان الجلسة");
    if (!nextDate_) missing << QStringLiteral("تاريخ الجلسة");
    if (!nextTime_ || nextTime_->trimmed().isEmpty()) missing << QStringLiteral("وقت الجلسة");
  }
  if (missing.isEmpty()) return std::nullopt;
  return QStringLiteral("أكمل:\n- ") + missing.join(QStringLiteral("\n- "));
}

QCoro::Task<void> InvestigationOutcomeCubit::save(std::optional<QString> caseId, QString sessionId) {
  if (const std::optional<QString> problem = validate()) {
    publish(InvestigationOutcomeError{*problem});
    co_return;
  }
  // An absent case id and a blank one both become an empty key, which is tested below.
  const QString caseKey = caseId.value_or(QString()).trimmed();
  const InvestigationNextSession next = nextSession();
  // The session after a detention is added by a separate call that needs the case. Checking before
  // the post keeps an outcome from being saved when its next session could not be added. An appeal
  // travels inside the outcome and needs no case id here.
  if (next == InvestigationNextSession::detention && caseKey.isEmpty()) {
    publish(InvestigationOutcomeError{
        QStringLiteral("تعذّر تحديد القضية لإضافة الجلسة — حدّث قائمة الجلسات وأعد المحاولة.")});
    co_return;
  }
  // The page may close while the server answers: the save then still ends its writes and its
  // clean-up with what it took here, and publishes nothing.
  const OwnerGuard owner(this);
  publish(InvestigationOutcomeSaving{});
  const QString fallback = QStringLiteral("تعذّر حفظ القرار");
  try {
    const InvestigationOutcomePlan chosen = *plan();
    SessionOutcomeModel model;
    model.sessionId = sessionId;
    model.outcomeType = chosen.outcomeType;
    model.outcome = chosen.outcomeText;
    // Text typed under an earlier choice stays in the field but is not sent when the current plan
    // does not need it.
    if (chosen.decisionTextRequired) model.decision = trimmed(decisionText);
    if (addsAdminWork()) {
      model.administrativeWorkDate = *adminWorkDate_;
      model.administrativeWorkRequirements = trimmed(adminRequirements);
      model.administrativeWorkExecutionPlace = trimmed(adminPlace);
    }
    // The date and time can be read directly here and in the detention branch: both show the
    // next-session form, so validate has already refused an empty one.
    if (next == InvestigationNextSession::appeal) {
      model.appealTitle = trimmed(nextTitle);
      model.appealDate = dayText(*nextDate_);
      model.appealTime = nextTime_->trimmed();
      model.appealRequirements = trimmed(nextRequirements);
      model.appealNotes = trimmed(nextNotes);
    }
    // Filled before the post, because the form may be gone when the answer arrives.
    std::optional<NextInvestigationSession> detention;
    if (next == InvestigationNextSession::detention) {
      NextInvestigationSession session;
      session.caseId = caseKey;
      session.title = trimmed(nextTitle);
      session.date = dayText(*nextDate_);
      session.time = nextTime_->trimmed();
      session.requirements = trimmed(nextRequirements);
      session.notes = trimmed(nextNotes);
      detention = std::move(session);
    }
    // Copied into this frame so that the steps after the wait do not reach through a cubit that
    // may have been destroyed.
    const NextSessionAdder addNextSession = addNextSession_;
    const std::shared_ptr<CaseDetailsRepository> cases = cases_;
    QCoro::Task<Json> posted = outcomes_->updateSessionOutcome(sessionId, std::move(model));
    const Json answer = co_await std::move(posted);
    // An answer can arrive and still say no. Stopping here means that no next session is added and
    // no cache is cleared for an outcome that was not accepted.
    if (const std::optional<QString> refused = session_outcome_answers::refusal(answer, fallback)) {
      if (owner) publish(InvestigationOutcomeError{*refused});
      co_return;
    }
    bool nextFailed = false;
    // The next session goes out with the token of the session that saved the outcome, or not at all.
    if (detention && owner.sessionOpen()) {
      // The outcome is already stored at this point, so a failure here is caught on its own and
      // reported as a flag on the saved state. Letting it reach the outer handler would tell the
      // user that the decision was not saved.
      try {
        QCoro::Task<void> added = addNextSession(std::move(*detention));
        co_await std::move(added);
      } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Next investigation session not added: ") + QString::fromUtf8(e.what()));
        nextFailed = true;
      }
    }
    // Depends on the session and not on the page: a page closed meanwhile still leaves the case
    // cache cleared and the related data notified. This also runs when adding the next session
    // failed, because the outcome itself has changed.
    if (owner.sessionOpen()) {
      if (!caseKey.isEmpty()) cases->clearCaseCache(caseKey);
      // Without a case the list is absent, not a list holding one empty key.
      SmartSyncService::notifyRelatedEntities(QStringLiteral("session"),
                                              caseKey.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{caseKey}));
    }
    if (owner) publish(InvestigationOutcomeSaved{nextFailed});
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("Investigation outcome not saved: ") + QString::fromUtf8(e.what()));
    // The user sees the general message; the exception's own text goes to the console only.
    if (owner) publish(InvestigationOutcomeError{fallback});
  }
}

}  // namespace corvel
