/*
 * Shows court sessions and expert sessions on one board and carries out the actions on their rows.
 * Two holders load separately, and each change is kept in lastSessions_ or lastExperts_ before
 * rebuildRows() turns both lists into JSON rows. The board's callbacks hand those rows back, so
 * edits, deletions and outcomes find their record through the keys written by sessionRow() and
 * expertSessionRow(). Expert rows carry a record type and a separate id, which decide the path
 * most actions take. Saved outcomes and postponements reload both lists.
 */
#include "corvel/features/sessions/presentation/pages/sessions_page.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/chains/case_session_chain.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/formatting/court_degree.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/outbox_service.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/shared/activity/activity_usecases.h"
#include "corvel/features/cases/presentation/case_related_actions.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/presentation/pages/session_edit_page.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace sessions_view {

di::Registry& registry() { return di::Registry::instance(); }

const QString kExpertMissing = QStringLiteral("جلسة الخبراء غير موجودة");
const QString kNoExpertRight = QStringLiteral("ليست لديك صلاحية تعديل جلسات الخبراء");
const QString kDetentionAppeal = QStringLiteral("جلسة استئناف حبس");

// Blank text becomes JSON null, so a row has one form for "no value". Other text is stored as it
// came, with its outer spaces.
Json blankToNull(const QString& text) { return text.trimmed().isEmpty() ? Json() : json::str(text); }
Json blankToNull(const std::optional<QString>& text) { return text ? blankToNull(*text) : Json(); }

QString trimmed(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

// Accepts a plain ISO date or one followed by a time, and drops the time: "2024-05-01T10:00" gives
// 1 May 2024. Blank or unreadable text gives nullopt, which the comparisons below treat as "no
// date".
std::optional<QDate> isoDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDate date = QDate::fromString(t, Qt::ISODate);
  if (!date.isValid()) date = QDateTime::fromString(t, Qt::ISODate).date();
  if (!date.isValid()) return std::nullopt;
  return date;
}

// An id that is not a decimal number counts as 0, so in the tie-breaks below it loses to any
// positive id.
qint64 idNumber(const QString& id) { return json::parseDecimal(id).value_or(0); }

// session_date, or date_next when session_date is absent (a blank one gives no date).
std::optional<QDate> dateOf(const SessionModel& s) {
  return isoDate(s.sessionDate ? *s.sessionDate : s.dateNext);
}

bool isDegreeClosed(const SessionModel& s) {
  const QString degree = trimmed(s.caseStatusDegree);
  return degree == QStringLiteral("منتهية") || degree == QStringLiteral("مكتملة");
}

// The later date wins. Equal dates, or a date missing on either side, fall back to the higher id:
// with the same date, session 9 is later than session 7.
bool isLaterSession(const SessionModel& a, const SessionModel& b) {
  const std::optional<QDate> da = dateOf(a);
  const std::optional<QDate> db = dateOf(b);
  if (da && db && *da != *db) return *da > *db;
  return idNumber(a.id) > idNumber(b.id);
}

// A session is open as long as it has no outcome text; one made only of spaces still counts as
// open.
bool isOpen(const SessionModel& s) { return trimmed(s.outcome).isEmpty(); }

// Sessions without an outcome come first, then the earlier date. Two with the same date compare as
// equal, so the stable sorts that use this keep their incoming order.
bool openFirstThenDate(const SessionModel& a, const SessionModel& b) {
  if (isOpen(a) != isOpen(b)) return isOpen(a);
  const std::optional<QDate> da = dateOf(a);
  const std::optional<QDate> db = dateOf(b);
  if (da && db) return *da < *db;
  return idNumber(a.id) > idNumber(b.id);
}

// Keeps one session per case, the latest. The closed test comes after that choice, so a case whose
// latest session has a closed degree disappears instead of showing an older session. A latest
// session that has an outcome stays and is sorted behind the open ones.
QList<SessionModel> latestOpenPerCase(const QList<SessionModel>& sessions) {
  // QHash iterates in no fixed order, so the order in which cases first appear is kept beside it.
  // This gives the stable sort a repeatable input.
  QList<QString> order;
  QHash<QString, SessionModel> kept;
  for (const SessionModel& s : sessions) {
    // A session without a case gets a key of its own, such as "session:12"; a shared empty key
    // would merge unrelated sessions into one card.
    const QString key = s.caseId && !s.caseId->isEmpty() ? *s.caseId : QStringLiteral("session:") + s.id;
    const auto it = kept.find(key);
    if (it == kept.end()) {
      order << key;
      kept.insert(key, s);
    } else if (isLaterSession(s, *it)) {
      *it = s;
    }
  }
  QList<SessionModel> result;
  for (const QString& key : order)
    if (!isDegreeClosed(kept.value(key))) result << kept.value(key);
  std::stable_sort(result.begin(), result.end(), openFirstThenDate);
  return result;
}

