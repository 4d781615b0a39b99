#pragma once
// The portfolio screen's rules as pure functions: filling from a case, the case picker's search and
// tiles, automatic numbering, the summary, and what the preview sheet shows.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// The field keys, in the order the host receives them.
inline const QStringList kPortfolioFields{"court",        "circuit",          "roll",       "clientName", "clientCapacity",
                                          "opponentName", "opponentCapacity", "caseNumber", "caseYear",   "sessionDate"};

struct PortfolioRowTexts {
  QString number, count, date, statement;
  bool isEmpty() const;
};

// "123 لسنة 2024" → {"123", "2024"}; without the word the whole text and no year.
std::pair<QString, std::optional<QString>> splitCaseNumber(const QString& caseNumber);
// The date part of "2024-05-01T10:00" or "2024-05-01 10:00".
QString dateOnly(const QString& text);
// The field texts a case fills (every field present, the roll empty).
QHash<QString, QString> prefillFromCase(const Json& caseRow);

bool caseMatches(const Json& caseRow, const QString& query);
QString caseTileTitle(const Json& caseRow);
QString caseTileSubtitle(const Json& caseRow);

// The numbers automatic numbering writes: 1, 2, ... on filled rows, empty on empty ones.
QStringList autoNumbers(const QList<PortfolioRowTexts>& rows);
QString portfolioCaseRef(const QString& number, const QString& year);
QString westernDigits(const QString& text);
QString arabicDigits(const QString& text);
QString portfolioSummary(const QList<PortfolioRowTexts>& filled);

// The date picker's range and its first day for the field's text.
QDate firstPickableDate();
QDate lastPickableDate(const QDate& today);
QDate initialPickerDate(const QString& text, const QDate& today);
QString pickedDateText(const QDate& date);

// The values map and the document rows the host receives.
Json portfolioValues(const QHash<QString, QString>& fields);
QList<Json> portfolioDocumentRows(const QList<PortfolioRowTexts>& filled);

}  // namespace desktop_workspace
