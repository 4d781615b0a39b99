/*
 * Turns case rows, typed field texts and edited document rows into the strings and JSON that the
 * portfolio screen shows and hands to its host. A linked case passes through splitCaseNumber and
 * dateOnly to become field texts, and portfolioValues later trims those texts into the values map.
 * Document rows pass through isEmpty, which decides who gets a number, and then into the summary
 * or the output rows. Nothing here keeps state, so calls may come in any order.
 */
#include "desktop_workspace/src/portfolio_page/portfolio_rules.h"

#include <QHash>

#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

// A row holding nothing but spaces counts as empty, so automatic numbering skips it.
bool PortfolioRowTexts::isEmpty() const {
  return number.trimmed().isEmpty() && count.trimmed().isEmpty() && date.trimmed().isEmpty() &&
         statement.trimmed().isEmpty();
}

std::pair<QString, std::optional<QString>> splitCaseNumber(const QString& caseNumber) {
  const QString word = QStringLiteral("لسنة");
  const auto at = caseNumber.indexOf(word);
  // Without the word the year is absent rather than an empty string, which lets prefillFromCase
  // fall back to the row's own year. A text that ends in the word, such as "123 لسنة", gives "123"
  // and an absent year in the same way.
  if (at < 0) return {caseNumber.trimmed(), std::nullopt};
  const QString year = caseNumber.mid(at + word.size()).trimmed();
  return {caseNumber.left(at).trimmed(), year.isEmpty() ? std::nullopt : std::optional<QString>(year)};
}

QString dateOnly(const QString& text) { return text.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0); }

QHash<QString, QString> prefillFromCase(const Json& caseRow) {
  QHash<QString, QString> fields;
  // Seeding each key with an empty text means a field the case cannot fill still has an entry,
  // which is how the roll gets one.
  for (const auto& key : kPortfolioFields) fields.insert(key, QString());
  auto text = [&](std::string_view key) { return textValue(member(caseRow, key)).value_or(QString()); };
  const auto [number, year] = splitCaseNumber(text("case_number"));
  fields["court"] = text("court");
  fields["circuit"] = text("chamber");
  fields["caseNumber"] = number;
  // A year written inside the case number wins over the row's separate year.
  fields["caseYear"] = year.value_or(text("year"));
  const auto next = textValue(member(caseRow, "next_date"));
  const auto previous = textValue(member(caseRow, "prev_date"));
  // The next session is preferred, then the previous one; with neither the field is empty.
  fields["sessionDate"] = next ? dateOnly(*next) : previous ? dateOnly(*previous) : QString();
  fields["clientName"] = text("client");
  fields["clientCapacity"] = text("client_subject");
  fields["opponentName"] = text("opponent");
  fields["opponentCapacity"] = text("opponent_subject");
  return fields;
}

bool caseMatches(const Json& caseRow, const QString& query) {
  const QString q = query.trimmed();
  if (q.isEmpty()) return true;
  QStringList parts;
  for (auto key : {"case_title", "case_number", "client", "court"})
    if (auto v = textValue(member(caseRow, key))) parts << *v;
  // The parts are searched as one string, so a query may run from the end of one value into the
  // start of the next.
  return parts.join(QLatin1Char(' ')).contains(q, Qt::CaseSensitive);
}

QString caseTileTitle(const Json& caseRow) {
  return textValue(member(caseRow, "case_title")).value_or(QStringLiteral("قضية بلا عنوان"));
}

QString caseTileSubtitle(const Json& caseRow) {
  QStringList parts;
  for (auto key : {"case_number", "year", "client", "court"})
    if (auto v = textValue(member(caseRow, key))) parts << *v;
  return parts.join(QStringLiteral("  •  "));
}

QStringList autoNumbers(const QList<PortfolioRowTexts>& rows) {
  QStringList numbers;
  int counter = 1;
  // The counter advances on filled rows alone, yet each row gets an entry so indexes still line
  // up: filled, empty, filled gives "1", "", "2".
  for (const auto& row : rows) numbers << (row.isEmpty() ? QString() : QString::number(counter++));
  return numbers;
}

QString portfolioCaseRef(const QString& number, const QString& year) {
  const QString n = number.trimmed();
  const QString y = year.trimmed();
  // A year without a number gives no reference at all.
  if (n.isEmpty()) return QString();
  return y.isEmpty() ? n : n + QStringLiteral(" لسنة ") + y;
}

QString westernDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
  return out;
}

QString arabicDigits(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'0' && c <= u'9') c = QChar(0x0660 + (c.unicode() - u'0'));
  return out;
}

QString portfolioSummary(const QList<PortfolioRowTexts>& filled) {
  qint64 sheets = 0;
  for (const auto& row : filled) {
    bool ok = false;
    const qint64 count = westernDigits(row.count.trimmed()).toLongLong(&ok, 10);
    // A count that is not a whole number adds nothing: "٣", "x" and "2" total 5. On overflow the
    // builtin stores the wrapped sum, so it is replaced by the largest qint64.
    if (ok && __builtin_add_overflow(sheets, count, &sheets)) sheets = std::numeric_limits<qint64>::max();
  }
  return QStringLiteral("عدد المستندات: ") + arabicDigits(QString::number(filled.size())) +
         QStringLiteral(" مكون من عدد الأوراق: ") + arabicDigits(QString::number(sheets));
}

QDate firstPickableDate() { return QDate(1990, 1, 1); }
// With today at 2024-05-01 the last day is 2029-01-01.
QDate lastPickableDate(const QDate& today) { return QDate(today.year() + 5, 1, 1); }

QDate initialPickerDate(const QString& text, const QDate& today) {
  // Ten characters are exactly yyyy-MM-dd, so a time after the date is ignored here; other forms
  // go to the full parser, and then to today.
  QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
  if (!date.isValid()) {
    const auto parsed = parseIsoDateTime(text.trimmed());
    date = parsed ? parsed->date() : today;
  }
  // A date outside the range moves to its nearest end, so 1985-03-02 opens at 1990-01-01.
  return std::clamp(date, firstPickableDate(), lastPickableDate(today));
}

QString pickedDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

Json portfolioValues(const QHash<QString, QString>& fields) {
  Json values = Json::object();
  // Keys outside kPortfolioFields are dropped, and a missing one is sent as an empty string.
  for (const auto& key : kPortfolioFields) values[key.toStdString()] = fields.value(key).trimmed().toStdString();
  return values;
}

// Rows are not filtered here, so the caller passes the filled ones; digits stay as they were
// typed.
QList<Json> portfolioDocumentRows(const QList<PortfolioRowTexts>& filled) {
  QList<Json> rows;
  for (const auto& row : filled) {
    Json map = Json::object();
    map["number"] = row.number.trimmed().toStdString();
    map["count"] = row.count.trimmed().toStdString();
    map["date"] = row.date.trimmed().toStdString();
    map["statement"] = row.statement.trimmed().toStdString();
    rows << map;
  }
  return rows;
}

}  // namespace desktop_workspace