// The ids of the latest court session of each case.
QSet<QString> latestPerCase(const QList<SessionModel>& sessions) {
  QHash<QString, SessionModel> kept;
  for (const SessionModel& s : sessions) {
    const QString caseId = trimmed(s.caseId);
    // Sessions without a case are left out, so rebuildRows() marks them as not the latest.
    if (caseId.isEmpty()) continue;
    const auto it = kept.find(caseId);
    if (it == kept.end()) {
      kept.insert(caseId, s);
      continue;
    }
    // A blank session_date falls back to date_next here, while dateOf() falls back only when the
    // field is absent. sessionRow() shows the date by this same rule.
    const QString dateText = trimmed(s.sessionDate).isEmpty() ? s.dateNext : *s.sessionDate;
    const QString keptText = trimmed(it->sessionDate).isEmpty() ? it->dateNext : *it->sessionDate;
    const std::optional<QDate> d = isoDate(dateText);
    const std::optional<QDate> k = isoDate(keptText);
    // The conditional applies to the whole test: two different dates are compared, anything else
    // goes to the ids. 10 May beats 3 May whatever the ids, while with one date missing id 9 beats
    // id 7.
    const bool later = d && k && *d != *k ? *d > *k : idNumber(s.id) > idNumber(it->id);
    if (later) *it = s;
  }
  QSet<QString> ids;
  for (const SessionModel& s : std::as_const(kept)) ids.insert(s.id);
  return ids;
}

// Gives each expert session its place in its case's chain, counted from 1. The result is keyed by
// trimmed id, so lookups must trim too.
QHash<QString, int> expertNumbers(const QList<ExpertSession>& all) {
  QHash<QString, int> numbers;
  QSet<QString> seen;
  const auto caseKey = [](const ExpertSession& e) { return e.caseId.trimmed(); };
  const auto dateOfExpert = [](const ExpertSession& e) { return e.date; };
  const auto idOf = [](const ExpertSession& e) { return e.id; };
  for (const ExpertSession& each : all) {
    const QString key = each.caseId.trimmed();
    // The first session met for a case fetches the whole chain, so later ones of the same case are
    // skipped. Sessions without a case get no number.
    if (key.isEmpty() || seen.contains(key)) continue;
    seen.insert(key);
    const QList<ExpertSession> chain = caseSessionChain(all, each, caseKey, dateOfExpert, idOf);
    int position = 0;
    for (const ExpertSession& member : chain) {
      ++position;
      if (!member.id.trimmed().isEmpty()) numbers.insert(member.id.trimmed(), position);
    }
  }
  return numbers;
}

// Gives the id as text whatever its JSON type, and an empty string when the row has none.
QString rowId(const Json& row) {
  const Json& id = dw::member(row, "id");
  return id.is_null() ? QString() : json::textForm(id);
}

bool isExpertRow(const Json& row) { return dw::member(row, "record_type") == "expert"; }

// Passes the saver's message on after reloading the page, if it still exists. An exception from
// the save leaves the coroutine at the await, so the reload happens only after a save that went
// through.
QCoro::Task<QString> afterOutcome(QPointer<SessionsPage> page, QCoro::Task<QString> saving) {
  const OwnerGuard owner(page.data());
  const QString message = co_await std::move(saving);
  if (owner) page->reload();
  co_return message;
}

// Takes the use cases as a shared pointer and the draft by value, so the request depends on
// nothing that belongs to the page.
QCoro::Task<QString> saveExpertOutcome(QPointer<SessionsPage> page, std::shared_ptr<SessionsUseCases> sessions,
                                       qint64 id, ExpertOutcomeDraft draft, std::optional<QString> caseId) {
  const OwnerGuard owner(page.data());
  QCoro::Task<ApiResult<void>> sent = sessions->saveExpertOutcome(id, std::move(draft), std::move(caseId));
  co_await unwrapDone(std::move(sent));
  if (owner) page->reload();
  co_return QStringLiteral("تم حفظ ما تم في جلسة الخبراء");
}

