/*
 * Checks the office profile page against a local test server, from loading and editing to saving,
 * image download, viewing and early closing. Two plain tests first pin the rules for a link's file
 * extension and for which links may be fetched. The fixture then signs an owner in, wires a
 * registry and redirects plain fetches to the server. A page test cans its answers first, opens
 * the page, drives widgets found by object name, and judges the result by widget texts and by the
 * requests the server received.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/settings/data/office_profile_draft.h"
#include "corvel/features/settings/data/plain_fetcher.h"
#include "corvel/features/settings/presentation/office_profile_page.h"
#include "corvel/core/models/user_model.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/network/form_parts.h"
#include "tests/network/network_fixture.h"
#include "tests/support/widget_driving.h"

namespace corvel {
namespace {

using testing::CannedAnswer;
using testing::NetworkTest;
using testing::runSync;
using testing::settleLayouts;
using testing::typeText;
using testing::waitUntil;

// The extension comes from the last path segment, lower-cased, with the query cut off first:
// "logo.JPEG?v=3&x=a.b" gives "jpeg", not "b". Anything unusable falls back to "png": no dot,
// nothing after the dot, a dot only in a directory name, or a suffix as long as "tiffff".
TEST(DownloadExtension, TakesAShortExtensionBeforeTheQuery) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://api.corvel.example/uploads/logo.JPEG?v=3&x=a.b", "jpeg"},
      {"https://api.corvel.example/uploads/card.png", "png"},
      {"https://api.corvel.example/uploads/scan", "png"},
      {"https://api.corvel.example/uploads/scan.tiffff", "png"},
      {"https://api.corvel.example/uploads/scan.webp", "webp"},
      {"https://api.corvel.example/uploads/a.b/scan", "png"},
      {"https://api.corvel.example/uploads/scan.", "png"},
  };
  for (const auto& [value, extension] : cases) EXPECT_EQ(downloadExtension(QString::fromLatin1(value)), extension) << value;
}

// Scheme and host must both fit. The refused values cover a foreign host, plain http on the right
// host, a bare path, a file URL, https with an empty host, the text "null" and an empty string.
TEST(FetchableLink, OnlyHttpsFromTheOperatorsHosts) {
  EXPECT_TRUE(isFetchableLink(QStringLiteral("https://api.corvel.example/uploads/a.png")));
  for (const char* value : {"https://files.office.test/a.png", "http://api.corvel.example/uploads/a.png", "/etc/passwd",
                            "file:///etc/passwd", "https:///a.png", "null", ""})
    EXPECT_FALSE(isFetchableLink(QString::fromLatin1(value))) << value;
}

class OfficeProfilePageTest : public NetworkTest {
 protected:
  // The session is started before the dependencies are wired and before a page exists, because the
  // page reads the signed-in account for values the office profile lacks.
  void SetUp() override {
    NetworkTest::SetUp();
    // The name and email here matter to the tests: they are what the lawyer name and email fields
    // show when the office data has none.
    const Json stored{{"id", 17},
                      {"name", "أحمد سالم"},
                      {"email", "owner@office.test"},
                      {"created_at", "2024-01-01T10:00:00Z"},
                      {"updated_at", "2024-02-01T10:00:00Z"},
                      {"user_type", "Owner"}};
    runSync(AuthStorageService::startSession(UserModel::fromJson(stored), QStringLiteral("tok"), false));
    setupDependencies(registry_);
    routing_ = std::make_unique<testing::LoopbackManager>(server_.port());
    // The fetcher gets a bare pointer while routing_ keeps ownership, so TearDown has to clear it
    // before the fixture's members are destroyed.
    setPlainFetchManagerForTesting(routing_.get());
  }
  void TearDown() override {
    // Pages go first, since they hold a callback into this fixture and were built on its registry.
    // Events still queued are then delivered while the server and the fetch manager are in place.
    windows_.clear();
    QCoreApplication::processEvents();
    setPlainFetchManagerForTesting(nullptr);
    NetworkTest::TearDown();
  }

  // Call this before open(), which loads the page at once. The fields are wrapped under "data",
  // the shape the page reads.
  void profile(const Json& data) { server_.onJson("GET", "/api/office_data", 200, Json{{"data", data}}); }

  // Returns a page that has finished loading, whether the load succeeded or failed. windows_ owns
  // it, so the pointer holds until TearDown and a test must not delete it.
  OfficeProfilePage* open() {
    auto* page = new OfficeProfilePage([this] { ++backs_; }, registry_);
    windows_.emplace_back(page);
    page->resize(1100, 1400);
    page->show();
    waitUntil([&] { return !page->loading(); });
    settleLayouts();
    return page;
  }
  template <typename W>
  static W* shown(QWidget* page, const QString& name = {}) {
    // A null name matches every child of type W. Hidden matches are skipped, and visibility is
    // judged relative to the page, so the first one the user could see wins.
    for (W* widget : page->findChildren<W*>(name)) {
      if (widget->isVisibleTo(page)) return widget;
    }
    return nullptr;
  }
  static QString field(QWidget* page, const QString& key) {
    auto* edit = shown<QLineEdit>(page, key);
    return edit ? edit->text() : QStringLiteral("<none>");
  }
  static QString rowText(QWidget* page, const QString& slot) {
    QWidget* row = shown<QWidget>(page, QStringLiteral("office-image-") + slot);
    if (!row) return QStringLiteral("<none>");
    auto* name = row->findChild<QLabel*>(QStringLiteral("entry-file-name"));
    return name ? name->text() : QStringLiteral("<none>");
  }
  // Counts up from index 0 and stops at the first gap: with rows 0 and 1 shown and no row 2, the
  // result is 2.
  static int assistantRows(QWidget* page) {
    int rows = 0;
    while (shown<QLineEdit>(page, QStringLiteral("office-assistant-%1").arg(rows))) ++rows;
    return rows;
  }
  // ASSERT_NE needs a void function, and a failure leaves only this helper, not the calling test.
  static void save(QWidget* page) {
    auto* button = shown<QPushButton>(page, QStringLiteral("entry-form-save"));
    ASSERT_NE(button, nullptr);
    button->click();
    settleLayouts();
  }
  // Searched from the window rather than the page, so a note placed outside the page's own
  // children is found too. Empty when there is none.
  static QString note(QWidget* page) {
    auto* label = page->window()->findChild<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
    return label ? label->text() : QString();
  }

  // Declared first and therefore destroyed last, after any windows built on it.
  di::Registry registry_;
  std::unique_ptr<testing::LoopbackManager> routing_;
  int backs_ = 0;
  std::vector<std::unique_ptr<QWidget>> windows_;
};

TEST_F(OfficeProfilePageTest, LoadFillsFieldsRowsAndImages) {
  // The name has spaces to be trimmed, the text "null" stands for no value in both a field and an
  // image slot, and the Arabic comma parts two assistants.
  profile({{"name", " مكتب سالم "}, {"subtitle", "null"}, {"assistant_lawyers", "علي، منى"},
           {"logo", "https://api.corvel.example/uploads/logo.png"}, {"tax_card", "null"}});
  OfficeProfilePage* page = open();
  EXPECT_EQ(field(page, QStringLiteral("office-name")), QStringLiteral("مكتب سالم"));
  EXPECT_EQ(field(page, QStringLiteral("office-subtitle")), QString());
  EXPECT_EQ(field(page, QStringLiteral("office-email")), QStringLiteral("owner@office.test")) << "from the account";
  EXPECT_EQ(field(page, QStringLiteral("office-lawyer_name")), QStringLiteral("أحمد سالم"));
  EXPECT_EQ(assistantRows(page), 2);
  EXPECT_NE(shown<QToolButton>(page, QStringLiteral("office-assistant-remove-1")), nullptr);
  EXPECT_EQ(rowText(page, QStringLiteral("logo")), QStringLiteral("محفوظ على الخادم"));
  EXPECT_EQ(rowText(page, QStringLiteral("tax_card")), QStringLiteral("لم يُختر ملف"));
}

// An empty assistants list still offers one row to type in, and that lone row has no remove
// button. An email in the office data wins over the account's.
TEST_F(OfficeProfilePageTest, ProfileEmailStaysAndNoAssistantsGiveOneRowWithoutRemove) {
  profile({{"name", "م"}, {"email", "office@office.test"}});
  OfficeProfilePage* page = open();
  EXPECT_EQ(field(page, QStringLiteral("office-email")), QStringLiteral("office@office.test"));
  EXPECT_EQ(assistantRows(page), 1);
  EXPECT_EQ(shown<QToolButton>(page, QStringLiteral("office-assistant-remove-0")), nullptr);
}

TEST_F(OfficeProfilePageTest, FailedFirstLoadHasNoRowsAndSaveOnlyLoadsAgain) {
  server_.onJson("GET", "/api/office_data", 500, Json{{"message", "x"}});
  OfficeProfilePage* page = open();
  EXPECT_EQ(assistantRows(page), 0);
  EXPECT_NE(shown<QPushButton>(page, QStringLiteral("office-assistant-add")), nullptr);
  // After a failed load even the account's email is not filled in, unlike after a load that
  // succeeds without one.
  EXPECT_EQ(field(page, QStringLiteral("office-email")), QString());
  shown<QLineEdit>(page, QStringLiteral("office-name"))->setText(QStringLiteral("مكتب"));
  save(page);
  // Two requests: the failed first load and the one that save started in place of a write.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/office_data")).size() == 2 && !page->loading(); });
  // Gives a wrongly sent write time to reach the server before its absence is checked.
  QTest::qWait(50);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/office_data/add")).empty());
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/office_data/update")).empty());
}

TEST_F(OfficeProfilePageTest, SaveSendsTwelveKeysAndTheChosenImageThenForgetsIt) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("stamp.png"));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PNGDATA");
  file.close();
  // The assistants are parted by a line break here, where the load test uses a comma; the save
  // must send them one per line.
  profile({{"name", "مكتب سالم"}, {"assistant_lawyers", "علي\nمنى"}});
  server_.onJson("POST", "/api/office_data/update", 200, Json{{"status", 200}});
  testing::ScopedFakeDialogs dialogs;
  dialogs->openAnswer = {picture};
  OfficeProfilePage* page = open();
  shown<QWidget>(page, QStringLiteral("office-image-union_card"))->findChild<QToolButton*>(QStringLiteral("entry-file-pick"))->click();
  waitUntil([&] { return page->currentValue(QStringLiteral("union_card")) == picture; });
  settleLayouts();
  EXPECT_TRUE(rowText(page, QStringLiteral("union_card")).contains(QStringLiteral("stamp.png")));
  save(page);
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/office_data/update")).empty(); });
  const auto parts = testing::formParts(server_.requestsTo(QStringLiteral("/api/office_data/update")).front());
  QStringList names;
  for (const auto& part : parts) names << part.name;
  // The order counts as well as the names: all text keys first, then only the image slot that was
  // chosen. Slots left alone send no part.
  QStringList expected = OfficeProfileDraft::textKeys();
  expected << QStringLiteral("union_card");
  EXPECT_EQ(names, expected);
  // Index 7 is the assistants' part, counted from 0 in the order of the text keys.
  EXPECT_EQ(parts.value(7).bytes, QByteArray("علي\nمنى"));
  EXPECT_EQ(parts.last().fileName, QStringLiteral("stamp.png"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/user/profile")).empty()) << "the name did not change";
  // Once saved, the chosen path is dropped, so a later save would not have it to send again.
  waitUntil([&] { return !page->saving() && !page->currentValue(QStringLiteral("union_card")); });
}

TEST_F(OfficeProfilePageTest, RemovingAChosenImageBringsBackTheServerOne) {
  profile({{"name", "م"}, {"logo", "https://api.corvel.example/uploads/logo.png"}});
  testing::ScopedFakeDialogs dialogs;
  // The test never creates this file; choosing an image only has to record its path.
  dialogs->openAnswer = {QStringLiteral("/tmp/new-logo.png")};
  OfficeProfilePage* page = open();
  shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-pick"))->click();
  waitUntil([&] { return page->currentValue(QStringLiteral("logo")) == QStringLiteral("/tmp/new-logo.png"); });
  settleLayouts();
  auto* remove = shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-remove"));
  ASSERT_NE(remove, nullptr);
  remove->click();
  settleLayouts();
  EXPECT_EQ(rowText(page, QStringLiteral("logo")), QStringLiteral("محفوظ على الخادم"));
  // Looked up again after the click, so the check does not depend on whether the row was rebuilt.
  auto* pick = shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-pick"));
  EXPECT_EQ(pick->text(), QStringLiteral("تغيير"));
  // The remove button belongs to a local choice; a row showing only the server's image has none.
  EXPECT_EQ(shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-remove")),
            nullptr);
}

TEST_F(OfficeProfilePageTest, FailedNameChangeSendsNoOfficeData) {
  profile({{"name", "مكتب سالم"}});
  // A 200 answer carrying nothing but a status still counts as a failed name change. The name is
  // sent before the office data, so the failure stops the save there.
  server_.onJson("POST", "/api/user/profile", 200, Json{{"status", 200}});
  OfficeProfilePage* page = open();
  shown<QLineEdit>(page, QStringLiteral("office-lawyer_name"))->setText(QStringLiteral("أحمد سالم المحامي"));
  save(page);
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/user/profile")).empty() && !page->saving(); });
  settleLayouts();
  EXPECT_EQ(shown<QLabel>(page, QStringLiteral("entry-form-status-note"))->text(), QStringLiteral("تعذّر تحديث اسم المحامي"));
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/office_data/update")).empty());
}

// Server values that are not https links are neither fetched nor read from the disk.
TEST_F(OfficeProfilePageTest, DownloadFetchesHttpsLinksOnly) {
  QTemporaryDir dir;
  // The file really exists, so a page that read the server's value as a local path would succeed
  // and be caught.
  const QString secret = dir.filePath(QStringLiteral("secret.png"));
  QFile file(secret);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("SECRET");
  file.close();
  profile({{"name", "م"}, {"logo", "https://api.corvel.example/uploads/logo.jpeg?v=2"}, {"tax_card", json::toStd(secret)},
           {"union_card", "http://api.corvel.example/uploads/card.png"}});
  server_.on("GET", "/uploads/logo.jpeg", CannedAnswer{200, "JPEGBYTES", {}, 0});
  testing::ScopedFakeDialogs dialogs;
  dialogs->saveAnswer = dir.filePath(QStringLiteral("saved.jpeg"));
  OfficeProfilePage* page = open();
  for (const char* slot : {"tax_card", "union_card"}) {
    shown<QWidget>(page, QStringLiteral("office-image-") + QLatin1String(slot))
        ->findChild<QToolButton*>(QStringLiteral("entry-file-download"))->click();
    waitUntil([&] { return note(page) == QStringLiteral("تعذّر تحميل الملف، تأكد من الاتصال"); });
    EXPECT_TRUE(dialogs->saveSuggestions.isEmpty()) << slot;
  }
  // The fetch manager saw no request at all, so both values were refused before the network.
  EXPECT_EQ(routing_->originalUrls.size(), 0);
  shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-download"))->click();
  waitUntil([&] { return QFile::exists(dir.filePath(QStringLiteral("saved.jpeg"))); });
  QFile saved(dir.filePath(QStringLiteral("saved.jpeg")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("JPEGBYTES"));
  const auto fetched = server_.requestsTo(QStringLiteral("/uploads/logo.jpeg"));
  ASSERT_EQ(fetched.size(), 1u);
  // The owner is signed in with a token, yet an image fetch must not carry it.
  EXPECT_TRUE(fetched.front().header("Authorization").isEmpty());
  // One suggestion in all, from the logo alone, named after the slot rather than the file in the
  // link.
  EXPECT_EQ(dialogs->saveSuggestions, QStringList{QStringLiteral("شعار المكتب")});
}

TEST_F(OfficeProfilePageTest, ViewShowsUnavailableForALocalServerValue) {
  profile({{"name", "م"}, {"logo", "/etc/hostname"}});
  OfficeProfilePage* page = open();
  shown<QWidget>(page, QStringLiteral("office-image-logo"))->findChild<QToolButton*>(QStringLiteral("entry-file-view"))->click();
  ASSERT_NE(page->viewer(), nullptr);
  auto* area = page->viewer()->findChild<QGraphicsView*>(QStringLiteral("office-image-area"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->size(), QSize(640, 480));
  // A single text item means no picture was put in the scene, only the message that it is
  // unavailable.
  const auto items = area->scene()->items();
  ASSERT_EQ(items.size(), 1);
  auto* text = dynamic_cast<QGraphicsTextItem*>(items.front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("الصورة غير متاحة"));
  page->viewer()->close();
}

TEST_F(OfficeProfilePageTest, PageClosedWhileLoadingChangesNothing) {
  server_.on("GET", "/api/office_data", CannedAnswer::json(200, Json{{"data", {{"name", "م"}}}}, 300));
  // Built by hand instead of through open(), which would wait for the load to end and give
  // windows_ ownership of a page this test deletes itself.
  auto* page = new OfficeProfilePage([] {}, registry_);
  page->show();
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/office_data")).empty(); });
  delete page;
  // Waits longer than the 300 given to the canned answer, so that answer comes due after the page
  // is gone. It must cause neither a second load nor a write.
  QTest::qWait(450);
  EXPECT_EQ(server_.requestsTo(QStringLiteral("/api/office_data")).size(), 1u);
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/office_data/add")).empty());
}

}  // namespace
}  // namespace corvel
