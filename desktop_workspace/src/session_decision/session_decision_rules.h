#pragma once
// What the decision panel sends and shows, apart from its widgets: the four decisions, the
// pre-fills, the payload the server receives unchanged and the recorded view's texts.

#include <QColor>
#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class SessionDecision { tajil, shatb, hgz, expert };

struct SessionDecisionInfo {
  const char* outcomeType;
  QString label;
  QString description;
  MaterialIcon icon;
  QRgb color;
};

inline constexpr std::array<SessionDecision, 4> kSessionDecisions = {SessionDecision::tajil, SessionDecision::shatb,
                                                                     SessionDecision::hgz, SessionDecision::expert};
const SessionDecisionInfo& sessionDecisionInfo(SessionDecision decision);
// The first decision whose label is the text.
std::optional<SessionDecision> sessionDecisionLabelled(const std::optional<QString>& label);

// The thirteen expert keys, in the order they are sent.
const std::array<const char*, 13>& expertDecisionKeys();

using DecisionTexts = std::map<QString, QString>;

// A row of a case struck off before: `archive` reads "true".
bool isArchivedSession(const Json& row);
bool hasNextSession(SessionDecision decision, bool archived);
// What choosing a decision writes into the fields.
void prefillDecision(SessionDecision decision, bool archived, DecisionTexts& texts);

struct DecisionForm {
  std::optional<SessionDecision> decision;
  std::optional<QDate> nextDate;
  std::optional<QDate> workDate;
  DecisionTexts texts;  // by field key; a missing key is an empty field
};

// The payload handed to the host (the form must have a decision).
Json decisionPayload(const Json& row, const DecisionForm& form);

// The recorded view is shown once the row carries an outcome or a decision.
bool sessionHasDecision(const Json& row);

struct RecordedDecision {
  std::optional<SessionDecision> match;
  QString title;
  QString text;  // empty when there is none
};
// `saved`: the decision this panel saved, with the text of its "decision" field.
RecordedDecision recordedDecision(const Json& row, std::optional<SessionDecision> saved, const QString& savedText);

}  // namespace desktop_workspace