// The request has already been created by the caller; this waits for it, reloads a page that is
// still there and supplies the message for the user.
QCoro::Task<QString> postpone(QPointer<SessionsPage> page, QCoro::Task<ApiResult<void>> sent) {
  const OwnerGuard owner(page.data());
  co_await unwrapDone(std::move(sent));
  if (owner) page->reload();
  co_return QStringLiteral("تم التأجيل لحين ورود التقرير وإضافة الجلسة الجديدة");
}

// Reduces the result to plain completion or an exception, which fits the QFuture<void> the board
// expects. Unlike the helpers above it reloads nothing.
QCoro::Task<void> decide(QCoro::Task<ApiResult<void>> sent) { co_await unwrapDone(std::move(sent)); }

}  // namespace sessions_view

using sessions_view::registry;

// --- Rows ---------------------------------------------------------------------------------------

Json sessions_page::sessionRow(const SessionModel& s) {
  using sessions_view::blankToNull;
  // These keys are a contract with the rest of the page: deleteRow() reads id, isLatestOfCase()
  // reads case_id and session_date, and SessionEditPage reads the title, time, requirements and
  // notes. Renaming one here breaks its readers without a compile error.
  Json row = Json::object();
  row["id"] = json::str(s.id);
  row["session_title"] = blankToNull(s.sessionTitle);
  row["session_date"] = s.sessionDate && !s.sessionDate->trimmed().isEmpty() ? json::str(*s.sessionDate) : blankToNull(s.dateNext);
  row["session_time"] = blankToNull(s.sessionTime);
  row["outcome"] = blankToNull(s.outcome);
  row["decision"] = blankToNull(s.decision);
  row["requirements"] = blankToNull(s.requirements);
  row["notes"] = blankToNull(s.notes);
  row["client"] = blankToNull(s.client);
  row["client_id"] = blankToNull(s.clientId);
  row["case_id"] = blankToNull(s.caseId);
  row["opponent_id"] = blankToNull(s.opponentId);
  row["case_title"] = blankToNull(s.caseTitle);
  row["case_number"] = blankToNull(s.caseNumber);
  row["court"] = blankToNull(s.court);
  row["chamber"] = blankToNull(s.chamber);
  row["judge"] = blankToNull(s.judge);
  row["opponent"] = blankToNull(s.opponent);
  row["session_nature"] = blankToNull(s.sessionNature);
  row["court_degree_type"] = blankToNull(s.courtDegreeType);
  row["expert_report_status"] = blankToNull(s.expertReportStatus);
  return row;
}

Json sessions_page::expertSessionRow(const ExpertSession& e, std::optional<int> number) {
  using sessions_view::blankToNull;
  Json row = Json::object();
  // The prefix keeps the two kinds of row apart on one board: expert session 7 becomes "expert-7"
  // and cannot clash with court session 7. The bare id goes into expert_id, which is what requests
  // and lookups must use.
  row["id"] = json::str(QStringLiteral("expert-") + e.id);
  row["expert_id"] = json::str(e.id);
  row["record_type"] = "expert";
  // Number 2 with the title "X" gives "جلسة خبراء 2 — X"; without a number or a title that part is
  // left out.
  QString title = number ? QStringLiteral("جلسة خبراء ") + QString::number(*number) : QStringLiteral("جلسة خبراء");
  if (!e.title.trimmed().isEmpty()) title += QStringLiteral(" \u2014 ") + e.title;
  row["session_title"] = json::str(title);
  row["session_nature"] = "جلسة خبراء";
  row["session_date"] = blankToNull(e.date);
  row["session_time"] = blankToNull(e.time);
  row["outcome"] = blankToNull(e.outcome);
  // An expert session brings one text for what happened, so both the outcome and the decision key
  // receive it.
  row["decision"] = blankToNull(e.outcome);
  row["requirements"] = blankToNull(e.requirements);
  row["mission"] = blankToNull(e.mission);
  row["notes"] = blankToNull(e.notes);
  row["case_id"] = blankToNull(e.caseId);
  row["case_title"] = blankToNull(e.caseTitle);
  row["case_number"] = blankToNull(e.caseNumber);
  row["expert_name"] = blankToNull(e.expertName);
  row["expert_place"] = blankToNull(e.expertPlace);
  row["expert_work_days"] = blankToNull(e.expertWorkDays);
  row["outgoing_number"] = blankToNull(e.outgoingNumber);
  row["outgoing_date"] = blankToNull(e.outgoingDate);
  row["incoming_number"] = blankToNull(e.incomingNumber);
  row["incoming_date"] = blankToNull(e.incomingDate);
  return row;
}

