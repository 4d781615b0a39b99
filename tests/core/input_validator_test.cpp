/*
 * Checks which single message, if any, the validator gives for a national ID and for a phone
 * number. A table row pairs an input with the expected message, and the tests compare through
 * expectMessage. Some rows have more than one problem, so the tables fix the order of the checks
 * as well as the wording.
 */
#include <gtest/gtest.h>

#include "corvel/core/utils/input_validator.h"

using corvel::InputValidator;

namespace {

struct ValidatorCase {
  const char* text;
  const char* message;  // nullptr when valid
};
void PrintTo(const ValidatorCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

void expectMessage(const std::optional<QString>& actual, const char* expected) {
  if (expected == nullptr) {
    // The streamed part runs only when the check fails, which is when actual holds a value, so an
    // empty optional is not dereferenced here.
    EXPECT_FALSE(actual.has_value()) << actual->toStdString();
  } else {
    // ASSERT leaves this helper before the dereference below; it does not end the calling test.
    ASSERT_TRUE(actual.has_value());
    EXPECT_EQ(*actual, QString::fromUtf8(expected));
  }
}

constexpr const char* kIdMissing = "الرجاء إدخال رقم الهوية";
constexpr const char* kIdDigits = "رقم الهوية يجب أن يحتوي على أرقام فقط";
constexpr const char* kIdLength = "رقم الهوية يجب أن يكون 14 رقمًا";
constexpr const char* kIdPrefix = "رقم الهوية يجب أن يبدأ بـ 2 أو 3";

class NationalIdValidation : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(NationalIdValidation, GivesTheFirstProblem) {
  expectMessage(InputValidator::validateNationalId(QString::fromUtf8(GetParam().text)), GetParam().message);
}

// Spaces and hyphens are not counted: "3-0001-01-1234567" has 17 characters but 14 digits and
// passes. Three spaces get the digits message, not the missing one.
INSTANTIATE_TEST_SUITE_P(
    Ids, NationalIdValidation,
    ::testing::Values(ValidatorCase{"29001011234567", nullptr}, ValidatorCase{"2900101 1234567", nullptr},
                      ValidatorCase{"3-0001-01-1234567", nullptr}, ValidatorCase{"", kIdMissing},
                      ValidatorCase{"   ", kIdDigits}, ValidatorCase{"2900101123456x", kIdDigits},
                      ValidatorCase{"٢٩٠٠١٠١١٢٣٤٥٦٧", kIdDigits},  // Arabic-Indic digits are refused
                      ValidatorCase{"2900101123456", kIdLength}, ValidatorCase{"290010112345678", kIdLength},
                      ValidatorCase{"19001011234567", kIdPrefix}, ValidatorCase{"49001011234567", kIdPrefix}));

constexpr const char* kPhoneMissing = "الرجاء إدخال رقم الهاتف";
constexpr const char* kPhoneDigits = "لإدخال بريد إلكتروني، استخدم @. لرقم الهاتف، استخدم أرقامًا فقط";
constexpr const char* kPhonePrefix = "يجب أن يبدأ رقم الهاتف بـ 010 أو 011 أو 012 أو 015 أو 02";
constexpr const char* kPhoneLength = "رقم الهاتف يجب أن يكون 11 رقمًا";

class PhoneValidation : public ::testing::TestWithParam<ValidatorCase> {};

TEST_P(PhoneValidation, GivesTheFirstProblem) {
  expectMessage(InputValidator::validatePhoneNumber(QString::fromUtf8(GetParam().text)), GetParam().message);
}

// "013" is far too short yet gets the prefix message, so the prefix is judged before the length.
// "010123456789" has a good prefix and twelve digits, so it gets the length message.
INSTANTIATE_TEST_SUITE_P(
    Phones, PhoneValidation,
    ::testing::Values(ValidatorCase{"01012345678", nullptr}, ValidatorCase{"010 1234 5678", nullptr},
                      ValidatorCase{"011-1234-5678", nullptr}, ValidatorCase{"01512345678", nullptr},
                      ValidatorCase{"0212345678", nullptr}, ValidatorCase{"01", nullptr},
                      ValidatorCase{"9", nullptr}, ValidatorCase{"0101", nullptr},
                      ValidatorCase{"", kPhoneMissing}, ValidatorCase{" ", kPhoneDigits},
                      ValidatorCase{"name@example.com", kPhoneDigits}, ValidatorCase{"+201012345678", kPhoneDigits},
                      ValidatorCase{"013", kPhonePrefix}, ValidatorCase{"01312345678", kPhonePrefix},
                      ValidatorCase{"12345678901", kPhonePrefix}, ValidatorCase{"010123456789", kPhoneLength},
                      ValidatorCase{"0212345678901", kPhoneLength}));

// A table row turns its text into a QString, so std::nullopt needs its own test; it shares the
// message of the empty text.
TEST(PhoneValidation, AbsentNumberIsMissing) {
  expectMessage(InputValidator::validatePhoneNumber(std::nullopt), kPhoneMissing);
}

}  // namespace
