// The settlement page's three callbacks: generate (checks, save, open), the preview picture, and
// loading a party through the list of choices from a client's details or an opponent's record
// served from 127.0.0.1, with the stored copies as fallback.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "corvel/core/navigation/workspace_bridge.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/core/services/local_opponents_storage.h"
#include "corvel/features/settlement_request/data/settlement_party_loader.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "corvel/features/settlement_request/data/settlement_preview_renderer.h"
#include "corvel/features/settlement_request/domain/settlement_usecases.h"
#include "corvel/features/settlement_request/presentation/pages/settlement_page.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"
#include "tests/support/snapshot.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

using Fields = QMap<QString, QString>;

// Fixture that runs the page's real checks, PDF building, party loading and preview, while the
// choice lists, the save, the viewer and the clock are lambdas. Those record their calls in the
// members below and answer from them, so a test steers the page by setting a member before it
// acts.
class SettlementPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    useCases_ = std::make_shared<SettlementUseCases>(
        [](const SettlementFileData& data) { return SettlementPdfBuilder::build(data); },
        [](QString id) { return SettlementPartyLoader::loadClient(std::move(id)); },
        [](QString id) { return SettlementPartyLoader::loadOpponent(std::move(id)); },
        [](const SettlementFileData& data, bool dispute) { return SettlementPreviewRenderer::page(data, dispute); });
    services_.useCases = [this] { return useCases_; };
    // This lambda is a coroutine, so its captured this lives in the closure and not in the
    // coroutine frame. The closure has to outlive every task it has started.
    services_.partyOptions = [this](bool clients) -> QCoro::Task<QList<Json>> {
      askedClients_ << clients;
      const QList<Json> rows = clients ? clients_ : opponents_;  // a copy: co_return would move a member
      co_return rows;
    };
    services_.save = [this](QString name, QByteArray bytes, QString extension) -> QCoro::Task<std::optional<QString>> {
      // Recorded before the possible throw, so a failed or cancelled save still leaves its name
      // and bytes to check.
      saved_ << std::make_pair(name, bytes);
      EXPECT_EQ(extension, QStringLiteral("pdf"));
      if (saveFails_) throw FileWriteError(QStringLiteral("disk full"));
      const std::optional<QString> answer = saveTo_;  // a copy: co_return would move the member
      co_return answer;
    };
    services_.open = [this](QString path) -> QCoro::Task<void> {
      opened_ << path;
      if (openFails_) throw std::runtime_error("no viewer");
      co_return;
    };
    // A fixed clock makes the time in the file name predictable.
    services_.nowMs = [] { return qint64(1700000000123); };
  }

  // A key is the tab number, a dash and the field name: 0 and 1 are the two parties, 2 holds the
  // texts of the request. These four values are enough to pass the checks in generate.
  static Fields required() {
    return {{QStringLiteral("0-name"), QStringLiteral("سارة")},
            {QStringLiteral("0-address"), QStringLiteral("الدقي")},
            {QStringLiteral("1-name"), QStringLiteral("كريم")},
            {QStringLiteral("1-address"), QStringLiteral("المعادي")}};
  }
  // Catches only the exception that carries a message for the user; another kind escapes and fails
  // the test. A run without an error returns a marker, so a comparison with an expected message
  // still fails readably.
  QString generateError(const Fields& fields) {
    try {
      runSync(SettlementPage::generate(services_, fields));
    } catch (const WorkspaceActionException& e) {
      return e.message();
    }
    return QStringLiteral("<no error>");
  }
  // Opens the list for the tab and picks the row (none: dismisses it).
  std::optional<Fields> choose(SettlementPage& page, int tab, std::optional<int> row, QString* title = nullptr,
                               QString* emptyText = nullptr) {
    // The task starts running at once and suspends while the list is open. It has to be kept and
    // awaited at the end, because its result exists only after a row is clicked or the dialog
    // dismissed.
    QCoro::Task<std::optional<Fields>> loading = page.loadParty(tab);
    // The choices are fetched by another coroutine before the dialog exists, so the pointer is
    // tested for null before visibility is asked.
    waitUntil([&] { return page.partyList() && page.partyList()->isVisible(); });
    QDialog* dialog = page.partyList();
    if (title) *title = dialog->windowTitle();
    if (auto* none = dialog->findChild<QLabel*>(QStringLiteral("settlement-party-none")); none && emptyText)
      *emptyText = none->text();
    if (row) {
      auto* view = dialog->findChild<QListView*>();
      if (!view) {
        ADD_FAILURE() << "no list";
        // Closing the dialog lets the suspended task end; without this the wait on the next line
        // would not finish.
        dialog->reject();
        return runSync(std::move(loading));
      }
      // The description carries the row number, so the check confirms that the click below lands
      // on the intended choice.
      const QModelIndex index = view->model()->index(*row, 0);
      EXPECT_EQ(index.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("settlement-party-") + QString::number(*row));
      // Item views take mouse events on their viewport, and visualRect gives its coordinates
      // there; a click sent to the view itself would miss the row.
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    } else {
      dialog->reject();
    }
    return runSync(std::move(loading));
  }

  std::shared_ptr<SettlementUseCases> useCases_;
  SettlementPageServices services_;
  QList<Json> clients_;
  QList<Json> opponents_;
  // One value for each list that was opened: true for clients, false for opponents.
  QList<bool> askedClients_;
  QList<std::pair<QString, QByteArray>> saved_;
  QStringList opened_;
  // Left empty, it acts as a cancelled file dialog; a path lets the save succeed.
  std::optional<QString> saveTo_;
  bool saveFails_ = false;
  bool openFails_ = false;
};

