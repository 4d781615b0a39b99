// The legal studio page offscreen against a server on 127.0.0.1, driven by its keys, with the
// file dialog answered by a fake.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "corvel/app/feature_pages.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_navigation.h"
#include "corvel/features/clients/presentation/widgets/client_studio_tab.h"
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"
#include "corvel/features/legal_studio/presentation/pages/legal_studio_page.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/network/network_fixture.h"
#include "tests/support/snapshot.h"
#include "tests/support/widget_driving.h"

namespace corvel::testing::studio_page_tests {

using namespace corvel::studio;
using corvel::studio::StudioJob;  // the clients screen has a StudioJob of its own

// Builds the "fields" array of a job from key, label, value and required flag. Row order is kept,
// which matters for tests that check the order of names in the missing label. A required row with
// an empty value is what the page lists as missing.
Json fieldsOf(std::initializer_list<std::tuple<const char*, const char*, const char*, bool>> rows) {
  Json list = Json::array();
  for (const auto& [key, label, value, required] : rows)
    list.push_back(Json{{"key", key}, {"label", label}, {"value", value}, {"required", required}});
  return list;
}

// Each test registers its canned answers first, then opens the page and drives it by object names.
// Answers have to be in place before open(), since the page starts asking for its configuration
// when it opens.
class StudioPageTest : public NetworkTest {
 protected:
  // The base class goes first because the server's address is read further down. The repository
  // settings are process-wide, so they are replaced here and cleared again in TearDown.
  void SetUp() override {
    NetworkTest::SetUp();
    setupDependencies(di::Registry::instance());
    StudioClientSettings settings;
    // The address is worked out once, when the lambda is made, and captured by value, so later
    // calls don't reach back into the fixture.
    settings.baseUrl = [base = server_.baseUrl() + QStringLiteral("/api")] { return base; };
    LegalStudioRepository::setSettingsForTesting(settings);
    // Cases are ready and contracts are not, so the hub shows one open and one closed card from
    // the same answer. The byte limit is tiny on purpose: files of 1000 and 1001 bytes are enough
    // to test both sides of it.
    config_ = Json{{"lanes", Json::array({Json{{"lane", "cases"}, {"ready", true}}, Json{{"lane", "contracts"}, {"ready", false}}})},
                   {"contract_types", Json::array({Json{{"id", 3}, {"name", "عقد بيع"}}, Json{{"id", 4}, {"name", "عقد إيجار"}}})},
                   {"limits", Json{{"max_pages", 30}, {"max_file_bytes", 1000}}}};
  }
  // The page goes first, while the server and the settings it works with still exist. Events left
  // over from it are run before the settings are cleared and the server is taken down.
  void TearDown() override {
    page_.reset();
    QCoreApplication::processEvents();
    LegalStudioRepository::setSettingsForTesting(std::nullopt);
    NetworkTest::TearDown();
  }

  // Copies config_ into the answer at the time of the call, so a test that wants other lanes or
  // limits must change config_ before calling this. The delay in milliseconds lets a test make the
  // configuration arrive after something else.
  void answerConfig(int delayMs = 0) {
    server_.on("GET", "/api/legal-studio/config", CannedAnswer::json(200, Json{{"data", config_}}, delayMs));
  }
  void answerJobs(const Json& jobs) { server_.onJson("GET", "/api/legal-studio/jobs", 200, Json{{"data", jobs}}); }

  // Without a track the hub is shown; with one, its panel opens directly, and a record id also
  // loads that job. The returned pointer belongs to page_ and is good until the next open() or
  // TearDown. The page has no parent, so it is its own window.
  LegalStudioPage* open(std::optional<StudioTrack> track = std::nullopt, std::optional<qint64> recordId = std::nullopt,
                        int width = 1440) {
    page_.reset(new LegalStudioPage(track, recordId));
    page_->setLayoutDirection(Qt::RightToLeft);
    desktop_workspace::applyTheme(page_.get(), desktop_workspace::workspaceTheme());
    page_->resize(width, 900);
    page_->show();
    return page_.get();
  }

