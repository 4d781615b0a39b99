/*
 * Derives a session's title, case number and year, date, action, parties and court texts from the
 * office's JSON. The case number goes through digit conversion and trimming before two patterns
 * try to split off a year. Several fields accept two keys and take the first usable one, so the
 * order in which the keys are tried decides the result.
 */
#include "corvel/features/delegation_note/data/models/session_autofill_model.h"

#include <QRegularExpression>
#include <QStringList>

#include "corvel/features/delegation_note/data/delegation_frame.h"

namespace corvel {

namespace read = delegation::read;

namespace {

// "\s" is any Unicode blank, as the office's texts may carry them; a digit is ASCII only.
const QRegularExpression& yearWordPattern() {
  // The lazy group leaves the blanks before the word out of the number: "123 لسنة 2024" gives
  // "123" and "2024".
  static const QRegularExpression pattern(QStringLiteral("^(.+?)\\s*لسنة\\s*([0-9]{4})\\s*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

const QRegularExpression& yearSlashPattern() {
  // The anchored end makes the last slash decide: "12/5/2023" gives "12/5" and "2023", while
  // "12/24" does not match for want of four digits.
  static const QRegularExpression pattern(QStringLiteral("^(.+?)\\s*/\\s*([0-9]{4})\\s*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}

// The first of the keys that is present and not null, in its text form; the empty text otherwise.
QString firstText(const Json& json, std::string_view first, std::string_view second) {
  const Json* value = json::first(json, {first, second});
  return value ? json::textForm(*value) : QString();
}

std::optional<QString> firstOptText(const Json& json, std::string_view first, std::string_view second) {
  const Json* value = json::first(json, {first, second});
  return value ? std::optional<QString>(json::textForm(*value)) : std::nullopt;
}

}  // namespace

QString SessionAutofillModel::toAsciiDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t code = c.unicode();
    // The offset from the range's zero is the digit's value: U+0664 lies 4 above U+0660 and
    // becomes '4'. The second range works the same way from U+06F0.
    if (code >= 0x0660 && code <= 0x0669) c = QChar(u'0' + (code - 0x0660));
    else if (code >= 0x06F0 && code <= 0x06F9) c = QChar(u'0' + (code - 0x06F0));
  }
  return out;
}

SessionAutofillModel::CaseNumber SessionAutofillModel::parseCaseNumber(const QString& text) {
  // Conversion must precede matching, since the patterns accept only ASCII digits and would miss a
  // year written in Arabic ones.
  const QString converted = toAsciiDigits(text).trimmed();
  if (converted.isEmpty()) return {};
  for (const QRegularExpression* pattern : {&yearWordPattern(), &yearSlashPattern()}) {
    const QRegularExpressionMatch match = pattern->match(converted);
    if (match.hasMatch()) return CaseNumber{match.captured(1).trimmed(), match.captured(2).toLongLong()};
  }
  // Text without a recognised year is kept whole as the number, with its digits converted and no
  // year set.
  return CaseNumber{converted, std::nullopt};
}

SessionAutofillModel SessionAutofillModel::fromSessionJson(const Json& json) {
  SessionAutofillModel model;
  model.caseTitle = read::text(json, "case_title");
  const CaseNumber number = parseCaseNumber(firstText(json, "caseNumber", "case_number"));
  model.caseNumber = number.number;
  model.caseYear = number.year;
  model.sessionDate = read::optText(json, "session_date");

  // "requirements" wins over "session_nature". A blank text counts as missing, and if both are
  // blank the action keeps its default.
  for (std::string_view key : {std::string_view("requirements"), std::string_view("session_nature")}) {
    const QString action = read::text(json, key).trimmed();
    if (!action.isEmpty()) {
      model.requiredAction = action;
      break;
    }
  }

  QStringList parties;
  const QString client = read::text(json, "client").trimmed();
  const QString opponent = read::text(json, "opponent").trimmed();
  if (!client.isEmpty()) parties << QStringLiteral("الموكل: ") + client;
  if (!opponent.isEmpty()) parties << QStringLiteral("الخصم: ") + opponent;
  // The separator appears only when both parties are named; with neither, the line is empty.
  model.partiesLine = parties.join(QStringLiteral(" — "));

  // The office API spells the circuit "champer"; a session without a court names only that.
  model.courtName = firstOptText(json, "court", "champer");
  // When "champer" is present without "court", this field and courtName hold the same text.
  model.chamberName = firstOptText(json, "champer", "chamber");
  return model;
}

}  // namespace corvel