TEST_F(SettlementPageTest, GenerateChecksSavesAndOpens) {
  // The missing fields are named together in one message, so the user need not discover them one
  // by one.
  EXPECT_EQ(generateError({}), QStringLiteral("أكمل: اسم المدعي، عنوان المدعي، اسم المدعى عليه، عنوان المدعى عليه"));
  EXPECT_TRUE(saved_.isEmpty());

  // Cancelled: nothing written, nothing said.
  EXPECT_EQ(runSync(SettlementPage::generate(services_, required())), std::nullopt);
  // A cancelled save still receives the finished document. Only the empty answer from the save
  // tells generate to stop without a message and without opening anything.
  ASSERT_EQ(saved_.size(), 1);
  EXPECT_EQ(saved_[0].first, QStringLiteral("طلب تسوية 1700000000123.pdf"));
  EXPECT_TRUE(saved_[0].second.startsWith("%PDF-1."));
  EXPECT_TRUE(opened_.isEmpty());

  saveTo_ = QStringLiteral("/chosen/طلب.pdf");
  openFails_ = true;  // opening is best effort
  // The viewer throws here, yet the success text is returned, and the path was still handed to it.
  EXPECT_EQ(runSync(SettlementPage::generate(services_, required())), QStringLiteral("تم إنشاء ملف التسوية"));
  EXPECT_EQ(opened_, QStringList{*saveTo_});

  saveFails_ = true;
  // The text of the write error, disk full, is replaced by a message meant for the user.
  EXPECT_EQ(generateError(required()), QStringLiteral("تعذّر حفظ الملف على الجهاز"));

  Fields tooLong = required();
  tooLong.insert(QStringLiteral("2-reasons"), QStringLiteral("نص طويل ").repeated(4000));
  // saveFails_ is still set, so getting this message instead of the save error shows that the
  // document is built before a save is tried.
  EXPECT_EQ(generateError(tooLong), QStringLiteral("نصوص الطلب أطول من أن تسعها صفحتها؛ اختصرها ثم أعد المحاولة"));
}

TEST_F(SettlementPageTest, FieldMapToRecord) {
  Fields fields = required();
  fields.insert(QStringLiteral("1-childrenPrev"), QStringLiteral("2"));
  fields.insert(QStringLiteral("2-documents"), QStringLiteral("عقد الزواج"));
  fields.insert(QStringLiteral("3-name"), QStringLiteral("لا مكان له"));
  // The record has no place for tab 3, so 3-name must be passed over without an error and without
  // reaching either party.
  const SettlementFileData data = SettlementPage::dataFromFields(fields);
  EXPECT_EQ(data.first.name, QStringLiteral("سارة"));
  EXPECT_EQ(data.second.address, QStringLiteral("المعادي"));
  EXPECT_EQ(data.second.childrenPrev, QStringLiteral("2"));
  EXPECT_EQ(data.attachedDocuments, QStringLiteral("عقد الزواج"));
  // A key absent from the map gives an empty text.
  EXPECT_EQ(data.first.dob, QString());
}

