// The special catalog pages, offscreen: dispatch by exact id, the hub's cards and their breakpoint,
// and the analysis preview's flags.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "desktop_workspace/src/employees_page/account_credentials_card.h"
#include "desktop_workspace/src/employees_page/employee_permissions_panel.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"
#include "desktop_workspace/src/special_pages/special_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/desktop_workspace/panel_test_kit.h"
#include "tests/support/snapshot.h"

namespace special_pages_tests {

using namespace panel_test_kit;
using dw::AiHubDesign;
using dw::AnalysisDesign;
using dw::SettlementDesign;
using dw::SpecialPage;

// Pages are recognised by the type of their body, or for the account card also by its title and
// lack of actions, because several ids may share one type.
TEST(SpecialPageDispatch, PicksThePageByExactId) {
  QStringList opened;
  const dw::OpenScreen open = [&](const QString& id) { opened << id; };
  struct Case {
    const char* id;
    std::function<bool(QWidget*)> isExpected;
  };
  const Case cases[] = {
      {"permissions", [](QWidget* w) { return qobject_cast<dw::EmployeePermissionsPanel*>(w) != nullptr; }},
      {"clientAccount",
       [](QWidget* w) {
         // qobject_cast gives null for any other type, so a wrong page fails the check without
         // being dereferenced.
         auto* card = qobject_cast<dw::AccountCredentialsCard*>(w);
         return card && card->title() == u(u"حساب الموكل") && !card->actions();
       }},
      {"analysis", [](QWidget* w) { return qobject_cast<AiHubDesign*>(w) != nullptr; }},
      {"caseAnalysis", [](QWidget* w) { return qobject_cast<AnalysisDesign*>(w) != nullptr; }},
      {"contractAnalysis", [](QWidget* w) { return qobject_cast<AnalysisDesign*>(w) != nullptr; }},
      {"settlement", [](QWidget* w) { return qobject_cast<SettlementDesign*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    SpecialPage page(QString::fromLatin1(c.id), open);
    EXPECT_EQ(page.objectName(), QStringLiteral("special-") + QString::fromLatin1(c.id));
    EXPECT_TRUE(page.body() && c.isExpected(page.body())) << c.id;
  }
  // Ids are matched exactly: another case, a trailing space, an empty id and an id that has no
  // special page all give no body. The page then has a maximum size of zero, so it takes no room
  // in the layout around it.
  for (const char* id : {"Analysis", "analysis ", "", "documents"}) {
    SpecialPage page(QString::fromLatin1(id), open);
    EXPECT_EQ(page.body(), nullptr) << id;
    EXPECT_EQ(page.maximumSize(), QSize(0, 0)) << id;
  }
  SpecialPage contract(QStringLiteral("contractAnalysis"), open);
  EXPECT_NE(contract.findChild<QWidget*>(QStringLiteral("analysis-design")), nullptr);
  // Building pages must not navigate; the callback is reserved for a tap by the user.
  EXPECT_TRUE(opened.isEmpty());
}

TEST(AiHub, ThreeCardsToARowFromSixHundredFortyUnits) {
  QStringList opened;
  auto* hub = new AiHubDesign([&](const QString& id) { opened << id; });
  // One unit below the breakpoint the cards are stacked, and each takes the full 639.
  ShownWindow shown(hub, 639, 900);
  const QStringList ids{QStringLiteral("contractAnalysis"), QStringLiteral("caseAnalysis"),
                        QStringLiteral("contractWriting")};
  EXPECT_EQ(hub->cardsPerRow(), 1);
  for (const QString& id : ids) EXPECT_EQ(hub->findChild<QWidget*>(QStringLiteral("ai-hub-") + id)->width(), 639);

  shown.window->resize(640, 900);
  settle();
  EXPECT_EQ(hub->cardsPerRow(), 3);
  QList<int> tops;
  for (const QString& id : ids) {
    QWidget* card = hub->findChild<QWidget*>(QStringLiteral("ai-hub-") + id);
    // Three cards leave two gaps, 28 in all: (640 - 28) / 3 is 204 with no remainder, so the cards
    // can be compared for an exact width.
    EXPECT_EQ(card->width(), (640 - 28) / 3);
    tops << card->y();
  }
  // All three tops are compared with the first, which proves a single row without fixing where on
  // the page it stands.
  EXPECT_EQ(tops, (QList<int>{tops[0], tops[0], tops[0]}));
  // Right to left: the first card stands at the right.
  EXPECT_GT(hub->findChild<QWidget*>(QStringLiteral("ai-hub-contractAnalysis"))->x(),
            hub->findChild<QWidget*>(QStringLiteral("ai-hub-contractWriting"))->x());

  // A card reports its own id through the callback; the hub doesn't open the screen itself.
  QTest::mouseClick(hub->findChild<QWidget*>(QStringLiteral("ai-hub-caseAnalysis")), Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QStringLiteral("caseAnalysis")});
}

// next() is checked as a pure function from flags and action to new flags, without building a
// widget. The rule across the table is that results are never on while the sample is off.
TEST(AnalysisFlags, FollowTheirTable) {
  using A = AnalysisDesign::Action;
  using F = AnalysisDesign::Flags;
  struct Case {
    // Flags are written as sample, then results: {true, false} is an open sample with its results
    // hidden.
    F from;
    A action;
    F to;
  };
  // Hiding the sample, by toggle or by close, clears both flags. Toggling the results does nothing
  // while the sample is hidden, and closing a sample that is already closed changes nothing.
  const Case cases[] = {
      {{false, false}, A::toggleSample, {true, false}},  {{true, false}, A::toggleSample, {false, false}},
      {{true, true}, A::toggleSample, {false, false}},   {{true, false}, A::closeSample, {false, false}},
      {{true, true}, A::closeSample, {false, false}},    {{true, false}, A::toggleResults, {true, true}},
      {{true, true}, A::toggleResults, {true, false}},   {{false, false}, A::toggleResults, {false, false}},
      {{false, false}, A::closeSample, {false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnalysisDesign::next(c.from, c.action), c.to)
        << c.from.sample << c.from.results << " action " << int(c.action);
  }
}

TEST(AnalysisPreview, HidingTheSampleHidesTheResultsForGoodAndNothingGetsEnabled) {
  auto* design = new AnalysisDesign(u(u"تحليل العقود"), QColor(0xAD, 0x79, 0x43));
  ShownWindow shown(design);
  const auto button = [&](const char* key) { return design->findChild<QPushButton*>(QString::fromLatin1(key)); };
  // Visibility is judged against the window, so a part inside a hidden container counts as hidden
  // even if it was never hidden itself.
  const auto shownPart = [&](const char* key) {
    return design->findChild<QWidget*>(QString::fromLatin1(key))->isVisibleTo(shown.window.get());
  };
  EXPECT_FALSE(shownPart("analysis-sample"));
  // The results toggle is out of reach until the sample is open, in line with the rule in the
  // flags table.
  EXPECT_FALSE(button("analysis-results-toggle")->isVisibleTo(shown.window.get()));
  EXPECT_EQ(button("analysis-sample-toggle")->text(), u(u"معاينة شكل الملف المختار"));

  QTest::mouseClick(button("analysis-sample-toggle"), Qt::LeftButton);
  EXPECT_TRUE(shownPart("analysis-sample"));
  EXPECT_EQ(button("analysis-sample-toggle")->text(), u(u"إخفاء نموذج الملف"));
  EXPECT_EQ(button("analysis-results-toggle")->text(), u(u"معاينة شكل النتائج"));
  QTest::mouseClick(button("analysis-results-toggle"), Qt::LeftButton);
  EXPECT_TRUE(shownPart("analysis-results"));
  EXPECT_EQ(button("analysis-results-toggle")->text(), u(u"إخفاء نتائج تجريبية"));

  QTest::mouseClick(button("analysis-sample-close"), Qt::LeftButton);
  EXPECT_FALSE(shownPart("analysis-results"));
  // Opening the sample again shows whether closing really cleared the results flag. Had the
  // results merely been hidden along with the sample, they would come back here.
  QTest::mouseClick(button("analysis-sample-toggle"), Qt::LeftButton);
  EXPECT_TRUE(shownPart("analysis-sample"));
  EXPECT_FALSE(shownPart("analysis-results"));

  // Sample and results have both been opened by now, and still none of these buttons may become
  // usable, since the page is a preview with no server behind it.
  for (const char* key : {"analysis-start", "analysis-download", "analysis-share"}) {
    EXPECT_FALSE(button(key)->isEnabled()) << key;
  }
  EXPECT_EQ(button("analysis-download")->toolTip(), u(u"يتطلب الربط بالخادم"));
  // The list of kinds stays empty for the same reason: the preview invents no choices.
  EXPECT_EQ(design->findChild<QComboBox*>(QStringLiteral("analysis-kind"))->count(), 0);
}

TEST(SpecialPageLook, Snapshots) {
  if (qEnvironmentVariable("CORVEL_SNAPSHOT_DIR").isEmpty()) GTEST_SKIP() << "only for looking at";
  for (const char* id : {"analysis", "caseAnalysis"}) {
    auto* page = new SpecialPage(QString::fromLatin1(id), [](const QString&) {});
    ShownWindow shown(page, 1100, 900);
    dw::applyTheme(shown.window.get(), dw::workspaceTheme());
    // Only "caseAnalysis" has this design inside; for "analysis" the body is the hub, the lookup
    // gives null and the page is saved as it opens.
    if (auto* design = page->findChild<AnalysisDesign*>()) {
      // The sample has to come first: toggling the results while the sample is hidden would leave
      // both closed.
      design->apply(AnalysisDesign::Action::toggleSample);
      design->apply(AnalysisDesign::Action::toggleResults);
    }
    corvel::testing::saveSnapshot(shown.window.get(), QStringLiteral("special_") + QString::fromLatin1(id));
  }
}

}  // namespace special_pages_tests