  // Finds a descendant by object name and type, and gives null when the page isn't open or the
  // name belongs to a widget of another type. Hidden widgets are found too, so a non-null result
  // doesn't mean the user can see it.
  template <typename W = QWidget>
  W* key(const QString& name) const {
    return page_ ? page_->findChild<W*>(name) : nullptr;
  }
  // Looks the widget up again on each poll instead of keeping a pointer, because the page may not
  // have built it yet or may replace it while answers come in.
  template <typename W = QWidget>
  W* waitFor(const QString& name) {
    waitUntil([&] { return key<W>(name) != nullptr && key<W>(name)->isVisible(); });
    return key<W>(name);
  }
  // The assertion leaves only this helper, not the calling test, so a missing widget is reported
  // here and the test runs on to its next line.
  void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  // Searches from the window rather than the page, so a note is found wherever in the window it
  // was attached.
  QStringList notes() const {
    QStringList texts;
    for (QLabel* note : page_->window()->findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName)))
      texts << note->text();
    return texts;
  }
  // Matches the key role exactly, so id 1 finds "studio-job-1" and not "studio-job-12". The index
  // is invalid when no row matches. It isn't persistent, so callers ask again after the model may
  // have changed. The list must exist, which is why the waits check for it first.
  QModelIndex rowOf(qint64 id) const {
    QListView* list = key<QListView>(QStringLiteral("studio-jobs"));
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), LegalStudioPage::kJobKeyRole,
                                                       QStringLiteral("studio-job-%1").arg(id), 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.first();
  }
  // Writes a file of exactly the given number of bytes. The content is filler, not a real PDF or
  // image, as only name and size matter here. The data is flushed when the QFile goes out of
  // scope, before the path is used.
  QString file(const QString& name, qint64 size) {
    const QString path = dir_.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(size, 'x'));
    return path;
  }

  Json config_;
  QTemporaryDir dir_;
  ScopedFakeDialogs dialogs_;
  // Stays null in tests that build the page through featurePage; key(), waitFor() and notes()
  // can't be used there.
  std::unique_ptr<LegalStudioPage> page_;
};

TEST_F(StudioPageTest, TheHubOpensOnlyReadyTracksAndLaysTheCardsOutByWidth) {
  answerConfig();
  answerJobs(Json::array());
  // 699 is one pixel below the width at which the cards go side by side; the resize to 700 further
  // down crosses it.
  open(std::nullopt, std::nullopt, 699);
  // Checked before any event loop turn, so no answer can have been handled yet and the loading
  // state must still be up.
  EXPECT_NE(key(QStringLiteral("studio-loading")), nullptr);
  waitFor(QStringLiteral("studio-track-contractAnalysis"));
  // Opening the page asks for the configuration twice. Waiting for both requests keeps the second
  // from arriving in the middle of the layout checks.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/legal-studio/config")).size() == 2; });
  settleLayouts();
  auto* closed = key(QStringLiteral("studio-track-contractAnalysis"));
  // A closed track stays on the hub, with the words for "not available" added to its title; the
  // ready one has its plain title.
  EXPECT_EQ(key<QLabel>(QStringLiteral("studio-track-contractAnalysis-title"))->text(),
            QStringLiteral("تحليل العقود — غير متاح"));
  EXPECT_EQ(key<QLabel>(QStringLiteral("studio-track-caseAnalysis-title"))->text(), QStringLiteral("تحليل القضايا"));
  EXPECT_FALSE(page_->cardsInRow());
  auto* first = key(QStringLiteral("studio-track-caseAnalysis"));
  auto* third = key(QStringLiteral("studio-track-contractWriting"));
  // Stacked cards: the first ends above the top of the next. Once in a row, the first and third
  // share the same top instead.
  EXPECT_LT(first->geometry().bottom(), closed->geometry().top());
  page_->resize(700, 860);
  settleLayouts();
  EXPECT_TRUE(page_->cardsInRow());
  EXPECT_EQ(first->geometry().top(), third->geometry().top());
  EXPECT_GE(first->height(), 160);
  waitFor(QStringLiteral("studio-jobs-empty"));

  // A closed card takes the click without opening anything. The layouts are settled first so that
  // a late reaction would still be caught.
  click(closed);
  settleLayouts();
  EXPECT_FALSE(page_->openTrack().has_value());
  click(first);
  // The track changes within the click itself; only the panel's widgets need a wait.
  EXPECT_EQ(page_->openTrack(), StudioTrack::caseAnalysis);
  EXPECT_NE(waitFor(QStringLiteral("studio-submit")), nullptr);
  EXPECT_EQ(key<QPushButton>(QStringLiteral("studio-submit"))->text(), QStringLiteral("حلّل"));
  click(key(QStringLiteral("studio-all-tracks")));
  EXPECT_FALSE(page_->openTrack().has_value());
  waitFor(QStringLiteral("studio-track-caseAnalysis"));
}

