// The documents tab: its reading and filtering rules on their own, then the panel and its add
// dialog offscreen, with hosts whose futures the tests resolve.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/documents_panel/add_document_dialog.h"
#include "desktop_workspace/src/documents_panel/document_rules.h"
#include "desktop_workspace/src/documents_panel/document_type_badge.h"
#include "desktop_workspace/src/documents_panel/documents_panel.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::DocumentOwner;
using dw::DocumentTypeGroup;
using dw::Json;

namespace documents_panel_test {

// Reads up to the terminating zero, so it suits u"" literals without embedded zeros.
QString u(const char16_t* text) { return QString::fromUtf16(text); }
// Malformed text makes parse throw, which gtest reports as a failure of the test that wrote it.
Json J(const char* text) { return Json::parse(text); }

// --- Rules ---------------------------------------------------------------------------------------

struct KindCase {
  // An empty optional means the document has no kind at all, which is a different input from an
  // empty string. Both must end up in the group "other".
  std::optional<QString> text;
  DocumentTypeGroup group;
};

// Case, a leading dot and outer spaces are folded away before the lookup. What remains must match
// a known kind as a whole: "xls" is a sheet, while "xlsm" falls to "other" although it begins the
// same way.
TEST(DocumentRules, KindsFoldCaseDotsAndSpaces) {
  const KindCase cases[] = {
      {QStringLiteral(".PDF"), DocumentTypeGroup::pdf},   {QStringLiteral("Pdf "), DocumentTypeGroup::pdf},
      {QStringLiteral("pdf"), DocumentTypeGroup::pdf},    {QStringLiteral("docx"), DocumentTypeGroup::word},
      {QStringLiteral(".doc"), DocumentTypeGroup::word},  {QStringLiteral("jpeg"), DocumentTypeGroup::image},
      {QStringLiteral("PNG"), DocumentTypeGroup::image},  {QStringLiteral("xls"), DocumentTypeGroup::sheet},
      {QStringLiteral("xlsm"), DocumentTypeGroup::other}, {QString(), DocumentTypeGroup::other},
      {std::nullopt, DocumentTypeGroup::other},
  };
  for (const auto& c : cases) EXPECT_EQ(dw::documentTypeGroupOf(c.text), c.group) << c.text.value_or("<none>").toStdString();
}

TEST(DocumentRules, FormatBytesAtTheBoundaries) {
  // The unit is chosen from the byte count before rounding. 1048575 is one byte short of a
  // megabyte, so it stays in KB, and 1023.999 rounds to "1024.0 KB".
  const std::pair<qint64, const char*> cases[] = {{0, "0 B"},          {512, "512 B"},        {1023, "1023 B"},
                                                  {1024, "1.0 KB"},    {1536, "1.5 KB"},      {1048575, "1024.0 KB"},
                                                  {1048576, "1.0 MB"}, {2097152, "2.0 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(dw::formatBytes(bytes), QString::fromLatin1(text)) << bytes;
}

// A client's rows come from "document" and a case's rows from "documents". The record here has
// both, so reading the wrong key would show at once as A where B is expected.
TEST(DocumentRules, TheOwnerDecidesWhichListAndWhichKeysAreRead) {
  const Json both = J(R"({"id": 7, "document": [{"title": "A"}], "documents": [{"name": "B"}, 3, "x"]})");
  ASSERT_TRUE(dw::recordDocumentRows(both, DocumentOwner::client));
  EXPECT_EQ(dw::recordDocumentRows(both, DocumentOwner::client)->size(), 1);
  const auto caseRows = dw::recordDocumentRows(both, DocumentOwner::caseFile);
  ASSERT_TRUE(caseRows);
  EXPECT_EQ(caseRows->size(), 1);  // the non-map items are dropped
  EXPECT_EQ(dw::parseDocuments(*caseRows, DocumentOwner::caseFile).first().name, QStringLiteral("B"));
  // A list under neither key is no host list at all; an empty one is a host list.
  EXPECT_FALSE(dw::recordDocumentRows(J(R"({"documents": "x"})"), DocumentOwner::caseFile));
  EXPECT_TRUE(dw::recordDocumentRows(J(R"({"documents": []})"), DocumentOwner::caseFile));

  // "document_title" is enough to name a client's document. For a case it doesn't count as a name,
  // and a row without a name gives no document.
  const Json onlyTitle = J(R"({"document_title": "عقد", "type": "pdf"})");
  EXPECT_TRUE(dw::parseDocument(onlyTitle, DocumentOwner::client));
  EXPECT_FALSE(dw::parseDocument(onlyTitle, DocumentOwner::caseFile));

  const auto caseDoc = dw::parseDocument(
      J(R"({"name": " صحيفة ", "extension": ".PDF", "size": "2 MB", "description": "null", "category": "c",
            "file_url": "https://x/y.pdf"})"),
      DocumentOwner::caseFile);
  ASSERT_TRUE(caseDoc);
  // The name is trimmed, and the text "null" in the description is read as no description, so the
  // word isn't shown to the user.
  EXPECT_EQ(caseDoc->name, u(u"صحيفة"));
  EXPECT_EQ(caseDoc->description, std::nullopt);
  EXPECT_EQ(caseDoc->category, std::nullopt);  // not read for a case
  EXPECT_EQ(caseDoc->path, QStringLiteral("https://x/y.pdf"));
  // The type came from "extension" and is shown without its dot in capitals, joined to the size by
  // a bullet. Missing parts leave no bullet behind, as the client document below shows with its
  // category alone.
  EXPECT_EQ(dw::documentMeta(*caseDoc), QStringLiteral("PDF  •  2 MB"));
  const auto clientDoc = dw::parseDocument(J(R"({"title": "هوية", "size": "1 KB", "category": "شخصي"})"),
                                           DocumentOwner::client);
  EXPECT_EQ(clientDoc->size, std::nullopt);  // not read for a client
  EXPECT_EQ(dw::documentMeta(*clientDoc), u(u"شخصي"));
  // The owner is part of the key, so a client and a case with the same id don't share their kept
  // documents.
  EXPECT_EQ(dw::documentSessionKey(DocumentOwner::caseFile, J(R"({"id": 42})")), QStringLiteral("caseFile:42"));
}

TEST(DocumentRules, SearchCoversNameDescriptionAndCategoryOnly) {
  // type and size are filled in so that a search for "pdf" or "12 KB" could match if those fields
  // were searched. Both must fail.
  dw::PanelDocument doc;
  doc.name = QStringLiteral("Contract");
  doc.type = QStringLiteral("pdf");
  doc.size = QStringLiteral("12 KB");
  doc.description = u(u"نسخة موقعة");
  struct Case {
    QString search;
    bool passes;
  };
  // The search text is trimmed but case counts: "  Contract " is found and "contract" is not. An
  // empty search lets the document pass.
  const Case cases[] = {{QString(), true},           {QStringLiteral("  Contract "), true},
                        {u(u"موقعة"), true},          {QStringLiteral("contract"), false},
                        {QStringLiteral("pdf"), false}, {QStringLiteral("12 KB"), false}};
  for (const auto& c : cases)
    EXPECT_EQ(dw::documentPasses(doc, {std::nullopt, std::nullopt, c.search}), c.passes) << c.search.toStdString();
  // The filter holds kind, category and search in that order, and a part left empty doesn't
  // restrict anything. This document has no category, so asking for category "x" rejects it.
  EXPECT_TRUE(dw::documentPasses(doc, {DocumentTypeGroup::pdf, std::nullopt, {}}));
  EXPECT_FALSE(dw::documentPasses(doc, {DocumentTypeGroup::word, std::nullopt, {}}));
  EXPECT_FALSE(dw::documentPasses(doc, {std::nullopt, QStringLiteral("x"), {}}));
}

TEST(DocumentRules, KindsCountInFirstOccurrenceButChipInFixedOrder) {
  QList<dw::PanelDocument> docs;
  // The order png, pdf, jpg, xlsx tells the two functions apart. Counting meets image first and
  // gives image 2, pdf 1, sheet 1, while the chips are listed as pdf, image, sheet.
  for (const char* type : {"png", "pdf", "jpg", "xlsx"}) {
    dw::PanelDocument d;
    d.name = QStringLiteral("n");
    d.type = QString::fromLatin1(type);
    docs << d;
  }
  const auto counts = dw::kindCounts(docs);
  ASSERT_EQ(counts.size(), 3);
  EXPECT_EQ(counts[0], std::make_pair(DocumentTypeGroup::image, 2));
  EXPECT_EQ(counts[1], std::make_pair(DocumentTypeGroup::pdf, 1));
  EXPECT_EQ(dw::presentKinds(docs),
            (QList<DocumentTypeGroup>{DocumentTypeGroup::pdf, DocumentTypeGroup::image, DocumentTypeGroup::sheet}));
  // The first argument says whether a list arrived. Without one the title has no number, because
  // "(0)" would claim that the record is known to be empty.
  EXPECT_EQ(dw::documentsTitle(true, 0), u(u"المستندات (0)"));
  EXPECT_EQ(dw::documentsTitle(false, 0), u(u"المستندات"));
  // Both limits belong to the smaller layout: 560 still gives one column and 900 still gives two.
  EXPECT_EQ(dw::documentGridColumns(900), 2);
  EXPECT_EQ(dw::documentGridColumns(901), 3);
  EXPECT_EQ(dw::documentGridColumns(561), 2);
  EXPECT_EQ(dw::documentGridColumns(560), 1);
  EXPECT_EQ(dw::nameWithoutExtension(QStringLiteral("scan.PNG")), QStringLiteral("scan"));
  EXPECT_EQ(dw::nameWithoutExtension(QStringLiteral("a.b.pdf")), QStringLiteral("a.b"));
  // Just the last extension is cut, and a leading dot isn't taken for the start of one, so ".env"
  // doesn't turn into an empty name.
  EXPECT_EQ(dw::nameWithoutExtension(QStringLiteral(".env")), QStringLiteral(".env"));
}

TEST(DocumentRules, BadgeTextOnlyFromSideForty) {
  // At side 36 the badge shows no text and at 46 it does. The text is in capitals and cut to four
  // characters, so "jpeg2000" becomes "JPEG". A lone dot leaves nothing to show.
  EXPECT_EQ(dw::DocumentTypeBadge(QStringLiteral("xlsx"), 36).shownText(), QString());
  EXPECT_EQ(dw::DocumentTypeBadge(QStringLiteral("xlsx"), 46).shownText(), QStringLiteral("XLSX"));
  EXPECT_EQ(dw::DocumentTypeBadge(QStringLiteral("jpeg2000"), 46).shownText(), QStringLiteral("JPEG"));
  EXPECT_EQ(dw::DocumentTypeBadge(QStringLiteral("."), 46).shownText(), QString());
}

// --- The panel -----------------------------------------------------------------------------------

template <typename T>
std::shared_ptr<QPromise<T>> pending() {
  auto promise = std::make_shared<QPromise<T>>();
  // Started before its future is handed out, so the panel sees work in progress until the test
  // adds a result or an exception and calls finish().
  promise->start();
  return promise;
}

// Gives each test a right-to-left window and one panel in it at a time. Tests call show() to build
// the panel, act through click() or the dialog, and read back what is visible. The window owns the
// panel through its layout, so the raw pointers are good only while the window lives.
class DocumentsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept documents live outside any panel and would carry over from one test to the next, so
    // they are cleared before and after each test.
    dw::keptDocuments().clear();
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1000, 800);
    layout = new QVBoxLayout(window.get());
    window->show();
  }
  void TearDown() override {
    window.reset();
    // The window goes first, then whatever it left for deferred deletion, and the kept documents
    // last, so nothing that still runs during teardown can leave an entry behind.
    settle();
    dw::keptDocuments().clear();
  }
  // deleteLater() waits for an event loop, and none is running in a test, so the deletions are
  // sent by hand. Several rounds are needed because handling one event can post another, such as a
  // finished future that rebuilds the panel.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Replaces the panel of an earlier call, which is how a test opens the same record again.
  // Pointers to the earlier panel or its widgets must not be used afterwards.
  dw::DocumentsPanel* show(std::optional<dw::DocumentActions> actions, DocumentOwner owner, const Json& row,
                           dw::DocumentsPanel::PickFiles pick = {}, dw::DocumentsPanel::OpenLink open = {}) {
    if (panel) {
      // Hidden before it is deleted, so lookups by visibility can't pick up the old panel's
      // widgets.
      panel->hide();
      panel->deleteLater();
      settle();
    }
    panel = new dw::DocumentsPanel(std::move(actions), owner, row, std::move(pick), std::move(open));
    layout->addWidget(panel);
    settle();
    return panel;
  }
  template <typename T = QWidget>
  T* find(const QString& key) const {
    return window->findChild<T*>(key);
  }
  // Takes the first visible match and gives null if there is none, so comparing with nullptr is
  // how the tests check that something is not shown.
  template <typename T = QWidget>
  T* visible(const QString& key) const {
    for (T* w : window->findChildren<T*>(key))
      if (w->isVisible()) return w;
    return nullptr;
  }
  QString label(const QString& key) const {
    auto* l = visible<QLabel>(key);
    // A missing label gives a marker text instead of a null pointer, so the comparison fails with
    // a readable message and the test doesn't crash.
    return l ? l->text() : QStringLiteral("<none>");
  }
  void click(const QString& key) {
    auto* b = visible<QAbstractButton>(key);
    ASSERT_NE(b, nullptr) << key.toStdString();
    // Qt's click() does nothing on a disabled button, so a locked button makes the later checks
    // fail and not this helper. As in any helper, the ASSERT above ends just this function.
    b->click();
    settle();
  }
  // Collects the notes whether visible or not. Tests ask whether a text is contained, since notes
  // from earlier steps may still be there.
  QStringList notes() const {
    QStringList texts;
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      texts << note->text();
    return texts;
  }
  dw::AddDocumentDialog* dialog() const { return window->findChild<dw::AddDocumentDialog*>(); }
  // The default of 2048 bytes is shown as "2.0 KB". Passing nullopt stands for a host that doesn't
  // know the size.
  static dw::PickedFile file(const QString& name, std::optional<qint64> size = 2048) {
    return dw::PickedFile{name, QStringLiteral("/tmp/") + name, size};
  }
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  dw::DocumentsPanel* panel = nullptr;
};

