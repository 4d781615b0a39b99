/*
 * Turns a decision and its mode into a fixed plan, without any state. Callers can ask after each
 * choice, since incomplete choices give nothing.
 */
#include "corvel/core/formatting/investigation_outcome.h"

namespace corvel {
namespace {

// The type must be Latin-1 text. Follow-up work is set in just those plans whose next session is a
// follow-up.
InvestigationOutcomePlan plan(const char* type, std::optional<QString> text, bool textRequired,
                              InvestigationNextSession next, bool followUpWork) {
  return {QString::fromLatin1(type), std::move(text), textRequired, next, followUpWork};
}

}  // namespace

std::optional<InvestigationOutcomePlan> planInvestigationOutcome(std::optional<InvestigationDecision> decision,
                                                                 std::optional<DetentionMode> detentionMode,
                                                                 std::optional<ReleaseMode> releaseMode) {
  using Next = InvestigationNextSession;
  if (!decision) return std::nullopt;
  switch (*decision) {
    case InvestigationDecision::release:
      if (!releaseMode) return std::nullopt;
      // The release mode "save" ends with "release_save", distinct from the plain "save" of the
      // decision below, and neither brings a next session.
      if (*releaseMode == ReleaseMode::save) {
        return plan("release_save", QStringLiteral("إخلاء سبيل"), true, Next::none, false);
      }
      return plan("release_follow", QStringLiteral("إخلاء سبيل"), true, Next::followUp, true);
    case InvestigationDecision::detention:
      if (!detentionMode) return std::nullopt;
      if (*detentionMode == DetentionMode::detention) {
        return plan("detention", QStringLiteral("حبس"), true, Next::detention, false);
      }
      // The one plan without an outcome text and without a required decision text; it leads to an
      // appeal session instead.
      return plan("detention_appeal", std::nullopt, false, Next::appeal, false);
    case InvestigationDecision::referral:
      return plan("referral", QStringLiteral("إحالة"), true, Next::none, false);
    case InvestigationDecision::reject:
      return plan("reject", QStringLiteral("رفض"), true, Next::none, false);
    case InvestigationDecision::save:
      return plan("save", QStringLiteral("حفظ"), true, Next::none, false);
    case InvestigationDecision::followUp:
      return plan("follow", QStringLiteral("متابعة"), true, Next::followUp, true);
  }
  // Reached only by a value outside the enum, as each enumerator returns above.
  return std::nullopt;
}

}  // namespace corvel
