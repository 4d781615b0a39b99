/*
 * Checks how a widget reaches the navigation around it: of and canOpenOf start from a widget, and
 * the nearest WorkspaceNavigation at or above it answers through the two callbacks it was built
 * with. The first callback receives the whole route, the second only the screen id cut from it.
 * Without a wrapper, opening does nothing and access is granted.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include "corvel/core/navigation/workspace_navigation.h"

namespace corvel {
namespace {

// A page whose button, nested a level down, opens a case through the navigation around it.
class CaseLinkPage : public QWidget {
 public:
  CaseLinkPage() {
    auto* inner = new QWidget(this);
    button = new QPushButton(QStringLiteral("فتح القضية"), inner);
    (new QVBoxLayout(inner))->addWidget(button);
    (new QVBoxLayout(this))->addWidget(inner);
    // The navigation is looked up at click time. While the constructor runs the page has no
    // wrapper yet, so a lookup made here would miss the one added later.
    connect(button, &QPushButton::clicked, this, [this] { WorkspaceNavigation::of(button)(QStringLiteral("cases#17")); });
  }
  QPushButton* button;
};

TEST(WorkspaceNavigation, ClickInAWrappedPageOpensItsRoute) {
  QStringList opened;
  auto* page = new CaseLinkPage;
  WorkspaceNavigation navigation(page, [&](const QString& route) { opened << route; }, nullptr);
  navigation.show();
  QTest::mouseClick(page->button, Qt::LeftButton);
  EXPECT_EQ(opened, QStringList{QStringLiteral("cases#17")});
  EXPECT_EQ(navigation.page(), page);
}

TEST(WorkspaceNavigation, ClickInAnUnwrappedPageDoesNothing) {
  CaseLinkPage page;
  page.show();
  EXPECT_NO_THROW(QTest::mouseClick(page.button, Qt::LeftButton));
  EXPECT_TRUE(WorkspaceNavigation::canOpenOf(page.button, QStringLiteral("cases#17")));
}

TEST(WorkspaceNavigation, NearestWrapperAnswersEvenWithoutCallbacks) {
  QStringList opened;
  // Null callbacks drop the route and grant access. Neither question travels on to outer, which
  // would have recorded "clients" and refused it.
  auto* inner = new WorkspaceNavigation(new QWidget, nullptr, nullptr);
  WorkspaceNavigation outer(inner, [&](const QString& route) { opened << route; },
                            [](const QString&) { return false; });
  WorkspaceNavigation::of(inner->page())(QStringLiteral("clients"));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(WorkspaceNavigation::canOpenOf(inner->page(), QStringLiteral("clients")));
  EXPECT_FALSE(WorkspaceNavigation::canOpenOf(&outer, QStringLiteral("clients"))) << "the wrapper itself counts";
}

TEST(WorkspaceNavigation, AccessCheckIsAskedAboutTheScreenIdOfTheRoute) {
  QStringList asked;
  auto* page = new QWidget;
  WorkspaceNavigation navigation(page, nullptr, [&](const QString& id) {
    asked << id;
    return id == QStringLiteral("cases");
  });
  EXPECT_TRUE(WorkspaceNavigation::canOpenOf(page, QStringLiteral("cases#17")));
  // Nothing stands before the "#", so the check is asked about an empty id and its own comparison
  // with "cases" refuses it.
  EXPECT_FALSE(WorkspaceNavigation::canOpenOf(page, QStringLiteral("#17")));
  // The id ends at the first "#": the later "@tab:notes#x" does not reach the check, which again
  // sees "cases".
  EXPECT_TRUE(WorkspaceNavigation::canOpenOf(page, QStringLiteral("cases#17@tab:notes#x")));
  EXPECT_FALSE(WorkspaceNavigation::canOpenOf(page, QStringLiteral("reports")));
  EXPECT_EQ(asked, (QStringList{"cases", "", "cases", "reports"}));
}

}  // namespace
}  // namespace corvel