// An empty list and a missing list are different states: the first counts "(0)" and says the case
// has no documents, the second leaves out the number and says the list hasn't arrived.
TEST_F(DocumentsPanelTest, EmptyStatesDependOnWhetherAListArrived) {
  show(std::nullopt, DocumentOwner::caseFile, J(R"({"id": 1, "documents": []})"));
  EXPECT_EQ(label("documents-title"), u(u"المستندات (0)"));
  EXPECT_NE(visible("documents-empty"), nullptr);
  EXPECT_EQ(visible("documents-toolbar"), nullptr);
  // The message is looked for by its text among all visible labels, so the test doesn't depend on
  // which label carries it.
  bool said = false;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == u(u"لا توجد مستندات لهذه القضية")) said = true;
  EXPECT_TRUE(said);

  show(std::nullopt, DocumentOwner::client, J(R"({"id": 2})"));
  EXPECT_EQ(label("documents-title"), u(u"المستندات"));
  EXPECT_EQ(label("documents-subtitle"), u(u"مستندات الموكل وتصنيفاتها."));
  said = false;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == u(u"لم تصل قائمة المستندات")) said = true;
  EXPECT_TRUE(said);
}

TEST_F(DocumentsPanelTest, ChipsFilterAndTheSelectedChipClearsItself) {
  show(std::nullopt, DocumentOwner::client, J(R"({"id": 3, "document": [
      {"title": "هوية", "type": "png", "category": "شخصي"},
      {"title": "عقد", "type": "pdf", "category": "عقود"},
      {"title": "صورة عقد", "type": "jpg", "category": "عقود"}]})"));
  EXPECT_EQ(label("documents-title"), u(u"المستندات (3)"));
  EXPECT_NE(visible("documents-count-image"), nullptr);
  // Three category chips for two categories; kind chips in the fixed order.
  EXPECT_NE(visible("documents-category-all"), nullptr);
  // Category chips are numbered from 0, so two categories end at 1 and a chip numbered 2 must not
  // exist. Number 1 is the second category met in the rows, the one with two documents.
  EXPECT_NE(visible("documents-category-1"), nullptr);
  EXPECT_EQ(visible("documents-category-2"), nullptr);
  EXPECT_NE(visible("documents-kind-pdf"), nullptr);

  // The png and the jpg share the image kind, so two of three remain. Pressing the same chip again
  // lifts the filter and brings back all three.
  click(QStringLiteral("documents-kind-image"));
  EXPECT_EQ(panel->filtered().size(), 2);
  EXPECT_EQ(label("documents-title"), u(u"المستندات (3)"));  // the header counts every document
  click(QStringLiteral("documents-kind-image"));
  EXPECT_EQ(panel->filtered().size(), 3);
  click(QStringLiteral("documents-category-1"));
  EXPECT_EQ(panel->filtered().size(), 2);

  // No name is given, and Qt then matches children of any name, so this is the first visible line
  // edit in the window.
  auto* search = visible<QLineEdit>({});
  ASSERT_NE(search, nullptr);
  QTest::keyClicks(search, "zz");
  settle();
  EXPECT_NE(visible("documents-no-match"), nullptr);
  // The text is still there after the panel redrew its results, so the search field must survive a
  // filter change. Rebuilding it would lose what the user is typing.
  EXPECT_EQ(search->text(), QStringLiteral("zz"));

  // Category and search are both reset before the view changes, because with no match left there
  // would be no list to find.
  click(QStringLiteral("documents-category-all"));
  search->clear();
  settle();
  click(QStringLiteral("documents-view-list"));
  EXPECT_NE(visible("documents-list"), nullptr);
  EXPECT_EQ(visible("documents-grid"), nullptr);
}