TEST_F(StudioPageTest, AFailedConfigurationOffersARetry) {
  // Two failures are queued because one opening sends two configuration requests. With a single
  // 500 the second request would already get the good answer, and the retry button would have no
  // lasting failure to stand for.
  server_.on("GET", "/api/legal-studio/config", CannedAnswer::json(500, Json::object()));
  server_.on("GET", "/api/legal-studio/config", CannedAnswer::json(500, Json::object()));
  server_.on("GET", "/api/legal-studio/config", CannedAnswer::json(200, Json{{"data", config_}}));
  answerJobs(Json::array());
  open();
  auto* retry = waitFor<QPushButton>(QStringLiteral("studio-retry"));
  EXPECT_EQ(retry->text(), QStringLiteral("إعادة المحاولة"));
  click(retry);
  waitFor(QStringLiteral("studio-track-caseAnalysis"));
}

TEST_F(StudioPageTest, ARouteToAJobOpensItsTrackAtOnceAndShowsItsFields) {
  answerConfig();
  // The 400 ms delay keeps the job on its way long enough for the busy label to be seen before the
  // fields replace it.
  server_.on("GET", "/api/legal-studio/jobs/12",
             CannedAnswer::json(200,
                                Json{{"data", Json{{"id", 12}, {"lane", "contract_draft"}, {"status", "awaiting_fields"},
                                                   {"fields", fieldsOf({{"seller", "البائع", "سعيد", true}})}}}},
                                400));
  // Goes through the app's own page factory, as a route would: track name first, then "record:12"
  // for the job. The result is a frame around the page, so the page is searched for inside it and
  // page_ is not used.
  std::unique_ptr<QWidget> framed(featurePage(QStringLiteral("contractWriting"), QStringLiteral("record:12"), {}));
  ASSERT_NE(framed, nullptr);
  auto* page = framed->findChild<LegalStudioPage*>();
  ASSERT_NE(page, nullptr);
  framed->resize(1100, 860);
  framed->show();
  waitUntil([&] {
    auto* busy = page->findChild<QLabel*>(QStringLiteral("studio-busy"));
    return busy && busy->isVisible();
  });
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("studio-busy"))->text(), QStringLiteral("يفتح العمل…"));
  waitUntil([&] {
    auto* box = page->findChild<QLineEdit*>(QStringLiteral("studio-field-seller"));
    return box && box->isVisible();
  });
  EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("studio-field-seller"))->text(), QStringLiteral("سعيد"));
}

TEST_F(StudioPageTest, ATrackOpenedByItsScreenShowsItsPanelEvenWhenItsCardIsClosed) {
  // With no lanes at all, no card would be ready on the hub. The panel has to open all the same,
  // since the track was named by the route.
  config_["lanes"] = Json::array();
  answerConfig();
  // "x" is not a number, so the route names a track but no job.
  std::unique_ptr<QWidget> framed(featurePage(QStringLiteral("contractAnalysis"), QStringLiteral("record:x"), {}));
  auto* page = framed->findChild<LegalStudioPage*>();
  ASSERT_NE(page, nullptr);
  framed->show();
  waitUntil([&] {
    auto* submit = page->findChild<QPushButton*>(QStringLiteral("studio-submit"));
    return submit && submit->isVisible();
  });
  EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("studio-submit"))->isEnabled());
  // The bad record must not turn into a request for some job, and opening a track directly doesn't
  // load the hub's job list either.
  for (const RecordedRequest& request : server_.requests()) EXPECT_FALSE(request.path.startsWith(QStringLiteral("/api/legal-studio/jobs")));
}

