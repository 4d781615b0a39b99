/*
 * Picks the sentence for a failure by its class first and, for a server failure, by its status and
 * errors object. The server's own words get through only under narrow conditions; otherwise a
 * fixed text for the status is used. Separately, the refusal checks recognise status 403 both in a
 * mapped failure and in a raw exception, so callers on either side of the mapping can ask the same
 * question.
 */
#include "corvel/core/network/failure_messages.h"

#include <QRegularExpression>
#include <QStringList>

#include "corvel/core/network/api_exception.h"

namespace corvel {

namespace {

const QString kNetworkText = QStringLiteral("تعذّر الاتصال الآمن بالخادم؛ تحقق من الإنترنت ثم أعد المحاولة");
const QString kAuthText = QStringLiteral("بيانات الدخول غير صحيحة أو انتهت الجلسة");
const QString kCheckInputText = QStringLiteral("راجع البيانات المدخلة والحقول المطلوبة");
const QString kForbiddenText = QStringLiteral("هذه العملية غير متاحة لهذا الحساب");
const QString kNotFoundText = QStringLiteral("البيانات المطلوبة غير موجودة");
const QString kConflictText = QStringLiteral("حدث تعارض؛ حدّث البيانات ثم أعد المحاولة");
const QString kTooManyText = QStringLiteral("طلبات كثيرة؛ انتظر قليلًا ثم أعد المحاولة");
const QString kUpdatingText = QStringLiteral("الخادم بيتحدّث دلوقتي — حاول تاني بعد دقيقة.");
const QString kUnavailableText = QStringLiteral("الخادم غير متاح مؤقتًا؛ أعد المحاولة لاحقًا");
const QString kRedirectText = QStringLiteral("تم رفض إعادة توجيه الطلب لحماية جلسة الحساب");
const QString kRequestFailedText = QStringLiteral("تعذّر تنفيذ الطلب");
const QString kUnexpectedText = QStringLiteral("حدث خطأ غير متوقع؛ أعد المحاولة");

constexpr int kMaxValidationTexts = 3;

// The first texts of the errors object, in the server's key order; a list stands for its
// first item.
QStringList validationMessages(const Json& errors) {
  QStringList texts;
  if (!errors.is_object()) return texts;
  for (const auto& [key, entry] : errors.items()) {
    // Only the first item of a list counts: ["", "x"] adds nothing for its key. An empty list
    // stays a list and is dropped by the string test below.
    const Json& value = (entry.is_array() && !entry.empty()) ? entry.front() : entry;
    if (!value.is_string()) continue;
    const QString text = json::toQString(value.get<std::string>()).trimmed();
    if (text.isEmpty()) continue;
    texts << text;
    // Counts kept texts, so blank or non-string entries do not use up the limit.
    if (texts.size() == kMaxValidationTexts) break;
  }
  return texts;
}

bool hasArabicLetter(const QString& text) {
  static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
  return arabic.match(text).hasMatch();
}

// Exact codes are tested before the ranges, so 503 gets its own sentence while 500 or 502 falls to
// the general one for 500 and above. A code outside every case, such as 418, ends at the last
// line.
QString statusText(int status) {
  if (status == 400 || status == 422) return kCheckInputText;
  if (status == 401) return kAuthText;
  if (status == 403) return kForbiddenText;
  if (status == 404) return kNotFoundText;
  if (status == 409) return kConflictText;
  if (status == 429) return kTooManyText;
  if (status == 503) return kUpdatingText;
  if (status >= 500) return kUnavailableText;
  if (status >= 300 && status <= 399) return kRedirectText;
  return kRequestFailedText;
}

QString serverMessage(const ServerFailure& failure) {
  const auto status = failure.statusCode();
  if (!status) return failure.message();
  const auto& errors = failure.errors();
  if (*status == 422 && errors) {
    const QStringList texts = validationMessages(*errors);
    if (!texts.isEmpty()) return texts.join(QLatin1Char('\n'));
  }
  // The code's value is not examined: its presence as a string is what lets a non-blank server
  // message replace the status text.
  if ((*status == 403 || *status == 429) && errors) {
    const Json* code = json::find(*errors, "code");
    if (code && code->is_string() && !failure.message().trimmed().isEmpty()) return failure.message();
  }
  // Reached with errors present only if they gave no text. A non-empty object then falls through
  // to the status text, even when the message is Arabic.
  if (*status == 422 && (!errors || errors->empty()) && hasArabicLetter(failure.message())) {
    return failure.message().trimmed();
  }
  return statusText(*status);
}

}  // namespace

// A null failure gives a null cast and so false; an absent status never equals 403.
bool refusedToAccount(const FailureRef& failure) {
  const auto* server = dynamic_cast<const ServerFailure*>(failure.get());
  return server && server->statusCode() == 403;
}

bool refusedToAccount(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& failure) {
    return failure.statusCode() == 403;
  } catch (...) {
    return false;
  }
}

const QString& serverUpdatingMessage() { return kUpdatingText; }
const QString& redirectRefusedMessage() { return kRedirectText; }

std::optional<QString> userMessageFor(const Failure& failure) {
  if (failure.is<NetworkFailure>()) return kNetworkText;
  if (failure.is<AuthFailure>()) return kAuthText;
  if (const auto* server = failure.as<ServerFailure>()) return serverMessage(*server);
  // The failure's own message, a raw error text, is left out of what the user reads.
  if (failure.is<UnknownFailure>()) return kUnexpectedText;
  return std::nullopt;
}

std::optional<QString> userMessageFor(const FailureRef& failure) {
  if (!failure) return std::nullopt;
  return userMessageFor(*failure);
}

}  // namespace corvel
