// The judicial screens driven as a user would, offscreen, over a fake host that records what it is
// asked: the distributions screen's views and transitions, the circuit details pane, and the agendas
// screen with its add dialog.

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
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/add_agenda_dialog.h"
#include "desktop_workspace/src/catalog_page/catalog_page.h"
#include "desktop_workspace/src/catalog_page/agenda_views.h"
#include "desktop_workspace/src/catalog_page/distribution_detail_pane.h"
#include "desktop_workspace/src/catalog_page/distribution_views.h"
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"
#include "desktop_workspace/src/catalog_page/judicial_agendas_screen.h"
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::Json;
using Screen = dw::JudicialDistributionsScreen;

namespace judicial_screens_test {

QString u(const char16_t* text) { return QString::fromUtf16(text); }

// The future is already finished when the screen receives it, so tests can check the view right
// after showing the screen, without waiting for a load.
QFuture<dw::RowList> readyRows(QList<Json> rows) {
  return QtFuture::makeReadyFuture(dw::RowList(std::make_shared<const QList<Json>>(std::move(rows))));
}

// Values in extra are written last and replace the defaults of the same key; the court type is the
// same for all rows unless extra changes it.
Json circuit(int id, const char* court, const char* number, Json extra = Json::object()) {
  Json row{{"id", id}, {"court_name", court}, {"court_number", number}, {"court_type", "مدني"}};
  for (auto& [key, value] : extra.items()) row[key] = value;
  return row;
}

// A fake host that keeps every details and add request pending until the test answers it.
struct FakeHost {
  int reloads = 0;
  QStringList opened;
  // The promise is shared between this list and the host callback, so a test can finish it long
  // after the click that caused the request.
  QList<std::pair<QString, std::shared_ptr<QPromise<Json>>>> details;  // by circuit id
  // Holds the name and link exactly as the dialog handed them over, which is how the tests see the
  // trimming.
  QList<std::pair<QStringList, std::shared_ptr<QPromise<void>>>> adds;

  // The callbacks capture this object, so it must outlive any screen built from the returned host.
  // A second call with a higher generation stands for the page handing over newly loaded rows.
  dw::JudicialScreenHost host(QFuture<dw::RowList> rows, quint64 generation = 1) {
    dw::JudicialScreenHost h;
    h.rows = std::move(rows);
    h.rowsGeneration = generation;
    h.spec = *dw::screenById(u"judicial");
    h.reload = [this] { ++reloads; };
    h.openLink = [this](const QString& link) { opened << link; };
    h.details = [this](const QString& screenId, const Json& row) {
      EXPECT_EQ(screenId, QStringLiteral("judicial"));
      auto promise = std::make_shared<QPromise<Json>>();
      // The promise must be started before its future is handed out, so that the screen sees a
      // running request.
      promise->start();
      // The numeric id is kept as text, 0 when the row has none.
      details.append({QString::number(row.value("id", 0)), promise});
      return promise->future();
    };
    h.addAgenda = [this](const QString& name, const QString& link) {
      auto promise = std::make_shared<QPromise<void>>();
      promise->start();
      adds.append({QStringList{name, link}, promise});
      return promise->future();
    };
    return h;
  }
};

// Clicks the item of a model view whose key role holds `key`.
void clickKey(QAbstractItemView* view, int role, const QString& key) {
  QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex index = model->index(row, 0);
    if (index.data(role).toString() != key) continue;
    const QRect rect = view->visualRect(index);
    // A fatal check leaves this helper but not the calling test, which continues with the click
    // not made; look at the first failure in the output.
    ASSERT_TRUE(rect.isValid()) << key.toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    return;
  }
  FAIL() << "no item " << key.toStdString();
}

// Despite its name it reads whichever role it is given, such as the source or type of an agenda.
// An item without a value for the role gives an empty string, so the result has one text per row.
QStringList keys(QAbstractItemView* view, int role) {
  QStringList found;
  for (int row = 0; row < view->model()->rowCount(); ++row) found << view->model()->index(row, 0).data(role).toString();
  return found;
}

QString labelText(const QWidget* root, const char* name) {
  const auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
  // A missing label gives a marker text, so the comparison fails with a readable message and not
  // with a null dereference. The root itself must not be null.
  return label ? label->text() : QStringLiteral("<none>");
}