TEST_F(SettlementPageTest, PreviewIsAnOpaquePageOrNothing) {
  // Indexed by the dispute flag: false is 0 and true is 1.
  QImage pages[2];
  for (const bool dispute : {false, true}) {
    // The fields are empty on purpose: unlike generate, the preview draws a page before the
    // required values are filled in.
    const auto png = runSync(SettlementPage::preview(services_, {}, dispute));
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.size(), QSize(909, 1286));
    EXPECT_FALSE(image.hasAlphaChannel());
    // A pixel near the corner, outside the text, has to be white. An unpainted background could
    // come out black once the alpha channel is gone.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    pages[dispute] = image;
  }
  EXPECT_NE(pages[0], pages[1]);
  Fields tooLong;
  tooLong.insert(QStringLiteral("2-reasons"), QStringLiteral("نص طويل ").repeated(4000));
  // The same overlong text that makes generate throw gives no picture here, so typing too much
  // does not raise an error in the preview.
  EXPECT_EQ(runSync(SettlementPage::preview(services_, tooLong, true)), std::nullopt);
}

TEST_F(SettlementPageTest, ClientsFillTheirFieldsCompaniesOnlyTheName) {
  // Client 7 has details; client 8's answer is not a record.
  const Json sara = Json::parse(R"({"success": true, "data": {"info": {"name": "سارة محمود", "birthDate": "1990-05-01T00:00:00.000Z",
      "jop": "مدرسة", "status": "مخطوبة", "addresses": [{"address": "الدقي", "type": "منزل"}, {"address": "ثان"}],
      "phones": [{"phone": "0100", "type": "محمول"}]}}})");
  server_.handler = [sara](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path != QLatin1String("/api/clint/info")) return std::nullopt;
    return CannedAnswer::json(200, request.query.queryItemValue("id") == QLatin1String("7") ? sara : Json::array());
  };
  clients_ = {Json::parse(R"({"id": 7, "name": "سارة محمود", "type": "فرد"})"),
              Json::parse(R"({"id": 9, "name": "شركة النيل", "type": "شركة"})")};
  SettlementPage page(services_);
  page.show();
  QString title;
  const auto natural = choose(page, 0, 0, &title);
  EXPECT_EQ(title, QStringLiteral("اختيار موكل"));
  ASSERT_TRUE(natural);
  // More keys than the answer has values for: a person's load also returns the fields that are
  // empty.
  EXPECT_EQ(natural->size(), 12);
  EXPECT_EQ(natural->value("name"), QStringLiteral("سارة محمود"));
  // The timestamp is cut to its date part.
  EXPECT_EQ(natural->value("dob"), QStringLiteral("1990-05-01"));
  // The answer spells the key jop, the form job.
  EXPECT_EQ(natural->value("job"), QStringLiteral("مدرسة"));
  // Two addresses are listed, and the first one is taken.
  EXPECT_EQ(natural->value("address"), QStringLiteral("الدقي"));
  EXPECT_EQ(natural->value("contact"), QStringLiteral("0100"));
  EXPECT_EQ(natural->value("status"), QString());  // not one of the four statuses
  EXPECT_EQ(askedClients_, QList<bool>{true});

  // Counted before the choice, so the check below shows that a company is filled in without asking
  // the server.
  const qsizetype asked = server_.requestsTo("/api/clint/info").size();
  const auto company = choose(page, 0, 1);
  // Only the name key is present. The map leaves out the other fields rather than clearing them,
  // so values already typed can stay.
  EXPECT_EQ(company, (Fields{{QStringLiteral("name"), QStringLiteral("شركة النيل")}}));
  EXPECT_EQ(server_.requestsTo("/api/clint/info").size(), size_t(asked));

  // A client that cannot be read fills the chosen name only.
  clients_ = {Json::parse(R"({"id": 8, "name": "منى"})")};
  // The handler answers id 8 with an empty array, which holds no details, so the name from the
  // list is used.
  EXPECT_EQ(choose(page, 0, 0), (Fields{{QStringLiteral("name"), QStringLiteral("منى")}}));

  clients_.clear();
  QString empty;
  EXPECT_EQ(choose(page, 0, std::nullopt, nullptr, &empty), std::nullopt);
  EXPECT_EQ(empty, QStringLiteral("لا توجد بيانات محفوظة."));
}

