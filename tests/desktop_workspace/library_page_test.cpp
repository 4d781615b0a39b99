// The library page and its reading view driven offscreen over a content source whose answers the
// test gives in any order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/library_page/entry_cards.h"
#include "desktop_workspace/src/library_page/library_page.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "tests/desktop_workspace/scripted_content.h"
#include "tests/support/widget_driving.h"

namespace dw = desktop_workspace;
using corvel::testing::libraryEntry;
using corvel::testing::ScriptedContent;
using corvel::testing::clickOn;
using corvel::testing::settleAll;
using corvel::testing::typeText;
using dw::LibraryKind;

namespace {

// Holds eight entries: two laws, three rulings and three deadlines, with pdfs as a failed section.
// Tests rely on these counts, ids and texts, so a change here shifts their expected numbers.
dw::LibrarySnapshot sampleLibrary() {
  dw::LibrarySnapshot snapshot;
  dw::LibrarySection laws;
  laws.entries = {libraryEntry(1, LibraryKind::laws, QStringLiteral("قانون العمل")),
                  libraryEntry(2, LibraryKind::laws, QStringLiteral("قانون المرافعات"))};
  laws.entries[0].year = QStringLiteral("2003");
  laws.entries[0].lawType = QStringLiteral("قانون");
  laws.entries[1].lawType = QStringLiteral("قرار");
  snapshot.set(LibraryKind::laws, laws);
  dw::LibrarySection rulings;
  // Ids run 10 to 12, numbers 100 to 102 and years 80 to 82, so newest first puts id 12 on top.
  // Two rulings are civil and the last is criminal, which lets a circuit filter leave exactly one.
  for (int i = 0; i < 3; ++i) {
    dw::LibraryEntry ruling = libraryEntry(10 + i, LibraryKind::cassation, QStringLiteral("إيجار أماكن %1").arg(i));
    ruling.number = QString::number(100 + i);
    ruling.year = QString::number(80 + i);
    ruling.circuit = i == 2 ? QStringLiteral("الجنائية") : QStringLiteral("المدنية");
    ruling.description = QStringLiteral("مبدأ في الإخلاء");
    rulings.entries.push_back(ruling);
  }
  snapshot.set(LibraryKind::cassation, rulings);
  // No entries plus a message marks this section as failed, so its counter shows a dash and
  // opening it shows a failure panel.
  snapshot.set(LibraryKind::pdfs, dw::LibrarySection{{}, QStringLiteral("تعذّر تحميل هذا القسم")});
  dw::LibrarySection deadlines;
  deadlines.entries = {libraryEntry(20, LibraryKind::deadlines, QStringLiteral("ميعاد الاستئناف")),
                       libraryEntry(21, LibraryKind::deadlines, QStringLiteral("ميعاد النقض")),
                       libraryEntry(22, LibraryKind::deadlines, QStringLiteral("ميعاد التظلم"))};
  // Two deadlines share a law and the third names none, so the law cards need a catch-all group
  // beside the named one.
  deadlines.entries[0].lawName = deadlines.entries[1].lawName = QStringLiteral("قانون المرافعات");
  deadlines.entries[1].lawNumber = QStringLiteral("13");
  // The single dated deadline makes 2020 the one year on offer within its law, and picking it cuts
  // two results to one.
  deadlines.entries[1].year = QStringLiteral("2020");
  snapshot.set(LibraryKind::deadlines, deadlines);
  return snapshot;
}

// A page without a heading reads as an empty string, so a title comparison fails without a crash.
QString headingTitle(QWidget* page) {
  auto* heading = page->findChild<QWidget*>(QStringLiteral("library-heading"));
  return heading ? heading->findChild<QLabel*>(QStringLiteral("sectionHeadingTitle"))->text() : QString();
}

// Several notes may sit in the window at once, so the last one found is read. An empty string
// means no note was found.
QString transientText(QWidget* window) {
  const QList<QLabel*> notes = window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
  return notes.isEmpty() ? QString() : notes.last()->text();
}

// Gives null when nothing of that name and type lies below root, which lets tests check for
// absence. The root itself must exist, so in nested calls the inner lookup has to succeed.
template <typename T = QWidget>
T* find(QWidget* root, const QString& name) {
  return root->findChild<T*>(name);
}


// Drives a real page whose requests are answered by index through content_. The shelf is one
// shared instance for the whole process, so it is emptied on both sides of a test; otherwise pins
// and recent entries would leak into the next one.
class LibraryPageTest : public testing::Test {
 protected:
  void SetUp() override { dw::LibraryShelf::instance().reset(); }
  void TearDown() override {
    // The page goes before the shelf is reset, so no live page is left to react to the emptying.
    page_.reset();
    dw::LibraryShelf::instance().reset();
  }

