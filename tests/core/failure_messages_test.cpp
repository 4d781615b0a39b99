/*
 * Follows an error from the exception that raised it to the sentence shown to the user.
 * mapExceptionToFailure sorts exceptions into failure classes, guardApi runs a task and returns
 * either its value or such a failure in an ApiResult, and userMessageFor chooses the sentence. The
 * sentence rules are checked with tables of MessageCase rows that share one test body. The guard
 * is checked with small coroutines that wait on a timer before they finish, so runSync has to
 * drive them to their end.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <stdexcept>

#include "corvel/core/network/api_exception.h"
#include "corvel/core/network/api_guard.h"
#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/network/failures.h"
#include "tests/support/async_test.h"

using namespace corvel;

namespace {

const QString kCheckInput = QStringLiteral("راجع البيانات المدخلة والحقول المطلوبة");
const QString kTooMany = QStringLiteral("طلبات كثيرة؛ انتظر قليلًا ثم أعد المحاولة");
const QString kUnexpected = QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة");

// A missing status is a case of its own, distinct from any number. Leaving out errorsJson gives no
// errors at all, which is not the same as "{}", an errors object without fields.
FailureRef server(const char* message, std::optional<int> status, const char* errorsJson = nullptr) {
  std::optional<Json> errors;
  // Parsing has to keep the keys in the order of the text, since the validation rows expect "z"
  // before "a".
  if (errorsJson) errors = Json::parse(errorsJson);
  return makeFailure<ServerFailure>(QString::fromUtf8(message), status, errors);
}

// A failure class that userMessageFor has no rule for, used to show that it then gives nothing
// rather than a general sentence.
class OtherFailure final : public Failure {
 public:
  OtherFailure() : Failure(QStringLiteral("other")) {}
};

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores. An empty expected value means that no sentence is given.
struct MessageCase {
  const char* name;
  FailureRef failure;
  std::optional<QString> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name when a row fails.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Two overloads, so that rows can pass either a shared QString constant or a UTF-8 literal.
MessageCase text(const char* name, FailureRef failure, const QString& expected) { return {name, std::move(failure), expected}; }
MessageCase text(const char* name, FailureRef failure, const char* expected) {
  return {name, std::move(failure), QString::fromUtf8(expected)};
}

}  // namespace

class UserMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(UserMessageTest, GivesTheSentenceOfTheFirstRuleThatApplies) {
  EXPECT_EQ(userMessageFor(GetParam().failure), GetParam().expected);
}

// Network, auth and unknown failures get a fixed sentence and their own message is not shown. A
// server failure without a status is the exception: its message comes out as it is, outer spaces
// included. A null failure is accepted and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    ByClass, UserMessageTest,
    ::testing::Values(
        text("network", makeFailure<NetworkFailure>(QStringLiteral("Connection refused")),
             "تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"),
        text("auth", makeFailure<AuthFailure>(QStringLiteral("Unauthenticated")), "بيانات الدخول غير صحيحة أو انتهت الجلسة"),
        text("unknown", makeFailure<UnknownFailure>(QStringLiteral("boom")), kUnexpected),
        text("constantServerKeepsMessageUntrimmed", server("  اختر الموكل أولًا ", std::nullopt), "  اختر الموكل أولًا "),
        MessageCase{"otherClassGivesNothing", std::make_shared<OtherFailure>(), std::nullopt},
        MessageCase{"nullGivesNothing", nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// For 422, each field offers its text or the first item of its list, trimmed. Blanks and non-texts
// are skipped, and the first three texts are joined by newlines. Field "g" offers nothing because
// its first item is blank and the second is not tried, which leaves only "h". If fields exist but
// none yields a text, the table sentence is used even when the message is Arabic. Without errors,
// or with "{}", a message with an Arabic character is shown trimmed. U+06FF still counts as
// Arabic, U+0700 does not.
INSTANTIATE_TEST_SUITE_P(
    Validation, UserMessageTest,
    ::testing::Values(
        text("listAndTrimmedTextInFieldOrder",
             server("The given data was invalid.", 422, R"({"name": ["الاسم مطلوب", "ثاني"], "phone": "  الهاتف غير صالح  "})"),
             "الاسم مطلوب\nالهاتف غير صالح"),
        text("keyOrderOfTheServerNotAlphabetical", server("x", 422, R"({"z": "أول", "a": "ثان"})"), "أول\nثان"),
        text("onlyFirstThree", server("x", 422, R"({"a": "١", "b": "٢", "c": "٣", "d": "٤", "e": "٥"})"), "١\n٢\n٣"),
        text("skipsNonTextsAndBlankFirstItems",
             server("x", 422,
                    R"({"a": 5, "b": [], "c": {"k": "v"}, "d": [["متداخل"]], "e": null, "f": "   ", "g": ["", "ثان"], "h": "نص"})"),
             "نص"),
        text("numbersAndEmptyListsFallBackToTableNotToMessage", server("البيانات غير صالحة", 422, R"({"a": 1, "b": []})"),
             kCheckInput),
        text("noErrorsArabicMessageTrimmed", server("  رقم القضية مستخدم  ", 422), "رقم القضية مستخدم"),
        text("emptyErrorsArabicMessageTrimmed", server(" رقم القضية مستخدم", 422, "{}"), "رقم القضية مستخدم"),
        text("noErrorsLatinMessage", server("The given data was invalid.", 422), kCheckInput),
        text("arabicRuleOnlyFor422", server("رسالة عربية", 400), kCheckInput),
        text("arabicBlockEdgeU06FF", server("x\u06FF", 422), "x\u06FF"),
        text("justOutsideArabicBlock", server("x\u0700", 422), kCheckInput)),
    [](const auto& info) { return std::string(info.param.name); });

// For 429 and 403, a text under "code" lets the server's message through untrimmed. A numeric
// code, missing errors or a blank message fall back to the status sentence. The rule does not
// reach 404, where a text code changes nothing.
INSTANTIATE_TEST_SUITE_P(
    CodeRule, UserMessageTest,
    ::testing::Values(text("429TextCodeShowsMessageAsSent", server(" انتظر ٥ دقائق ", 429, R"({"code": "rate_limited"})"),
                           " انتظر ٥ دقائق "),
                      text("429NumberCode", server("انتظر", 429, R"({"code": 7})"), kTooMany),
                      text("429NoErrors", server("انتظر", 429), kTooMany),
                      text("429BlankMessage", server("  ", 429, R"({"code": "rate_limited"})"), kTooMany),
                      text("403TextCode", server("الاشتراك منتهي", 403, R"({"code": "subscription"})"), "الاشتراك منتهي"),
                      text("403WithoutCode", server("Forbidden", 403, R"({"other": "x"})"), "هذه العملية غير متاحة لهذا الحساب"),
                      text("404IgnoresCode", server("Not found", 404, R"({"code": "missing"})"),
                           "البيانات المطلوبة غير موجودة")),
    [](const auto& info) { return std::string(info.param.name); });

// These rows carry no errors, so the status alone decides. 300 to 399 share one sentence, 503 has
// its own apart from 500 and 502, and statuses without an entry, such as 418, 499 or 200, get the
// general one. The Arabic message of the 499 row is not shown, since that rule holds for 422 only.
INSTANTIATE_TEST_SUITE_P(
    ByStatus, UserMessageTest,
    ::testing::Values(text("400", server("Bad", 400), kCheckInput),
                      text("401Server", server("x", 401), "بيانات الدخول غير صحيحة أو انتهت الجلسة"),
                      text("409", server("x", 409), "حدث تعارض؛ حدّث البيانات ثم أعد المحاولة"),
                      text("499Cancelled", server("تم إلغاء الطلب", 499), "تعذّر تنفيذ الطلب"),
                      text("418", server("x", 418), "تعذّر تنفيذ الطلب"),
                      text("200", server("x", 200), "تعذّر تنفيذ الطلب"),
                      text("500", server("x", 500), "الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا"),
                      text("502", server("x", 502), "الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا"),
                      text("503", server("x", 503), "الخادم بيتحدّث دلوقتي — حاول تاني بعد دقيقة."),
                      text("300", server("x", 300), "تم رفض إعادة توجيه الطلب لحماية جلسة الحساب"),
                      text("301", server("x", 301), "تم رفض إعادة توجيه الطلب لحماية جلسة الحساب"),
                      text("399", server("x", 399), "تم رفض إعادة توجيه الطلب لحماية جلسة الحساب")),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureMapper, SortsApiExceptionsByStatus) {
  // Takes the error by value under its own type, so the exception_ptr holds the exact class that
  // the mapper has to tell apart.
  auto mapped = [](auto error) { return mapExceptionToFailure(std::make_exception_ptr(error)); };

  FailureRef auth = mapped(ApiException(QStringLiteral("انتهت الجلسة"), 401));
  ASSERT_TRUE(auth->is<AuthFailure>());
  EXPECT_EQ(auth->message(), QStringLiteral("انتهت الجلسة"));

  // No status means that no response was received, so this becomes a NetworkFailure. The
  // exception's text stays in the failure, but the user sees the fixed sentence.
  FailureRef network = mapped(ApiException(QStringLiteral("انتهت مهلة الاتصال")));
  ASSERT_TRUE(network->is<NetworkFailure>());
  EXPECT_EQ(network->message(), QStringLiteral("انتهت مهلة الاتصال"));
  EXPECT_EQ(userMessageFor(network), QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة"));

  FailureRef invalid = mapped(ApiException(QStringLiteral("invalid"), 422, Json::parse(R"({"name": ["مطلوب"]})")));
  const auto* server = invalid->as<ServerFailure>();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->message(), QStringLiteral("invalid"));
  EXPECT_EQ(server->statusCode(), 422);
  EXPECT_EQ(server->errors(), Json::parse(R"({"name": ["مطلوب"]})"));

  // The errors here are a JSON array. The status is kept and the array is dropped, so code that
  // reads errors() can count on an object whenever there is a value.
  FailureRef cancelled = mapped(ApiException(QStringLiteral("تم إلغاء الطلب"), 499, Json::parse("[1]")));
  ASSERT_TRUE(cancelled->is<ServerFailure>());
  EXPECT_EQ(cancelled->as<ServerFailure>()->statusCode(), 499);
  EXPECT_FALSE(cancelled->as<ServerFailure>()->errors().has_value()) << "errors is an object or nothing";
}

TEST(FailureMapper, AnyOtherErrorIsUnknownWithItsTextForm) {
  FailureRef state = mapExceptionToFailure(std::make_exception_ptr(StateError(QStringLiteral("لا كتابة"))));
  ASSERT_TRUE(state->is<UnknownFailure>());
  EXPECT_EQ(state->message(), QStringLiteral("لا كتابة"));

  FailureRef runtime = mapExceptionToFailure(std::make_exception_ptr(std::out_of_range("index 3")));
  ASSERT_TRUE(runtime->is<UnknownFailure>());
  EXPECT_EQ(runtime->message(), QStringLiteral("index 3"));

  // A thrown value that is not a std::exception has no text of its own, so the name of its type
  // serves as the message.
  FailureRef odd = mapExceptionToFailure(std::make_exception_ptr(42));
  ASSERT_TRUE(odd->is<UnknownFailure>());
  EXPECT_EQ(odd->message(), QStringLiteral("int"));
}

TEST(ApiResult, WhenCallsTheMatchingSideAndReturnsItsValue) {
  ApiResult<QString> ok = Success{QStringLiteral("قضية")};
  ApiResult<QString> failed = ResultFailure{makeFailure<NetworkFailure>(QStringLiteral("x"))};

  // Both callbacks must produce the same type, since when() returns whichever one ran.
  auto describeResult = [](const ApiResult<QString>& result) {
    return result.when([](const QString& data) { return QStringLiteral("ok:") + data; },
                       [](const Failure& failure) { return QStringLiteral("failed:") + failure.message(); });
  };
  EXPECT_EQ(describeResult(ok), QStringLiteral("ok:قضية"));
  EXPECT_EQ(describeResult(failed), QStringLiteral("failed:x"));
  EXPECT_TRUE(ok.isSuccess());
  EXPECT_EQ(ok.failure(), nullptr);
  EXPECT_TRUE(failed.isFailure());
  // Reading data() from a failed result throws, so callers have to check the result first or go
  // through when().
  EXPECT_THROW(failed.data(), StateError);

  // A failure is shared, not copied: the holder sees the very object that was reported.
  FailureRef reported = makeFailure<UnknownFailure>(QStringLiteral("y"));
  ApiResult<void> nothing = ResultFailure{reported};
  // Here the failure callback takes the FailureRef itself instead of a const Failure&; when()
  // accepts both forms. Comparing the pointers tests identity, and the success side returns a null
  // one that could not match.
  EXPECT_EQ(nothing.when([] { return FailureRef(); }, [](const FailureRef& f) { return f; }), reported);

  // A success may hold an empty optional: "nothing found" is a value and not a failure.
  ApiResult<std::optional<int>> absent = Success{std::optional<int>()};
  EXPECT_TRUE(absent.isSuccess());
  EXPECT_FALSE(absent.data().has_value());
}

namespace {

// Awaiting the timer suspends the coroutine until its timeout, so an event loop must be running.
// The timer lives in the coroutine frame and so lasts through the wait.
QCoro::Task<void> pause(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms);
  co_await timer;
}

QCoro::Task<int> laterValue(int value) {
  co_await pause(5);
  co_return value;
}

// The name is longer than the usual inline buffer of std::string, so its characters are on the
// heap. A result that was moved or released wrongly on its way out would then show.
QCoro::Task<Json> laterObject() {
  co_await pause(5);
  co_return Json::parse(R"({"data": [{"id": 1, "name": "a long enough name to live on the heap"}]})");
}

// Throws after a real suspension, so the exception has to travel through the task to whoever
// awaits it.
QCoro::Task<int> laterStateError() {
  co_await pause(5);
  throw StateError(QStringLiteral("Bad state: closed"));
}

QCoro::Task<void> laterApiError() {
  co_await pause(5);
  throw ApiException(QStringLiteral("conflict"), 409);
}

}  // namespace

TEST(GuardApi, WrapsTheValueInSuccess) {
  int captured = 20;
  // The lambda is itself a coroutine, and its capture lives in the lambda object, not in the
  // coroutine frame. The callable therefore has to outlive the last use of captured. The value is
  // 20 + 1 = 21.
  auto result = corvel::testing::runSync(guardApi([captured]() -> QCoro::Task<int> { co_return co_await laterValue(captured + 1); }));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data(), 21);

  // A task without a value gives ApiResult<void>, whose success is checked through when().
  auto nothing = corvel::testing::runSync(guardApi([] { return pause(5); }));
  static_assert(std::is_same_v<decltype(nothing), ApiResult<void>>);
  EXPECT_TRUE(nothing.when([] { return true; }, [](const Failure&) { return false; }));
}

TEST(GuardApi, AValueThatOwnsMemoryArrivesIntact) {
  const auto result = corvel::testing::runSync(guardApi([] { return laterObject(); }));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.data().at("data").at(0).at("name"), "a long enough name to live on the heap");
}

TEST(GuardApi, PlainErrorBecomesUnknownFailure) {
  auto result = corvel::testing::runSync(guardApi([] { return laterStateError(); }));
  ASSERT_TRUE(result.isFailure());
  ASSERT_TRUE(result.failure()->is<UnknownFailure>());
  EXPECT_EQ(result.failure()->message(), QStringLiteral("Bad state: closed"));
  // The technical text stays in the failure for diagnosis, while the user gets the general
  // sentence.
  EXPECT_EQ(userMessageFor(result.failure()), kUnexpected);
}

TEST(GuardApi, ApiErrorsAndErrorsRaisedBeforeTheTaskExistAreCaught) {
  auto conflict = corvel::testing::runSync(guardApi([] { return laterApiError(); }));
  ASSERT_TRUE(conflict.isFailure());
  EXPECT_EQ(conflict.failure()->as<ServerFailure>()->statusCode(), 409);

  // Without co_await or co_return this lambda is an ordinary function, so it throws while being
  // called, before any task exists. guardApi must therefore make the call itself inside its try
  // block, not only the await.
  auto early = corvel::testing::runSync(guardApi([]() -> QCoro::Task<int> { throw ApiException(QStringLiteral("لا اتصال")); }));
  ASSERT_TRUE(early.isFailure());
  EXPECT_TRUE(early.failure()->is<NetworkFailure>());

  auto synchronous = corvel::testing::runSync(guardApi([]() -> QCoro::Task<int> {
    if (true) throw std::logic_error("before any task");
    return laterValue(1);
  }));
  ASSERT_TRUE(synchronous.isFailure());
  EXPECT_EQ(synchronous.failure()->message(), QStringLiteral("before any task"));
}
