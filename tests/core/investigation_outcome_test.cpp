/*
 * Checks the plan made from an investigation's decision and its two optional modes: the outcome
 * type and text, whether a text is required, the next session and the follow-up work. One
 * parameterized test compares the plan field by field with a table row. A row without a plan
 * expects the function to return nothing.
 */
#include <gtest/gtest.h>

#include "corvel/core/formatting/investigation_outcome.h"

using namespace corvel;

namespace {

using Next = InvestigationNextSession;
using D = InvestigationDecision;

struct PlanCase {
  const char* name;
  std::optional<D> decision;
  std::optional<DetentionMode> detention;
  std::optional<ReleaseMode> release;
  std::optional<InvestigationOutcomePlan> plan;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

// A null text becomes an absent one, not an empty string, so the comparison can tell the two
// apart.
InvestigationOutcomePlan plan(const char* type, const char* text, bool required, Next next, bool work) {
  return {QString::fromLatin1(type), text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt, required,
          next, work};
}

class InvestigationOutcome : public ::testing::TestWithParam<PlanCase> {};

TEST_P(InvestigationOutcome, FollowsThePlanTable) {
  const PlanCase& c = GetParam();
  const auto actual = planInvestigationOutcome(c.decision, c.detention, c.release);
  // Stops on a mismatch, so c.plan is dereferenced below only when both plans exist.
  ASSERT_EQ(actual.has_value(), c.plan.has_value());
  if (actual) {
    EXPECT_EQ(actual->outcomeType, c.plan->outcomeType);
    EXPECT_EQ(actual->outcomeText, c.plan->outcomeText);
    EXPECT_EQ(actual->decisionTextRequired, c.plan->decisionTextRequired);
    EXPECT_EQ(actual->nextSession, c.plan->nextSession);
    EXPECT_EQ(actual->followUpWork, c.plan->followUpWork);
  }
}

const auto none = std::nullopt;

// Several rows set a mode that does not belong to the decision, to show that it has no effect:
// "detention appeal" also carries ReleaseMode::followUp and still leads to Next::appeal. A release
// or a detention without its own mode gives no plan, even when the other mode is set. Follow-up
// work is expected just where the next session is Next::followUp.
INSTANTIATE_TEST_SUITE_P(
    Table, InvestigationOutcome,
    ::testing::Values(
        PlanCase{"no decision", none, DetentionMode::detention, ReleaseMode::save, none},
        PlanCase{"release without mode", D::release, DetentionMode::detention, none, none},
        PlanCase{"release save", D::release, none, ReleaseMode::save,
                 plan("release_save", "إخلاء سبيل", true, Next::none, false)},
        PlanCase{"release follow", D::release, DetentionMode::appeal, ReleaseMode::followUp,
                 plan("release_follow", "إخلاء سبيل", true, Next::followUp, true)},
        PlanCase{"detention without mode", D::detention, none, ReleaseMode::save, none},
        PlanCase{"detention", D::detention, DetentionMode::detention, none,
                 plan("detention", "حبس", true, Next::detention, false)},
        PlanCase{"detention appeal", D::detention, DetentionMode::appeal, ReleaseMode::followUp,
                 plan("detention_appeal", nullptr, false, Next::appeal, false)},
        PlanCase{"referral", D::referral, none, none, plan("referral", "إحالة", true, Next::none, false)},
        PlanCase{"reject", D::reject, DetentionMode::appeal, none, plan("reject", "رفض", true, Next::none, false)},
        PlanCase{"save", D::save, none, ReleaseMode::followUp, plan("save", "حفظ", true, Next::none, false)},
        PlanCase{"follow up ignores modes", D::followUp, DetentionMode::detention, ReleaseMode::save,
                 plan("follow", "متابعة", true, Next::followUp, true)}));

}  // namespace