  // A shown page with the sample library answered live.
  dw::LibraryPage& openPage(int width = 1400) {
    // The opener notes the address and reports success at once. It captures the fixture, so the
    // page must not outlive it.
    page_ = std::make_unique<dw::LibraryPage>(content_, [this](const QString& address) {
      opened_.append(address);
      return dw::readyFuture();
    });
    page_->resize(width, 900);
    page_->show();
    settleAll();
    return *page_;
  }
  // Answers the latest live request. It needs one to exist, so it does not suit a test that sets
  // savedCopy first: the live load then waits and size() - 1 would wrap around from zero.
  dw::LibraryPage& loadedPage(int width = 1400) {
    openPage(width);
    content_->library_.answer(content_->library_.size() - 1, sampleLibrary());
    return *page_;
  }
  // A result card has several clickable parts: the tests use 0 to open the entry, 1 to pin it and
  // 2 to copy its citation. A failed assertion returns from this helper alone, and the calling
  // test goes on.
  void clickResult(int result, int part) {
    QListView* view = page_->resultsView();
    const QRect at = page_->resultRect(result, part);
    ASSERT_FALSE(at.isEmpty());
    // Item views take mouse events on their viewport, so the click goes there and not to the view
    // itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    settleAll();
  }

  std::shared_ptr<ScriptedContent> content_ = std::make_shared<ScriptedContent>();
  std::unique_ptr<dw::LibraryPage> page_;
  QStringList opened_;
};

// Requests are numbered per source. In the first round the saved copy answers 0 and then live 0
// starts; the retry repeats the pattern with 1 and 1.
TEST_F(LibraryPageTest, SavedCopyFirstThenLiveAndALiveFailureKeepsTheSavedCopy) {
  // Must be set before the page opens, because opening starts the first load.
  content_->savedCopy = std::make_shared<ScriptedContent>();
  dw::LibraryPage& page = openPage();
  EXPECT_TRUE(find(&page, QStringLiteral("library-loading")));
  ASSERT_EQ(content_->library_.size(), 0u) << "the live load waits for the saved copy";

  // A saved copy whose every section failed is not shown.
  dw::LibrarySnapshot broken;
  broken.set(LibraryKind::laws, dw::LibrarySection{{}, QStringLiteral("تعذّر تحميل هذا القسم")});
  content_->savedCopy->library_.answer(0, broken);
  EXPECT_FALSE(page.snapshot());
  // Nothing was shown from the saved copy, so this live failure has nothing to fall back on and
  // brings up the failure panel.
  content_->library_.fail(0);
  EXPECT_TRUE(page.failed());
  EXPECT_TRUE(find(&page, QStringLiteral("library-failed")));

  clickOn(find<QPushButton>(&page, QStringLiteral("state-panel-retry")));
  content_->savedCopy->library_.answer(1, sampleLibrary());
  ASSERT_TRUE(page.snapshot());
  // Two laws, three rulings and three deadlines make 8; the failed pdfs section adds none.
  EXPECT_EQ(page.snapshot()->all().size(), 8u);
  EXPECT_FALSE(page.failed());
  content_->library_.fail(1);
  EXPECT_TRUE(page.snapshot()) << "a live failure after a saved copy changes nothing";
  EXPECT_FALSE(find(&page, QStringLiteral("library-failed")));
  // A failed section shows a dash because its size is unknown; a zero would claim it is empty.
  EXPECT_EQ(find<QLabel>(find(&page, QStringLiteral("counter-pdfs")), QStringLiteral("counter-value"))->text(),
            QStringLiteral("—"));
  EXPECT_EQ(find<QLabel>(find(&page, QStringLiteral("counter-cassation")), QStringLiteral("counter-value"))->text(),
            QStringLiteral("3"));
}

TEST_F(LibraryPageTest, OnlyTheNewestLoadIsShownAndAnswersAfterClosingAreDropped) {
  dw::LibraryPage& page = openPage();
  // Opening already sent request 0, so this sends request 1 while the first is still unanswered.
  page.load();
  ASSERT_EQ(content_->library_.size(), 2u);
  dw::LibrarySnapshot later = sampleLibrary();
  // The newer request is answered first, then the older one. The stale answer holds a single
  // entry, so a count of 8 proves it did not replace the newer one.
  content_->library_.answer(1, later);
  dw::LibrarySnapshot stale;
  stale.set(LibraryKind::laws, dw::LibrarySection{{libraryEntry(99, LibraryKind::laws, QStringLiteral("قديم"))}, {}});
  content_->library_.answer(0, stale);
  ASSERT_TRUE(page.snapshot());
  EXPECT_EQ(page.snapshot()->all().size(), 8u) << "the earlier load's answer is dropped";
  EXPECT_FALSE(page.failed());

  // A closed page starts nothing more: its saved answer does not lead to a live request.
  content_->savedCopy = std::make_shared<ScriptedContent>();
  page.load();
  ASSERT_EQ(content_->savedCopy->library_.size(), 1u);
  page_.reset();
  // The saved answer arrives after the page is destroyed. The live count stays at the 2 requests
  // made earlier, so no follow-up was sent.
  content_->savedCopy->library_.answer(0, sampleLibrary());
  EXPECT_EQ(content_->library_.size(), 2u);
}

// Walks one page through its views in turn; a later step depends on the state the earlier ones
// left, so the order matters.
TEST_F(LibraryPageTest, SearchSectionsDeadlinesAndLawsMoveBetweenHomeResultsAndLawCards) {
  dw::LibraryPage& page = loadedPage();
  EXPECT_EQ(headingTitle(&page), QStringLiteral("أقسام المكتبة القانونية"));
  typeText(page.searchField()->input(), QStringLiteral("إيجار"));
  settleAll();
  EXPECT_EQ(headingTitle(&page), QStringLiteral("نتائج البحث"));
  // The three ruling titles contain the word and the other titles do not.
  EXPECT_EQ(page.lists().results.size(), 3u);
  page.searchField()->clearButton()->click();
  settleAll();
  EXPECT_EQ(headingTitle(&page), QStringLiteral("أقسام المكتبة القانونية"));

  clickOn(find(&page, QStringLiteral("category-deadlines")));
  EXPECT_EQ(headingTitle(&page), QStringLiteral("القوانين"));
  ASSERT_TRUE(find(&page, QStringLiteral("law-قانون المرافعات")));
  // Groups the deadline that names no law.
  ASSERT_TRUE(find(&page, QStringLiteral("law-مواعيد أخرى")));
  typeText(page.searchField()->input(), QStringLiteral("ميعاد"));
  settleAll();
  EXPECT_TRUE(page.lists().resultsMode);
  EXPECT_FALSE(page.lists().lawCardsMode) << "typing shows the deadlines as entry cards";
  EXPECT_EQ(page.lists().results.size(), 3u);
  page.searchField()->clearButton()->click();
  settleAll();

  clickOn(find(&page, QStringLiteral("law-قانون المرافعات")));
  EXPECT_EQ(headingTitle(&page), QStringLiteral("قانون المرافعات"));
  // Entries 20 and 21 carry this law's name.
  EXPECT_EQ(page.lists().results.size(), 2u);
  auto* years = find<QComboBox>(&page, QStringLiteral("library-year"));
  ASSERT_TRUE(years);
  EXPECT_EQ(years->itemText(0), QStringLiteral("كل السنوات"));
  EXPECT_FALSE(find(&page, QStringLiteral("library-clear-filters")));
  years->setCurrentIndex(1);
  // Qt does not emit activated for an index set from code, so the user's choice is signalled by
  // hand. Index 0 means all years, which puts 2020 at 1.
  emit years->activated(1);
  settleAll();
  EXPECT_EQ(page.choices().year, QStringLiteral("2020"));
  EXPECT_EQ(page.lists().results.size(), 1u);
  ASSERT_TRUE(find(&page, QStringLiteral("library-clear-filters")));
  clickOn(find(&page, QStringLiteral("all-laws")));
  // Going back to the law cards drops the year picked inside a law, so it cannot silently narrow
  // the next one.
  EXPECT_FALSE(page.choices().year);
  EXPECT_TRUE(page.lists().lawCardsMode);

  clickOn(find(&page, QStringLiteral("library-breadcrumb-home")));
  EXPECT_FALSE(page.choices().section);
  clickOn(find(&page, QStringLiteral("counter-cassation")));
  // Rulings are dated by judicial year, so the same box words its first item differently here.
  EXPECT_EQ(find<QComboBox>(&page, QStringLiteral("library-year"))->itemText(0), QStringLiteral("كل السنوات القضائية"));
  clickOn(find(&page, QStringLiteral("library-all-sections")));
  EXPECT_EQ(headingTitle(&page), QStringLiteral("أقسام المكتبة القانونية"));

  clickOn(find(&page, QStringLiteral("category-pdfs")));
  // A failed section can still be opened from its tile and explains itself there, while the rest
  // of the page keeps working.
  EXPECT_TRUE(find(&page, QStringLiteral("library-section-failed")));
}

TEST_F(LibraryPageTest, FacetChipsFilterAndAVanishedSelectionLeavesNoResultsUntilCleared) {
  dw::LibraryPage& page = loadedPage();
  clickOn(find(&page, QStringLiteral("counter-cassation")));
  ASSERT_TRUE(find(&page, QStringLiteral("facet-circuit-المدنية")));
  clickOn(find(&page, QStringLiteral("facet-circuit-الجنائية")));
  EXPECT_EQ(page.lists().results.size(), 1u);
  typeText(page.searchField()->input(), QStringLiteral(" أماكن 0 "));
  settleAll();
  // The text matches only the civil ruling 10 while the criminal circuit stays selected, so the
  // two filters share no entry. The selection is not dropped silently.
  EXPECT_TRUE(page.lists().results.empty()) << "the selected circuit no longer occurs";
  EXPECT_TRUE(find(&page, QStringLiteral("library-no-results")));
  EXPECT_FALSE(find(&page, QStringLiteral("facet-circuit-الجنائية")));
  ASSERT_TRUE(find(&page, QStringLiteral("facet-circuit-المدنية"))) << "a selected facet stays offered";
  clickOn(find(&page, QStringLiteral("library-clear-filters")));
  // Clearing the filters lifts the circuit but keeps the typed text, which is why one result
  // remains and not three.
  EXPECT_EQ(page.lists().results.size(), 1u);
  EXPECT_EQ(page.lists().results[0]->id, 10);

  clickOn(find(&page, QStringLiteral("library-sort")));
  // Sorting starts with the newest first, so a single click turns it round.
  EXPECT_FALSE(page.choices().newestFirst);
}

// Typing should refresh the existing widgets, while a filter choice rebuilds them. Keeping the
// same widgets during typing is what this protects; comparing texts alone would not notice a
// rebuild.
TEST_F(LibraryPageTest, AKeystrokeUpdatesCountsChipsAndResultsInPlaceAndNewChoicesBuildAnew) {
  openPage();
  dw::LibrarySection rulings;
  // The first word matches four rulings: two civil, one criminal and one labour. Narrowing to the
  // fuller title leaves two, one civil and one criminal, so the civil chip goes from 2 to 1 and
  // the labour chip has to go.
  const std::pair<const char*, const char*> made[] = {{"إيجار أماكن", "المدنية"}, {"إيجار أراضي", "المدنية"},
                                                      {"إيجار أماكن", "الجنائية"}, {"إيجار محلات", "العمالية"},
                                                      {"بيع", "الإدارية"}};
  for (int i = 0; i < 5; ++i) {
    dw::LibraryEntry ruling = libraryEntry(30 + i, LibraryKind::cassation, QString::fromUtf8(made[i].first));
    ruling.circuit = QString::fromUtf8(made[i].second);
    rulings.entries.push_back(ruling);
  }
  dw::LibrarySnapshot snapshot;
  snapshot.set(LibraryKind::cassation, rulings);
  content_->library_.answer(content_->library_.size() - 1, snapshot);
  settleAll();
  dw::LibraryPage& page = *page_;
  typeText(page.searchField()->input(), QStringLiteral("إيجار"));
  settleAll();
  // A QPointer turns null when its widget is deleted, so it tells a kept widget from a rebuilt
  // one, which a raw pointer could not do reliably.
  QPointer<QWidget> heading = find(&page, QStringLiteral("library-heading"));
  QPointer<QComboBox> years = find<QComboBox>(&page, QStringLiteral("library-year"));
  QPointer<QAbstractButton> civil = find<QAbstractButton>(&page, QStringLiteral("facet-circuit-المدنية"));
  ASSERT_TRUE(heading && years && civil && find(&page, QStringLiteral("facet-circuit-العمالية")));
  EXPECT_EQ(civil->text(), QStringLiteral("المدنية (2)"));

  typeText(page.searchField()->input(), QStringLiteral(" أما"));
  settleAll();
  ASSERT_EQ(page.lists().results.size(), 2u);
  EXPECT_EQ(find(&page, QStringLiteral("library-heading")), heading.data());
  EXPECT_EQ(find<QComboBox>(&page, QStringLiteral("library-year")), years.data());
  EXPECT_EQ(heading->findChild<QLabel*>(QStringLiteral("sectionHeadingSubtitle"))->text(),
            QStringLiteral("2 نتيجة ضمن المحتوى المحمّل"));
  ASSERT_TRUE(civil);
  EXPECT_EQ(civil->text(), QStringLiteral("المدنية (1)"));
  EXPECT_FALSE(find(&page, QStringLiteral("facet-circuit-العمالية"))) << "a value no longer offered loses its chip";
  // A model row holds up to perRow() cards, so two results take one row when at least two fit and
  // two rows otherwise.
  EXPECT_EQ(page.resultsView()->model()->rowCount(), page.perRow() >= 2 ? 1 : 2);

  // Choosing a facet changes what the bottom is made of: it is built anew, the chip checked.
  clickOn(civil);
  // Null here means the old heading was deleted, the opposite of what typing does. The chip is
  // therefore looked up again below instead of being reached through the old pointer.
  EXPECT_FALSE(heading);
  auto* chosen = find<QAbstractButton>(&page, QStringLiteral("facet-circuit-المدنية"));
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->isChecked());
  EXPECT_EQ(page.lists().results.size(), 1u);
  EXPECT_TRUE(find(&page, QStringLiteral("library-clear-filters")));
}