bool SessionsListCubit::isSettlementSession(const SessionModel& s) {
  return isSettlementSessionData(s.courtDegreeType, s.sessionNature);
}

bool SessionsListCubit::isInvestigationSession(const SessionModel& s) {
  return isInvestigationSessionData(s.courtDegreeType, s.sessionNature);
}

// Filters before reducing, so a newer ordinary session of the same case cannot push out its
// settlement card.
QList<SessionModel> SessionsListCubit::settlementCards(const QList<SessionModel>& sessions) {
  QList<SessionModel> settlement;
  for (const SessionModel& s : sessions)
    if (isSettlementSession(s)) settlement << s;
  return sessions_view::latestOpenPerCase(settlement);
}

// Detention appeals are treated apart: each open one in a degree that is not closed gets its own
// card, even when a case has several. The other investigation sessions are reduced to the latest
// per case.
QList<SessionModel> SessionsListCubit::investigationCards(const QList<SessionModel>& sessions) {
  QList<SessionModel> others;
  QList<SessionModel> appeals;
  for (const SessionModel& s : sessions) {
    if (!isInvestigationSession(s)) continue;
    if (sessions_view::trimmed(s.sessionNature) == sessions_view::kDetentionAppeal) {
      if (sessions_view::isOpen(s) && !sessions_view::isDegreeClosed(s)) appeals << s;
    } else {
      others << s;
    }
  }
  QList<SessionModel> cards = sessions_view::latestOpenPerCase(others);
  cards << appeals;
  // Appending the appeals broke the order of the first group, so the joined list is sorted once
  // more.
  std::stable_sort(cards.begin(), cards.end(), sessions_view::openFirstThenDate);
  return cards;
}

// --- The page -----------------------------------------------------------------------------------

SessionsPage::SessionsPage(std::optional<QString> target, QWidget* parent)
    : RecordsBoardPage(QStringLiteral("sessions"), std::move(target), parent),
      useCases_(registry().get<SessionsUseCases>()),
      court_(registry().create<CourtSessionsHolder>()),
      experts_(registry().create<ExpertSessionsHolder>()) {
  setObjectName(QStringLiteral("sessions-page"));
  // Both connections are in place before reload() at the end, so the first states of the two loads
  // are not missed.
  connect(court_.get(), &StateHolder::stateChanged, this, [this] { courtChanged(); });
  connect(experts_.get(), &StateHolder::stateChanged, this, [this] { expertsChanged(); });
  placeBoardWithForms(QStringLiteral("sessions-board"));
  reload();
}

SessionsPage::~SessionsPage() {
  court_->close();
  experts_->close();
}

// The loads run side by side and may finish in either order; rebuildRows() copes with a missing
// expert list and waits for the court list.
void SessionsPage::reload() {
  async::runDetached(court_->load());
  async::runDetached(experts_->load());
}

void SessionsPage::courtChanged() {
  const auto& state = court_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<SessionModel>>(&state)) {
    lastSessions_ = loaded->records;
  } else if (const auto* error = std::get_if<RecordsBoardError>(&state)) {
    // A list once shown stays; only a failure before any list is shown, or a refusal of the list.
    if (lastSessions_ && !error->refused) return;
    // Without a list rebuildRows() takes its failure branch. An old error needs no clearing after
    // a later success, because the list is looked at first.
    lastSessions_.reset();
    sessionsError_ = error->message;
    sessionsRefused_ = error->refused;
  } else {
    // Other states, such as a load in progress, leave the rows on screen untouched.
    return;
  }
  rebuildRows();
}

void SessionsPage::expertsChanged() {
  const auto& state = experts_->state();
  if (const auto* loaded = std::get_if<RecordsBoardLoaded<ExpertSession>>(&state)) {
    lastExperts_ = loaded->records;
  } else if (std::holds_alternative<RecordsBoardError>(state)) {
    // The court rows show without expert rows; the failure itself is not shown.
    if (lastExperts_ || expertFailed_) return;
    // Remembered so that a second failure does not rebuild rows that would come out the same.
    expertFailed_ = true;
  } else {
    return;
  }
  rebuildRows();
}