TEST_F(SettlementPageTest, OpponentsFromTheServerElseTheStoredCopy) {
  // The list rows hold just an id and a name. A job or an address seen below must therefore come
  // from the server or from a stored copy.
  opponents_ = {Json::parse(R"({"id": "5", "name": "كريم"})"), Json::parse(R"({"id": "tmp_1_2", "name": "جديد"})")};
  server_.onJson("GET", "/api/opponents/5", 200,
                 Json::parse(R"({"status": true, "data": {"id": 5, "name": "كريم علي", "job": "محاسب",
                   "phones": [{"number": "0111"}], "addresses": [{"address": "المعادي"}]}})"));
  SettlementPage page(services_);
  page.show();
  QString title;
  const auto live = choose(page, 1, 0, &title);
  EXPECT_EQ(title, QStringLiteral("اختيار خصم"));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->value("name"), QStringLiteral("كريم علي"));
  EXPECT_EQ(live->value("job"), QStringLiteral("محاسب"));
  // An opponent's phone sits under number, a client's under phone; both end up in contact.
  EXPECT_EQ(live->value("contact"), QStringLiteral("0111"));
  EXPECT_EQ(live->value("address"), QStringLiteral("المعادي"));
  EXPECT_EQ(server_.requestsTo("/api/opponents/5").front().header("Authorization"), "Bearer sync-token");
  EXPECT_EQ(askedClients_, QList<bool>{false});
  const QString key = LocalOpponentsStorage::detailsCacheKey(QStringLiteral("5"));
  // A successful load also stores the record under this key. The fallback steps that follow depend
  // on that copy.
  EXPECT_EQ(LocalKeyValueStorage::get(key)["name"], "كريم علي");

  // An answer without a "data" map reads the stored copy.
  server_.onJson("GET", "/api/opponents/5", 200, Json::parse(R"({"status": true, "message": "ok"})"));
  EXPECT_EQ(choose(page, 1, 0)->value("job"), QStringLiteral("محاسب"));

  // Offline: the copy the opponents feature stored.
  setOnline(false);
  pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()));
  EXPECT_EQ(choose(page, 1, 0)->value("address"), QStringLiteral("المعادي"));

  // An opponent still waiting in the outbox is never sent: its stored copy answers.
  LocalKeyValueStorage::save(LocalOpponentsStorage::detailsCacheKey(QStringLiteral("tmp_1_2")),
                             Json::parse(R"({"name": "جديد", "job": "مهندس"})"));
  // The connection is already down, so the unchanged request count is checked together with the
  // job, which only the stored copy holds.
  const qsizetype before = server_.requests().size();
  const auto queued = choose(page, 1, 1);
  EXPECT_EQ(queued->value("job"), QStringLiteral("مهندس"));
  EXPECT_EQ(server_.requests().size(), size_t(before));

  // Nothing stored and nothing fetched: the chosen name only; a dismissed list answers nothing.
  LocalKeyValueStorage::remove(key);
  // The shorter name is the one in the list; the fuller one was in the copy just removed.
  EXPECT_EQ(choose(page, 1, 0), (Fields{{QStringLiteral("name"), QStringLiteral("كريم")}}));
  EXPECT_EQ(choose(page, 1, std::nullopt), std::nullopt);
}

TEST_F(SettlementPageTest, TheFormSeamCarriesTheThreeCallbacks) {
  SettlementPage page(services_);
  auto* design = page.design();
  ASSERT_TRUE(design->generateCallback() && design->loadPartyCallback() && design->previewCallback());
  // The page's coroutines reach the form as futures. The wait polls isFinished, because blocking
  // on the future could hold up the event loop the work needs.
  QFuture<std::optional<QByteArray>> preview = design->previewCallback()({}, false);
  waitUntil([&] { return preview.isFinished(); }, 20000);
  ASSERT_TRUE(preview.result());
  EXPECT_EQ(QImage::fromData(*preview.result()).size(), QSize(909, 1286));
  QFuture<std::optional<QString>> generate = design->generateCallback()({});
  waitUntil([&] { return generate.isFinished(); });
  try {
    // On a finished future this does not wait; it rethrows the exception stored in it, so the
    // user's message has to survive the step from coroutine to future.
    generate.waitForFinished();
    ADD_FAILURE() << "generated";
  } catch (const WorkspaceActionException& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("أكمل: ")));
  }
}