// Types as a keyboard would, Arabic included (QTest's key clicks know only ASCII).
void typeInto(QWidget* widget, const QString& text) {
  // The events are sent, not posted, so the field has handled the whole text on return. Text goes
  // in at the cursor and nothing is cleared first. Characters outside the basic plane would arrive
  // as two halves.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

void type(dw::ListSearchField* field, const QString& text) {
  // Selecting all and deleting first makes the new text replace the old one. The screen therefore
  // passes through an empty search and then one change per character, as it would under a real
  // user.
  field->input()->selectAll();
  QTest::keyClick(field->input(), Qt::Key_Backspace);
  typeInto(field->input(), text);
}

// --- The distributions screen -------------------------------------------------------------------------

class DistributionsScreenTest : public ::testing::Test {
 protected:
  // Three courts; Cairo holds two circuits, one row has no court at all.
  QList<Json> rows{circuit(11, "محكمة القاهرة", "3", {{"hall_number", "4"}, {"role", "2"}}),
                   circuit(12, "محكمة طنطا", "7"),
                   circuit(13, "محكمة القاهرة", "5", {{"case_type", "جنح"}}),
                   Json{{"id", 14}, {"court_name", " "}, {"court_number", "9"}},
                   circuit(15, "محكمة أسيوط", "1")};

  // The screen works on the fixture's state through a pointer, so values set before this call are
  // its starting point and later choices can be read back from it. The returned pointer is owned
  // by the fixture.
  Screen* show(QFuture<dw::RowList> future, int width = 1440) {
    screen_ = std::make_unique<Screen>(&state, fake.host(std::move(future)));
    screen_->resize(width, 900);
    screen_->show();
    return screen_.get();
  }

  QWidget* detail() const {
    QCoreApplication::processEvents();
    // Without a running event loop, objects given to deleteLater stay until their delete events
    // are sent explicitly; a replaced pane would otherwise still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // More than one pane may exist, so the visible one is taken. With none visible the hint is
    // returned, or null if that is missing too.
    for (auto* pane : screen_->findChildren<dw::DistributionDetailPane*>())
      if (pane->isVisible()) return pane;
    return screen_->findChild<QWidget*>(QStringLiteral("distribution-hint"));
  }

  // The state and the fake host are declared before the screen, so they are destroyed after it;
  // the screen holds pointers into both.
  dw::JudicialScreenState state;
  FakeHost fake;
  std::unique_ptr<Screen> screen_;
};

TEST_F(DistributionsScreenTest, ChoosingACourtThenACircuitOpensItsDetailsAndAllCourtsGoesBack) {
  Screen* screen = show(readyRows(rows));
  ASSERT_EQ(screen->view(), Screen::View::courtsGrid);
  // Five rows give four circuits, because the one with a blank court is left out of the counts as
  // well as the grid.
  EXPECT_EQ(labelText(screen, "distribution-grid-subtitle"), u(u"3 محكمة · 4 دائرة — اختر محكمة لتظهر دوائرها"));
  EXPECT_EQ(keys(screen->courtsGrid(), dw::JudicialKeyRole),
            (QStringList{u(u"distribution-court-محكمة القاهرة"), u(u"distribution-court-محكمة طنطا"),
                         u(u"distribution-court-محكمة أسيوط")}));

  clickKey(screen->courtsGrid(), dw::JudicialKeyRole, u(u"distribution-court-محكمة القاهرة"));
  ASSERT_EQ(screen->view(), Screen::View::listAndDetails);
  EXPECT_EQ(state.selectedCourt, u(u"محكمة القاهرة"));
  EXPECT_EQ(labelText(screen, "distribution-back-court"), u(u"محكمة القاهرة · 2 دائرة"));
  EXPECT_EQ(screen->circuitList()->objectName(), u(u"distribution-list--محكمة القاهرة"));
  // The positions count among all matching rows: Cairo's circuits are the first and the third.
  EXPECT_EQ(keys(screen->circuitList(), dw::JudicialKeyRole), (QStringList{"distribution-0", "distribution-2"}));
  EXPECT_EQ(detail()->objectName(), QStringLiteral("distribution-hint"));

  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-2"));
  EXPECT_TRUE(state.detailsOpen);
  EXPECT_EQ(state.circuitPosition, 2);
  // Position 2 leads to id 13: with the courtless row left out, ids 11, 12, 13 and 15 take
  // positions 0 to 3. The pane is named by the circuit's id, not by its position.
  ASSERT_EQ(detail()->objectName(), QStringLiteral("distribution-detail-13"));

  // Going back must drop the chosen court and the open details together, since the grid has
  // neither.
  screen->findChild<QPushButton*>(QStringLiteral("distribution-back"))->click();
  EXPECT_EQ(screen->view(), Screen::View::courtsGrid);
  EXPECT_FALSE(state.selectedCourt);
  EXPECT_FALSE(state.detailsOpen);
}

TEST_F(DistributionsScreenTest, ASingleCourtListsItsCircuitsAtOnceWithoutTheBackLine) {
  // Two circuits of one court and a row without a court: the last does not count as a second
  // court, so there is still nothing to choose between.
  Screen* screen = show(readyRows({rows[0], rows[2], rows[3]}));
  ASSERT_EQ(screen->view(), Screen::View::listAndDetails);
  // No court was clicked; the screen settles on the single one by itself.
  EXPECT_EQ(screen->focusCourt(), u(u"محكمة القاهرة"));
  EXPECT_EQ(labelText(screen, "distribution-list-title"), u(u"المحاكم"));
  EXPECT_EQ(labelText(screen, "distribution-list-subtitle"), u(u"1 محكمة · 2 دائرة — اختر محكمة لتظهر دوائرها"));
  // With one court there is no grid to return to, so the button exists but is hidden.
  EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("distribution-back"))->isVisibleTo(screen));
}