void SessionsPage::rebuildRows() {
  // Until the court list arrives or fails there is nothing to show. Expert sessions that come
  // first wait in lastExperts_ and are added by the rebuild that the court list triggers.
  if (!lastSessions_) {
    if (!sessionsError_) return;
    showLoadFailure(*sessionsError_, sessionsRefused_);
    updateBoard();
    return;
  }
  const QList<SessionModel>& sessions = *lastSessions_;
  const QList<ExpertSession> experts = lastExperts_.value_or(QList<ExpertSession>());
  // Computed from the full list, not from the cards chosen below, so a settlement card is marked
  // latest only if no later court session of any kind exists in its case.
  const QSet<QString> latest = sessions_view::latestPerCase(sessions);
  const QHash<QString, int> numbers = sessions_view::expertNumbers(experts);
  // Fixes the order of the rows: ordinary sessions as the server listed them, then settlement
  // cards, then investigation cards, with expert sessions added last.
  QList<SessionModel> ordered;
  for (const SessionModel& s : sessions)
    if (!SessionsListCubit::isSettlementSession(s) && !SessionsListCubit::isInvestigationSession(s)) ordered << s;
  ordered << SessionsListCubit::settlementCards(sessions);
  ordered << SessionsListCubit::investigationCards(sessions);
  // Read once per list: the sessions made here whose create the server refused are listed as not saved.
  const RefusedCreates refused = OutboxService::refusedCreates(QStringLiteral("session"));
  auto rows = std::make_shared<QList<Json>>();
  rows->reserve(ordered.size() + experts.size());
  for (const SessionModel& s : std::as_const(ordered)) {
    Json row = sessions_page::sessionRow(s);
    row["is_latest"] = latest.contains(s.id);
    if (!refused.isEmpty()) markIfRefused(row, s.id, refused);
    rows->append(std::move(row));
  }
  for (const ExpertSession& e : experts) {
    // Expert sessions with an outcome are not listed, but the numbers were taken from all of them
    // beforehand. If the first of three is finished, the other two still show as 2 and 3.
    if (!e.outcome.trimmed().isEmpty()) continue;
    const auto number = numbers.constFind(e.id.trimmed());
    rows->append(sessions_page::expertSessionRow(e, number == numbers.constEnd() ? std::nullopt : std::optional<int>(*number)));
  }
  showRows(std::move(rows));
  updateBoard();
}

// Decides whether edit() leaves the date open to change. Only a strictly later session_date in the
// same case makes the answer false, so two sessions on the same day both count as latest, unlike
// the single id per case that latestPerCase() picks.
bool SessionsPage::isLatestOfCase(const Json& row) const {
  const std::optional<QString> caseId = dw::textValue(dw::member(row, "case_id"));
  const std::optional<QDate> date = sessions_view::isoDate(dw::textValue(dw::member(row, "session_date")).value_or(QString()));
  // With no case or no readable date there is nothing to compare, and the date stays editable.
  if (!caseId || !date) return true;
  const QString id = sessions_view::rowId(row);
  for (const SessionModel& s : lastSessions_.value_or(QList<SessionModel>())) {
    if (s.caseId != *caseId || s.id == id || !s.sessionDate) continue;
    const std::optional<QDate> other = sessions_view::isoDate(*s.sessionDate);
    if (other && *other > *date) return false;
  }
  return true;
}

// Fetches the full record behind a row, since the form needs an ExpertSession and not the row's
// texts. It searches the current list, so a row drawn earlier may no longer find its session.
std::optional<ExpertSession> SessionsPage::expertOf(const Json& row) const {
  const Json& id = dw::member(row, "expert_id");
  const QString text = id.is_null() ? QString() : json::textForm(id);
  for (const ExpertSession& e : lastExperts_.value_or(QList<ExpertSession>()))
    if (e.id == text) return e;
  return std::nullopt;
}