TEST_F(LibraryPageTest, CardsPinCopyAndTheShelfCopiesEveryCitation) {
  dw::LibraryPage& page = loadedPage();
  clickOn(find(&page, QStringLiteral("counter-cassation")));
  EXPECT_EQ(page.perRow(), 3);
  // One model row stands for a whole line of cards, so with three per line row 0 carries the keys
  // of both id 12 and id 10.
  const QStringList keys = page.resultsView()->model()->index(0, 0).data(dw::EntryCardModel::keysRole).toStringList();
  EXPECT_TRUE(keys.contains(QStringLiteral("cover-cassation-12")));
  EXPECT_TRUE(keys.contains(QStringLiteral("pin-cassation-10")));

  clickResult(0, 1);  // newest first: id 12
  clickResult(2, 1);
  ASSERT_EQ(dw::LibraryShelf::instance().tray().size(), 2);
  // The tray keeps the order of pinning, and the copied list is numbered by it.
  EXPECT_EQ(dw::LibraryShelf::instance().tray()[0].id, 12);
  // Pinned straight on the shelf, not through a card, so the page has to notice shelf changes made
  // elsewhere. A pdf has no citation, which sets up the title fallback in the copied text.
  dw::LibraryShelf::instance().toggle(libraryEntry(1, LibraryKind::pdfs, QStringLiteral("مذكرة بلا استشهاد")));
  settleAll();
  ASSERT_TRUE(find(&page, QStringLiteral("library-shelf")));
  EXPECT_EQ(find<QLabel>(&page, QStringLiteral("library-shelf-title"))->text(), QStringLiteral("رف البحث (3)"));

  clickOn(find(&page, QStringLiteral("library-copy-citations")));
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("1. الطعن رقم 102 لسنة 82 ق (الجنائية)\n2. الطعن رقم 100 لسنة 80 ق (المدنية)\n3. مذكرة بلا استشهاد"));
  EXPECT_EQ(transientText(page.window()), QStringLiteral("تم نسخ 3 استشهاد"));

  clickResult(1, 2);
  // Copying from a card gives the bare citation without a list number. The middle card is id 11,
  // hence 101 and 81.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("الطعن رقم 101 لسنة 81 ق (المدنية)"));
  clickOn(find(&page, QStringLiteral("shelf-remove-cassation-12")));
  // The entry is rebuilt with an empty title, so membership goes by kind and id and not by the
  // other fields.
  EXPECT_FALSE(dw::LibraryShelf::instance().inTray(libraryEntry(12, LibraryKind::cassation, {})));
  clickOn(find(&page, QStringLiteral("library-empty-shelf")));
  EXPECT_FALSE(find(&page, QStringLiteral("library-shelf")));
}