TEST_F(DistributionsScreenTest, SearchingListsResultsAcrossCourtsAndClearingBringsTheGridBack) {
  Screen* screen = show(readyRows(rows));
  // Set past the end on purpose: the search below leaves two circuits, whose positions are 0 and
  // 1.
  state.circuitPosition = 3;
  // The first word is a stop word, so the city's name alone narrows the list to two circuits.
  type(screen->searchField(), u(u"محكمة القاهرة"));
  ASSERT_EQ(screen->view(), Screen::View::listAndDetails);
  EXPECT_EQ(labelText(screen, "distribution-list-title"), u(u"نتائج البحث"));
  EXPECT_EQ(labelText(screen, "distribution-list-subtitle"), u(u"2 دائرة في 1 محكمة"));
  // A position left from a wider list is bounded to the last matching row.
  EXPECT_EQ(screen->circuitList()->listModel()->selectedPosition(), 1);

  type(screen->searchField(), u(u"طنطا"));
  // Positions are counted anew for each search: this circuit is position 1 in the full list and
  // position 0 among these results.
  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-0"));
  ASSERT_TRUE(state.detailsOpen);
  type(screen->searchField(), u(u"الإسكندرية ٩"));  // typing closes the pane
  EXPECT_FALSE(state.detailsOpen);
  // With no match there is nothing to show details for, so the list takes the screen alone.
  ASSERT_EQ(screen->view(), Screen::View::listAlone);
  EXPECT_EQ(labelText(screen, "distribution-list-subtitle"), u(u"0 دائرة في 0 محكمة"));
  // The message quotes the text as typed, with its Arabic-Indic digit and unfolded letters, not
  // the normalised form used for matching.
  EXPECT_EQ(labelText(screen->findChild<QWidget*>(QStringLiteral("distribution-no-results")), "statePanelMessage"),
            u(u"لا توجد دائرة تطابق «الإسكندرية ٩»."));

  // Clearing returns to the grid because several courts remain and none was chosen; the search
  // alone had replaced it.
  screen->findChild<QPushButton*>(QStringLiteral("distribution-clear-search"))->click();
  EXPECT_TRUE(state.searchText.isEmpty());
  EXPECT_EQ(screen->view(), Screen::View::courtsGrid);
}

TEST_F(DistributionsScreenTest, AStopWordAloneMatchesEveryCircuitAsSearchResults) {
  Screen* screen = show(readyRows(rows));
  // The word leaves no search tokens, so all circuits match, but the field is not empty and the
  // screen still presents search results in place of the grid.
  type(screen->searchField(), u(u"محكمة"));
  ASSERT_EQ(screen->view(), Screen::View::listAndDetails);
  EXPECT_EQ(labelText(screen, "distribution-list-subtitle"), u(u"4 دائرة في 3 محكمة"));
  // Captions name the courts between their circuits while searching across courts.
  const auto* model = screen->circuitList()->listModel();
  // The flag adds 0 or 1 per item. Cairo's two circuits are apart in the rows, with Tanta between
  // them, yet they share one caption, so three courts give three.
  int captions = 0;
  for (int row = 0; row < model->rowCount(); ++row) captions += model->item(row).caption;
  EXPECT_EQ(captions, 3);
}

