/*
 * Turns the outcome panel's map into one saved outcome and the sentence shown for it. The entry
 * point takes the ids from the row and picks the settlement or investigation path by the map's
 * "kind". The chosen path builds a state holder over the outcome and case repositories, copies the
 * map into it and runs its save through a helper that listens for the holder's first saved or
 * error state. An error state is raised as an exception; a saved state, even one where a secondary
 * step failed, is answered as a sentence.
 */
#include "corvel/features/sessions/presentation/session_outcome_saver.h"

#include <QScopeGuard>
#include <memory>

#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "corvel/features/sessions/presentation/cubit/settlement_outcome_cubit.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace corvel::session_outcome_saver {

namespace dw = desktop_workspace;

namespace outcome_saving {

// A row's id as text: a number as its digits, a text as it stands, anything else empty.
QString idText(const Json& row) {
  // Only whole numbers count: 42 gives "42", but a value held as a float, such as 42.0, gives an
  // empty text.
  const Json& id = dw::member(row, "id");
  if (id.is_string()) return QString::fromStdString(id.get<std::string>());
  if (id.is_number_integer()) return QString::number(id.get<qint64>());
  return {};
}

std::optional<QString> text(const Json& data, std::string_view key) { return dw::textValue(dw::member(data, key)); }

// Keeps the date and drops the time of day. A missing value and one that does not parse both come
// back empty, so callers cannot tell them apart.
std::optional<QDate> day(const Json& data, std::string_view key) {
  const std::optional<QString> raw = text(data, key);
  if (!raw) return std::nullopt;
  const std::optional<QDateTime> parsed = iso::parse(*raw);
  if (!parsed) return std::nullopt;
  return parsed->date();
}

// The match is exact and case-sensitive: "followUp" finds its value, "followup" finds none. Names
// are compared as Latin-1, so the tables passed in must hold plain ASCII names.
template <typename Enum>
std::optional<Enum> named(const std::optional<QString>& name, std::initializer_list<std::pair<const char*, Enum>> names) {
  if (!name) return std::nullopt;
  for (const auto& [each, value] : names) {
    if (*name == QLatin1String(each)) return value;
  }
  return std::nullopt;
}

// The next investigation session goes straight to the server: a detention decision is only
// recorded where the server can answer.
QCoro::Task<void> postNextSession(NextInvestigationSession session) {
  // Lives in the coroutine's frame, so it outlasts the await below. The session the server answers
  // with is dropped; a failure reaches the caller as an exception.
  AddSessionRepository adder;
  QCoro::Task<std::optional<SessionModel>> sent =
      adder.addSession(session.caseId, session.notes, session.requirements, session.date,
                       QStringLiteral("جلسة تحقيق"), session.time, session.title);
  co_await std::move(sent);
}

// An absent or unknown decision or mode makes no call, so the holder keeps the choice it has.
// Absent texts and dates are written all the same, as an empty text or no date.
void fill(InvestigationOutcomeCubit& cubit, const Json& data) {
  using D = InvestigationDecision;
  if (const auto decision = named<D>(text(data, "decision"), {{"release", D::release},
                                                                {"detention", D::detention},
                                                                {"referral", D::referral},
                                                                {"reject", D::reject},
                                                                {"save", D::save},
                                                                {"followUp", D::followUp}}))
    cubit.selectDecision(*decision);
  if (const auto mode = named<ReleaseMode>(text(data, "releaseMode"), {{"save", ReleaseMode::save}, {"followUp", ReleaseMode::followUp}}))
    cubit.selectReleaseMode(*mode);
  if (const auto mode = named<DetentionMode>(text(data, "detentionMode"),
                                             {{"detention", DetentionMode::detention}, {"appeal", DetentionMode::appeal}}))
    cubit.selectDetentionMode(*mode);
  cubit.decisionText->setText(text(data, "decisionText").value_or(QString()));
  cubit.setAdminWorkDate(day(data, "adminWorkDate"));
  cubit.adminRequirements->setText(text(data, "adminRequirements").value_or(QString()));
  cubit.adminPlace->setText(text(data, "adminPlace").value_or(QString()));
  // Unlike the other texts, a missing title is not written as empty: whatever title the holder
  // already carries stays.
  if (const auto title = text(data, "nextTitle")) cubit.nextTitle->setText(*title);
  cubit.setNextDate(day(data, "nextDate"));
  cubit.setNextTime(text(data, "nextTime"));
  cubit.nextRequirements->setText(text(data, "nextRequirements").value_or(QString()));
  cubit.nextNotes->setText(text(data, "nextNotes").value_or(QString()));
}

// Runs the holder's save and gives the first saved or error state it published. Listening starts
// before the save, which may answer at once.
template <typename Saved, typename Error, typename Cubit>
QCoro::Task<std::variant<Saved, Error>> firstResult(Cubit* cubit, std::optional<QString> caseId, QString sessionId) {
  // Shared with the slot below, because the connection lasts as long as the holder and may fire
  // after this coroutine has ended.
  auto seen = std::make_shared<std::optional<std::variant<Saved, Error>>>();
  QObject::connect(cubit, &StateHolder::stateChanged, cubit, [cubit, seen] {
    // The first result wins; states published later do not replace it. Anything that is neither
    // saved nor error, such as a progress state, is passed over.
    if (*seen) return;
    if (const auto* saved = std::get_if<Saved>(&cubit->state())) *seen = *saved;
    if (const auto* error = std::get_if<Error>(&cubit->state())) *seen = *error;
  });
  QCoro::Task<void> saving = cubit->save(std::move(caseId), std::move(sessionId));
  co_await std::move(saving);
  // The save can end without publishing either state. That is reported as a failure rather than
  // reading an empty result.
  if (!*seen) throw WorkspaceActionException(QStringLiteral("تعذّر حفظ القرار"));
  co_return std::variant<Saved, Error>(**seen);
}

// A failed next session is tested first, because the decision itself is stored by then: the user
// is told of both facts instead of seeing the whole save as failed. Otherwise the sentence follows
// the kind of next session.
QString investigationSentence(const InvestigationOutcomeSaved& saved, InvestigationNextSession next) {
  if (saved.nextSessionFailed) return QStringLiteral("تم حفظ القرار، لكن تعذّر إضافة الجلسة التالية");
  switch (next) {
    case InvestigationNextSession::none: return QStringLiteral("تم حفظ القرار");
    case InvestigationNextSession::detention: return QStringLiteral("تم حفظ قرار الحبس وإضافة الجلسة التالية");
    case InvestigationNextSession::followUp: return QStringLiteral("تم حفظ القرار وإضافة عمل المتابعة");
    case InvestigationNextSession::appeal: return QStringLiteral("تم حفظ الاستئناف وإضافة جلسته");
  }
  return QStringLiteral("تم حفظ القرار");
}

// The steps depend on their order: fill the holder, validate it, note the next session, then save.
// Any exception on the way leaves through the closer.
QCoro::Task<QString> saveInvestigation(QString sessionId, std::optional<QString> caseId, Json data,
                                       NextSessionAdder addNextSession) {
  auto cubit = std::make_unique<InvestigationOutcomeCubit>(investigationSessionKindOf(text(data, "nature")),
                                                           std::make_shared<SessionOutcomeRepository>(),
                                                           std::make_shared<CaseDetailsRepository>(), std::move(addNextSession));
  InvestigationOutcomeCubit* holder = cubit.get();
  // Declared after the owning pointer, so it runs before the holder is destroyed, on a normal
  // return and on an exception alike.
  const auto closer = qScopeGuard([holder] { holder->close(); });
  fill(*holder, data);
  // Stops before the save starts, so a problem found here leaves nothing stored.
  if (const std::optional<QString> problem = holder->validate()) throw WorkspaceActionException(*problem);
  // Read before the save, so the final sentence names the choice that was validated even if the
  // holder changes while saving.
  const InvestigationNextSession next = holder->nextSession();
  QCoro::Task<std::variant<InvestigationOutcomeSaved, InvestigationOutcomeError>> saving =
      firstResult<InvestigationOutcomeSaved, InvestigationOutcomeError>(holder, std::move(caseId), std::move(sessionId));
  const auto result = co_await std::move(saving);
  if (const auto* error = std::get_if<InvestigationOutcomeError>(&result)) throw WorkspaceActionException(error->message);
  co_return investigationSentence(std::get<InvestigationOutcomeSaved>(result), next);
}

// Has no validation step of its own, unlike the investigation path: a refusal arrives as the
// holder's error state and is raised with its message.
QCoro::Task<QString> saveSettlement(QString sessionId, std::optional<QString> caseId, Json data) {
  auto cubit = std::make_unique<SettlementOutcomeCubit>(std::make_shared<SessionOutcomeRepository>(),
                                                        std::make_shared<CaseDetailsRepository>());
  SettlementOutcomeCubit* holder = cubit.get();
  const auto closer = qScopeGuard([holder] { holder->close(); });
  holder->decisionText->setText(text(data, "decision").value_or(QString()));
  // Only a JSON true counts; 1, the text "true" or null all mean not received.
  holder->setCertificateReceived(dw::member(data, "certificateReceived") == Json(true));
  holder->setCertificateImage(text(data, "certificateImage"));
  QCoro::Task<std::variant<SettlementOutcomeSaved, SettlementOutcomeError>> saving =
      firstResult<SettlementOutcomeSaved, SettlementOutcomeError>(holder, std::move(caseId), std::move(sessionId));
  const auto result = co_await std::move(saving);
  if (const auto* error = std::get_if<SettlementOutcomeError>(&result)) throw WorkspaceActionException(error->message);
  // The outcome is stored and only the certificate image failed to upload, so this is a sentence
  // and not an exception.
  if (std::get<SettlementOutcomeSaved>(result).uploadFailed)
    co_return QStringLiteral("تم حفظ ما تم في الجلسة، لكن تعذّر رفع صورة الشهادة");
  co_return QStringLiteral("تم حفظ ما تم في جلسة التسوية");
}

}  // namespace outcome_saving

// Supplies the adder that posts straight to the server, then hands over to the overload below.
QCoro::Task<QString> saveSessionOutcome(Json row, Json data) {
  return saveSessionOutcome(std::move(row), std::move(data), outcome_saving::postNextSession);
}

// Not a coroutine itself: the ids are read during the call, and the values are moved into the task
// that is returned, which therefore does not depend on this function's locals.
QCoro::Task<QString> saveSessionOutcome(Json row, Json data, NextSessionAdder addNextSession) {
  const QString sessionId = outcome_saving::idText(row);
  std::optional<QString> caseId = dw::textValue(dw::member(row, "case_id"));
  // A missing kind is an empty optional, which never equals the text, so it takes the
  // investigation path. The adder is not used for a settlement.
  if (outcome_saving::text(data, "kind") == QStringLiteral("settlement"))
    return outcome_saving::saveSettlement(sessionId, std::move(caseId), std::move(data));
  return outcome_saving::saveInvestigation(sessionId, std::move(caseId), std::move(data), std::move(addNextSession));
}

}  // namespace corvel::session_outcome_saver
