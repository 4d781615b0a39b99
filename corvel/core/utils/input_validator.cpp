/*
 * Each check runs its tests in order, and the first one that fails gives the message. Separators
 * are dropped before anything but emptiness is tested, so grouped digits count the same as
 * ungrouped ones.
 */
#include "corvel/core/utils/input_validator.h"

namespace corvel {
namespace {

// Blanks and dashes are how people group digits; they carry no meaning.
QString withoutSeparators(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar ch : text) {
    if (ch.isSpace() || ch == QLatin1Char('-')) continue;
    out.append(ch);
  }
  return out;
}

bool isAsciiDigits(const QString& text) {
  // Reached by input made of separators alone, such as "- -", which is not empty before they are
  // dropped.
  if (text.isEmpty()) return false;
  for (QChar ch : text) {
    // A plain range test, because QChar::isDigit() would also accept the digits of other scripts.
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  }
  return true;
}

bool hasPermittedPhonePrefix(const QString& digits) {
  if (digits.startsWith(QLatin1String("02"))) return true;
  // The size test guards the read of the third digit below.
  if (!digits.startsWith(QLatin1String("01")) || digits.size() < 3) return false;
  const QChar third = digits.at(2);
  return third == QLatin1Char('0') || third == QLatin1Char('1') || third == QLatin1Char('2') ||
         third == QLatin1Char('5');
}

}  // namespace

std::optional<QString> InputValidator::validateNationalId(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("الرجاء إدخال رقم الهوية");
  const QString digits = withoutSeparators(text);
  if (!isAsciiDigits(digits)) return QStringLiteral("رقم الهوية يجب أن يحتوي على أرقام فقط");
  if (digits.size() != 14) return QStringLiteral("رقم الهوية يجب أن يكون 14 رقمًا");
  if (digits.front() != QLatin1Char('2') && digits.front() != QLatin1Char('3')) {
    return QStringLiteral("رقم الهوية يجب أن يبدأ بـ 2 أو 3");
  }
  return std::nullopt;
}

std::optional<QString> InputValidator::validatePhoneNumber(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return QStringLiteral("الرجاء إدخال رقم الهاتف");
  const QString digits = withoutSeparators(*text);
  if (!isAsciiDigits(digits)) {
    return QStringLiteral("لإدخال بريد إلكتروني، استخدم @. لرقم الهاتف، استخدم أرقامًا فقط");
  }
  // One or two digits cannot be judged by prefix yet: "01" passes, while "013" is refused.
  if (digits.size() >= 3) {
    if (!hasPermittedPhonePrefix(digits)) {
      return QStringLiteral("يجب أن يبدأ رقم الهاتف بـ 010 أو 011 أو 012 أو 015 أو 02");
    }
    if (digits.size() > 11) return QStringLiteral("رقم الهاتف يجب أن يكون 11 رقمًا");
  }
  return std::nullopt;
}

}  // namespace corvel