void SessionsPage::openAddExpert() {
  // One form at a time: a second request is ignored while a form is shown, so its unsaved input is
  // not replaced.
  if (shownForm()) return;
  const std::shared_ptr<ExpertSessionForm> form =
      registry().isRegistered<ExpertSessionForm>() ? registry().get<ExpertSessionForm>() : nullptr;
  // The form is an optional registration, asked for only after isRegistered(). An entry whose make
  // function is empty is treated like a missing one.
  if (!form || !form->make) {
    dw::showTransientNote(this, QString::fromUtf16(kSectionNotConnected), std::chrono::seconds(3));
    return;
  }
  beginAddingOnceShown(*court_);
  // An expert session without an id asks the form for a new one.
  showForm(form->make(ExpertSession(), formDone()), QStringLiteral("expert-form-null"), u"sessions");
}

void SessionsPage::edit(const Json& row) {
  if (shownForm()) return;
  RelatedFormDone done = formDone();
  if (sessions_view::isExpertRow(row)) {
    // The right is checked before the record and the form, so a user without it gets that message
    // and not one about a missing session.
    if (!expertRights_.edit) {
      dw::showTransientNote(this, sessions_view::kNoExpertRight, std::chrono::seconds(3));
      return;
    }
    const std::optional<ExpertSession> session = expertOf(row);
    if (!session) {
      dw::showTransientNote(this, sessions_view::kExpertMissing, std::chrono::seconds(3));
      return;
    }
    const std::shared_ptr<ExpertSessionForm> form =
        registry().isRegistered<ExpertSessionForm>() ? registry().get<ExpertSessionForm>() : nullptr;
    if (!form || !form->make) {
      dw::showTransientNote(this, QString::fromUtf16(kSectionNotConnected), std::chrono::seconds(3));
      return;
    }
    showForm(form->make(*session, std::move(done)), QStringLiteral("expert-form-") + session->id, u"sessions");
    return;
  }
  const QString id = sessions_view::rowId(row);
  // The edit is sent under the session's server id, so a session that does not have one yet gets a
  // note instead of a form.
  if (!isServerId(id)) {
    dw::showTransientNote(this, QString::fromUtf16(kSessionNotOnServer), std::chrono::seconds(3));
    return;
  }
  // The second argument locks the date, hence the negation: the latest session of a case can have
  // its date changed, an earlier one cannot.
  showForm(new SessionEditPage(row, !isLatestOfCase(row), std::move(done)), QStringLiteral("session-edit-") + id,
           u"sessions");
}

// An expert row must be deleted through expert_id, because its id carries the "expert-" prefix.
// The case id goes along when the row has one.
dw::MessageFuture SessionsPage::deleteRow(const Json& row) {
  if (sessions_view::isExpertRow(row)) {
    const Json& expertId = dw::member(row, "expert_id");
    QCoro::Task<ApiResult<void>> sent = useCases_->deleteExpertSession(
        expertId.is_null() ? QString() : json::textForm(expertId), dw::textValue(dw::member(row, "case_id")));
    return sendThenReload(std::move(sent), QStringLiteral("تم حذف جلسة الخبراء"));
  }
  QCoro::Task<ApiResult<void>> sent = useCases_->remove(sessions_view::rowId(row));
  return sendThenReload(std::move(sent), QStringLiteral("تم حذف الجلسة"));
}

QFuture<QString> SessionsPage::saveOutcome(const Json& row, const Json& data) {
  const QPointer<SessionsPage> self(this);
  // The kind in the submitted data picks the path here, not the row's record type. Court outcomes
  // go to the registered saver, and expert outcomes are sent by the page itself.
  if (dw::member(data, "kind") != "expert") {
    const std::shared_ptr<SessionOutcomeSaver> saver =
        registry().isRegistered<SessionOutcomeSaver>() ? registry().get<SessionOutcomeSaver>() : nullptr;
    if (!saver || !saver->save) return refusedFuture<QString>(QString::fromUtf16(kSectionNotConnected));
    QCoro::Task<QString> saving = saver->save(row, data);
    return async::toFuture(sessions_view::afterOutcome(self, std::move(saving)));
  }
  if (!expertRights_.edit) return refusedFuture<QString>(sessions_view::kNoExpertRight);
  // The request takes a number, so an expert_id that is missing or not an integer ends in a
  // refused future before anything is sent.
  const std::optional<qint64> id = dw::intValue(dw::member(row, "expert_id"));
  if (!id) return refusedFuture<QString>(sessions_view::kExpertMissing);
  // Captures data by reference, which holds because it is used only before this method returns;
  // the draft takes its own strings into the coroutine.
  const auto text = [&data](std::string_view key) { return dw::textValue(dw::member(data, key)); };
  ExpertOutcomeDraft draft;
  // The action stays optional, so a missing one remains distinct from an empty one; the other
  // fields turn a missing value into an empty string.
  draft.actionType = text("action");
  draft.outcome = text("decision").value_or(QString());
  draft.date = text("date").value_or(QString());
  draft.time = text("time").value_or(QString());
  draft.required = text("required").value_or(QString());
  return async::toFuture(
      sessions_view::saveExpertOutcome(self, useCases_, *id, std::move(draft), dw::textValue(dw::member(row, "case_id"))));
}