TEST_F(StudioPageTest, AJobThatArrivesBeforeTheConfigurationIsShownOnceThePanelIsDrawn) {
  // The job is answered at once and the configuration 300 ms later, so the job is there before the
  // panel that shows it. The page has to keep it until then; dropping it would leave the output
  // empty.
  answerConfig(300);
  server_.onJson("GET", "/api/legal-studio/jobs/5", 200,
                 Json{{"data", Json{{"id", 5}, {"lane", "contract_draft"}, {"status", "ready"}, {"title", "عقد"}, {"text", "نص العقد"}}}});
  answerJobs(Json::array());
  open(StudioTrack::contractWriting, 5);
  auto* output = waitFor<QPlainTextEdit>(QStringLiteral("studio-output"));
  EXPECT_EQ(output->toPlainText(), QStringLiteral("نص العقد"));
}

TEST_F(StudioPageTest, PickingLeavesOutLargeFilesAndMovesAFileUp) {
  answerConfig();
  open(StudioTrack::contractWriting);
  waitFor(QStringLiteral("studio-add-files"));
  // Against the limit of 1000 bytes, 10, 20 and 1000 stay while 5000 and 1001 are left out. That
  // gives three files and a note counting two, and shows that a file exactly at the limit is
  // accepted.
  dialogs_->openAnswer = {file(QStringLiteral("1.pdf"), 10), file(QStringLiteral("2.PNG"), 5000), file(QStringLiteral("3.heic"), 20),
                          file(QStringLiteral("4.jpg"), 1001), file(QStringLiteral("5.webp"), 1000)};
  click(key(QStringLiteral("studio-add-files")));
  waitUntil([&] { return page_->workHolder().state().files.size() == 3; });
  EXPECT_TRUE(dialogs_->openMultiple.at(0));
  // File patterns can be case-sensitive, so the filter spells out both cases of each letter; names
  // such as "2.PNG" would otherwise be hidden from the picker.
  EXPECT_TRUE(dialogs_->openFilters.at(0).contains(QStringLiteral("*.[hH][eE][iI][fF]")));
  EXPECT_TRUE(notes().contains(QStringLiteral("2 ملف أكبر من الحد المسموح ولم يُضف")));
  settleLayouts();
  // 3 is the number of files kept, 30 comes from max_pages in the configuration.
  EXPECT_EQ(key<QLabel>(QStringLiteral("studio-files-count"))->text(),
            QStringLiteral("الأوراق (3 من 30) — صور أو PDF بترتيب صفحاتها"));
  EXPECT_FALSE(key<QPushButton>(QStringLiteral("studio-file-up-0"))->isEnabled());
  EXPECT_FALSE(key<QPushButton>(QStringLiteral("studio-submit"))->isEnabled());  // no contract type yet
  saveSnapshot(page_.get(), QStringLiteral("studio_picking"));

  // The kept order is 1.pdf, 3.heic, 5.webp. Moving index 1 up gives 3.heic, 1.pdf, 5.webp, so the
  // first file is now the one at index 2 of the dialog's answer.
  click(key(QStringLiteral("studio-file-up-1")));
  EXPECT_EQ(page_->workHolder().state().files[0], dialogs_->openAnswer[2]);
  settleLayouts();
  EXPECT_EQ(key<QLabel>(QStringLiteral("studio-file-name-0"))->text(), QStringLiteral("3.heic"));

  auto* types = key<QComboBox>(QStringLiteral("studio-contract-type"));
  // Exactly the two configured types: the combo box has no placeholder entry, so index 1 is the
  // second type.
  ASSERT_EQ(types->count(), 2);
  types->setCurrentIndex(1);
  // setCurrentIndex doesn't emit activated, which Qt sends only for a choice made by the user, so
  // the signal is sent by hand to act as one.
  emit types->activated(1);
  EXPECT_TRUE(key<QPushButton>(QStringLiteral("studio-submit"))->isEnabled());
  EXPECT_EQ(key<QPushButton>(QStringLiteral("studio-submit"))->text(), QStringLiteral("استخراج الخانات"));
}