TEST_F(DocumentsPanelTest, OneKindShowsNoKindChipsAndColumnsFollowTheWidth) {
  // "pdf" and ".PDF" fold into one kind, and with a single kind there is nothing to choose
  // between, so even the "all" chip is left out.
  show(std::nullopt, DocumentOwner::caseFile, J(R"({"id": 4, "documents": [
      {"name": "a", "type": "pdf"}, {"name": "b", "type": ".PDF"}, {"name": "c", "type": "pdf"}]})"));
  EXPECT_EQ(visible("documents-kind-all"), nullptr);
  struct Width {
    int width;
    int columns;
  };
  for (const Width w : {Width{1000, 3}, Width{700, 2}, Width{500, 1}}) {
    // A fixed width is needed because the layout would otherwise stretch the panel to its window.
    panel->setFixedWidth(w.width);
    settle();
    EXPECT_EQ(panel->gridColumns(), w.columns) << w.width;
    auto* first = visible("document-card-0");
    auto* second = visible("document-card-1");
    ASSERT_TRUE(first && second);
    // The first two cards share a row exactly when there is more than one column, so this checks
    // the real placement and not just the reported number.
    EXPECT_EQ(first->y() == second->y(), w.columns > 1) << w.width;
  }
}

TEST_F(DocumentsPanelTest, WithoutActionsAnAddedDocumentIsKeptForTheRun) {
  const Json row = J(R"({"id": 9, "case_title": "قضية الإيجار", "documents": []})");
  // The picker answers with a future that is already finished, so one settle() is enough for the
  // dialog to take the file.
  show(std::nullopt, DocumentOwner::caseFile, row,
       [](const QStringList&, bool) { return dw::readyFuture(QList<dw::PickedFile>{file("scan.PNG")}); });
  click(QStringLiteral("documents-add"));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(label("add-document-record"), u(u"إلى قضية: قضية الإيجار"));
  // The dialog starts on the file kind, which takes pdf, doc and docx. The image kind has to be
  // chosen first or "scan.PNG" would be refused.
  click(QStringLiteral("add-document-kind-image"));
  dialog()->pick();
  settle();
  // The name field was empty, so it is filled with the file's name without its extension. The
  // capital ".PNG" is accepted and cut off too.
  EXPECT_EQ(dialog()->nameField()->text(), QStringLiteral("scan"));
  EXPECT_EQ(label("add-document-file-size"), QStringLiteral("2.0 KB"));
  click(QStringLiteral("add-document-save"));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(notes().contains(u(u"أُضيف «scan» في هذه المعاينة فقط — الرفع الفعلي يتم بعد الربط.")));
  // A kept document is marked as local and has neither an open nor a delete button, since no host
  // knows of it.
  EXPECT_NE(visible("document-local-0"), nullptr);
  EXPECT_EQ(visible("document-open-0"), nullptr);
  EXPECT_EQ(visible("document-delete-0"), nullptr);

  show(std::nullopt, DocumentOwner::caseFile, row);  // the record shown again
  // The row still has an empty list, so the one document shown must come from the documents kept
  // under this owner and id. The ASSERT guards the first() call that follows.
  ASSERT_EQ(panel->documents().size(), 1);
  EXPECT_TRUE(panel->documents().first().local);
  EXPECT_EQ(label("documents-title"), u(u"المستندات (1)"));
  show(std::nullopt, DocumentOwner::client, row);  // the same id of another owner keeps nothing
  EXPECT_TRUE(panel->documents().isEmpty());
}