TEST_F(DistributionsScreenTest, LoadingFailureAndEmptyRowsHaveTheirOwnPanels) {
  QPromise<dw::RowList> pending;
  pending.start();
  Screen* screen = show(pending.future());
  // The future has started but holds no rows yet, so the screen has to show that it is waiting.
  EXPECT_EQ(screen->view(), Screen::View::loading);
  pending.setException(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("x"))));
  pending.finish();
  // The outcome reaches the screen through the event loop, so the view changes after this call and
  // not at finish().
  QCoreApplication::processEvents();
  ASSERT_EQ(screen->view(), Screen::View::failed);
  auto* failed = screen->findChild<dw::StatePanel*>(QStringLiteral("distribution-failed"));
  // Retrying asks the host for a reload and does not load anything in the screen itself; the new
  // rows come with the update below.
  failed->retryButton()->click();
  EXPECT_EQ(fake.reloads, 1);

  // The page's next rows: only a circuit without a court, which is never shown.
  screen->update(fake.host(readyRows({rows[3]}), 2));
  // Rows that hold no usable circuit count as empty, not as a search without results, and a search
  // field would have nothing to search.
  EXPECT_EQ(screen->view(), Screen::View::empty);
  EXPECT_FALSE(screen->searchField()->isVisibleTo(screen));
}

TEST_F(DistributionsScreenTest, DetailsAreAskedOncePerCircuitAndShownOnceTheyArrive) {
  // Choosing the court in the state beforehand skips the grid, so the circuits can be clicked at
  // once.
  state.selectedCourt = u(u"محكمة القاهرة");
  Screen* screen = show(readyRows(rows));
  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-0"));
  // Opening the pane sends the request; the promise is left unanswered to hold the screen in its
  // pending state.
  ASSERT_EQ(fake.details.size(), 1);
  auto* pane = screen->findChild<dw::DistributionDetailPane*>(QStringLiteral("distribution-detail-11"));
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->shownMap(), rows[0]);  // the row's own values while pending

  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-2"));
  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-0"));
  // A reload of the rows does not ask again either.
  screen->update(fake.host(readyRows(rows), 2));
  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-0"));
  // Five selections of two circuits, one of them after the rows were replaced, leave two requests.
  // The answers are kept by circuit, not by list position or by generation of rows.
  ASSERT_EQ(fake.details.size(), 2);
  EXPECT_EQ(fake.details[0].first, QStringLiteral("11"));
  EXPECT_EQ(fake.details[1].first, QStringLiteral("13"));

  Json merged = rows[0];
  merged["judge_name"] = "المستشار أحمد";
  // The result must be added before the promise is finished; a finished promise takes no more
  // results.
  fake.details[0].second->addResult(merged);
  fake.details[0].second->finish();
  QCoreApplication::processEvents();
  // The pane is looked up again because the arrival of the details may have replaced the widget
  // found earlier.
  pane = screen->findChild<dw::DistributionDetailPane*>(QStringLiteral("distribution-detail-11"));
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->shownMap(), merged);
  const auto* judge = pane->findChild<QWidget*>(QStringLiteral("distribution-field-judge_name"));
  ASSERT_TRUE(judge);
  EXPECT_EQ(judge->findChild<QLabel*>(QStringLiteral("distribution-field-value"))->accessibleName(),
            u(u"المستشار أحمد"));

  // A failed request shows the row itself, without a word of the failure.
  fake.details[1].second->setException(std::make_exception_ptr(std::runtime_error("boom")));
  // The request fails while circuit 11 is open; circuit 13 is opened afterwards and must fall back
  // to the values of its own row.
  fake.details[1].second->finish();
  clickKey(screen->circuitList(), dw::JudicialKeyRole, QStringLiteral("distribution-2"));
  QCoreApplication::processEvents();
  pane = screen->findChild<dw::DistributionDetailPane*>(QStringLiteral("distribution-detail-13"));
  ASSERT_TRUE(pane);
  EXPECT_EQ(pane->shownMap(), rows[2]);
}

TEST_F(DistributionsScreenTest, PanesStandSideBySideFrom970DesignUnits) {
  state.selectedCourt = u(u"محكمة طنطا");
  // The width includes the limit: 970 puts the panes next to each other, 969 does not.
  Screen* screen = show(readyRows(rows), 970);
  ASSERT_EQ(screen->view(), Screen::View::listAndDetails);
  EXPECT_TRUE(screen->sideBySide());
  screen->resize(969, 900);
  // Lets the resize and the layout it causes run before the arrangement is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(screen->sideBySide());
}

// --- The details pane's content -----------------------------------------------------------------------

struct DetailCase {
  const char* name;
  const char* map;
  // Section titles, each with its field keys and shown values, in the order of display.
  std::vector<std::pair<const char16_t*, std::vector<std::pair<const char*, const char16_t*>>>> sections;
  // True when there is nothing at all to show, which is not the same as having no sections.
  bool noFields;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DetailCase. Failures then name the case and do not dump its bytes.
void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.name; }

