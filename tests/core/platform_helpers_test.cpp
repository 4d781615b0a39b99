#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QUrlQuery>
#include <QWidget>
#include <stdexcept>

#include "corvel/core/utils/external_links.h"
#include "corvel/core/utils/platform_services.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/utils/whatsapp_helper.h"
#include "tests/support/async_test.h"

using corvel::testing::runSync;

namespace {

class RecordingPlatform : public corvel::PlatformServices {
 public:
  enum class Answer { yes, no, fail };

  bool openUrl(const QUrl& url) override {
    opened.append(url);
    return answer(opened.size() <= openAnswers.size() ? openAnswers.at(opened.size() - 1) : Answer::no);
  }
  void setClipboardText(const QString& text) override { clipboard.append(text); }
  bool shareText(const QString& text) override {
    shared.append(text);
    return answer(shareAnswer);
  }

  QList<Answer> openAnswers;  // one per call, in order; "no" after them
  Answer shareAnswer = Answer::no;
  QList<QUrl> opened;
  QStringList shared;
  QStringList clipboard;

 private:
  static bool answer(Answer a) {
    if (a == Answer::fail) throw std::runtime_error("platform failure");
    return a == Answer::yes;
  }
};

class PlatformHelpers : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = corvel::setPlatformServices(platform_); }
  void TearDown() override { corvel::setPlatformServices(previous_); }

  std::shared_ptr<RecordingPlatform> platform_ = std::make_shared<RecordingPlatform>();

 private:
  std::shared_ptr<corvel::PlatformServices> previous_;
};

// --- Outside links.

struct LinkCase {
  const char* address;
  bool opened;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.address; }

class ExternalLinks : public PlatformHelpers, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ExternalLinks, OpensOnlySafeWebAddresses) {
  runSync(corvel::openExternalLink(QString::fromUtf8(GetParam().address)));
  if (GetParam().opened) {
    ASSERT_EQ(platform_->opened.size(), 1);
    EXPECT_EQ(platform_->opened.front().scheme(), QStringLiteral("https"));
  } else {
    EXPECT_TRUE(platform_->opened.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, ExternalLinks,
                         ::testing::Values(LinkCase{"https://store.example.com/app?id=1", true},
                                           LinkCase{"HTTPS://Example.com", true},
                                           LinkCase{"http://example.com", false},
                                           LinkCase{"https://user:secret@example.com/", false},
                                           LinkCase{"https://user@example.com/", false},
                                           LinkCase{"mailto:office@example.com", false},
                                           LinkCase{"https:///only-a-path", false},
                                           LinkCase{"https://exa mple.com", false},
                                           LinkCase{"javascript:alert(1)", false}, LinkCase{"", false}));

TEST_F(PlatformHelpers, OpensLocalFilesThroughTheirFileAddress) {
  runSync(corvel::openLocalFile(QStringLiteral("/tmp/مستند 1.pdf")));
  ASSERT_EQ(platform_->opened.size(), 1);
  EXPECT_TRUE(platform_->opened.front().isLocalFile());
  EXPECT_EQ(platform_->opened.front().toLocalFile(), QStringLiteral("/tmp/مستند 1.pdf"));
}

// --- WhatsApp sharing.

const QString kShared = QStringLiteral("المحامي: أحمد & شركاه\nكلمة المرور: a+b=c?#1");
const QString kCopiedNote = QStringLiteral("تم نسخ بيانات المحامي للحافظة");

QString textOf(const QUrl& url) { return QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded); }

QList<QLabel*> notesOn(QWidget* window) {
  return window->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName));
}

TEST_F(PlatformHelpers, WhatsAppAppLinkCarriesTheWholeTextAndNoNumber) {
  platform_->openAnswers = {RecordingPlatform::Answer::yes};
  runSync(corvel::WhatsAppHelper::shareText(nullptr, kShared));

  ASSERT_EQ(platform_->opened.size(), 1);
  const QUrl app = platform_->opened.front();
  EXPECT_EQ(app.scheme(), QStringLiteral("whatsapp"));
  EXPECT_EQ(app.host(), QStringLiteral("send"));
  EXPECT_EQ(textOf(app), kShared);
  EXPECT_EQ(QUrlQuery(app).queryItems().size(), 1);  // "&" and "=" in the text did not split it
  EXPECT_FALSE(app.toEncoded().contains("phone"));
  EXPECT_TRUE(platform_->shared.isEmpty());
  EXPECT_TRUE(platform_->clipboard.isEmpty());
}

