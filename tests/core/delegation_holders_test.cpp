/*
 * Drives the delegation screens' state holders against scripted use cases and checks the states
 * they publish and the calls they make. A test queues answers in a Script, hands it to a fake use
 * case and runs the holder; the fake passes each call to play, which logs it and returns the next
 * answer. A Recorder collects the published states, and a Gate delays an answer so that loads can
 * overlap or outlive their holder. The last tests check the court-name normalizing and matching
 * directly, without any holder.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>
#include <QObject>
#include <deque>
#include <utility>

#include "corvel/core/config/app_config.h"
#include "corvel/core/network/failures.h"
#include "corvel/features/delegation_note/presentation/cubit/court_name_matching.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"
#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"
#include "tests/support/async_test.h"

namespace corvel {
namespace delegation_holders_test {

using testing::launch;
using testing::runSync;
using testing::waitUntil;

// Holds an answer back until the test opens it.
class Gate : public QObject {
  Q_OBJECT
 public:
  // The flag is set before the signal goes out, so a wait that starts during or after the emission
  // sees the gate open and does not suspend.
  void open() {
    opened_ = true;
    emit opened();
  }
  // The flag has to be checked first: a signal is not replayed, so a caller that arrived after
  // open() would otherwise wait forever.
  QCoro::Task<void> wait() {
    if (!opened_) co_await qCoro(this, &Gate::opened);
  }

 signals:
  // The body of this signal is generated by moc, which is why the .moc file is included at the end
  // of this source.
  void opened();

 private:
  // Goes from false to true once and is not reset, so one gate serves one delay; a test that needs
  // a second delay makes a second Gate.
  bool opened_ = false;
};

// T cannot be deduced from the message, so callers name it. It only selects the result type, since
// the failure itself carries no T.
template <typename T>
ApiResult<T> failed(const QString& message) {
  return ResultFailure{makeFailure<ServerFailure>(message)};
}

// What a scripted use case answers: the stored copy's result (none: the read finds no copy) and
// the live results in turn (the last one repeats when they are used up), each optionally held
// back by a gate.
template <typename T>
struct Script {
  // A null gate means that the answer is given without waiting.
  struct Live {
    ApiResult<T> result;
    std::shared_ptr<Gate> gate;
  };
  // Read only by savedOnly calls and not used up by them, so the same stored copy answers repeated
  // reads.
  std::optional<ApiResult<T>> stored;
  std::deque<Live> live;
  std::optional<Live> last;  // repeated once the scripted answers are used up
  // Grows by one entry per call together with arguments, so the same index in both lists describes
  // the same call. Its size is therefore the number of calls made, saved reads included.
  QList<ApiMode> modes;
  // Calls that take no argument add an empty string, which keeps this list in step with modes.
  QStringList arguments;

  void answer(ApiResult<T> result, std::shared_ptr<Gate> gate = nullptr) { live.push_back(Live{std::move(result), std::move(gate)}); }
};

// The script is taken by value as a shared pointer, so the coroutine keeps it alive while it
// waits, even if the holder and its fake use case are destroyed meanwhile.
template <typename T>
QCoro::Task<ApiResult<T>> play(std::shared_ptr<Script<T>> script, ApiMode mode, QString argument = QString()) {
  // The call is logged before anything can suspend or fail, so a test sees it even while its
  // answer is still held back by a gate.
  script->modes.append(mode);
  script->arguments.append(argument);
  if (mode == ApiMode::savedOnly) {
    if (script->stored) co_return std::as_const(*script->stored);
    co_return ApiResult<T>(ResultFailure{makeFailure<NetworkFailure>(QStringLiteral("لا توجد نسخة محفوظة"))});
  }
  // With answers A and B queued, three live calls get A, B and B: the front moves into last, and
  // once the queue is empty last stays as it is.
  if (!script->live.empty()) {
    script->last = script->live.front();
    script->live.pop_front();
  }
  // A live call on a script without answers throws, so a test that expects no such call does not
  // get a made-up result.
  if (!script->last) throw std::logic_error("no live answer scripted");
  // The answer is copied before the wait. Another call may replace last while this one is
  // suspended, and a reference would then return the later call's result.
  typename Script<T>::Live next = *script->last;
  if (next.gate) co_await next.gate->wait();
  co_return next.result;
}

// The real use case is built with a null dependency, which is enough because each fake overrides
// call and answers from the script. The script is shared, so the test can queue answers and read
// the log after the holder took the fake.
template <typename Base, typename T>
struct Scripted : Base {
  explicit Scripted(std::shared_ptr<Script<T>> script) : Base(nullptr), script(std::move(script)) {}
  std::shared_ptr<Script<T>> script;
};

// The override is not a coroutine itself: it returns the task made by play. The fakes below follow
// the same pattern and differ in what they log as the argument.
struct FakeDashboard : Scripted<GetDashboardSummary, DashboardSummaryModel> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<DashboardSummaryModel>> call(ApiMode mode) const override { return play(script, mode); }
};
// The status is logged, so a test can tell which filter was asked for in the saved read and in the
// live one.
struct FakeRequests : Scripted<GetMyRequests, QList<ServiceRequestModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<ServiceRequestModel>>> call(QString status, ApiMode mode) const override {
    return play(script, mode, status);
  }
};
struct FakeNotifications : Scripted<GetNotifications, QList<DelegationNotificationModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<DelegationNotificationModel>>> call(ApiMode mode) const override { return play(script, mode); }
};
// This use case has no mode parameter, so its calls are logged as live and take the next queued
// answer. The other fakes without a mode do the same.
struct FakeMarkRead : Scripted<MarkNotificationRead, bool> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<bool>> call(qint64 id) const override { return play(script, ApiMode::live, QString::number(id)); }
};
struct FakeMarkAllRead : Scripted<MarkAllNotificationsRead, bool> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<bool>> call() const override { return play(script, ApiMode::live); }
};
struct FakePaymentInfo : Scripted<GetPaymentInfo, PaymentInfoModel> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<PaymentInfoModel>> call(qint64 id, ApiMode mode) const override {
    return play(script, mode, QString::number(id));
  }
};
// Identifier and method are joined with a space, so submitting "instapay" for request 4 is logged
// as "4 instapay".
struct FakeManualProof : Scripted<SubmitManualProof, bool> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<bool>> call(qint64 id, ManualProofPayload payload) const override {
    return play(script, ApiMode::live, QString::number(id) + QLatin1Char(' ') + payload.method);
  }
};
struct FakePaymobStart : Scripted<InitiatePaymobPayment, PaymobInitiateResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<PaymobInitiateResult>> call(qint64 id) const override {
    return play(script, ApiMode::live, QString::number(id));
  }
};
struct FakePaymobConfirm : Scripted<ConfirmPaymobPayment, std::optional<QString>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<std::optional<QString>>> call(qint64 id) const override {
    return play(script, ApiMode::live, QString::number(id));
  }
};
struct FakeInitiate : Scripted<InitiateProsecution, OtpInitiateResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<OtpInitiateResult>> call(ProsecutionInitiatePayload payload) const override {
    return play(script, ApiMode::live, payload.subtypeKey);
  }
};
// Logging token and code together, as in "tk-1 1111", shows which token the holder kept and sent
// along with the typed code.
struct FakeVerify : Scripted<VerifyProsecutionOtp, CreateRequestResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<CreateRequestResult>> call(QString token, QString code) const override {
    return play(script, ApiMode::live, token + QLatin1Char(' ') + code);
  }
};
struct FakeResend : Scripted<ResendProsecutionOtp, bool> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<bool>> call(QString token) const override { return play(script, ApiMode::live, token); }
};
struct FakeCourts : Scripted<GetCourts, QList<CourtModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<CourtModel>>> call(ApiMode mode) const override { return play(script, mode); }
};
struct FakeDepartments : Scripted<GetDepartments, QList<CourtDepartmentModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<CourtDepartmentModel>>> call(qint64 courtId, ApiMode mode) const override {
    return play(script, mode, QString::number(courtId));
  }
};
struct FakePrimary : Scripted<GetLawsuitPrimaryCourts, QList<LawsuitPrimaryCourtModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<LawsuitPrimaryCourtModel>>> call(ApiMode mode) const override { return play(script, mode); }
};
struct FakePartial : Scripted<GetLawsuitPartialCourts, QList<LawsuitPartialCourtModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<LawsuitPartialCourtModel>>> call(qint64 id, ApiMode mode) const override {
    return play(script, mode, QString::number(id));
  }
};
// Only the primary court's identifier is logged from the payload, so a test that depends on
// another field has to extend the argument here.
struct FakeCivil : Scripted<CreateCivilLawsuit, CreateRequestResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<CreateRequestResult>> call(LawsuitRequestPayload payload) const override {
    return play(script, ApiMode::live, QString::number(payload.primaryCourtId));
  }
};
struct FakeSignature : Scripted<CreateSignatureLawsuit, CreateRequestResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<CreateRequestResult>> call(LawsuitRequestPayload payload) const override {
    return play(script, ApiMode::live, QString::number(payload.primaryCourtId));
  }
};
struct FakeSessionRequest : Scripted<CreateSessionRequest, CreateRequestResult> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<CreateRequestResult>> call(SessionRequestPayload payload) const override {
    return play(script, ApiMode::live, payload.caseNumber);
  }
};
struct FakeSessions : Scripted<GetSessionsForAutofill, QList<SessionAutofillModel>> {
  using Scripted::Scripted;
  QCoro::Task<ApiResult<QList<SessionAutofillModel>>> call(ApiMode mode) const override { return play(script, mode); }
};

template <typename T>
std::shared_ptr<Script<T>> script() {
  return std::make_shared<Script<T>>();
}

// Every state a holder publishes, in order.
template <typename S>
class Recorder {
 public:
  // Recording starts at construction: the state the holder already has is not captured, only later
  // changes. A test that wants a clean count therefore creates its recorder after the preparation
  // steps.
  explicit Recorder(SafeCubit<S>& cubit) {
    // The state is copied at each signal, so states that are replaced within the same run can
    // still be examined afterwards.
    connection_ = QObject::connect(&cubit, &StateHolder::stateChanged, [this, &cubit] { states.push_back(cubit.state()); });
  }
  // The connected lambda captures this, so it must be cut off before the vector goes away, or a
  // later change would write into a destroyed recorder.
  ~Recorder() { QObject::disconnect(connection_); }
  std::vector<S> states;

 private:
  QMetaObject::Connection connection_;
};

// Throws when the state holds another alternative, which makes the test fail instead of reading a
// wrong type. The returned reference points into the given state, so it must not be used after
// that state is replaced or destroyed.
template <typename Alternative, typename S>
const Alternative& as(const S& state) {
  const Alternative* found = std::get_if<Alternative>(&state);
  if (!found) throw std::logic_error("the state is of another kind");
  return *found;
}

// One distinct count per answer is enough to tell whether a shown summary came from the stored
// copy (1) or from the live call (2).
DashboardSummaryModel dashboardWith(qint64 active) {
  DashboardSummaryModel summary;
  summary.active = active;
  return summary;
}

// --- Loading cached first.

struct CachedRow {
  const char* name;
  // False leaves the script's stored result empty, so the savedOnly read fails as if no copy had
  // been saved.
  bool stored;
  bool liveWorks;
  std::vector<int> shown;  // the active counts of the Loaded states; -1 for the Error state
};
void PrintTo(const CachedRow& row, std::ostream* os) { *os << row.name; }

class CachedFirstLoadTest : public ::testing::TestWithParam<CachedRow> {};

// A load publishes Loading, then the stored copy if there is one, then the live result. The row
// tells which of the last two must appear.
TEST_P(CachedFirstLoadTest, ShowsTheStoredCopyThenTheLiveAnswer) {
  const CachedRow& row = GetParam();
  auto answers = script<DashboardSummaryModel>();
  if (row.stored) answers->stored = Success<DashboardSummaryModel>{dashboardWith(1)};
  answers->answer(row.liveWorks ? ApiResult<DashboardSummaryModel>(Success<DashboardSummaryModel>{dashboardWith(2)})
                                : ApiResult<DashboardSummaryModel>(ResultFailure{makeFailure<NetworkFailure>(
                                      QStringLiteral("فشل الاتصال بالخادم، يرجى التحقق من الإنترنت"))}));
  DelegationDashboardCubit cubit(std::make_shared<FakeDashboard>(answers));
  Recorder recorder(cubit);
  runSync(cubit.load());

  // The extra one is the Loading state at index 0, so shown[i] is compared with states[i + 1].
  // ASSERT keeps the loop from indexing past the recorded states.
  ASSERT_EQ(recorder.states.size(), row.shown.size() + 1);
  EXPECT_TRUE(std::holds_alternative<DelegationDashboardLoading>(recorder.states[0]));
  for (std::size_t i = 0; i < row.shown.size(); ++i) {
    const auto& state = recorder.states[i + 1];
    if (row.shown[i] < 0) {
      EXPECT_EQ(as<DelegationDashboardError>(state).message, QStringLiteral("فشل الاتصال بالخادم، يرجى التحقق من الإنترنت"));
    } else {
      EXPECT_EQ(as<DelegationDashboardLoaded>(state).summary.active, row.shown[i]);
    }
  }
  // The order matters as much as the count: one saved read first, then one live call that also
  // stores its answer, whatever either of them returns.
  EXPECT_EQ(answers->modes, (QList<ApiMode>{ApiMode::savedOnly, ApiMode::saveCopies}));
}

// With a stored copy and a failing live call only {1} is expected: the failure must not replace
// data already on screen. The Error state, -1, appears only when both sources fail. A missing copy
// alone publishes nothing.
INSTANTIATE_TEST_SUITE_P(Rows, CachedFirstLoadTest,
                         ::testing::Values(CachedRow{"storedAndLive", true, true, {1, 2}},
                                           CachedRow{"storedAndOffline", true, false, {1}},
                                           CachedRow{"nothingStored", false, true, {2}},
                                           CachedRow{"nothingAtAll", false, false, {-1}}));

ServiceRequestModel requestNumbered(qint64 id) {
  ServiceRequestModel request;
  request.id = id;
  return request;
}

// Each load makes two calls, one saved and one live, so two loads log the filter four times. The
// second load passes no status and must reuse "completed"; a filter is remembered per holder, so
// the fresh one starts with "active".
TEST(MyRequestsHolder, AReloadKeepsTheFilterAndANewHolderAsksForActive) {
  auto answers = script<QList<ServiceRequestModel>>();
  answers->answer(Success<QList<ServiceRequestModel>>{{requestNumbered(1)}});
  MyRequestsCubit cubit(std::make_shared<FakeRequests>(answers));
  Recorder recorder(cubit);
  runSync(cubit.load(QStringLiteral("completed")));
  runSync(cubit.load());
  EXPECT_EQ(answers->arguments, (QStringList{"completed", "completed", "completed", "completed"}));
  EXPECT_EQ(as<MyRequestsLoaded>(recorder.states.back()).status, QStringLiteral("completed"));

  MyRequestsCubit fresh(std::make_shared<FakeRequests>(answers));
  runSync(fresh.load());
  // Both holders log into the same script, so the first four entries belong to the earlier one and
  // are skipped.
  EXPECT_EQ(answers->arguments.mid(4), (QStringList{"active", "active"}));
  EXPECT_EQ(as<MyRequestsLoaded>(fresh.state()).status, QStringLiteral("active"));
}

// The first load waits at its gate while the second finishes, and then the gate opens. If the late
// answer were published, the list for "active" would replace the one for "all" that the user asked
// for last.
TEST(MyRequestsHolder, OfOverlappingLoadsOnlyTheLatestPublishes) {
  auto answers = script<QList<ServiceRequestModel>>();
  auto slow = std::make_shared<Gate>();
  // Answers are handed out in call order, so the gated one goes to the first load only because
  // that load reaches its live call before the second load starts.
  answers->answer(Success<QList<ServiceRequestModel>>{{requestNumbered(1)}}, slow);
  answers->answer(Success<QList<ServiceRequestModel>>{{requestNumbered(2)}});
  MyRequestsCubit cubit(std::make_shared<FakeRequests>(answers));
  Recorder recorder(cubit);

  auto first = launch(cubit.load(QStringLiteral("active")));
  runSync(cubit.load(QStringLiteral("all")));
  slow->open();
  waitUntil([&] { return first->done; });

  // Two Loading states and a single Loaded state: the overtaken load shows that it began but
  // publishes no result.
  ASSERT_EQ(recorder.states.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<MyRequestsLoading>(recorder.states[0]));
  EXPECT_TRUE(std::holds_alternative<MyRequestsLoading>(recorder.states[1]));
  const auto& shown = as<MyRequestsLoaded>(recorder.states[2]);
  EXPECT_EQ(shown.status, QStringLiteral("all"));
  ASSERT_EQ(shown.requests.size(), 1);
  EXPECT_EQ(shown.requests[0].id, 2);
}

// Marking asks the server and then reloads the list, so what is shown comes from the list answer
// and not from a local change. The refused mark publishes no error: only Loading and Loaded are
// recorded.
TEST(NotificationsHolder, AMarkIsFollowedByAReloadWhateverItsAnswer) {
  auto list = script<QList<DelegationNotificationModel>>();
  DelegationNotificationModel unread;
  unread.id = 8;
  list->answer(Success<QList<DelegationNotificationModel>>{{unread}});
  auto marks = script<bool>();
  marks->answer(failed<bool>(QStringLiteral("مرفوض")));
  auto marksAll = script<bool>();
  marksAll->answer(Success<bool>{true});
  DelegationNotificationsCubit cubit(std::make_shared<FakeNotifications>(list), std::make_shared<FakeMarkRead>(marks),
                                     std::make_shared<FakeMarkAllRead>(marksAll));
  Recorder recorder(cubit);

  runSync(cubit.markRead(8));
  EXPECT_EQ(marks->arguments, QStringList{"8"});
  EXPECT_EQ(list->modes.size(), 2);  // stored, then live
  ASSERT_EQ(recorder.states.size(), 2u);
  EXPECT_EQ(as<DelegationNotificationsLoaded>(recorder.states[1]).notifications.at(0).id, 8);

  runSync(cubit.markAllRead());
  EXPECT_EQ(marksAll->modes.size(), 1);
  // Four in total: the saved and the live read after the single mark, and the same two after
  // marking all. The one queued list answer serves both reloads because the last answer repeats.
  EXPECT_EQ(list->modes.size(), 4);
}

TEST(ListHolders, AClosedHolderPublishesNothingMore) {
  auto answers = script<DashboardSummaryModel>();
  auto gate = std::make_shared<Gate>();
  answers->answer(Success<DashboardSummaryModel>{dashboardWith(5)}, gate);
  auto cubit = std::make_unique<DelegationDashboardCubit>(std::make_shared<FakeDashboard>(answers));
  auto running = launch(cubit->load());
  // Closing comes before the gate opens, so the load resumes with its answer only after the holder
  // is closed. The state must then still be Loading.
  cubit->close();
  gate->open();
  waitUntil([&] { return running->done; });
  EXPECT_TRUE(std::holds_alternative<DelegationDashboardLoading>(cubit->state()));

  // A holder deleted while its load waits is not touched when the answer comes.
  auto gone = std::make_shared<Gate>();
  answers->answer(Success<DashboardSummaryModel>{dashboardWith(6)}, gone);
  auto again = launch(cubit->load());
  cubit.reset();
  gone->open();
  waitUntil([&] { return again->done; });
}

// --- Submitting requests.

TEST(SubmissionHolders, EachSubmitStartsOverAndReportsItsOutcome) {
  auto civil = script<CreateRequestResult>();
  // The first submit is refused and the second, with the same payload, succeeds. This shows that a
  // failure leaves nothing behind that would block another try.
  civil->answer(failed<CreateRequestResult>(QStringLiteral("الملف المرفق غير موجود: a.pdf")));
  civil->answer(Success<CreateRequestResult>{CreateRequestResult{31, QStringLiteral("CV-31")}});
  auto signature = script<CreateRequestResult>();
  // An identifier of 0 and an empty reference number still count as success: the outcome follows
  // the kind of result, not its contents.
  signature->answer(Success<CreateRequestResult>{CreateRequestResult{0, QString()}});
  AddLawsuitCubit cubit(std::make_shared<FakeSignature>(signature), std::make_shared<FakeCivil>(civil));
  Recorder recorder(cubit);

  LawsuitRequestPayload payload;
  payload.primaryCourtId = 3;
  runSync(cubit.submitCivil(payload));
  runSync(cubit.submitCivil(payload));
  runSync(cubit.submitSignature(payload));
  // Three submits publish two states each, a Submitting and an outcome, so outcomes sit at the odd
  // indexes 1, 3 and 5.
  ASSERT_EQ(recorder.states.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<AddLawsuitSubmitting>(recorder.states[0]));
  EXPECT_EQ(as<AddLawsuitFailure>(recorder.states[1]).message, QStringLiteral("الملف المرفق غير موجود: a.pdf"));
  EXPECT_TRUE(std::holds_alternative<AddLawsuitSubmitting>(recorder.states[2]));
  EXPECT_EQ(as<AddLawsuitSuccess>(recorder.states[3]).result.referenceNumber, QStringLiteral("CV-31"));
  EXPECT_EQ(as<AddLawsuitSuccess>(recorder.states[5]).result.id, 0);
  EXPECT_EQ(signature->arguments, QStringList{"3"});

  auto session = script<CreateRequestResult>();
  session->answer(failed<CreateRequestResult>(QStringLiteral("تحقق")));
  AddSessionRequestCubit sessionCubit(std::make_shared<FakeSessionRequest>(session));
  runSync(sessionCubit.submit(SessionRequestPayload{}));
  EXPECT_EQ(as<AddSessionRequestFailure>(sessionCubit.state()).message, QStringLiteral("تحقق"));
}

// This list is not loaded cached first: both loads make one live call and no saved read. The
// second load goes back to Loading before it shows the new list, so the four states are Loading,
// Loaded, Loading, Loaded.
TEST(SubmissionHolders, OfficeSessionsAreReadAfreshEachTime) {
  auto sessions = script<QList<SessionAutofillModel>>();
  SessionAutofillModel first;
  first.caseTitle = QStringLiteral("أولى");
  SessionAutofillModel second;
  second.caseTitle = QStringLiteral("ثانية");
  sessions->answer(Success<QList<SessionAutofillModel>>{{first}});
  sessions->answer(Success<QList<SessionAutofillModel>>{{second, first}});
  SessionPickerCubit cubit(std::make_shared<FakeSessions>(sessions));
  Recorder recorder(cubit);
  runSync(cubit.load());
  runSync(cubit.load());
  ASSERT_EQ(recorder.states.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<SessionPickerLoading>(recorder.states[2]));
  const auto& shown = as<SessionPickerLoaded>(recorder.states[3]).sessions;
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].caseTitle, QStringLiteral("ثانية"));
  EXPECT_EQ(sessions->modes, (QList<ApiMode>{ApiMode::live, ApiMode::live}));
}

// --- Payments.

PaymentInfoModel infoOf(double amount) {
  PaymentInfoModel info;
  info.amount = amount;
  info.paymobAvailable = true;
  return info;
}

// GoogleTest builds a new fixture for each test, so scripts and holder start empty every time and
// each test queues just the answers it needs.
class PaymentHolderTest : public ::testing::Test {
 protected:
  std::shared_ptr<Script<PaymentInfoModel>> info_ = script<PaymentInfoModel>();
  std::shared_ptr<Script<bool>> proof_ = script<bool>();
  std::shared_ptr<Script<PaymobInitiateResult>> start_ = script<PaymobInitiateResult>();
  std::shared_ptr<Script<std::optional<QString>>> confirm_ = script<std::optional<QString>>();
  // Has to stay declared after the scripts: members are initialized in declaration order, and
  // these fakes copy the script pointers.
  PaymentCubit cubit_{std::make_shared<FakePaymentInfo>(info_), std::make_shared<FakeManualProof>(proof_),
                      std::make_shared<FakePaymobStart>(start_), std::make_shared<FakePaymobConfirm>(confirm_)};
};

// Once the payment page was handed out, the customer may have paid even though the confirmation
// call failed. The error therefore keeps canConfirm true and carries the loaded amount, so
// confirming can be tried again without starting a new payment.
TEST_F(PaymentHolderTest, AFailedConfirmationAfterThePageOpenedStillOffersToConfirm) {
  info_->answer(Success<PaymentInfoModel>{infoOf(350)});
  start_->answer(Success<PaymobInitiateResult>{PaymobInitiateResult{QStringLiteral("https://accept.paymob.com/iframe/9?t=x")}});
  confirm_->answer(failed<std::optional<QString>>(QStringLiteral("انتهت مهلة الاتصال بالخادم")));
  confirm_->answer(Success<std::optional<QString>>{QStringLiteral("Approved")});
  confirm_->answer(Success<std::optional<QString>>{std::nullopt});
  confirm_->answer(Success<std::optional<QString>>{QStringLiteral("approved")});
  Recorder recorder(cubit_);

  runSync(cubit_.load(9));
  runSync(cubit_.startPaymob(9));
  EXPECT_EQ(as<PaymentPaymobReady>(cubit_.state()).iframeUrl, QStringLiteral("https://accept.paymob.com/iframe/9?t=x"));
  runSync(cubit_.confirmPaymob(9));
  const auto& error = as<PaymentError>(cubit_.state());
  EXPECT_EQ(error.message, QStringLiteral("انتهت مهلة الاتصال بالخادم"));
  EXPECT_TRUE(error.canConfirm);
  // ASSERT guards the dereference on the next line, which would be undefined on an empty optional.
  ASSERT_TRUE(error.info.has_value());
  EXPECT_EQ(error.info->amount, 350);

  runSync(cubit_.confirmPaymob(9));
  EXPECT_EQ(as<PaymentPending>(cubit_.state()).status, QStringLiteral("Approved"));  // letter case counts
  // The third answer is a successful call without a status. It still counts as pending, and only
  // the exact text "approved" leads to Paid.
  runSync(cubit_.confirmPaymob(9));
  EXPECT_EQ(as<PaymentPending>(cubit_.state()).status, std::nullopt);
  runSync(cubit_.confirmPaymob(9));
  EXPECT_TRUE(std::holds_alternative<PaymentPaid>(cubit_.state()));

  std::vector<std::size_t> kinds;
  for (const auto& state : recorder.states) kinds.push_back(state.index());
  // The numbers are positions in the state variant, so reordering its alternatives changes them.
  // Loading gives 1, 2; starting gives 3, 4; the four confirmations give 3, 8 (error), 3, 5 and 3,
  // 5 (pending), then 3, 6 (paid).
  const std::vector<std::size_t> expected{1, 2, 3, 4, 3, 8, 3, 5, 3, 5, 3, 6};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(confirm_->arguments, (QStringList{"9", "9", "9", "9"}));
}

// The first load fails, so its error has no payment information to carry. After the second load, a
// refused proof brings an error with the amount 120, but canConfirm stays false because no payment
// page was opened.
TEST_F(PaymentHolderTest, FailuresCarryTheLastInformationAndNoConfirmBeforeThePage) {
  info_->answer(failed<PaymentInfoModel>(QStringLiteral("فشل العملية")));
  info_->answer(Success<PaymentInfoModel>{infoOf(120)});
  proof_->answer(failed<bool>(QStringLiteral("الملف المرفق غير موجود: r.png")));
  proof_->answer(Success<bool>{true});

  runSync(cubit_.load(4));
  const auto& unloaded = as<PaymentError>(cubit_.state());
  EXPECT_EQ(unloaded.message, QStringLiteral("فشل العملية"));
  EXPECT_FALSE(unloaded.info.has_value());

  runSync(cubit_.load(4));
  ManualProofPayload proof;
  proof.method = QStringLiteral("instapay");
  runSync(cubit_.submitManual(4, proof));
  const auto& refused = as<PaymentError>(cubit_.state());
  EXPECT_EQ(refused.info->amount, 120);
  EXPECT_FALSE(refused.canConfirm);
  runSync(cubit_.submitManual(4, proof));
  EXPECT_TRUE(std::holds_alternative<PaymentManualSuccess>(cubit_.state()));
  EXPECT_EQ(proof_->arguments, (QStringList{"4 instapay", "4 instapay"}));
}

struct PageRow {
  const char* url;
  bool opens;
};
void PrintTo(const PageRow& row, std::ostream* os) { *os << '"' << row.url << '"'; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class PaymentPageTest : public PaymentHolderTest, public ::testing::WithParamInterface<PageRow> {};

// The start call succeeds in every row, so it is the address alone that decides. A rejected
// address ends in an error that keeps the loaded information and offers no confirmation, since no
// page was shown.
TEST_P(PaymentPageTest, OnlyAPaymentHostsPageIsOpened) {
  info_->answer(Success<PaymentInfoModel>{infoOf(99)});
  start_->answer(Success<PaymobInitiateResult>{PaymobInitiateResult{QString::fromUtf8(GetParam().url)}});
  runSync(cubit_.load(2));
  runSync(cubit_.startPaymob(2));
  if (GetParam().opens) {
    EXPECT_EQ(as<PaymentPaymobReady>(cubit_.state()).iframeUrl, QString::fromUtf8(GetParam().url));
  } else {
    const auto& error = as<PaymentError>(cubit_.state());
    EXPECT_EQ(error.message, QStringLiteral("تعذّر فتح صفحة الدفع"));
    EXPECT_EQ(error.info->amount, 99);
    EXPECT_FALSE(error.canConfirm);
  }
}

// The check compares the scheme, the whole host and the port, not the beginning of the text.
// Writing out the default port 443 is accepted while 8443 is not; plain http, a user name before
// the host and a longer host that merely starts with the right name are refused.
INSTANTIATE_TEST_SUITE_P(Addresses, PaymentPageTest,
                         ::testing::Values(PageRow{"https://accept.paymob.com/api/acceptance/iframes/7?payment_token=t", true},
                                           PageRow{"https://accept.paymob.com:443/x", true},
                                           PageRow{"https://platform.corvel.example/pay/7", true},
                                           PageRow{"https://accept.paymob.com.evil.example/x", false},
                                           PageRow{"https://evil.example/pay", false},
                                           PageRow{"http://accept.paymob.com/x", false},
                                           PageRow{"https://user@accept.paymob.com/x", false},
                                           PageRow{"https://accept.paymob.com:8443/x", false},
                                           PageRow{"javascript:alert(1)", false}, PageRow{"", false}));

// The configured list replaces the built-in one rather than adding to it: after the change the
// former host is refused.
TEST(PaymentPages, TheHostsComeFromTheSetting) {
  auto settings = ApiSettings::builtIn();
  EXPECT_EQ(settings.paymentHosts, QStringList{"accept.paymob.com"});
  settings.paymentHosts = {QStringLiteral("pay.bank.example")};
  AppConfig::setSettingsForTesting(settings);
  // These checks are EXPECT and not ASSERT, so a failure still reaches the last line, which
  // removes the override.
  EXPECT_TRUE(AppConfig::isPaymentPageUrl(QStringLiteral("https://pay.bank.example/p")));
  EXPECT_FALSE(AppConfig::isPaymentPageUrl(QStringLiteral("https://accept.paymob.com/p")));
  // The override lives in AppConfig and not in this test, so leaving it set would make later tests
  // in the same process accept pay.bank.example.
  AppConfig::setSettingsForTesting(std::nullopt);
}

// --- The public-prosecution request with its one-time code.

TEST(ProsecutionHolder, TheTokenOfTheFirstStepServesTheCodeStepUntilItSucceeds) {
  auto initiate = script<OtpInitiateResult>();
  initiate->answer(Success<OtpInitiateResult>{OtpInitiateResult{QStringLiteral("tk-1"), 300}});
  // This refusal is for the second initiate, made after a token was already received. It must not
  // wipe the token that the following verify needs.
  initiate->answer(failed<OtpInitiateResult>(QStringLiteral("الخدمة متوقفة")));
  auto verify = script<CreateRequestResult>();
  verify->answer(failed<CreateRequestResult>(QStringLiteral("الرمز غير صحيح")));
  verify->answer(Success<CreateRequestResult>{CreateRequestResult{77, QStringLiteral("PR-77")}});
  auto resend = script<bool>();
  resend->answer(failed<bool>(QStringLiteral("لاحقاً")));
  ProsecutionCubit cubit(std::make_shared<FakeInitiate>(initiate), std::make_shared<FakeVerify>(verify),
                         std::make_shared<FakeResend>(resend));
  Recorder recorder(cubit);

  // Before any first step: nothing is sent.
  runSync(cubit.verify(QStringLiteral("1234")));
  runSync(cubit.resend());
  // The failure comes from verify. Calling resend without a token publishes nothing, so verify's
  // message is still the current state.
  EXPECT_EQ(as<ProsecutionFailure>(cubit.state()).message, QStringLiteral("انتهت الجلسة، أعد تقديم الطلب"));
  EXPECT_TRUE(verify->modes.isEmpty());
  EXPECT_TRUE(resend->modes.isEmpty());

  ProsecutionInitiatePayload payload;
  payload.subtypeKey = QStringLiteral("case_copy");
  runSync(cubit.initiate(payload));
  EXPECT_TRUE(std::holds_alternative<ProsecutionOtpSent>(cubit.state()));
  runSync(cubit.verify(QStringLiteral("1111")));
  EXPECT_EQ(as<ProsecutionFailure>(cubit.state()).message, QStringLiteral("الرمز غير صحيح"));
  runSync(cubit.resend());
  // Taken right after the failing resend. The count is compared with 5 at the end, which proves
  // that a refused resend adds no state of its own.
  const std::size_t before = recorder.states.size();
  EXPECT_EQ(resend->arguments, QStringList{"tk-1"});
  runSync(cubit.initiate(payload));  // a refused second first step keeps the token
  EXPECT_EQ(cubit.token(), QStringLiteral("tk-1"));
  runSync(cubit.verify(QStringLiteral("2222")));
  EXPECT_EQ(as<ProsecutionSuccess>(cubit.state()).result.referenceNumber, QStringLiteral("PR-77"));
  // Both code attempts carry tk-1: neither the wrong code nor the refused second initiate changed
  // the token.
  EXPECT_EQ(verify->arguments, (QStringList{"tk-1 1111", "tk-1 2222"}));

  std::vector<std::size_t> kinds;
  for (const auto& state : recorder.states) kinds.push_back(state.index());
  // Failure; Sending, OtpSent; Verifying, Failure; (silent resend); Sending, Failure; Verifying, Success.
  const std::vector<std::size_t> expected{5, 1, 2, 3, 5, 1, 5, 3, 4};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(before, 5u);
}

// --- Court pickers.

CourtModel court(qint64 id, const char* name) {
  CourtModel model;
  model.id = id;
  model.name = QString::fromUtf8(name);
  return model;
}

CourtDepartmentModel circuit(qint64 id, const char* name) {
  CourtDepartmentModel model;
  model.id = id;
  model.name = QString::fromUtf8(name);
  return model;
}

// Both lists are scripted separately, so a test can check that circuits were not requested when no
// court was chosen.
class CourtsPickerTest : public ::testing::Test {
 protected:
  std::shared_ptr<Script<QList<CourtModel>>> courts_ = script<QList<CourtModel>>();
  std::shared_ptr<Script<QList<CourtDepartmentModel>>> circuits_ = script<QList<CourtDepartmentModel>>();
  CourtsPickerCubit cubit_{std::make_shared<FakeCourts>(courts_), std::make_shared<FakeDepartments>(circuits_)};
};

// The court hint normalizes to the same text as court 2, so its circuits are fetched and searched.
// The digit in circuit 21 is Arabic-Indic and is dropped by normalizing, so this circuit fits
// through the word for rents, which circuit 20 does not have.
TEST_F(CourtsPickerTest, AutoMatchLoadsTheCourtsAndPicksTheCourtAndItsCircuit) {
  courts_->answer(Success<QList<CourtModel>>{{court(1, "محكمة شمال القاهرة الابتدائية"), court(2, "محكمة جنوب القاهرة")}});
  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(20, "الدائرة 5 مدني"), circuit(21, "دائرة ٧ إيجارات")}});
  runSync(cubit_.autoMatch(QStringLiteral("دائرة 7 إيجارات"), QStringLiteral("جنوب القاهره")));
  EXPECT_EQ(courts_->modes.size(), 1);
  EXPECT_EQ(circuits_->arguments, QStringList{"2"});
  ASSERT_TRUE(cubit_.state().selectedCourt && cubit_.state().selectedDepartment);
  EXPECT_EQ(cubit_.state().selectedCourt->id, 2);
  EXPECT_EQ(cubit_.state().selectedDepartment->id, 21);
  EXPECT_FALSE(cubit_.state().loadingDepartments);

  // Hints with nothing but court words change nothing.
  runSync(cubit_.autoMatch(QStringLiteral("دائرة"), QStringLiteral(" محكمة ")));
  EXPECT_EQ(cubit_.state().selectedDepartment->id, 21);
  // Still one call: the courts are loaded when the match first needs them, and later matches work
  // on the list already held.
  EXPECT_EQ(courts_->modes.size(), 1);
}

// Without a court list there is nothing to match against, so the match ends with the load error in
// the state and does not go on to ask for circuits.
TEST_F(CourtsPickerTest, AutoMatchWhoseCourtsFailToLoadSelectsNothing) {
  courts_->answer(failed<QList<CourtModel>>(QStringLiteral("فشل الجلب")));
  runSync(cubit_.autoMatch(std::nullopt, QStringLiteral("جنوب القاهرة")));
  EXPECT_EQ(cubit_.state().error, QStringLiteral("فشل الجلب"));
  EXPECT_FALSE(cubit_.state().selectedCourt.has_value());
  EXPECT_TRUE(circuits_->modes.isEmpty());
}

// Court 1's circuits are held back until court 2 is selected and loaded. Publishing them on
// arrival would show circuit 10 under court 2, where it does not belong.
TEST_F(CourtsPickerTest, ALateCircuitsAnswerOfAnEarlierCourtIsDropped) {
  auto slow = std::make_shared<Gate>();
  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(10, "أولى")}}, slow);
  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(20, "ثانية")}});
  auto first = launch(cubit_.selectCourt(court(1, "أ")));
  runSync(cubit_.selectCourt(court(2, "ب")));
  slow->open();
  waitUntil([&] { return first->done; });
  EXPECT_EQ(cubit_.state().selectedCourt->id, 2);
  ASSERT_EQ(cubit_.state().departments.size(), 1);
  EXPECT_EQ(cubit_.state().departments[0].id, 20);
  // The loading flag belongs to the latest selection, so the dropped answer must not leave it set.
  EXPECT_FALSE(cubit_.state().loadingDepartments);
}

// The match picks court 1 and waits for its circuits when the user selects court 2. From then on
// the user's choice holds, and the match must select neither a court nor a circuit.
TEST_F(CourtsPickerTest, AutoMatchStopsWhenItsCourtIsReplacedMeanwhile) {
  courts_->answer(Success<QList<CourtModel>>{{court(1, "شمال القاهرة"), court(2, "جنوب القاهرة")}});
  // The courts are loaded up front because courts[1] is read below while the match is still
  // waiting.
  runSync(cubit_.loadCourts());
  auto slow = std::make_shared<Gate>();
  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(10, "الدائرة الأولى")}}, slow);
  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(20, "الدائرة الثانية")}});

  auto matching = launch(cubit_.autoMatch(QStringLiteral("الدائرة الأولى"), QStringLiteral("شمال القاهرة")));
  runSync(cubit_.selectCourt(cubit_.state().courts[1]));
  slow->open();
  waitUntil([&] { return matching->done; });
  EXPECT_EQ(cubit_.state().selectedCourt->id, 2);
  // For this hint bestMatch would accept even circuit 20, because one of the two words is shared.
  // An empty selection therefore shows that the match stopped, not that it searched the new list
  // in vain.
  EXPECT_FALSE(cubit_.state().selectedDepartment.has_value());
  EXPECT_EQ(cubit_.state().departments.at(0).id, 20);
}

TEST_F(CourtsPickerTest, ChoosingAnotherCourtClearsTheListChoiceAndTheErrorGoesWithTheNextUpdate) {
  circuits_->answer(failed<QList<CourtDepartmentModel>>(QStringLiteral("فشل الجلب")));
  runSync(cubit_.selectCourt(court(3, "ج")));
  EXPECT_EQ(cubit_.state().error, QStringLiteral("فشل الجلب"));
  EXPECT_TRUE(cubit_.state().departments.isEmpty());
  // The free-text choice and a listed court exclude each other: this call drops the court, and
  // selecting a listed court later sets isOther back to false.
  cubit_.selectOther();
  EXPECT_TRUE(cubit_.state().isOther);
  EXPECT_FALSE(cubit_.state().selectedCourt.has_value());
  EXPECT_FALSE(cubit_.state().error.has_value());

  circuits_->answer(Success<QList<CourtDepartmentModel>>{{circuit(30, "د")}});
  runSync(cubit_.selectCourt(court(3, "ج")));
  cubit_.selectDepartment(cubit_.state().departments[0]);
  EXPECT_FALSE(cubit_.state().isOther);
  // The script repeats its last answer, so court 4 gets the same circuit 30 again. The selection
  // must be gone all the same, since it was made for another court.
  runSync(cubit_.selectCourt(court(4, "هـ")));
  EXPECT_FALSE(cubit_.state().selectedDepartment.has_value());
}

LawsuitPrimaryCourtModel primary(qint64 id) {
  LawsuitPrimaryCourtModel model;
  model.id = id;
  return model;
}

LawsuitPartialCourtModel partialCourt(qint64 id) {
  LawsuitPartialCourtModel model;
  model.id = id;
  return model;
}

// Partial courts depend on both the level and the primary court, so changing the level invalidates
// the list and the choices made below it. The primary court stays selected and its list is fetched
// again.
TEST(LawsuitCourtsPicker, ALevelChangeReloadsThePartialCourtsOfTheSelectedPrimaryCourt) {
  // No answer is queued here, so a request for the primary courts would throw; this test selects a
  // primary court without loading that list.
  auto primaries = script<QList<LawsuitPrimaryCourtModel>>();
  auto partials = script<QList<LawsuitPartialCourtModel>>();
  partials->answer(Success<QList<LawsuitPartialCourtModel>>{{partialCourt(51), partialCourt(52)}});
  LawsuitCourtsPickerCubit cubit(std::make_shared<FakePrimary>(primaries), std::make_shared<FakePartial>(partials));

  runSync(cubit.setCourtLevel(QStringLiteral("full")));  // no primary court yet: nothing to load
  EXPECT_TRUE(partials->modes.isEmpty());
  EXPECT_FALSE(cubit.state().loadingPartial);

  runSync(cubit.selectPrimary(primary(5)));
  cubit.selectPartial(cubit.state().partialCourts[1]);
  cubit.selectScheduleType(QStringLiteral("weekly"));
  cubit.selectCaseType(QStringLiteral("rent"));
  // Created only now, so the recorder holds just the two states of the level change: the cleared
  // one and the one with the new list.
  Recorder recorder(cubit);
  runSync(cubit.setCourtLevel(QStringLiteral("partial")));

  ASSERT_EQ(recorder.states.size(), 2u);
  // Clearing and the start of loading are published together, so there is no moment at which the
  // new level is shown with the old partial courts.
  const LawsuitCourtsPickerState& cleared = recorder.states[0];
  EXPECT_EQ(cleared.courtLevel, QStringLiteral("partial"));
  EXPECT_FALSE(cleared.selectedPartial || cleared.scheduleType || cleared.caseType);
  EXPECT_TRUE(cleared.partialCourts.isEmpty());
  EXPECT_TRUE(cleared.loadingPartial);
  EXPECT_EQ(cubit.state().selectedPrimary->id, 5);
  EXPECT_EQ(cubit.state().partialCourts.size(), 2);
  EXPECT_FALSE(cubit.state().loadingPartial);
  EXPECT_EQ(partials->arguments, (QStringList{"5", "5"}));
}

// The same rule as for circuits: the answer for primary court 1 arrives after court 2 was chosen
// and must not replace court 2's list.
TEST(LawsuitCourtsPicker, ALatePartialListOfAnEarlierPrimaryCourtIsDropped) {
  auto primaries = script<QList<LawsuitPrimaryCourtModel>>();
  primaries->answer(failed<QList<LawsuitPrimaryCourtModel>>(QStringLiteral("فشل الجلب")));
  auto partials = script<QList<LawsuitPartialCourtModel>>();
  auto slow = std::make_shared<Gate>();
  partials->answer(Success<QList<LawsuitPartialCourtModel>>{{partialCourt(11)}}, slow);
  partials->answer(Success<QList<LawsuitPartialCourtModel>>{{partialCourt(22)}});
  LawsuitCourtsPickerCubit cubit(std::make_shared<FakePrimary>(primaries), std::make_shared<FakePartial>(partials));

  runSync(cubit.loadPrimary());
  EXPECT_EQ(cubit.state().error, QStringLiteral("فشل الجلب"));
  auto first = launch(cubit.selectPrimary(primary(1)));
  // Checked while the first selection is still waiting at its gate, so the old error disappears
  // when the selection starts and not when its list arrives.
  EXPECT_FALSE(cubit.state().error.has_value());
  runSync(cubit.selectPrimary(primary(2)));
  slow->open();
  waitUntil([&] { return first->done; });
  EXPECT_EQ(cubit.state().selectedPrimary->id, 2);
  EXPECT_EQ(cubit.state().partialCourts.at(0).id, 22);
}

// --- Court-name matching.

struct NormalRow {
  const char* text;
  // An empty string means that nothing but dropped words was left; the matcher skips such names
  // and hints.
  const char* normalized;
};
void PrintTo(const NormalRow& row, std::ostream* os) { *os << row.text; }

class CourtNameNormalTest : public ::testing::TestWithParam<NormalRow> {};

TEST_P(CourtNameNormalTest, Normalizes) {
  EXPECT_EQ(court_matching::normalize(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().normalized));
}

// Marks go, the alef forms become plain alef, and the final letters are unified. The words for
// court and circuit and the listed court types are dropped only as whole words, so the same word
// with its article stays. Western digits are kept, but Arabic-Indic digits, Latin letters and
// punctuation are removed. Odd spaces such as U+00A0 separate words like a normal one.
INSTANTIATE_TEST_SUITE_P(
    Texts, CourtNameNormalTest,
    ::testing::Values(NormalRow{"محكمة", ""}, NormalRow{" دائرة ", ""},
                      NormalRow{"  مَحْكَمَةُ  شمال القاهرة الكلية ", "شمال القاهره الكليه"},
                      NormalRow{"الدائرة (٥) مدني - Cairo", "الدائره مدني"},
                      NormalRow{"إستئناف أسيوط وآثارها", "استئناف اسيوط واثارها"},
                      NormalRow{"مستشفى الـرمد", "مستشفي الـرمد"},
                      NormalRow{"ال قاهرة كلي جزئي جزئية مأمورية", "قاهره"},
                      NormalRow{"دائرة\u00a07\u2003مدني", "7 مدني"}));

struct MatchRow {
  const char* name;
  std::vector<const char*> names;
  std::vector<const char*> hints;
  // An index into names, or -1 when no name fits well enough.
  qsizetype best;
};
void PrintTo(const MatchRow& row, std::ostream* os) { *os << row.name; }

class CourtNameMatchTest : public ::testing::TestWithParam<MatchRow> {};

TEST_P(CourtNameMatchTest, PicksTheBestName) {
  QStringList names;
  for (const char* name : GetParam().names) names.append(QString::fromUtf8(name));
  QStringList hints;
  for (const char* hint : GetParam().hints) hints.append(QString::fromUtf8(hint));
  EXPECT_EQ(court_matching::bestMatch(names, hints), GetParam().best);
  // Each row is matched again with its hints reversed: the best score over all hints must win, not
  // the first hint that fits. The order of names does count, because it settles ties.
  std::reverse(hints.begin(), hints.end());
  EXPECT_EQ(court_matching::bestMatch(names, hints), GetParam().best) << "hint order";
}

// Equal text beats containment, and sharing one of two words is just enough. Numbers ٣ and ٤
// vanish in normalizing, so both circuits become the same text and index 0 wins although the hint
// names the second. Reordered words still match, as "ايجارات 7" does. An empty normalized name is
// skipped, since it would be contained in any hint.
INSTANTIATE_TEST_SUITE_P(
    Rows, CourtNameMatchTest,
    ::testing::Values(
        MatchRow{"sameAfterNormalizing", {"شمال القاهرة", "جنوب القاهرة"}, {"محكمة جنوبِ  القاهره"}, 1},
        MatchRow{"containedInsideAWord", {"طنطا", "الجيزة"}, {"جيزه"}, 1},
        MatchRow{"oneWordOfTwoIsHalf", {"بنها الجديدة الكبرى"}, {"بنها القديمة"}, 0},
        MatchRow{"belowHalf", {"طنطا الجديدة الكبرى"}, {"بنها القديمة الصغرى"}, -1},
        MatchRow{"exactBeatsContained", {"القاهرة الجديدة", "القاهرة"}, {"القاهرة"}, 1},
        MatchRow{"arabicIndicNumbersNormalizeAlikeFirstWins", {"الدائرة ٣", "الدائرة ٤"}, {"الدائرة ٤"}, 0},
        MatchRow{"bestOfTwoHints", {"الدائرة 5 مدني", "الدائرة 7 ايجارات"}, {"شمال", "ايجارات 7"}, 1},
        MatchRow{"emptyNamesAndHintsAreSkipped", {"محكمة", "أسوان"}, {"دائرة", "اسوان"}, 1},
        MatchRow{"noHints", {"أسوان"}, {}, -1}));

}  // namespace delegation_holders_test
}  // namespace corvel

#include "delegation_holders_test.moc"
