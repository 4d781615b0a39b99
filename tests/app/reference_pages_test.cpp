// The government platforms and community pages, opened through the screen table as the workspace
// opens them, with a recording PlatformServices in place of the browser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "corvel/app/feature_pages.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/core/utils/platform_services.h"
#include "corvel/features/community_feed/presentation/pages/community_page.h"
#include "corvel/features/government_platforms/data/models/government_platform_model.h"
#include "corvel/features/government_platforms/presentation/pages/government_platforms_page.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "tests/support/snapshot.h"

namespace reference_pages_test {

using namespace corvel;

class RecordedLinks final : public PlatformServices {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url.toString();
    return true;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
  QStringList opened;
};

void settleEvents() {
  for (int i = 0; i < 6; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class ReferencePagesTest : public ::testing::Test {
 protected:
  void SetUp() override { setPlatformServices(links); }
  void TearDown() override { setPlatformServices(nullptr); }

  // The framed page of a screen id in a shown window, its page body exactly `width` wide.
  template <typename Page>
  Page* open(const QString& id, int width, bool inWorkspace = true) {
    QWidget* framed = featurePage(id, std::nullopt, [](const QString&) {});
    EXPECT_NE(qobject_cast<desktop_workspace::CatalogFrame*>(framed), nullptr) << "framed with its catalog entry";
    QWidget* top = inWorkspace ? new WorkspaceNavigation(framed, [this](const QString& route) { routes << route; }, {})
                               : framed;
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    desktop_workspace::applyTheme(window.get(), desktop_workspace::workspaceTheme());
    window->resize(width + 200, 1600);
    window->show();
    settleEvents();
    auto* page = window->findChild<Page*>();
    EXPECT_NE(page, nullptr);
    if (page) {
      window->resize(window->width() + width - page->width(), 1600);
      settleEvents();
      EXPECT_EQ(page->width(), width);
    }
    return page;
  }
  void tap(QWidget* root, const QString& name) {
    auto* target = root->findChild<QWidget*>(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(12, 12));
    settleEvents();
  }

  std::shared_ptr<RecordedLinks> links = std::make_shared<RecordedLinks>();
  QStringList routes;
  std::unique_ptr<QWidget> window;
};

TEST(GovernmentPlatformsList, NinePortalsSplitIntoTheMostUsedAndTheRest) {
  const auto& platforms = governmentPlatforms();
  ASSERT_EQ(platforms.size(), 9);
  const PlatformSplit split = splitPlatforms(platforms);
  QStringList featured;
  for (const auto& platform : split.featured) featured << platform.name;
  EXPECT_EQ(featured, (QStringList{QStringLiteral("منصة مصر الرقمية"), QStringLiteral("منصة النيابة العامة الرقمية"),
                                   QStringLiteral("بوابة خدمات المحاكم الإلكترونية")}));
  QStringList others;
  for (const auto& platform : split.others) others << platform.id;
  EXPECT_EQ(others, (QStringList{"3", "4", "6", "7", "8", "10"}));
  for (const auto& platform : platforms) EXPECT_TRUE(platform.url.startsWith(QStringLiteral("https://"))) << platform.id.toStdString();
  EXPECT_EQ(platforms[2].url, platforms[0].url);

  const auto json = platforms[0].toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "url", "category", "icon_url"}));
  EXPECT_EQ(json["icon_url"], "💻");

  QList<GovernmentPlatformModel> withoutFive = platforms;
  withoutFive.removeAt(4);
  EXPECT_EQ(splitPlatforms(withoutFive).featured.size(), 2) << "a featured id without a portal adds nothing";
}

TEST_F(ReferencePagesTest, PlatformsPageStandsInARowFrom760AndTapsOpenThePortalsSites) {
  auto* page = open<GovernmentPlatformsPage>(QStringLiteral("platforms"), 760);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->wide());
  const QWidget* first = page->findChild<QWidget*>(QStringLiteral("platform-1"));
  const QWidget* fifth = page->findChild<QWidget*>(QStringLiteral("platform-5"));
  const QWidget* second = page->findChild<QWidget*>(QStringLiteral("platform-2"));
  EXPECT_EQ(first->y(), fifth->y());
  EXPECT_GT(first->x(), fifth->x()) << "right to left: the first featured tile at the right";
  EXPECT_GT(fifth->x(), second->x());
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("platform-3"))->mapTo(page, QPoint()).y(),
            page->findChild<QWidget*>(QStringLiteral("platform-4"))->mapTo(page, QPoint()).y())
      << "two portal rows to a line";

  corvel::testing::saveSnapshot(window.get(), QStringLiteral("government-platforms-wide"));
  tap(page, QStringLiteral("platform-3"));
  tap(page, QStringLiteral("platform-5"));
  ASSERT_EQ(links->opened.size(), 2);
  EXPECT_EQ(links->opened[0], governmentPlatforms()[0].url) << "portal 3 opens portal 1's site";
  EXPECT_EQ(links->opened[1], governmentPlatforms()[4].url);

  window->resize(window->width() - 1, 1600);
  settleEvents();
  ASSERT_EQ(page->width(), 759);
  EXPECT_FALSE(page->wide());
  first = page->findChild<QWidget*>(QStringLiteral("platform-1"));
  fifth = page->findChild<QWidget*>(QStringLiteral("platform-5"));
  EXPECT_LT(first->mapTo(page, QPoint()).y(), fifth->mapTo(page, QPoint()).y());
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("platform-3"))->mapTo(page, QPoint()).y(),
            page->findChild<QWidget*>(QStringLiteral("platform-4"))->mapTo(page, QPoint()).y());
}

TEST_F(ReferencePagesTest, CommunityTilesNavigateInsideTheWorkspaceAndTheResourcesOpenOutside) {
  auto* page = open<CommunityPage>(QStringLiteral("community"), 900);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->wide());
  const QWidget* platforms = page->findChild<QWidget*>(QStringLiteral("community-platforms"));
  EXPECT_EQ(platforms->accessibleDescription(), QStringLiteral("9 منصات رسمية في مكان واحد"));
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("community-news"))->height(), 420);

  corvel::testing::saveSnapshot(window.get(), QStringLiteral("community-wide"));
  tap(page, QStringLiteral("community-news"));
  tap(page, QStringLiteral("community-platforms"));
  tap(page, QStringLiteral("community-lawyerResources"));
  EXPECT_EQ(routes, (QStringList{"news", "platforms"}));
  ASSERT_EQ(links->opened.size(), 1);
  EXPECT_EQ(links->opened[0], desktop_workspace::screenById(u"lawyerResources")->externalUrl->toString());

  window->resize(window->width() - 1, 1600);
  settleEvents();
  EXPECT_FALSE(page->wide());
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("community-news"))->height(), 210);
}

TEST_F(ReferencePagesTest, OutsideAWorkspaceTheCommunityTilesDoNothing) {
  auto* page = open<CommunityPage>(QStringLiteral("community"), 899, false);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->wide());
  tap(page, QStringLiteral("community-news"));
  tap(page, QStringLiteral("community-platforms"));
  EXPECT_TRUE(routes.isEmpty());
  EXPECT_TRUE(links->opened.isEmpty());
}

}  // namespace reference_pages_test