TEST_F(LibraryPageTest, NarrowPagesStackCardsAndTilesButKeepCovers) {
  dw::LibraryPage& page = loadedPage(560);
  auto* tile = find(&page, QStringLiteral("category-laws"));
  ASSERT_TRUE(tile);
  EXPECT_FALSE(tile->findChild<dw::Tag*>(QStringLiteral("category-count"))->text().contains(QStringLiteral("عنصر")))
      << "below 630 the tiles are rows";
  clickOn(find(&page, QStringLiteral("counter-cassation")));
  EXPECT_EQ(page.perRow(), 1);
  // One card per line could be mistaken for the list view, but covers stay until that view is
  // chosen; the click below then removes them.
  EXPECT_TRUE(page.resultsView()->model()->index(0, 0).data(dw::EntryCardModel::keysRole).toStringList().contains(
      QStringLiteral("cover-cassation-12")));
  clickOn(find(&page, QStringLiteral("list-view")));
  EXPECT_FALSE(page.resultsView()->model()->index(0, 0).data(dw::EntryCardModel::keysRole).toStringList().contains(
      QStringLiteral("cover-cassation-12")));
}

TEST_F(LibraryPageTest, OpeningHandsTheSearchToTheReadingViewAndPinsThereShowOnThePage) {
  dw::LibraryPage& page = loadedPage();
  typeText(page.searchField()->input(), QStringLiteral("  إيجار "));
  settleAll();
  clickResult(0, 0);
  ASSERT_TRUE(page.readingDialog());
  // The search text is handed over trimmed, so the reading view marks the word and not the spaces
  // around it.
  EXPECT_EQ(page.readingDialog()->findBox()->text(), QStringLiteral("إيجار"));
  // Opening an entry puts it at the front of the recent list, ahead of any reading.
  EXPECT_EQ(dw::LibraryShelf::instance().recent().front().id, 12);
  clickOn(find(page.readingDialog(), QStringLiteral("reading-pin")));
  EXPECT_FALSE(find(&page, QStringLiteral("library-shelf"))) << "the page redraws when the view closes";
  clickOn(find(page.readingDialog(), QStringLiteral("reading-close")));
  ASSERT_TRUE(find(&page, QStringLiteral("shelf-cassation-12")));

  clickOn(find(&page, QStringLiteral("scope-1")));
  // The second result is id 11, so two different entries have been opened by the end, and both are
  // expected among the recent ones.
  clickResult(1, 0);
  ASSERT_TRUE(page.readingDialog());
  EXPECT_TRUE(page.readingDialog()->findBox()->text().isEmpty()) << "the title scope hands no find text";
  page.readingDialog()->reject();
  settleAll();
  // Recent entries are checked on the home view, so the search must be cleared first.
  page.searchField()->clearButton()->click();
  settleAll();
  ASSERT_TRUE(find(&page, QStringLiteral("recent-cassation-11")));
  ASSERT_TRUE(find(&page, QStringLiteral("recent-cassation-12")));
}