TEST_F(StudioPageTest, AnUploadShowsItsShareAndLocksTheTracksUntilTheAnswer) {
  // Replaces the whole limits object, max_pages included. The limit is 20 MiB, as the 3 MiB file
  // below would be left out under the fixture's 1000 bytes.
  config_["limits"] = Json{{"max_file_bytes", 20971520}};
  answerConfig();
  answerJobs(Json::array());
  server_.onJson("POST", "/api/legal-studio/analyze", 200,
                 Json{{"data", Json{{"job", Json{{"id", 2}, {"lane", "case_analysis"}, {"status", "ready"},
                                                 {"title", "تحليل الدعوى"}, {"text", "<b>ليس تنسيقًا</b>"}}}}}});
  open(StudioTrack::caseAnalysis);
  waitFor(QStringLiteral("studio-add-files"));
  // Large enough to be sent in several steps. A file of a few bytes could go out in one, and no
  // share between 0 and 1 would be seen.
  dialogs_->openAnswer = {file(QStringLiteral("big.pdf"), 3 * 1024 * 1024)};
  click(key(QStringLiteral("studio-add-files")));
  waitUntil([&] { return key<QPushButton>(QStringLiteral("studio-submit"))->isEnabled(); });
  // Both passes of the configuration are answered before answers are held.
  waitUntil([&] { return server_.requestsTo(QStringLiteral("/api/legal-studio/config")).size() == 2; });
  // With answers held, the page stays in the state between the end of the upload and the reply, so
  // that state can be checked without racing the server.
  server_.holdAnswers(true);
  bool sawShare = false;
  // Samples the line at each state change, because partial shares can come and go between two
  // polls of waitUntil. A line without a share counts as 0, so only a real fraction sets the flag.
  QObject::connect(&page_->workHolder(), &StateHolder::stateChanged, page_.get(), [&] {
    auto* line = key<desktop_workspace::ProgressLine>(QStringLiteral("studio-progress"));
    const double share = line && line->isVisibleTo(page_.get()) ? line->share().value_or(0) : 0;
    if (share > 0 && share < 1) sawShare = true;
  });
  click(key(QStringLiteral("studio-submit")));
  // Locked as soon as the button is pressed, so the user can't leave the track while its upload is
  // running.
  EXPECT_FALSE(key<QPushButton>(QStringLiteral("studio-all-tracks"))->isEnabled());
  // One held answer means the server has the request; progress of 1 means the page knows that
  // everything was sent. Both are needed before the switch from progress line to busy text can be
  // expected.
  waitUntil([&] { return server_.heldCount() == 1 && page_->workHolder().state().uploadProgress >= 1; });
  EXPECT_TRUE(sawShare);
  EXPECT_EQ(key<QLabel>(QStringLiteral("studio-busy"))->text(), QStringLiteral("يقرأ الأوراق…"));
  EXPECT_FALSE(key<desktop_workspace::ProgressLine>(QStringLiteral("studio-progress"))->isVisibleTo(page_.get()));
  server_.releaseHeld();
  server_.holdAnswers(false);
  auto* text = waitFor<QTextEdit>(QStringLiteral("studio-analysis-text"));
  // The tags must come back as typed characters. Had the text been taken as HTML, toPlainText
  // would return it without them.
  EXPECT_EQ(text->toPlainText(), QStringLiteral("<b>ليس تنسيقًا</b>"));
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(key<QPushButton>(QStringLiteral("studio-all-tracks"))->isEnabled());
  // An analysis is read-only, so it offers no way to save edits.
  EXPECT_FALSE(key(QStringLiteral("studio-save-edit"))->isVisibleTo(page_.get()));
  click(key(QStringLiteral("studio-copy")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<b>ليس تنسيقًا</b>"));
}

TEST_F(StudioPageTest, FieldsKeepTheirTextWhileTypingAndComeBackWithTheJobsValues) {
  answerConfig();
  answerJobs(Json::array());
  // Seller and buyer are required and empty, price is empty but optional, so only the first two
  // may be listed as missing.
  const Json fields = fieldsOf({{"seller", "البائع", "", true}, {"buyer", "المشتري", "", true}, {"price", "الثمن", "", false}});
  server_.onJson("GET", "/api/legal-studio/jobs/9", 200,
                 Json{{"data", Json{{"id", 9}, {"lane", "contract_draft"}, {"status", "awaiting_fields"}, {"title", "عقد بيع شقة"}, {"fields", fields}}}});
  // The server's copy after writing: the seller is filled in and the buyer still empty. Going back
  // to the fields must show these values, not the empty ones the job was first loaded with.
  const Json written = fieldsOf({{"seller", "البائع", "سعيد علي", true}, {"buyer", "المشتري", "", true}, {"price", "الثمن", "", false}});
  server_.onJson("POST", "/api/legal-studio/jobs/9/generate", 200,
                 Json{{"data", Json{{"job", Json{{"id", 9}, {"lane", "contract_draft"}, {"status", "ready"}, {"title", "عقد بيع شقة"},
                                                 {"text", "إنه في يوم ..."}, {"fields", written}}}}}});
  open(StudioTrack::contractWriting, 9);
  auto* seller = waitFor<QLineEdit>(QStringLiteral("studio-field-seller"));
  auto* missing = key<QLabel>(QStringLiteral("studio-missing"));
  EXPECT_EQ(missing->text(), QStringLiteral("ناقص: البائع، المشتري"));
  saveSnapshot(page_.get(), QStringLiteral("studio_fields"));

  seller->setFocus();
  typeText(seller, QStringLiteral("سعيد علي"));
  // The same widget must survive the typing. Rebuilding the fields on each change would lose the
  // focus and the cursor; the position of 8 below is the length of the typed name, space included.
  EXPECT_EQ(key<QLineEdit>(QStringLiteral("studio-field-seller")), seller);
  EXPECT_EQ(seller->text(), QStringLiteral("سعيد علي"));
  EXPECT_EQ(seller->cursorPosition(), 8);
  EXPECT_EQ(missing->text(), QStringLiteral("ناقص: المشتري"));

  // The buyer is still missing here, and the contract is written anyway: missing fields are
  // pointed out but don't block the request.
  click(key(QStringLiteral("studio-write")));
  auto* output = waitFor<QPlainTextEdit>(QStringLiteral("studio-output"));
  EXPECT_EQ(output->toPlainText(), QStringLiteral("إنه في يوم ..."));
  const auto sent = server_.requestsTo(QStringLiteral("/api/legal-studio/jobs/9/generate"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json()["fields"]["seller"], "سعيد علي");
  saveSnapshot(page_.get(), QStringLiteral("studio_contract_result"));

  // Copying takes the text as it stands in the editor, including edits that were not saved, and
  // not the text the server sent.
  output->setPlainText(QStringLiteral("نص معدل"));
  click(key(QStringLiteral("studio-copy")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("نص معدل"));

  click(key(QStringLiteral("studio-back-to-fields")));
  auto* again = waitFor<QLineEdit>(QStringLiteral("studio-field-seller"));
  EXPECT_EQ(again->text(), QStringLiteral("سعيد علي"));
}

TEST_F(StudioPageTest, ASecondDraftShowsItsOwnValues) {
  answerConfig();
  Json jobs = Json::array();
  jobs.push_back(Json{{"id", 1}, {"lane", "contract_draft"}, {"title", "أول"}});
  jobs.push_back(Json{{"id", 2}, {"lane", "contract_draft"}, {"title", "ثان"}});
  answerJobs(jobs);
  for (int id : {1, 2}) {
    // Both drafts use the same field key with different values, so a box or value carried over
    // from the first draft would show up in the second.
    const Json fields = fieldsOf({{"seller", "البائع", id == 1 ? "أحمد" : "منى", true}});
    server_.onJson("GET", QStringLiteral("/api/legal-studio/jobs/%1").arg(id), 200,
                   Json{{"data", Json{{"id", id}, {"lane", "contract_draft"}, {"status", "awaiting_fields"}, {"fields", fields}}}});
  }
  open();
  waitUntil([&] { return key<QListView>(QStringLiteral("studio-jobs")) && rowOf(2).isValid(); });
  auto* list = key<QListView>(QStringLiteral("studio-jobs"));
  // Mouse events for rows go to the viewport, and visualRect is in its coordinates; a click on the
  // list widget itself would miss the row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rowOf(1)).center());
  EXPECT_EQ(waitFor<QLineEdit>(QStringLiteral("studio-field-seller"))->text(), QStringLiteral("أحمد"));
  click(key(QStringLiteral("studio-all-tracks")));
  waitUntil([&] { return key<QListView>(QStringLiteral("studio-jobs")) && rowOf(2).isValid(); });
  // Looked up again after leaving the hub and coming back, since the earlier pointer may belong to
  // a list that is gone.
  list = key<QListView>(QStringLiteral("studio-jobs"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rowOf(2)).center());
  // Waits for the text as well as the box: the name is the same in both drafts, so visibility
  // alone could be met by the first draft's box.
  waitUntil([&] {
    auto* box = key<QLineEdit>(QStringLiteral("studio-field-seller"));
    return box && box->isVisible() && box->text() == QStringLiteral("منى");
  });
}

TEST_F(StudioPageTest, DeletingAJobAsksFirstAndSaysWhenTheServerRefused) {
  answerConfig();
  Json jobs = Json::array();
  jobs.push_back(Json{{"id", 7}, {"lane", "case_analysis"}, {"title", "تحليل دعوى إيجار"}});
  jobs.push_back(Json{{"id", 8}, {"lane", "contract_draft"}, {"title", "عقد بيع"}});
  answerJobs(jobs);
  // The first confirmed deletion is refused and the second accepted. The list answer keeps job 7
  // throughout, so its row has to disappear because of the deletion and not because of a fresh
  // list.
  server_.on("DELETE", "/api/legal-studio/jobs/7", CannedAnswer::json(500, Json::object()));
  server_.on("DELETE", "/api/legal-studio/jobs/7", CannedAnswer::json(200, Json::object()));
  open();
  waitUntil([&] { return key<QListView>(QStringLiteral("studio-jobs")) && rowOf(7).isValid(); });
  saveSnapshot(page_.get(), QStringLiteral("studio_hub"));
  auto* list = key<QListView>(QStringLiteral("studio-jobs"));
  // The rectangle is asked for on each press, as the row may have moved. The dialog is found
  // through the page, so it must be one of its descendants.
  const auto pressDelete = [&] {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page_->deleteRectOf(rowOf(7)).center());
    return waitFor<QDialog>(QStringLiteral("studio-delete-dialog"));
  };

  QDialog* dialog = pressDelete();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("حذف العمل"));
  EXPECT_FALSE(page_->openTrack().has_value());  // the row's delete button does not open the job
  QTest::keyClick(dialog, Qt::Key_Escape);
  // Waits until the dialog is gone, not just hidden; otherwise the next press could pick up the
  // old one by name.
  waitUntil([&] { return key<QDialog>(QStringLiteral("studio-delete-dialog")) == nullptr; });
  EXPECT_TRUE(server_.requestsTo(QStringLiteral("/api/legal-studio/jobs/7")).empty());

  click(pressDelete()->findChild<QPushButton*>(QStringLiteral("studio-delete-confirm")));
  waitUntil([&] { return notes().contains(QStringLiteral("تعذّر حذف العمل")); });
  // After a refusal the row stays, so the user can try again.
  EXPECT_TRUE(rowOf(7).isValid());

  click(pressDelete()->findChild<QPushButton*>(QStringLiteral("studio-delete-confirm")));
  waitUntil([&] { return !rowOf(7).isValid(); });
  EXPECT_TRUE(rowOf(8).isValid());
}

TEST_F(StudioPageTest, TheHubSnapshotsAtTwoWidths) {
  if (qEnvironmentVariable("CORVEL_SNAPSHOT_DIR").isEmpty()) GTEST_SKIP() << "only for looking at";
  answerConfig();
  Json jobs = Json::array();
  jobs.push_back(Json{{"id", 7}, {"lane", "case_analysis"}, {"title", "تحليل دعوى إيجار"}});
  jobs.push_back(Json{{"id", 8}, {"lane", "contract_draft"}, {"title", "عقد بيع شقة"}});
  answerJobs(jobs);
  open();
  waitUntil([&] { return key<QListView>(QStringLiteral("studio-jobs")) && rowOf(8).isValid(); });
  saveSnapshot(page_.get(), QStringLiteral("studio_hub_wide"));
  // 560 is below the 700 pixels needed for a row, so this picture shows the stacked cards.
  page_->resize(560, 900);
  saveSnapshot(page_.get(), QStringLiteral("studio_hub_narrow"));
}

// The clients screen's studio tab reads a client's jobs through the registry's binding, which asks
// the studio's use cases, and opens a job in its track.
TEST_F(StudioPageTest, TheClientsStudioTabListsAClientsJobsAndOpensOneInItsTrack) {
  answerConfig();
  Json jobs = Json::array();
  jobs.push_back(Json{{"id", 12}, {"lane", "contract_draft"}, {"title", "عقد إيجار المحل"}, {"created_at", "2026-05-02T09:00:00"}});
  answerJobs(jobs);
  server_.onJson("GET", "/api/legal-studio/jobs/12", 200,
                 Json{{"data", Json{{"id", 12}, {"lane", "contract_draft"}, {"status", "ready"}, {"text", "نص"}}}});
  QStringList routes;
  // Declared before the callback that fills it and the host that calls it, so it is destroyed
  // after both.
  std::unique_ptr<QWidget> opened;
  // Plays the part of the app's router: "contractWriting#12" is cut at the hash into the page name
  // "contractWriting" and the argument "record:12". The route is also kept, to check what the tab
  // asked for.
  OpenRoute openRoute = [&](const QString& route) {
    routes << route;
    const qsizetype hash = route.indexOf(u'#');
    opened.reset(featurePage(route.left(hash), QStringLiteral("record:") + route.mid(hash + 1), {}));
  };
  auto* tab = new ClientStudioTab(44, true);
  WorkspaceNavigation host(tab, openRoute, {});
  host.resize(700, 500);
  host.show();
  waitUntil([&] { return host.findChild<QWidget*>(QStringLiteral("client-studio-12")) != nullptr; });
  const auto listed = server_.requestsTo(QStringLiteral("/api/legal-studio/jobs"));
  ASSERT_FALSE(listed.empty());
  // The tab must ask for one client's jobs only; without the filter it would list everybody's.
  EXPECT_EQ(listed[0].query.toString(), QStringLiteral("corporate_client_id=44"));

  QWidget* row = host.findChild<QWidget*>(QStringLiteral("client-studio-12"));
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  EXPECT_EQ(routes, QStringList{QStringLiteral("contractWriting#12")});
  ASSERT_NE(opened, nullptr);
  auto* page = opened->findChild<LegalStudioPage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->openTrack(), StudioTrack::contractWriting);
  // The track alone would also open without a job; the request for job 12 shows that the id came
  // through the route too.
  waitUntil([&] { return !server_.requestsTo(QStringLiteral("/api/legal-studio/jobs/12")).empty(); });
}

}  // namespace corvel::testing::studio_page_tests
