/*
 * Drives the forced-update window as a user would and checks what it shows for a full and for an
 * empty UpdateInfo. A recording PlatformServices replaces the real one for each test, so a click
 * on the download button ends in a list of addresses and opens no browser. The download button and
 * the support note exclude each other, depending on whether a store address is given.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "corvel/core/utils/platform_services.h"
#include "corvel/features/app_update/presentation/force_update_page.h"
#include "tests/support/async_test.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

class OpenedLinks final : public PlatformServices {
 public:
  bool openUrl(const QUrl& url) override {
    // The address is recorded and success reported, so the page follows its normal path after a
    // click.
    opened << url;
    return true;
  }
  void setClipboardText(const QString&) override {}
  bool shareText(const QString&) override { return false; }
  QList<QUrl> opened;
};

QString labelText(const QWidget& root, const char* name) {
  const auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<none>");
}

class ForceUpdatePageTest : public ::testing::Test {
 protected:
  // The service is global state: it is replaced before a test builds its page and reset
  // afterwards, so the recorder does not leak into later tests.
  void SetUp() override { setPlatformServices(links_); }
  void TearDown() override { setPlatformServices(nullptr); }
  std::shared_ptr<OpenedLinks> links_ = std::make_shared<OpenedLinks>();
};

TEST_F(ForceUpdatePageTest, TheDownloadOpensTheStoreAddressAndThePageStays) {
  UpdateInfo info;
  info.updateAvailable = info.forceUpdate = true;
  info.title = QStringLiteral("إصدار جديد إلزامي");
  info.latestVersion = QStringLiteral("2.0");
  info.description = QStringLiteral("إصلاحات في الجلسات والتقارير");
  info.storeUrl = QStringLiteral("https://dl.corvel.example/corvel-2.0.exe");
  ForceUpdateApp app(info);
  app.resize(900, 640);
  app.show();
  // Card width and position are meaningful only once the pending layouts have run.
  testing::settleLayouts();
  EXPECT_EQ(app.windowTitle(), QStringLiteral("كورفيل"));
  EXPECT_EQ(app.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(labelText(app, "force-update-title"), info.title);
  EXPECT_EQ(labelText(app, "force-update-version"), QStringLiteral("الإصدار 2.0"));
  EXPECT_EQ(labelText(app, "force-update-description"), info.description);
  EXPECT_EQ(app.findChild<QLabel*>(QStringLiteral("force-update-support")), nullptr);
  auto* card = app.findChild<QWidget*>(QStringLiteral("force-update-card"));
  ASSERT_NE(card, nullptr);
  EXPECT_LE(card->width(), 460);
  // The card's left edge is mapped into window coordinates and half its width added; at a window
  // width of 900 the centre must lie between 430 and 470.
  EXPECT_NEAR(card->mapTo(&app, QPoint()).x() + card->width() / 2, app.width() / 2, 20);  // centred
  testing::saveSnapshot(&app, QStringLiteral("force_update"));

  auto* download = app.findChild<QPushButton*>(QStringLiteral("force-update-download"));
  ASSERT_NE(download, nullptr);
  EXPECT_EQ(download->text(), QStringLiteral("تنزيل التحديث"));
  QTest::mouseClick(download, Qt::LeftButton);
  // The address may be opened after the click has returned, so the test waits for it before
  // comparing the list, which also rules out a second opening.
  testing::waitUntil([this] { return !links_->opened.isEmpty(); });
  EXPECT_EQ(links_->opened, (QList<QUrl>{QUrl(*info.storeUrl)}));
  EXPECT_TRUE(download->isVisible());
}

// Optional parts are left out of the widget tree, not hidden, while the title falls back to a
// built-in heading.
TEST_F(ForceUpdatePageTest, WithoutTextsOrAddressOnlyTheHeadingAndTheSupportNoteRemain) {
  UpdateInfo info;
  info.updateAvailable = info.forceUpdate = true;
  ForceUpdatePage page(info);
  EXPECT_EQ(labelText(page, "force-update-title"), QStringLiteral("يلزم تحديث البرنامج"));
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("force-update-version")), nullptr);
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("force-update-description")), nullptr);
  EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("force-update-download")), nullptr);
  EXPECT_EQ(labelText(page, "force-update-support"), QStringLiteral("تواصل مع الدعم للحصول على الإصدار الجديد."));
}

}  // namespace
}  // namespace corvel