// ---- reading view ----

dw::ReadingPart part(const QString& title, std::optional<QString> description = std::nullopt,
                     std::vector<dw::ReadingPart> children = {}) {
  // Filled by position, so the struct's field order matters. The last two braces leave the
  // commentary and notes lists empty.
  return dw::ReadingPart{title, std::move(description), std::move(children), {}, {}};
}

// Opens one reading dialog over a shown host window. TearDown releases the dialog while host_
// still exists, and the shelf is emptied around the test because it is shared by the whole
// process.
class ReadingViewTest : public testing::Test {
 protected:
  void SetUp() override {
    dw::LibraryShelf::instance().reset();
    host_.resize(1400, 1000);
    host_.show();
  }
  void TearDown() override {
    view_.reset();
    dw::LibraryShelf::instance().reset();
  }
  // Requests are counted in content_ and not per dialog, so a second dialog in the same test gets
  // the next index.
  dw::ReadingDialog& open(const dw::LibraryEntry& entry, const QString& find = {}) {
    view_ = std::make_unique<dw::ReadingDialog>(entry, content_, opener_, find, &host_);
    view_->open();
    settleAll();
    return *view_;
  }
  // Callers read the result with value(0), which gives an empty string when no label matches, so a
  // missing label fails the comparison without an out-of-range access.
  QStringList texts(const QString& name) {
    QStringList out;
    for (QLabel* label : view_->findChildren<QLabel*>(name)) out << label->text();
    return out;
  }
  // An absent tag and an empty one both read as an empty string, which is how a test sees that the
  // match count is gone.
  QString tagText(const QString& name) {
    auto* tag = view_->findChild<dw::Tag*>(name);
    return tag ? tag->text() : QString();
  }

