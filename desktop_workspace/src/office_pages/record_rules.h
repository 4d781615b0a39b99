#pragma once
// The record rules of the records board: how a row map reads as a record of its screen (key,
// title, case reference, status, dates, decision, done), the filter predicates, the letter and
// day groups of the list, and what a record card shows. Pure functions of their arguments, so
// the board, its list and the detail panel all read a row the same way.

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <string_view>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace desktop_workspace {

// The screens whose behaviour the board knows; any other id is `other`.
enum class BoardScreen { clients, opponents, cases, sessions, tasks, reports, other };

BoardScreen boardScreenOf(QStringView screenId);
// Cases, sessions, works and reports are listed by date under day headers.
bool isDatedScreen(BoardScreen screen);
// Clients and opponents are listed by letter, with the kind chips and the letter bar.
bool isLetteredScreen(BoardScreen screen);

// The icons the board draws, named by meaning; the view picks the artwork.
enum class BoardIcon {
  person,
  personOff,
  event,
  gavel,
  folderOpen,
  courtBuilding,
  taskDone,
  scales,
  badge,
  receipt,
  storefront,
  editNote,
  place,
  notes,
  dataset,
  business,
  report,
  today,
  pendingActions,
};

// --- Row rules ------------------------------------------------------------------------------------

// `record_type`, "-", `id`; an absent part reads "null".
QString rowKey(const Json& row);
std::optional<QString> rowId(const Json& row);
std::optional<QString> recordType(const Json& row);
// The server's reason (trimmed, maybe empty) when the host marked the row as a create the server
// refused (kRefusedCreateKey); none for every other row.
std::optional<QString> refusedCreate(const Json& row);

// The keys a screen reads its titles from, and its row dates from, in order of preference.
std::span<const std::string_view> titleKeys(BoardScreen screen);
std::span<const std::string_view> rowDateKeys(BoardScreen screen);

// The first present title key of the screen, else the screen's title.
QString recordTitle(const Json& row, const ScreenSpec& spec);

// "رقم 12 لسنة 2024 • الدائرة 3 • محكمة الجيزة"; absent without a case number.
std::optional<QString> caseReference(const Json& row, bool withCourt = true);

// `status`, "نشطة" when absent.
QString caseStatusOf(const Json& row);

// A present, trimmed `parent_degree_id` other than "0" and "null" (any letter case).
std::optional<QString> parentDegreeId(const Json& row);
std::optional<QString> parentDegreeIdFrom(const std::optional<QString>& text);

// Ids of cases that a later degree continues, over the given rows.
template <typename Rows>
QSet<QString> appealedIds(const Rows& rows) {
  QSet<QString> ids;
  for (const Json& row : rows)
    if (auto parent = parentDegreeId(row)) ids.insert(*parent);
  return ids;
}

// A present, trimmed `previous_id`: the work this one follows up.
std::optional<QString> previousWorkId(const Json& row);

// Ids of works that a follow-up work names as its `previous_id`.
template <typename Rows>
QSet<QString> supersededWorks(const Rows& rows) {
  QSet<QString> ids;
  for (const Json& row : rows)
    if (auto previous = previousWorkId(row)) ids.insert(*previous);
  return ids;
}

// The date the screen orders its rows by, and its local calendar day.
std::optional<QDateTime> rowDate(const Json& row, BoardScreen screen);
std::optional<QDate> rowDay(const Json& row, BoardScreen screen);

bool hasDecision(const Json& row);

// "جلسة خبراء", "جلسة تسوية", "investigation" or "court".
QString sessionNatureOf(const Json& row);
QString sessionNatureFrom(const std::optional<QString>& text);

std::optional<TaskKind> agendaKind(BoardScreen screen);

// The local day of the row read as an agenda entry of the screen's kind while that entry is known
// to be open; such a row needs action once the day has passed. Absent otherwise.
std::optional<QDate> openAgendaDay(const Json& row, BoardScreen screen);

// `is_dane` present and other than "0".
bool isDaneMarked(const Json& row);

// The rules with the board's local marks: ids completed or received in the board itself.
bool isReceived(const Json& row, const QSet<QString>& locallyDone);
bool isOverdue(const Json& row, BoardScreen screen, const QSet<QString>& locallyDone, const QDate& today);

// --- Filter predicates ------------------------------------------------------------------------------

bool clientMatches(std::optional<qint64> totalCases, std::optional<qint64> activeCases, QStringView filter);
bool workMatches(bool done, bool overdue, const std::optional<QDate>& day, const QDate& today, QStringView filter);
bool sessionMatches(bool decided, bool overdue, const std::optional<QDate>& day, const QDate& today,
                    QStringView filter);

// --- Letter and day groups -------------------------------------------------------------------------

// The first letter of the trimmed title, upper-cased, alef forms folded to "ا"; "#" for anything
// that is not a Latin or Arabic-block character.
QString groupLetter(const QString& title);
// The same letter as one character, for callers that keep one text per letter.
QChar groupLetterChar(const QString& title);
// Arabic block first in code order, then other letters, "#" last.
int letterRank(const QString& letter);

struct DateHeader {
  QString label;
  bool past = false;
  bool today = false;
  friend bool operator==(const DateHeader&, const DateHeader&) = default;
};

DateHeader dayHeaderFor(const std::optional<QDate>& day, const QDate& today, BoardScreen screen);

// "13/12/2026": day, month and year without padding, in Western digits.
QString plainDateText(const QDate& day);

// --- Texts of the list and the header -------------------------------------------------------------

QString listTitle(BoardScreen screen);
QString screenDescription(const ScreenSpec& spec);

// --- Record card -----------------------------------------------------------------------------------

// Up to three present parts of the screen, joined by " • ".
std::optional<QString> recordSubtitle(const Json& row, BoardScreen screen);

// What was done, when `is_dane` carries a description rather than a mark.
std::optional<QString> doneText(const Json& row);

// A settlement with any outcome, or an investigation referred ("إحالة"), opens a first degree.
bool opensFirstDegree(const Json& row);
// ... when no later degree exists yet and the host can start one.
bool offersFirstDegree(const Json& row, const QSet<QString>& appealed, bool hostOffersAppeal);

struct InfoLine {
  BoardIcon icon;
  QString text;
  friend bool operator==(const InfoLine&, const InfoLine&) = default;
};

QList<InfoLine> infoLines(const Json& row, BoardScreen screen);

// The card's status colour, or none.
std::optional<QRgb> statusDot(const Json& row, BoardScreen screen, bool received, bool overdue);

// Colours that carry meaning on the board.
namespace board_colors {
inline constexpr QRgb green = 0xFF2F8F5B;
inline constexpr QRgb red = 0xFFC0392B;
inline constexpr QRgb amber = 0xFFA77D3B;
inline constexpr QRgb slate = 0xFF5B6D84;
inline constexpr QRgb mutedRed = 0xFFB35A5A;
inline constexpr QRgb navy = 0xFF344D70;
inline constexpr QRgb failure = 0xFFC63333;
}  // namespace board_colors

}  // namespace desktop_workspace