TEST_F(PlatformHelpers, WhatsAppFallsBackToTheWebLink) {
  platform_->openAnswers = {RecordingPlatform::Answer::no, RecordingPlatform::Answer::yes};
  runSync(corvel::WhatsAppHelper::shareText(nullptr, kShared));

  ASSERT_EQ(platform_->opened.size(), 2);
  const QUrl web = platform_->opened.at(1);
  EXPECT_EQ(web.scheme(), QStringLiteral("https"));
  EXPECT_EQ(web.host(), QStringLiteral("wa.me"));
  EXPECT_EQ(textOf(web), kShared);
  EXPECT_TRUE(platform_->shared.isEmpty());
  EXPECT_TRUE(platform_->clipboard.isEmpty());
}

TEST_F(PlatformHelpers, WhatsAppFallsBackToTheShareSheet) {
  platform_->shareAnswer = RecordingPlatform::Answer::yes;
  runSync(corvel::WhatsAppHelper::shareText(nullptr, kShared));

  EXPECT_EQ(platform_->opened.size(), 2);
  EXPECT_EQ(platform_->shared, QStringList{kShared});
  EXPECT_TRUE(platform_->clipboard.isEmpty());
}

TEST_F(PlatformHelpers, AnOpenerErrorGoesStraightToTheShareSheet) {
  platform_->openAnswers = {RecordingPlatform::Answer::fail};
  platform_->shareAnswer = RecordingPlatform::Answer::yes;
  runSync(corvel::WhatsAppHelper::shareText(nullptr, kShared));

  EXPECT_EQ(platform_->opened.size(), 1);  // the web link is not tried after an error
  EXPECT_EQ(platform_->shared, QStringList{kShared});
  EXPECT_TRUE(platform_->clipboard.isEmpty());
}

TEST_F(PlatformHelpers, WithoutAnyRouteTheTextIsCopiedAndTheShownViewSaysSo) {
  QWidget window;
  window.resize(480, 320);
  auto* view = new QWidget(&window);
  window.show();
  platform_->shareAnswer = RecordingPlatform::Answer::fail;

  runSync(corvel::WhatsAppHelper::shareText(view, kShared));

  EXPECT_EQ(platform_->shared.size(), 1);  // a failing share sheet is not asked twice
  EXPECT_EQ(platform_->clipboard, QStringList{kShared});
  const QList<QLabel*> notes = notesOn(&window);
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes.front()->text(), kCopiedNote);
  EXPECT_TRUE(notes.front()->isVisible());
}

TEST_F(PlatformHelpers, AGoneOrHiddenViewGetsTheCopyButNoNote) {
  QWidget hidden;
  runSync(corvel::WhatsAppHelper::shareText(&hidden, kShared));
  EXPECT_TRUE(notesOn(&hidden).isEmpty());

  QPointer<QWidget> gone = new QWidget;
  delete gone.data();
  runSync(corvel::WhatsAppHelper::shareText(gone, kShared));

  EXPECT_EQ(platform_->clipboard, (QStringList{kShared, kShared}));
}

TEST(TransientNote, GoesAwayAfterItsTime) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  desktop_workspace::showTransientNote(&window, QStringLiteral("تم"), std::chrono::milliseconds(50));
  ASSERT_EQ(notesOn(&window).size(), 1);
  corvel::testing::waitUntil([&] { return notesOn(&window).isEmpty(); }, 3000);
}

TEST(SystemPlatform, HasNoShareSheetAndCopiesToTheClipboard) {
  corvel::SystemPlatformServices system;
  EXPECT_FALSE(system.shareText(QStringLiteral("x")));
  system.setClipboardText(QStringLiteral("نص منسوخ"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("نص منسوخ"));
}

}  // namespace