  QWidget host_;
  std::shared_ptr<ScriptedContent> content_ = std::make_shared<ScriptedContent>();
  // Reads openAnswer_ at the moment of the click, so a test can swap in a slow or failing answer
  // after the dialog is open.
  dw::LinkOpener opener_ = [this](const QString& address) {
    opened_.append(address);
    return openAnswer_;
  };
  QFuture<void> openAnswer_ = dw::readyFuture();
  QStringList opened_;
  std::unique_ptr<dw::ReadingDialog> view_;
};

TEST_F(ReadingViewTest, ALawNumbersArticlesAcrossChaptersAndShowsTheirPath) {
  dw::LibraryEntry law = libraryEntry(1, LibraryKind::laws, QStringLiteral("قانون العمل"));
  dw::ReadingDialog& view = open(law);
  EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("reading-loading")));
  dw::DocumentDetails details;
  // Two chapters, one section and three articles make six outline rows but three leaves, since
  // only the articles are pages to read. The word searched later stands in the first chapter's
  // description and in the third article.
  details.parts = {part(QStringLiteral("الباب الأول"), QStringLiteral("وصف الباب"),
                        {part(QStringLiteral("الفصل الأول"), {},
                              {part(QStringLiteral("مادة 1"), QStringLiteral("نص أول")),
                               part(QStringLiteral("مادة 2"), QStringLiteral("نص ثان"))})}),
                   part(QStringLiteral("الباب الثاني"), {}, {part(QStringLiteral("مادة 3"), QStringLiteral("نص ثالث وصف"))})};
  content_->details_.answer(0, details);
  ASSERT_EQ(view.leafCount(), 3);
  auto* outline = view.findChild<QListView*>(QStringLiteral("reading-outline-list"));
  ASSERT_TRUE(outline);
  QAbstractItemModel* rows = outline->model();
  ASSERT_EQ(rows->rowCount(), 6);
  EXPECT_EQ(rows->index(1, 0).data(dw::OutlineModel::depthRole).toInt(), 1);
  // A group row has no page of its own, which -1 marks. Leaf numbers start at 0 and run on across
  // chapters, so row 5 is leaf 2.
  EXPECT_EQ(rows->index(1, 0).data(dw::OutlineModel::leafRole).toInt(), -1);
  EXPECT_EQ(rows->index(5, 0).data(dw::OutlineModel::leafRole).toInt(), 2);
  // The path names the article's ancestors but not the article, so it ends with a separator.
  EXPECT_EQ(texts(QStringLiteral("reading-path")).value(0), QStringLiteral("الباب الأول  ‹  الفصل الأول  ‹"));

  view.findBox()->setText(QStringLiteral("وصف"));
  settleAll();
  EXPECT_EQ(view.matchCounts(), (std::vector<int>{0, 0, 1})) << "a group's description is neither shown nor counted";
  EXPECT_EQ(tagText(QStringLiteral("reading-total")), QStringLiteral("1 نتيجة"));
  // The first article is still open and has no match, while the total covers the whole document.
  EXPECT_EQ(tagText(QStringLiteral("reading-leaf-count")), QStringLiteral("0 في هذه الصفحة"));
  // The find text redraws the book: the outline is a new list.
  outline = view.findChild<QListView*>(QStringLiteral("reading-outline-list"));
  // The model belonged to the replaced list as well, so it is fetched again together with the
  // list.
  rows = outline->model();
  EXPECT_EQ(rows->index(5, 0).data(dw::OutlineModel::countRole).toInt(), 1);
  QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(rows->index(5, 0)).center());
  settleAll();
  EXPECT_EQ(view.selectedLeaf(), 2);
  // The position shown counts from 1, so leaf 2 of three reads as 3 / 3, and there is no next page
  // to go to.
  EXPECT_EQ(texts(QStringLiteral("reading-position")).value(0), QStringLiteral("3 / 3"));
  EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("reading-next"))->isEnabled());
  clickOn(view.findChild<QPushButton*>(QStringLiteral("reading-previous")));
  EXPECT_EQ(view.selectedLeaf(), 1);
}