class DistributionDetailContentTest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DistributionDetailContentTest, ArrangesTheFieldsThatHoldAValue) {
  const dw::DistributionDetail detail = dw::distributionDetailFor(Json::parse(GetParam().map), *dw::screenById(u"judicial"));
  EXPECT_EQ(detail.noFields, GetParam().noFields);
  // Fatal, like the field count below, because the loops index both sides by the expected sizes.
  ASSERT_EQ(detail.sections.size(), qsizetype(GetParam().sections.size()));
  for (std::size_t s = 0; s < GetParam().sections.size(); ++s) {
    const auto& [title, fields] = GetParam().sections[s];
    EXPECT_EQ(detail.sections[qsizetype(s)].title, u(title));
    ASSERT_EQ(detail.sections[qsizetype(s)].fields.size(), qsizetype(fields.size())) << s;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      EXPECT_EQ(detail.sections[qsizetype(s)].fields[qsizetype(f)].key, QString::fromLatin1(fields[f].first));
      EXPECT_EQ(detail.sections[qsizetype(s)].fields[qsizetype(f)].value, u(fields[f].second));
    }
  }
}

// Hall 4 and role 2 merge into one "_hall" field, and a role alone still makes one, with the blank
// hall ignored. The text "null" hides a field and values are trimmed. The court type comes before
// the case type although the map has them the other way round. A court name and number make no
// section but do count as content, so noFields stays false; an id alone does not count.
INSTANTIATE_TEST_SUITE_P(
    Maps, DistributionDetailContentTest,
    ::testing::Values(
        DetailCase{"hall_and_role",
                   R"({"id": 1, "court_name": "c", "hall_number": 4, "role": "2", "meeting_days": "null",
                       "notes": " ملاحظة ", "case_type": "جنح", "court_type": "مدني"})",
                   {{u"المعلومات الأساسية", {{"court_type", u"مدني"}, {"case_type", u"جنح"}}},
                    {u"الجدول الزمني والمكان", {{"_hall", u"قاعة 4 - الدور 2"}}},
                    {u"ملاحظات إضافية", {{"notes", u"ملاحظة"}}}},
                   false},
        DetailCase{"role_alone", R"({"id": 1, "role": 2, "hall_number": " "})",
                   {{u"الجدول الزمني والمكان", {{"_hall", u"الدور 2"}}}}, false},
        DetailCase{"header_fields_only", R"({"id": 1, "court_name": "محكمة", "court_number": "3"})", {}, false},
        DetailCase{"nothing_to_show", R"({"id": 1, "court_name": "", "role": null})", {}, true}));

TEST(DistributionFieldSections, TwoCardsShareALineFrom650WhenThereIsMoreThanOne) {
  const dw::DetailSection pair{u(u"هيئة المحكمة الموقرة"), {{"judge_name", "القاضي", "أ"}, {"secretary_name", "س", "ب"}}};
  const dw::DetailSection single{u(u"الإضافات"), {{"additions", "الإضافات", "ج"}}};
  // The section is passed by pointer, so the list does not copy it. Two cards stack at 649 and
  // share a line at 650, while a single card at 650 keeps one column and does not leave half the
  // line empty.
  for (auto [section, width, columns] : {std::tuple{&pair, 649, 1}, {&pair, 650, 2}, {&single, 650, 1}}) {
    dw::FieldCardsSection widget(*section, {});
    widget.resize(width, 300);
    widget.show();
    // The column count depends on the laid-out width, so the show and resize events have to be
    // handled first.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.columns(), columns) << width;
  }
}

// --- The agendas screen -------------------------------------------------------------------------------

class AgendasScreenTest : public ::testing::Test {
 protected:
  QList<Json> rows{Json{{"id", 1}, {"name", "رول الجنايات"}, {"type", "القضاء الإداري"}, {"link", "t.me/rolls"}},
                   Json{{"id", 2}, {"type", "إداري"}, {"link", "https://t.me/x"}},  // no name: never shown
                   Json{{"id", 3}, {"name", "Cairo ROLLS"}, {"type", "عام"},
                        {"link", "http://drive.google.com/file/d/1"}},
                   Json{{"id", 4}, {"name", "بلا رابط"}, {"link", "   "}},
                   Json{{"id", 5}, {"name", "مشبوه"}, {"link", "evil.example/?telegram"}}};