QFuture<QString> SessionsPage::postponeReport(const Json& row, const QString& date, const QString& title) {
  QCoro::Task<ApiResult<void>> sent = useCases_->postponeForExpertReport(sessions_view::rowId(row), date, title);
  return async::toFuture(sessions_view::postpone(QPointer<SessionsPage>(this), std::move(sent)));
}

QFuture<void> SessionsPage::saveDecision(const Json& row, const Json& payload) {
  return async::toFuture(sessions_view::decide(useCases_->saveDecision(sessions_view::rowId(row), payload)));
}

// Builds the callbacks the board calls for its rows. They can be called after the page is gone, so
// those that need it hold a QPointer and answer with a finished or refused future when it is null.
dw::OfficeRecordActions SessionsPage::actions() {
  dw::OfficeRecordActions bundle;
  const QPointer<SessionsPage> self(this);
  bundle.canAdd = true;
  bundle.canEdit = true;
  // This and the right to add are read when the bundle is built, so an answer that arrives later
  // takes effect only in a newly built bundle.
  bundle.canDelete = canDelete_;
  if (expertRights_.add) {
    bundle.add = [self](const QString&) {
      if (self) self->openAddExpert();
    };
  }
  bundle.openEdit = [self](const Json& row) {
    if (self) self->edit(row);
  };
  // Needs only the row, so it holds no pointer to the page. The text is known at once and is
  // returned as a future that is already complete.
  bundle.deleteWarning = [](const Json& row) {
    const QString title = dw::textValue(dw::member(row, "session_title")).value_or(QString());
    const QString text = sessions_view::isExpertRow(row)
                             ? QStringLiteral("هل تريد حذف جلسة الخبراء «") + title + QStringLiteral("»؟")
                             : QStringLiteral("هل تريد حذف الجلسة «") + title + QStringLiteral("»؟");
    return dw::readyFuture(std::optional<QString>(text));
  };
  bundle.deleteRecord = [self](const Json& row) {
    // Both branches must yield the same future type; a page that is gone gives a finished one
    // without a message.
    return self ? self->deleteRow(row) : dw::readyFuture(std::optional<QString>());
  };
  bundle.saveSessionOutcome = [self](const Json& row, const Json& data) {
    return self ? self->saveOutcome(row, data) : refusedFuture<QString>(QString());
  };
  bundle.postponeReport = [self](const Json& row, const QString& date, const QString& title) {
    return self ? self->postponeReport(row, date, title) : refusedFuture<QString>(QString());
  };
  bundle.pickImage = [self] {
    QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    return async::toFuture(pickOneFile(std::move(extensions), QPointer<QWidget>(self.data())));
  };
  addActivityTab(bundle.extraTabs, registry(), [](const Json&) { return QStringLiteral("session"); });
  return bundle;
}

// Starts from the shared configuration and adds the reload, the decision callback and the row
// actions on top of it.
dw::OfficeRecordsConfig SessionsPage::boardConfig() {
  dw::OfficeRecordsConfig config = baseConfig();
  withReload(config);
  const QPointer<SessionsPage> self(this);
  config.saveDecision = [self](const Json& row, const Json& payload) {
    return self ? self->saveDecision(row, payload) : refusedFuture<void>(QString());
  };
  config.actions = actions();
  return config;
}

// Asks for the user's rights and stores the answers in canDelete_ and expertRights_. Besides
// actions(), edit() and saveOutcome() read the expert rights at the time of the call, so they
// follow the stored value even when the board was built earlier.
void SessionsPage::firstShown() {
  if (registry().isRegistered<ActivityUseCases>()) askActivityRight(registry().get<ActivityUseCases>(), false, false);
  takeAtStart(useCases_->canDelete(), &SessionsPage::canDelete_);
  takeAtStart(useCases_->expertPermissions(), &SessionsPage::expertRights_);
}

}  // namespace corvel