TEST_F(ReadingViewTest, ARulingsPartsAndADeadlinesLinkedRulingsAndCommentary) {
  dw::LibraryEntry ruling = libraryEntry(5, LibraryKind::cassation, QStringLiteral("إيجار"));
  ruling.mainSubject = QStringLiteral("إيجار");
  dw::ReadingDialog& view = open(ruling);
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("reading-metadata"))) << "a subject equal to the title";
  // Without an appeal number, year or session there is no citation to copy, and without a file
  // address nothing to open, so both controls are left out and not just disabled.
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("reading-copy-citation")));
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("reading-open-file")));
  content_->details_.answer(0, {{part(QStringLiteral("المبدأ القانوني"), QStringLiteral("<p>المبدأ</p>")),
                                 part(QStringLiteral("نص الحكم"), QStringLiteral("النص")),
                                 part(QStringLiteral("منطوق الحكم"), QStringLiteral("رفض"))}});
  EXPECT_EQ(view.leafCount(), 3);
  ASSERT_TRUE(view.findChild<QWidget*>(QStringLiteral("reading-principle")));
  // Markup in the source is reduced to its text before display.
  EXPECT_EQ(texts(QStringLiteral("reading-text")).value(0), QStringLiteral("المبدأ"));
  view_.reset();

  dw::LibraryEntry deadline = libraryEntry(7, LibraryKind::deadlines, QStringLiteral("ميعاد الاستئناف"));
  deadline.lawName = QStringLiteral("قانون المرافعات");
  // One ruling and two commentaries: the leading spaces on the second do not hide its opening
  // word, and the tags in the first must not reach the clipboard.
  deadline.notes = {QStringLiteral("<b>حكم</b> أول"), QStringLiteral("   تعليق: شرح"), QStringLiteral("للمزيد راجع")};
  dw::ReadingDialog& second = open(deadline);
  content_->details_.answer(1, {{part(QStringLiteral("نص المادة"), QStringLiteral("أربعون يومًا"))}});
  // The article text is one leaf and the linked notes add another after it.
  ASSERT_EQ(second.leafCount(), 2);
  second.selectLeaf(1);
  settleAll();
  EXPECT_TRUE(second.findChild<QWidget*>(QStringLiteral("reading-commentary")));
  EXPECT_TRUE(second.findChild<QWidget*>(QStringLiteral("reading-rulings")));
  // This leaf has no text of its own, but its notes count as content, so the empty message must
  // not appear.
  EXPECT_FALSE(second.findChild<QWidget*>(QStringLiteral("reading-no-text")));
  EXPECT_EQ(second.findChild<QWidget*>(QStringLiteral("reading-rulings"))->findChildren<QLabel*>(
                QStringLiteral("reading-linked-text")).size(), 1);
  auto* copy = second.findChild<QWidget*>(QStringLiteral("reading-rulings"))->findChild<QPushButton*>(
      QStringLiteral("reading-copy-linked"));
  clickOn(copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("حكم أول"));
  EXPECT_EQ(transientText(&second), QStringLiteral("تم النسخ"));
}

TEST_F(ReadingViewTest, FindCountsTrimmedWordsWithoutOverlapAndPlainTextDropsScripts) {
  dw::ReadingDialog& view = open(libraryEntry(3, LibraryKind::pdfs, QStringLiteral("مذكرة")), QStringLiteral(" aa "));
  content_->details_.answer(
      0, {{part(QStringLiteral("التفاصيل"),
                QStringLiteral("<p>AAAA</p><script>aa()</script>ثانية&nbsp;aa"))}});
  EXPECT_EQ(view.leafCount(), 1);
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("reading-outline"))) << "one leaf: no outline";
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("reading-previous")));
  // Case is ignored, and a match ends before the next begins: AAAA gives two where overlapping
  // matches would give three. The last word adds one.
  EXPECT_EQ(view.matchCounts(), (std::vector<int>{3})) << "AAAA holds two, the script none";
  EXPECT_EQ(tagText(QStringLiteral("reading-leaf-count")), QStringLiteral("3 في هذه الصفحة"));
  auto* text = view.findChild<QLabel*>(QStringLiteral("reading-text"));
  ASSERT_TRUE(text);
  // The label holds markup, so it is turned back to plain text for comparison. The paragraph end
  // becomes a newline and the non-breaking space an ordinary one.
  EXPECT_EQ(QTextDocumentFragment::fromHtml(text->text()).toPlainText(), QStringLiteral("AAAA\nثانية aa"));
  view.findBox()->setText(QStringLiteral("   "));
  settleAll();
  // Spaces alone count as no search, so the tag disappears instead of showing a zero.
  EXPECT_TRUE(tagText(QStringLiteral("reading-leaf-count")).isEmpty());
  view.findBox()->setText(QStringLiteral("<b>"));
  settleAll();
  EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("reading-text"))->text().contains(QStringLiteral("<b>")))
      << "a typed tag is escaped, never read as markup";
}