TEST_F(SettlementPageTest, TheScreenShowsARefusedGenerationAndFillsALoadedParty) {
  clients_ = {Json::parse(R"({"id": 9, "name": "شركة النيل", "type": "شركة"})")};
  SettlementPage page(services_);
  page.resize(1200, 900);
  page.show();
  desktop_workspace::SettlementDesign* design = page.design();
  // Typed before the load, to show that a company, which brings only a name, leaves the other
  // fields of the tab as they were.
  design->findChild<QLineEdit*>(QStringLiteral("settlement-0-job"))->setText(QStringLiteral("تجارة"));
  QTest::mouseClick(design->findChild<QPushButton*>(QStringLiteral("settlement-load-0")), Qt::LeftButton);
  waitUntil([&] { return page.partyList() && page.partyList()->isVisible(); });
  auto* view = page.partyList()->findChild<QListView*>();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
  // The click only starts the fill; the fields are read once loading has ended.
  waitUntil([&] { return !design->loading(); });
  EXPECT_EQ(design->text(QStringLiteral("0-name")), QStringLiteral("شركة النيل"));
  EXPECT_EQ(design->text(QStringLiteral("0-job")), QStringLiteral("تجارة"));

  design->setStep(3);
  QTest::mouseClick(design->findChild<QPushButton*>(QStringLiteral("settlement-generate")), Qt::LeftButton);
  QString shown;
  // The note disappears by itself, so its text is copied while it is visible. Reading it after the
  // wait could come too late.
  waitUntil([&] {
    for (QLabel* note : page.findChildren<QLabel*>(QString::fromLatin1(desktop_workspace::transientNoteObjectName)))
      if (note->isVisible()) shown = note->text();
    return !shown.isEmpty();
  });
  // The loaded company already supplied the first name, so three fields are missing rather than
  // four.
  EXPECT_EQ(shown, QStringLiteral("أكمل: عنوان المدعي، اسم المدعى عليه، عنوان المدعى عليه"));
  EXPECT_TRUE(saved_.isEmpty());
}

TEST_F(SettlementPageTest, Snapshots) {
  // Without the directory variable the test is skipped, because its pictures are compared with
  // nothing.
  if (qEnvironmentVariable("CORVEL_SNAPSHOT_DIR").isEmpty()) GTEST_SKIP() << "only for looking at";
  for (const int width : {1440, 700}) {
    // As the screen table shows it: in the catalog's scrolling frame.
    auto* framedPage = new SettlementPage(services_);
    desktop_workspace::CatalogFrame frame(*desktop_workspace::screenById(u"settlement"), framedPage);
    frame.setLayoutDirection(Qt::RightToLeft);
    desktop_workspace::applyTheme(&frame, desktop_workspace::workspaceTheme());
    frame.resize(width, 900);
    frame.show();
    auto* design = framedPage->design();
    design->findChild<QLineEdit*>(QStringLiteral("settlement-0-name"))->setText(QStringLiteral("سارة محمود عبد الله"));
    design->findChild<QLineEdit*>(QStringLiteral("settlement-0-address"))->setText(QStringLiteral("12 شارع التحرير، الدقي"));
    // Drawing the first preview can take a while, hence the long limit.
    waitUntil([&] { return !design->previewImage().isNull(); }, 20000);
    // The pause gives a redraw for the typed fields time to begin. Without it the next wait could
    // pass before that redraw had started, and the snapshot would show the older picture.
    QTest::qWait(600);
    waitUntil([&] { return !design->previewWaiting(); }, 20000);
    saveSnapshot(&frame, QStringLiteral("settlement_page_") + QString::number(width));
  }
}

}  // namespace
}  // namespace corvel::testing
