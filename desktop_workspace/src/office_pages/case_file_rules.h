#pragma once
// The case file's rules without widgets: the session tabs (split, order, numbering, the add
// button, what a card says and which buttons it carries), the works and reports of a case, the
// journey through the litigation degrees and the next steps, and the finance tab's amounts.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "desktop_workspace/src/case_record_cards/case_record_card.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/detail_rules.h"

namespace desktop_workspace {

inline constexpr QRgb kAmberStatus = 0xFFE0A24A;

// `status_degree`, else `status`, else "نشطة".
QString caseStateOf(const Json& caseRow);

// --- Sessions --------------------------------------------------------------------------------------

// The sessions a tab of that kind lists, in their stored order.
std::vector<Json> sessionsForTab(const Json& caseRow, SessionTabKind kind);
// Later date first, else larger id; then every appeal moved just before the session it appeals.
std::vector<Json> orderSessionCards(std::vector<Json> sessions);
// Only an active case whose sessions and expert sessions are all closed gets a new session, and
// never a case whose create the server refused.
bool canAddSession(const Json& caseRow);

CaseRecordCardContent sessionCardContent(const Json& session, int number, bool expert, const QDate& today,
                                         const DesignTokens& theme);
// The title a session's related buttons name: the session's title (session_keys), else "الجلسة".
QString relatedSessionTitle(const Json& session);
// The session in the sessions screen's shape, for the outcome panels.
Json sessionRowOf(const Json& caseRow, const Json& session, bool expert);
// "session-12" or "expert-12": the card whose outcome panel `openOutcomeFor` names.
QString outcomeKeyOf(const Json& session, bool expert);

// The court-side session buttons: record, detention appeal, first degree.
QList<ActionButton> caseSessionActions(const Json& caseRow, const Json& session, const std::vector<Json>& shown,
                                       bool first, const QDate& today, bool hostSavesOutcome, bool offersFirstDegree);
QList<ActionButton> caseExpertActions(const Json& session, bool first, const QDate& today, bool hostSavesOutcome);
// Edit and delete of a related record ("session", "expert", "task", "report").
QList<ActionButton> relatedButtons(const QString& kind, const Json& row, const std::optional<OfficeRecordActions>& actions);

// --- Works and reports -----------------------------------------------------------------------------

std::optional<QDateTime> workDate(const Json& work);      // the work's date (work_keys)
std::optional<QDateTime> reportDate(const Json& report);  // `delivery_date`, else `session_date`
std::vector<Json> byNewest(std::vector<Json> rows, std::optional<QDateTime> (*dateOf)(const Json&));

QString workTitle(const Json& work);
QString reportTitle(const Json& report);
CaseRecordCardContent workCardContent(const Json& work, int number, bool done, const DesignTokens& theme);
CaseRecordCardContent reportCardContent(const Json& report, int number, bool received, const DesignTokens& theme);
QList<ActionButton> workCardActions(const Json& work, bool done, const std::optional<OfficeRecordActions>& actions);
QList<ActionButton> reportCardActions(const Json& report, bool received,
                                      const std::optional<OfficeRecordActions>& actions);

// --- Journey and next steps ------------------------------------------------------------------------

// The degree after this one: "استئناف", "نقض", none after cassation, else "درجة أعلى".
std::optional<QString> nextDegreeLabel(const Json& caseRow);
QString journeyHint(const Json& caseRow, std::size_t degrees);

struct DegreeStep {
  QString label;
  QRgb dot = 0;
  QStringList lines;
  bool current = false;
  QString tooltip;
  friend bool operator==(const DegreeStep&, const DegreeStep&) = default;
};

DegreeStep degreeStep(const Json& caseRow, bool current);

enum class NextStepAction { appeal, reactivate };

struct NextStepCard {
  QString key;
  QString title;
  QString text;
  QRgb color = 0;
  MaterialIcon icon;
  NextStepAction action = NextStepAction::appeal;
  friend bool operator==(const NextStepCard&, const NextStepCard&) = default;
};

struct NextSteps {
  QString heading;
  QList<NextStepCard> cards;
  friend bool operator==(const NextSteps&, const NextSteps&) = default;
};

// None when no card applies.
std::optional<NextSteps> nextSteps(const Json& caseRow, const QSet<QString>& appealed, bool hostOffersAppeal);
// هل تريد إرجاع "<title>" إلى الحالة "نشطة"؟
QString reactivationQuestion(const QString& title);
// The explanation shown when the host has no appeal flow.
QString appealInformation(const Json& caseRow);

// --- Finance ---------------------------------------------------------------------------------------

// A number, or a text that reads as a decimal number; anything else is no amount.
std::optional<double> amountOf(const Json& value);
// Rounded half away from zero, grouped by three with ",", followed by " ج"; "—" for no amount
// and for a value that is not finite. No conversion to an integer type, so no size overflows.
QString moneyText(std::optional<double> amount);
QString money(const Json& value);

struct FinanceLine {
  QString main;
  std::optional<QString> extra;
  QString side;
  friend bool operator==(const FinanceLine&, const FinanceLine&) = default;
};

struct FinanceView {
  QString billed;
  QString paid;
  QString pending;
  std::optional<FinanceLine> lastPayment;
  QList<FinanceLine> payments;
  QList<FinanceLine> clients;
  friend bool operator==(const FinanceView&, const FinanceView&) = default;
};

FinanceView financeView(const Json& finance);

}  // namespace desktop_workspace