TEST_F(ReadingViewTest, TextScaleStopsAtItsBoundsAndPinsAndFilesBehave) {
  dw::LibraryEntry ruling = libraryEntry(9, LibraryKind::cassation, QStringLiteral("حكم"));
  ruling.number = QStringLiteral("5");
  ruling.pdfUrl = QStringLiteral("http://files.example/a.pdf");
  ruling.circuit = QStringLiteral("المدنية");
  dw::ReadingDialog& view = open(ruling);
  auto* smaller = view.findChild<QToolButton*>(QStringLiteral("reading-smaller"));
  auto* larger = view.findChild<QToolButton*>(QStringLiteral("reading-larger"));
  // Clicking a disabled button does nothing in Qt, so surplus clicks are harmless and the loop
  // only has to be long enough to reach the bound.
  for (int i = 0; i < 5; ++i) smaller->click();
  EXPECT_DOUBLE_EQ(view.textScale(), 0.8);
  EXPECT_FALSE(smaller->isEnabled());
  EXPECT_TRUE(larger->isEnabled());
  for (int i = 0; i < 9; ++i) larger->click();
  EXPECT_DOUBLE_EQ(view.textScale(), 1.5);
  EXPECT_FALSE(larger->isEnabled());
  EXPECT_TRUE(smaller->isEnabled());

  auto* pin = view.findChild<QToolButton*>(QStringLiteral("reading-pin"));
  pin->click();
  // The tip changes on the same button, so the pointer stays usable for the second click, which
  // takes the pin off again.
  EXPECT_EQ(pin->toolTip(), QStringLiteral("إزالة من رف البحث"));
  pin->click();
  EXPECT_TRUE(dw::LibraryShelf::instance().tray().isEmpty());

  clickOn(view.findChild<QToolButton*>(QStringLiteral("reading-copy-citation")));
  // With no year on the entry its words are left out, and the circuit follows the number directly.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("الطعن رقم 5 (المدنية)"));
  EXPECT_EQ(transientText(&view), QStringLiteral("تم نسخ الاستشهاد"));

  auto* file = view.findChild<QPushButton*>(QStringLiteral("reading-open-file"));
  // The note from copying may still be showing, so the test compares with it and does not expect
  // an empty text.
  const QString before = transientText(&view);
  file->click();
  settleAll();
  EXPECT_EQ(opened_.size(), 1) << "the address goes to the link opener, which ignores plain http";
  EXPECT_EQ(transientText(&view), before) << "and nothing is said";
  opened_.clear();
  // A future that stays unfinished until finish() holds the dialog in the middle of opening, the
  // one moment when the button must be blocked.
  QPromise<void> slow;
  slow.start();
  openAnswer_ = slow.future();
  file->click();
  EXPECT_FALSE(file->isEnabled()) << "one opening at a time";
  file->click();
  // The list was cleared just before, so one address after two clicks shows that the second click
  // started nothing.
  EXPECT_EQ(opened_, QStringList{QStringLiteral("http://files.example/a.pdf")});
  slow.setException(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("x"))));
  slow.finish();
  settleAll();
  // A failed opening must release the button too, or the file could not be tried again.
  EXPECT_TRUE(file->isEnabled());
  EXPECT_EQ(transientText(&view), QStringLiteral("تعذّر فتح الملف"));
}

TEST_F(ReadingViewTest, SavedDetailsStayWhenLiveFailsAndLateAnswersChangeNothing) {
  content_->savedCopy = std::make_shared<ScriptedContent>();
  dw::ReadingDialog& view = open(libraryEntry(4, LibraryKind::laws, QStringLiteral("قانون")));
  content_->savedCopy->details_.answer(0, {{part(QStringLiteral("مادة 1"), QStringLiteral("محفوظ"))}});
  EXPECT_EQ(view.leafCount(), 1);
  // The saved text is already on screen, so the failed refresh neither removes it nor puts a panel
  // over it.
  content_->details_.fail(0);
  EXPECT_EQ(view.leafCount(), 1);
  EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("statePanel")));
  view_.reset();

  content_->savedCopy = nullptr;
  dw::ReadingDialog& failing = open(libraryEntry(4, LibraryKind::laws, QStringLiteral("قانون")));
  // Index 1, because the first dialog's live request was 0. With no saved copy the live request is
  // made directly, and its failure has nothing to fall back on.
  content_->details_.fail(1);
  auto* retry = failing.findChild<QPushButton*>(QStringLiteral("state-panel-retry"));
  ASSERT_TRUE(retry);
  clickOn(retry);
  ASSERT_EQ(content_->details_.size(), 3u);
  // An answer without parts is a success with nothing to read, so the panel says that no text is
  // available and does not report a failure.
  content_->details_.answer(2, {});
  EXPECT_EQ(failing.findChild<QLabel*>(QStringLiteral("statePanelTitle"))->text(), QStringLiteral("لا يوجد نص متاح"));

  failing.reject();
  view_.reset();
  // A closed view starts nothing more: its saved answer does not lead to a live request.
  content_->savedCopy = std::make_shared<ScriptedContent>();
  open(libraryEntry(8, LibraryKind::laws, QStringLiteral("قانون")));
  view_.reset();
  // The answer comes after the dialog is gone. The live count stays at 3: one from the first
  // dialog, two from the second.
  content_->savedCopy->details_.answer(0, {{part(QStringLiteral("مادة"), QStringLiteral("متأخر"))}});
  EXPECT_EQ(content_->details_.size(), 3u);
}

}  // namespace