  dw::JudicialAgendasScreen* show(QFuture<dw::RowList> future) {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    // The layout hands the screen to the window, which then owns it; the plain pointer is valid as
    // long as the window is.
    screen_ = new dw::JudicialAgendasScreen(&state, fake.host(std::move(future)));
    layout->addWidget(screen_);
    window_->resize(1300, 900);
    window_->show();
    return screen_;
  }

  QStringList notes() const {
    QStringList texts;
    // Searches the whole window and not the screen, so a note is found wherever in the window it
    // is attached.
    for (auto* label : window_->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      texts << label->text();
    return texts;
  }

  dw::AddAgendaDialog* openDialog() {
    // The click returns while the dialog is still open, so a test can go on to fill in its fields.
    // It gets null if no dialog was opened.
    screen_->findChild<QPushButton*>(QStringLiteral("agenda-add"))->click();
    return screen_->addDialog();
  }

  // Declared before the window, and so destroyed after it, because the screen inside uses both the
  // state and the fake host.
  dw::JudicialScreenState state;
  FakeHost fake;
  std::unique_ptr<QWidget> window_;
  dw::JudicialAgendasScreen* screen_ = nullptr;
};

TEST_F(AgendasScreenTest, ListsNamedAgendasFindsThemByTypeAndSwitchesLayout) {
  auto* screen = show(readyRows(rows));
  ASSERT_EQ(screen->view(), dw::JudicialAgendasScreen::View::list);
  // Four of the five rows have a name. The keys count the shown agendas and not the ids, so
  // agenda-1 is the row with id 3.
  EXPECT_EQ(keys(screen->itemsView(), dw::AgendaKeyRole),
            (QStringList{"agenda-0", "agenda-1", "agenda-2", "agenda-3"}));
  // A blank link and an unrecognised host both leave the source empty.
  EXPECT_EQ(keys(screen->itemsView(), dw::AgendaSourceRole),
            (QStringList{u(u"تيليجرام"), QStringLiteral("Google Drive"), QString(), QString()}));
  EXPECT_EQ(keys(screen->itemsView(), dw::AgendaTypeRole),
            (QStringList{u(u"القضاء الإداري"), u(u"عام"), QString(), QString()}));

  type(screen->searchField(), u(u"إداري"));
  // Two rows have a type containing this word, but one of them has no name and must not come up in
  // a search either.
  EXPECT_EQ(screen->itemsModel()->rowCount(), 1);
  type(screen->searchField(), QStringLiteral("rolls"));
  ASSERT_EQ(screen->itemsModel()->rowCount(), 1);
  EXPECT_EQ(screen->itemsModel()->item(0).name, QStringLiteral("Cairo ROLLS"));
  type(screen->searchField(), QStringLiteral("zzz"));
  EXPECT_EQ(screen->view(), dw::JudicialAgendasScreen::View::none);

  // Read before the switch, while the cards are still laid out as a list; it is compared at the
  // end with the rule for that layout.
  const int cards = screen->itemsView()->columns();
  screen->findChild<QPushButton*>(QStringLiteral("agenda-view-grid"))->click();
  // The choice is kept in the shared state and not only in the widget, so it can outlast the
  // screen.
  EXPECT_TRUE(state.agendaGrid);
  EXPECT_EQ(screen->itemsView()->columns(), dw::gridColumns(screen->itemsView()->width()));
  // Uses the width after the switch, so it relies on both layouts giving the view the same width.
  EXPECT_EQ(cards, dw::agendaCardColumns(screen->itemsView()->width()));
}

TEST_F(AgendasScreenTest, OpeningHandsTheHttpsAddressToTheOpenerOrShowsTheNotice) {
  auto* screen = show(readyRows(rows));
  clickKey(screen->itemsView(), dw::AgendaKeyRole, QStringLiteral("agenda-0"));
  clickKey(screen->itemsView(), dw::AgendaKeyRole, QStringLiteral("agenda-1"));
  // The opener gets finished addresses: the bare link has gained its scheme and the http one has
  // become https.
  EXPECT_EQ(fake.opened, (QStringList{"https://t.me/rolls", "https://drive.google.com/file/d/1"}));

  clickKey(screen->itemsView(), dw::AgendaKeyRole, QStringLiteral("agenda-2"));
  // A blank link must not reach the opener at all; the count stays at the two earlier openings.
  EXPECT_EQ(fake.opened.size(), 2);
  auto* notice = screen->findChild<QDialog*>(QStringLiteral("agenda-link-notice"));
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(labelText(notice, "agenda-notice-text"), u(u"لا يوجد رابط متاح لهذا العنصر."));
  notice->findChild<QPushButton*>(QStringLiteral("agenda-notice-close"))->click();
  EXPECT_FALSE(notice->isVisible());
}

TEST_F(AgendasScreenTest, AFailedLoadOffersARetry) {
  QPromise<dw::RowList> pending;
  pending.start();
  auto* screen = show(pending.future());
  EXPECT_EQ(screen->view(), dw::JudicialAgendasScreen::View::loading);
  // An ordinary exception, unlike the workspace one in the distributions test, leads to the failed
  // view too.
  pending.setException(std::make_exception_ptr(std::runtime_error("offline")));
  pending.finish();
  QCoreApplication::processEvents();
  ASSERT_EQ(screen->view(), dw::JudicialAgendasScreen::View::failed);
  screen->findChild<dw::StatePanel*>(QStringLiteral("agenda-failed"))->retryButton()->click();
  EXPECT_EQ(fake.reloads, 1);
}

TEST_F(AgendasScreenTest, AnEmptyFieldIsRefusedAndAFailedSaveKeepsTheTexts) {
  show(readyRows(rows));
  // Guarded, because the dialog deletes itself after closing; the pointer then turns null, which
  // is what the tests check.
  QPointer<dw::AddAgendaDialog> dialog = openDialog();
  ASSERT_TRUE(dialog);
  // Addresses read left to right even when the labels around them are Arabic.
  EXPECT_EQ(dialog->linkField()->layoutDirection(), Qt::LeftToRight);
  typeInto(dialog->nameField(), u(u"  رول الدقي "));
  dialog->saveButton()->click();
  // One empty field is enough to refuse the save, and the refusal happens before the host is
  // asked.
  EXPECT_EQ(dialog->errorLabel()->text(), u(u"يرجى ملء كافة الحقول"));
  EXPECT_TRUE(fake.adds.isEmpty());

  typeInto(dialog->linkField(), QStringLiteral(" t.me/daqi "));
  dialog->saveButton()->click();
  ASSERT_EQ(fake.adds.size(), 1);
  // The texts are trimmed for the host, while the fields themselves keep what was typed, as the
  // checks after the failure show.
  EXPECT_EQ(fake.adds[0].first, (QStringList{u(u"رول الدقي"), QStringLiteral("t.me/daqi")}));
  // While the request is pending the dialog cannot be cancelled by its button, and the earlier
  // complaint has to disappear.
  EXPECT_TRUE(dialog->busy());
  EXPECT_FALSE(dialog->cancelButton()->isEnabled());
  EXPECT_TRUE(dialog->errorLabel()->isHidden());

  fake.adds[0].second->setException(
      std::make_exception_ptr(dw::WorkspaceActionException(u(u"تعذّر الاتصال الآمن بالخادم"))));
  fake.adds[0].second->finish();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog);
  // A failure must hand the dialog back in a usable state: not busy, able to save again, with the
  // host's sentence shown.
  EXPECT_FALSE(dialog->busy());
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  EXPECT_EQ(dialog->errorLabel()->text(), u(u"تعذّر الاتصال الآمن بالخادم"));
  EXPECT_EQ(dialog->nameField()->text(), u(u"  رول الدقي "));
  EXPECT_EQ(dialog->linkField()->text(), QStringLiteral(" t.me/daqi "));
  EXPECT_EQ(fake.reloads, 0);