TEST_F(DocumentsPanelTest, UploadIsBusyThenShowsTheAnsweredRows) {
  // The promise stays open until the test settles it, which leaves time to check the busy state in
  // between.
  auto promise = pending<QList<Json>>();
  QStringList calls;
  dw::DocumentActions actions;
  // Records the name and path the host would get. The locals are captured by reference, so upload
  // may run only while the test body does.
  actions.upload = [&](const QString& name, const dw::PickedFile& picked) {
    calls << name + QLatin1Char('|') + picked.path;
    return promise->future();
  };
  show(actions, DocumentOwner::client, J(R"({"id": 5, "name": "منى", "document": []})"),
       [](const QStringList& exts, bool multiple) {
         // The dialog attaches one file per document, so it must ask the picker for a single file,
         // and with the extensions of the chosen kind.
         EXPECT_FALSE(multiple);
         EXPECT_EQ(exts, (QStringList{"pdf", "doc", "docx"}));
         return dw::readyFuture(QList<dw::PickedFile>{file("contract.pdf")});
       });
  click(QStringLiteral("documents-add"));
  EXPECT_EQ(label("add-document-record"), u(u"إلى الموكل: منى"));
  dialog()->pick();
  settle();
  // The spaces are there to be removed: the recorded call holds the bare name, and so does the
  // note after the upload.
  dialog()->nameField()->setText(u(u"  العقد  "));
  click(QStringLiteral("add-document-save"));
  EXPECT_EQ(calls, QStringList{u(u"العقد|/tmp/contract.pdf")});
  // The dialog has closed and the upload is still open. The panel holds the busy state, so the add
  // button is locked and openAddDialog() does nothing even when called directly.
  EXPECT_TRUE(panel->busy());
  EXPECT_FALSE(visible<QPushButton>("documents-add")->isEnabled());
  EXPECT_NE(visible("documents-add-progress"), nullptr);
  panel->openAddDialog();  // a second press is impossible
  EXPECT_EQ(dialog(), nullptr);

  // The answer is the full list of rows and replaces what the panel showed. finish() is needed as
  // well, because the future isn't done with just a result in it.
  promise->addResult(QList<Json>{J(R"({"title": "العقد", "type": "pdf", "url": "https://h/a.pdf"})")});
  promise->finish();
  settle();
  EXPECT_FALSE(panel->busy());
  EXPECT_TRUE(visible<QPushButton>("documents-add")->isEnabled());
  EXPECT_TRUE(notes().contains(u(u"تم رفع «العقد»")));
  ASSERT_EQ(panel->documents().size(), 1);
  EXPECT_FALSE(panel->documents().first().local);
  // With an upload action the host's rows are the record, so nothing is kept on this side.
  // Otherwise the document could show up twice.
  EXPECT_TRUE(dw::keptDocuments().isEmpty());
}

TEST_F(DocumentsPanelTest, AFailedDeleteKeepsTheRowsAndOnlyTheConfirmButtonDeletes) {
  int deletes = 0;
  std::shared_ptr<QPromise<QList<Json>>> promise;
  dw::DocumentActions actions;
  // The action gets the document's own row as JSON, so the host can find it by id. Each call makes
  // a new promise, which lets the second attempt succeed after the first has failed.
  actions.deleteDocument = [&](const Json& document) {
    ++deletes;
    EXPECT_EQ(document.value("id", 0), 11);
    promise = pending<QList<Json>>();
    return promise->future();
  };
  QStringList opened;
  show(actions, DocumentOwner::caseFile, J(R"({"id": 6, "documents": [{"id": 11, "name": "حكم", "path": "https://h/x"}]})"),
       {}, [&](const QString& link) {
         opened << link;
         // The link callback throws directly. The panel must catch this and show a note, since an
         // exception must not pass through Qt's event handling.
         throw std::runtime_error("refused");
       });
  click(QStringLiteral("document-open-0"));
  EXPECT_EQ(opened, QStringList{"https://h/x"});
  EXPECT_TRUE(notes().contains(u(u"تعذّر فتح المستند.")));

  // Opening the dialog and cancelling it must not reach the host, so the counter is still 0. It
  // rises to 1 with the confirm button.
  click(QStringLiteral("document-delete-0"));
  click(QStringLiteral("document-delete-dialog-cancel"));
  EXPECT_EQ(deletes, 0);
  click(QStringLiteral("document-delete-0"));
  auto* text = visible<QLabel>(QStringLiteral("document-delete-dialog-text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), u(u"هل تريد حذف «حكم»؟"));
  click(QStringLiteral("document-delete-confirm"));
  EXPECT_EQ(deletes, 1);
  // The delete button is locked while the request is open, so the same document can't be sent for
  // deletion twice.
  EXPECT_FALSE(visible<QToolButton>("document-delete-0")->isEnabled());
  // The message inside the exception is added to the panel's fixed text in the note. finish() must
  // still follow setException() for the future to end.
  promise->setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"فشل في حذف المستند"))));
  promise->finish();
  settle();
  EXPECT_TRUE(notes().contains(u(u"تعذّر تنفيذ العملية — فشل في حذف المستند")));
  EXPECT_FALSE(panel->busy());
  EXPECT_EQ(panel->documents().size(), 1);
  EXPECT_TRUE(visible<QToolButton>("document-delete-0")->isEnabled());

  click(QStringLiteral("document-delete-0"));
  click(QStringLiteral("document-delete-confirm"));
  // An empty list is a valid answer: it replaces the rows, so the document disappears and the
  // title counts 0. The failed attempt before it left the row in place.
  promise->addResult(QList<Json>{});
  promise->finish();
  settle();
  EXPECT_TRUE(notes().contains(u(u"تم حذف «حكم»")));
  EXPECT_TRUE(panel->documents().isEmpty());
  EXPECT_EQ(label("documents-title"), u(u"المستندات (0)"));
}

TEST_F(DocumentsPanelTest, DialogErrorsAndKindSwitching) {
  int picks = 0;
  // One answer per pick, in order: a file of a wrong type, a cancelled dialog, and a png of
  // unknown size. Past the end value() gives an empty list, which again reads as cancelled.
  QList<QList<dw::PickedFile>> answers = {{file("photo.gif")}, {}, {file("scan.PNG", std::nullopt)}};
  bool throwNext = false;
  show(std::nullopt, DocumentOwner::client, J(R"({"id": 8})"), [&](const QStringList&, bool) {
    // Throws from the call itself instead of returning a failed future, so the dialog has to guard
    // the call as well as the result.
    if (throwNext) throw std::runtime_error("no dialog");
    return dw::readyFuture(answers.value(picks++));
  });
  click(QStringLiteral("documents-add"));
  click(QStringLiteral("add-document-save"));  // the name is checked before the file
  EXPECT_EQ(dialog()->error(), u(u"يرجى إدخال اسم المستند"));
  dialog()->nameField()->setText(QStringLiteral("x"));
  click(QStringLiteral("add-document-save"));
  EXPECT_EQ(dialog()->error(), u(u"يرجى اختيار مستند"));

  click(QStringLiteral("add-document-kind-image"));
  dialog()->pick();
  settle();
  // Even the image kind refuses a gif: just jpg, jpeg and png are allowed, and the message lists
  // them.
  EXPECT_EQ(dialog()->error(), u(u"نوع الملف غير مدعوم هنا (jpg، jpeg، png)."));
  dialog()->pick();  // cancelled: nothing changes
  settle();
  EXPECT_EQ(dialog()->error(), u(u"نوع الملف غير مدعوم هنا (jpg، jpeg، png)."));
  dialog()->pick();
  settle();
  // A file that is accepted clears the earlier error. The cancelled pick before it left the error
  // standing, since nothing had been put right.
  EXPECT_TRUE(dialog()->error().isEmpty());
  EXPECT_EQ(dialog()->nameField()->text(), QStringLiteral("x"));  // a typed name stays
  ASSERT_TRUE(dialog()->pickedFile());
  EXPECT_EQ(visible("add-document-file-size"), nullptr);  // no size known
  // Switching the kind checks the file already picked against the new extensions and drops it if
  // it doesn't fit. Otherwise a png could be saved under the file kind.
  click(QStringLiteral("add-document-kind-file"));
  EXPECT_FALSE(dialog()->pickedFile());  // a png is not a file of this kind
  throwNext = true;
  dialog()->pick();
  settle();
  EXPECT_EQ(dialog()->error(), u(u"تعذّر فتح اختيار الملفات."));
  // The picking state must be reset after the throw, or the dialog would go on as if a file choice
  // were still open.
  EXPECT_FALSE(dialog()->picking());
  click(QStringLiteral("add-document-cancel"));
  EXPECT_TRUE(dw::keptDocuments().isEmpty());
}

// With no picker given the dialog still opens and lists the extensions of its starting kind, but
// the zone says that choosing files becomes available once the interface is connected to the
// application.
TEST_F(DocumentsPanelTest, WithoutAPickerTheZoneSaysSo) {
  show(std::nullopt, DocumentOwner::client, J(R"({"id": 10})"));
  click(QStringLiteral("documents-add"));
  EXPECT_EQ(label("add-document-pick-text"), u(u"اختيار الملفات من جهازك يتوفر بعد ربط الواجهة بالتطبيق"));
  EXPECT_EQ(label("add-document-pick-extensions"), u(u"PDF، DOC، DOCX"));
}

}  // namespace documents_panel_test
