/*
 * Turns a session row and the user's entries into the JSON sent for a decision, and a row that
 * already carries a decision into the texts that show it. One constant table ties each decision to
 * its outcome code, label, look and description; the payload reads the table forwards and the
 * recorded view matches a label back against it. The caller owns the text map: prefillDecision()
 * writes into it when a decision is chosen, and decisionPayload() later reads it by the same keys.
 * Whether a follow-up session is sent depends on the decision and on the row's archive mark
 * together.
 */
#include "desktop_workspace/src/session_decision/session_decision_rules.h"

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/session_decision/session_form_parts.h"

namespace desktop_workspace {
namespace {

// A missing key and a field holding only spaces both come back as an empty string, so callers need
// a single test.
QString trimmed(const DecisionTexts& texts, const char* key) {
  auto found = texts.find(QString::fromLatin1(key));
  return found == texts.end() ? QString() : found->second.trimmed();
}

// Leaves the key out instead of sending an empty string: a field holding "   " trims to nothing
// and adds no entry.
void putFilled(Json& payload, const DecisionTexts& texts, const char* field, const char* key) {
  const QString text = trimmed(texts, field);
  if (!text.isEmpty()) payload[key] = text.toStdString();
}

}  // namespace

const SessionDecisionInfo& sessionDecisionInfo(SessionDecision decision) {
  // The rows must stay in the order of the enum, because the lookup uses the enum's number as the
  // index: `expert` is 3 and so reads the fourth row, "expert_session". Being static, the table
  // outlives every reference handed out.
  static const std::array<SessionDecisionInfo, 4> table = {{
      {"tajil", QStringLiteral("تأجيل"),
       QStringLiteral("تُنشأ الجلسة القادمة بتاريخها والمطلوب لها، وتبقى القضية نشطة."), MaterialIcon{0xe8b5}, 0xFF4A82B0},
      {"shatb", QStringLiteral("شطب"),
       QStringLiteral("يُسجَّل الشطب ويُنشأ تذكير بتجديد الدعوى قبل انتهاء الميعاد. إن كانت شُطبت من قبل يصير القرار «كأنه لم يكن»."),
       MaterialIcon{0xe872}, 0xFFB5563C},
      {"hgz", QStringLiteral("الحكم"),
       QStringLiteral("يُسجَّل منطوق الحكم فتكتمل القضية؛ بعدها: الطعن بدرجة أعلى أو إعادة التنشيط."), icons::gavel,
       0xFF344D70},
      {"expert_session", QStringLiteral("إحالة للخبراء"),
       QStringLiteral("تُنشأ جلسة خبراء بالبيانات التالية، والجلسة العادية تُضاف من مكانها."), icons::science, 0xFF6C6FB5},
  }};
  return table[size_t(decision)];
}

// The comparison is exact, without trimming. No label, or one that is not in the table, gives no
// decision.
std::optional<SessionDecision> sessionDecisionLabelled(const std::optional<QString>& label) {
  if (!label) return std::nullopt;
  for (SessionDecision decision : kSessionDecisions)
    if (sessionDecisionInfo(decision).label == *label) return decision;
  return std::nullopt;
}

// Each name serves twice, as the key of the form field and as the key in the payload.
const std::array<const char*, 13>& expertDecisionKeys() {
  static const std::array<const char*, 13> keys = {
      "expert_title", "expert_outgoing_number", "expert_outgoing_date", "expert_incoming_number", "expert_incoming_date",
      "expert_name",  "expert_place",           "expert_work_days",     "expert_date",            "expert_time",
      "expert_mission", "expert_requirements",  "expert_notes"};
  return keys;
}

bool isArchivedSession(const Json& row) { return textValue(member(row, "archive")) == QStringLiteral("true"); }

// Striking off a case that was already struck off brings no next session; a first strike-off does,
// as its renewal reminder.
bool hasNextSession(SessionDecision decision, bool archived) {
  return decision == SessionDecision::tajil || (decision == SessionDecision::shatb && !archived);
}

void prefillDecision(SessionDecision decision, bool archived, DecisionTexts& texts) {
  switch (decision) {
    case SessionDecision::shatb:
      // A repeated strike-off gets a different decision text from a first one. All three texts
      // here replace whatever the fields held.
      texts[QStringLiteral("decision")] = archived ? QStringLiteral("كأنه لم يكن") : QStringLiteral("تم شطب الدعوى");
      texts[QStringLiteral("requirements")] =
          QStringLiteral("تجديد الدعوى من الشطب قبل انتهاء الميعاد القانوني، وكتابة عريضة التجديد وتحديد جلسة جديدة.");
      texts[QStringLiteral("nextTitle")] = QStringLiteral("تذكير بتجديد الدعوى من الشطب");
      break;
    case SessionDecision::expert: {
      texts[QStringLiteral("decision")].clear();
      // Indexing creates the entry when it is missing, so an absent title and an empty one both
      // get the default, while a title already typed is kept.
      QString& title = texts[QStringLiteral("expert_title")];
      if (title.isEmpty()) title = QStringLiteral("إحالة للخبراء");
      break;
    }
    case SessionDecision::tajil:
    case SessionDecision::hgz:
      texts[QStringLiteral("decision")].clear();
      break;
  }
}

Json decisionPayload(const Json& row, const DecisionForm& form) {
  // The fallback only keeps the read defined when the form has no decision.
  const SessionDecision decision = form.decision.value_or(SessionDecision::tajil);
  const SessionDecisionInfo& info = sessionDecisionInfo(decision);
  const bool next = hasNextSession(decision, isArchivedSession(row));
  // The work and the reminder title are shown only with these decisions, so only they send them.
  const bool withWork = decision != SessionDecision::expert;
  const bool withNextTitle = decision == SessionDecision::tajil || decision == SessionDecision::shatb;
  Json payload = Json::object();
  payload["session_id"] = textForm(member(row, "id")).toStdString();
  if (auto number = textValue(member(row, "case_number"))) payload["case_number"] = number->toStdString();
  payload["outcome_type"] = info.outcomeType;
  payload["outcome"] = info.label.toStdString();
  putFilled(payload, form.texts, "decision", "decision");
  // The date and the requirements depend on `next`, so a strike-off of an archived row leaves them
  // out even when the form still holds them.
  if (next && form.nextDate) payload["next_session_date"] = midnightIso(*form.nextDate).toStdString();
  if (withNextTitle) putFilled(payload, form.texts, "nextTitle", "next_session_title");
  if (next) putFilled(payload, form.texts, "requirements", "requirements");
  if (withNextTitle) putFilled(payload, form.texts, "notes", "notes");
  if (decision == SessionDecision::hgz) payload["judgment_type"] = "same_day";
  if (withWork) {
    if (form.workDate) payload["administrative_work_date"] = midnightIso(*form.workDate).toStdString();
    putFilled(payload, form.texts, "workRequirements", "administrative_work_requirements");
    putFilled(payload, form.texts, "workPlace", "administrative_work_execution_place");
  } else {
    // Blank expert fields are skipped too, so the payload may carry fewer than the thirteen keys.
    for (const char* key : expertDecisionKeys()) putFilled(payload, form.texts, key, key);
  }
  return payload;
}

bool sessionHasDecision(const Json& row) {
  return textValue(member(row, "outcome")).has_value() || textValue(member(row, "decision")).has_value();
}

RecordedDecision recordedDecision(const Json& row, std::optional<SessionDecision> saved, const QString& savedText) {
  RecordedDecision recorded;
  // A decision just saved by the panel takes precedence, and the row is not read at all, so the
  // view does not depend on the row having been updated.
  if (saved) {
    recorded.match = saved;
    recorded.title = QStringLiteral("تم حفظ قرار الجلسة: ") + sessionDecisionInfo(*saved).label;
    recorded.text = savedText.trimmed();
    return recorded;
  }
  const auto outcome = textValue(member(row, "outcome"));
  // With a decision text but no outcome in the row, there is no match and the title ends in the
  // general word for "recorded".
  recorded.match = sessionDecisionLabelled(outcome);
  recorded.title = QStringLiteral("قرار الجلسة: ") + outcome.value_or(QStringLiteral("مسجّل"));
  recorded.text = textValue(member(row, "decision")).value_or(QString());
  return recorded;
}

}  // namespace desktop_workspace