  dialog->cancelButton()->click();
  // Closing schedules the deletion; sending the delete event here makes it happen before the
  // guarded pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(notes().isEmpty());
  EXPECT_EQ(fake.reloads, 0);
}

TEST_F(AgendasScreenTest, ASuccessfulSaveClosesWithANoteAndOneReload) {
  show(readyRows(rows));
  QPointer<dw::AddAgendaDialog> dialog = openDialog();
  typeInto(dialog->nameField(), u(u"رول"));
  typeInto(dialog->linkField(), QStringLiteral("https://t.me/r"));
  dialog->saveButton()->click();
  // A promise without a value needs no result; finishing it is the success.
  fake.adds[0].second->finish();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
  // Exactly one reload: the new agenda appears through fresh rows from the host, not by being
  // added to the list in place.
  EXPECT_EQ(fake.reloads, 1);
  EXPECT_EQ(notes(), QStringList{u(u"تمت إضافة الأجندة")});
}

TEST_F(AgendasScreenTest, AnAnswerAfterTheDialogWasDismissedChangesNothing) {
  show(readyRows(rows));
  QPointer<dw::AddAgendaDialog> dialog = openDialog();
  typeInto(dialog->nameField(), u(u"رول"));
  typeInto(dialog->linkField(), QStringLiteral("https://t.me/r"));
  dialog->saveButton()->click();
  dialog->reject();  // closed otherwise than by its buttons: no answer
  // The fake still holds the promise, so the answer can come after the dialog was closed. Events
  // are processed before the pending deletes are sent, so the dialog may still exist when it
  // arrives; it must stay silent even though the save succeeded.
  fake.adds[0].second->finish();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
  EXPECT_EQ(fake.reloads, 0);
  EXPECT_TRUE(notes().isEmpty());
}

