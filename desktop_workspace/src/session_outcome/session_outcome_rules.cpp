/*
 * Decides which outcome form a session nature gets and what the investigation form offers, and
 * turns the filled forms into JSON maps. The nature string picks the form and, for investigations,
 * the decisions and the heading. The user's picks go through chooseInvestigation() and
 * chooseDetentionMode(), which keep the modes in step with the decision; the data builders then
 * read the choice and the texts. Nothing is kept between calls, so the state belongs to the
 * caller. Natures are compared as exact strings: one with a stray space gets the ordinary form.
 */
#include "desktop_workspace/src/session_outcome/session_outcome_rules.h"

#include <nlohmann/json.hpp>

namespace desktop_workspace {
namespace {

// A key that was never filled reads as an empty string, the same as a field holding only spaces.
QString trimmedText(const OutcomeTexts& texts, const char* key) {
  auto found = texts.find(QString::fromLatin1(key));
  return found == texts.end() ? QString() : found->second.trimmed();
}

Json optionalText(const std::optional<QString>& text) { return text ? Json(text->toStdString()) : Json(nullptr); }

}  // namespace

OutcomeForm outcomeFormFor(const std::optional<QString>& nature) {
  if (!nature) return OutcomeForm::ordinary;
  if (*nature == u"جلسة تسوية") return OutcomeForm::settlement;
  if (*nature == u"جلسة خبراء") return OutcomeForm::expert;
  if (*nature == u"جلسة تحقيق" || *nature == u"جلسة إحالة" || *nature == u"جلسة متابعة" || *nature == u"جلسة استئناف حبس")
    return OutcomeForm::investigation;
  return OutcomeForm::ordinary;
}

// Indexes by the enum's value, so this table and the two below must follow the order of
// InvestigationDecision: followUp is 5 and reads the sixth entry.
QString investigationMember(InvestigationDecision decision) {
  static const char* names[] = {"release", "detention", "referral", "reject", "save", "followUp"};
  return QString::fromLatin1(names[int(decision)]);
}

QString investigationLabel(InvestigationDecision decision) {
  static const char16_t* labels[] = {u"إخلاء سبيل", u"حبس", u"إحالة", u"رفض", u"حفظ", u"متابعة"};
  return QString::fromUtf16(labels[int(decision)]);
}

MaterialIcon investigationIcon(InvestigationDecision decision) {
  static const MaterialIcon glyphs[] = {MaterialIcon{0xe898}, MaterialIcon{0xe897}, MaterialIcon{0xe89e},
                                        MaterialIcon{0xe14b}, icons::archive,        MaterialIcon{0xe8b5}};
  return glyphs[int(decision)];
}

// An absent nature equals neither string and falls through to the last list, which investigation
// and referral sessions share.
QList<InvestigationDecision> investigationDecisionsFor(const std::optional<QString>& nature) {
  using D = InvestigationDecision;
  if (nature == QStringLiteral("جلسة متابعة")) return {D::save, D::followUp};
  if (nature == QStringLiteral("جلسة استئناف حبس")) return {D::release, D::reject, D::referral};
  return {D::release, D::detention, D::referral};
}

QString investigationHeading(const std::optional<QString>& nature) {
  if (nature == QStringLiteral("جلسة متابعة")) return QStringLiteral("ما تم في جلسة المتابعة");
  if (nature == QStringLiteral("جلسة استئناف حبس")) return QStringLiteral("ما تم في جلسة استئناف الحبس");
  return QStringLiteral("ما تم في جلسة التحقيق والتجديد");
}

bool InvestigationChoice::isAppeal() const {
  return decision == InvestigationDecision::detention && detentionMode == QStringLiteral("appeal");
}

// Two routes count as follow-up: a release in follow-up mode, and the decision of that name, which
// needs no mode.
bool InvestigationChoice::isFollowUp() const {
  return (decision == InvestigationDecision::release && releaseMode == QStringLiteral("followUp")) ||
         decision == InvestigationDecision::followUp;
}

// Release and detention need a mode as well; the other decisions stand alone. The texts are not
// looked at here.
bool InvestigationChoice::complete() const {
  if (!decision) return false;
  if (*decision == InvestigationDecision::release) return releaseMode.has_value();
  if (*decision == InvestigationDecision::detention) return detentionMode.has_value();
  return true;
}

void chooseInvestigation(InvestigationChoice& choice, InvestigationDecision decision) {
  if (choice.decision == decision) return;
  choice.decision = decision;
  choice.releaseMode.reset();
  choice.detentionMode.reset();
}

void chooseDetentionMode(InvestigationChoice& choice, const QString& mode, OutcomeTexts& texts) {
  choice.detentionMode = mode;
  // operator[] adds the entry when it is missing, and the reference writes straight into the
  // caller's map.
  QString& title = texts[QStringLiteral("nextTitle")];
  const QString appeal = QStringLiteral("استئناف حبس");
  // A typed title survives. An empty one becomes the appeal title under "appeal", and going back
  // to "detention" empties it again.
  if (title.isEmpty() || title == appeal) title = mode == QLatin1String("appeal") ? appeal : QString();
}

Json investigationData(const std::optional<QString>& nature, const InvestigationChoice& choice, const OutcomeTexts& texts) {
  Json data = Json::object();
  data["kind"] = "investigation";
  data["nature"] = optionalText(nature);
  data["decision"] = choice.decision ? Json(investigationMember(*choice.decision).toStdString()) : Json(nullptr);
  data["releaseMode"] = optionalText(choice.releaseMode);
  data["detentionMode"] = optionalText(choice.detentionMode);
  // All nine texts are sent, blank ones as "", while a choice not made is sent as null.
  for (const char* key : {"decisionText", "adminWorkDate", "adminRequirements", "adminPlace", "nextTitle", "nextDate",
                          "nextTime", "nextRequirements", "nextNotes"})
    data[key] = trimmedText(texts, key).toStdString();
  return data;
}

QString investigationSavedMessage(const InvestigationChoice& choice) {
  // An appeal is a detention too, so it has to be tested before the plain detention.
  if (choice.isAppeal()) return QStringLiteral("تم حفظ الاستئناف وإضافة جلسته");
  if (choice.decision == InvestigationDecision::detention) return QStringLiteral("تم حفظ قرار الحبس وإضافة الجلسة التالية");
  if (choice.decision == InvestigationDecision::referral) return QStringLiteral("تم حفظ قرار الإحالة");
  if (choice.isFollowUp()) return QStringLiteral("تم حفظ القرار وإضافة عمل المتابعة");
  return QStringLiteral("تم حفظ القرار");
}

bool expertComplete(const std::optional<QString>& action, const OutcomeTexts& texts) {
  return action && !trimmedText(texts, "decision").isEmpty() && !trimmedText(texts, "date").isEmpty();
}

Json expertData(const QString& action, const OutcomeTexts& texts) {
  Json data = Json::object();
  data["kind"] = "expert";
  data["action"] = action.toStdString();
  for (const char* key : {"decision", "date", "time", "required"}) data[key] = trimmedText(texts, key).toStdString();
  return data;
}

Json settlementData(const OutcomeTexts& texts, bool received, const std::optional<QString>& imagePath) {
  Json data = Json::object();
  data["kind"] = "settlement";
  data["decision"] = trimmedText(texts, "decision").toStdString();
  data["certificateReceived"] = received;
  // A picked image is dropped when the certificate is not marked as received.
  data["certificateImage"] = received ? optionalText(imagePath) : Json(nullptr);
  return data;
}

QDate outcomeLastDay(const QDate& today) { return QDate(today.year() + 3, 1, 1); }

}  // namespace desktop_workspace