TEST(AddAgendaFailureText, ShowsTheSentenceNeverTheTypeName) {
  EXPECT_EQ(dw::AddAgendaDialog::failureText(std::make_exception_ptr(dw::WorkspaceActionException(u(u"مرفوض")))),
            u(u"مرفوض"));
  // The leading "Exception: " is cut from a general error's text, while a workspace exception's
  // sentence is shown as it is.
  EXPECT_EQ(dw::AddAgendaDialog::failureText(std::make_exception_ptr(std::runtime_error("Exception: Failed to add agenda"))),
            QStringLiteral("Failed to add agenda"));
}

// --- Hosted by the catalog page -----------------------------------------------------------------------

TEST(JudicialCatalogPage, DrawsTheScreensOverTheLiveRowsAndAsksAgainOnAReload) {
  QStringList asked;
  // One answer per request: the first has a single agenda with a link, the second has two agendas
  // without links.
  QList<QList<Json>> answers{{Json{{"id", 1}, {"name", "أولى"}, {"link", "t.me/a"}}},
                             {Json{{"id", 1}, {"name", "أولى"}}, Json{{"id", 2}, {"name", "ثانية"}}}};
  QStringList opened;
  dw::CatalogPageConfig config;
  config.spec = dw::screenById(u"judicialAgendas");
  config.screenRows = [&](const QString& id) {
    asked << id;
    // The request has been recorded by now, so the first call reads answer 0. Past the prepared
    // answers, value() gives an empty list.
    return QtFuture::makeReadyFuture(answers.value(asked.size() - 1));
  };
  config.openLink = [&](const QString& address) {
    opened << address;
    return QtFuture::makeReadyFuture();
  };
  // The callbacks refer to the local lists by reference, so those are declared before the page and
  // outlive it.
  dw::CatalogPage page(config);
  page.resize(1200, 800);
  page.show();
  auto* screen = page.findChild<dw::JudicialAgendasScreen*>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(asked, QStringList{"judicialAgendas"});
  ASSERT_EQ(screen->itemsModel()->rowCount(), 1);
  clickKey(screen->itemsView(), dw::AgendaKeyRole, QStringLiteral("agenda-0"));
  EXPECT_EQ(opened, QStringList{"https://t.me/a"});

  // The searched name is missing from the first rows and appears in the second answer, so a match
  // below requires both the kept search and the new rows.
  type(screen->searchField(), u(u"ثانية"));
  auto* failedRetry = screen->findChild<dw::StatePanel*>(QStringLiteral("agenda-failed"))->retryButton();
  // The panel is built even while it is hidden, and click() works on a hidden button, so the
  // reload can be triggered without a failure.
  failedRetry->click();  // the page's reload, as the retry and a successful add call it
  EXPECT_EQ(asked, (QStringList{"judicialAgendas", "judicialAgendas"}));
  // The page updates the screen it has and does not build another, which is how the search text
  // survives a reload.
  EXPECT_EQ(page.findChild<dw::JudicialAgendasScreen*>(), screen);
  EXPECT_EQ(screen->itemsModel()->rowCount(), 1);  // the search kept, over the new rows
  EXPECT_EQ(screen->itemsModel()->item(0).name, u(u"ثانية"));

  dw::CatalogPageConfig circuits;
  circuits.spec = dw::screenById(u"judicial");
  circuits.screenRows = [](const QString& id) {
    EXPECT_EQ(id, QStringLiteral("judicial"));
    return QtFuture::makeReadyFuture(QList<Json>{circuit(1, "محكمة طنطا", "2")});
  };
  dw::CatalogPage circuitsPage(circuits);
  auto* distributions = circuitsPage.findChild<dw::JudicialDistributionsScreen*>();
  ASSERT_TRUE(distributions);
  // The page was never shown, yet the view is settled from the rows; the single court leads
  // straight to its circuits.
  EXPECT_EQ(distributions->view(), Screen::View::listAndDetails);
}

}  // namespace judicial_screens_test
