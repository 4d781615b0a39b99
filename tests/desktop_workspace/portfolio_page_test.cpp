// The portfolio screen: its rules on their own, then the screen offscreen with a host whose
// futures the tests resolve.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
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
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/portfolio_page/portfolio_page.h"
#include "desktop_workspace/src/portfolio_page/portfolio_rules.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::Json;
using Source = dw::PortfolioDesign::Source;

namespace portfolio_page_test {

// The literal must end in a zero char16_t, as u"" literals do, because fromUtf16 gets no length
// and reads up to it.
QString u(const char16_t* text) { return QString::fromUtf16(text); }
Json J(const char* text) { return Json::parse(text); }

// Checks the pure text rules without any widget: how a stored case number falls apart into number
// and year, and how a case record becomes form values.
TEST(PortfolioScreenRules, CaseNumbersDatesAndPrefill) {
  struct Split {
    QString text;
    QString number;
    std::optional<QString> year;
  };
  // The first text gives number 15 and year 2023. The slash form holds no separating word, so it
  // stays whole and has no year. In the last one nothing but blanks follow the word, which must
  // read as a missing year and not as an empty one.
  const Split splits[] = {{u(u" 15 لسنة 2023 "), "15", QStringLiteral("2023")},
                          {QStringLiteral("15/2023"), "15/2023", std::nullopt},
                          {u(u"15 لسنة  "), "15", std::nullopt}};
  for (const auto& s : splits) {
    const auto [number, year] = dw::splitCaseNumber(s.text);
    EXPECT_EQ(number, s.number) << s.text.toStdString();
    EXPECT_EQ(year, s.year) << s.text.toStdString();
  }
  EXPECT_EQ(dw::dateOnly(QStringLiteral("2025-02-03T09:30:00")), QStringLiteral("2025-02-03"));
  EXPECT_EQ(dw::dateOnly(QStringLiteral("2025-02-03 09:30")), QStringLiteral("2025-02-03"));

  // The case number here ends without a year, so caseYear comes from the record's own year, 2022.
  // next_date wins over prev_date and loses its time. The text "null", a blank and an absent key
  // (roll) must each arrive as an empty string, never as the word null in the form.
  const auto fromNext = dw::prefillFromCase(J(R"({"case_number": "15 لسنة", "year": "2022", "court": "محكمة",
      "chamber": "3", "next_date": "2025-02-03T09:30:00", "prev_date": "2024-01-01 10:00", "client": "منى",
      "client_subject": "null", "opponent": " ", "opponent_subject": "مدعى عليه"})"));
  EXPECT_EQ(fromNext["caseNumber"], QStringLiteral("15"));
  EXPECT_EQ(fromNext["caseYear"], QStringLiteral("2022"));
  EXPECT_EQ(fromNext["sessionDate"], QStringLiteral("2025-02-03"));
  EXPECT_EQ(fromNext["circuit"], QStringLiteral("3"));
  EXPECT_EQ(fromNext["clientCapacity"], QString());
  EXPECT_EQ(fromNext["opponentName"], QString());
  EXPECT_EQ(fromNext["roll"], QString());
  // A numeric year is accepted and turned into text, and without next_date the previous date fills
  // the session date.
  const auto fromPrevious = dw::prefillFromCase(J(R"({"case_number": "9", "year": 2021, "prev_date": "2024-01-01 10:00"})"));
  EXPECT_EQ(fromPrevious["caseYear"], QStringLiteral("2021"));
  EXPECT_EQ(fromPrevious["sessionDate"], QStringLiteral("2024-01-01"));
}

TEST(PortfolioScreenRules, PickerNumberingSummaryAndDates) {
  const Json row = J(R"({"case_title": "إيجار", "case_number": "15", "year": "2023", "client": "null", "court": "Cairo"})");
  // The query takes 15 from the case number and Cairo from the court, so one search may span
  // several fields, and its leading blank does not count. Letter case does count, as the next
  // check shows. The client stored as the text "null" is treated as missing, so searching for that
  // word finds nothing.
  EXPECT_TRUE(dw::caseMatches(row, QStringLiteral(" 15 Cairo")));
  EXPECT_FALSE(dw::caseMatches(row, QStringLiteral("cairo")));
  EXPECT_FALSE(dw::caseMatches(row, QStringLiteral("null")));
  EXPECT_EQ(dw::caseTileTitle(J(R"({"case_title": " "})")), u(u"قضية بلا عنوان"));
  EXPECT_EQ(dw::caseTileSubtitle(row), QStringLiteral("15  •  2023  •  Cairo"));

  using R = dw::PortfolioRowTexts;
  // The parts used here are the number first, the count second and the statement last. The old 9
  // is overwritten, the blank row loses its number without using one up, and so the third row gets
  // 2 and not 3.
  EXPECT_EQ(dw::autoNumbers({R{"9", "", "", "a"}, R{" ", "", "", ""}, R{"", "", "", "b"}}),
            (QStringList{"1", "", "2"}));
  // Counts may be typed in Arabic-Indic or Western digits: ٢ plus 3 gives ٥, written back in
  // Arabic-Indic digits. A row with a count but no statement still counts as a document, hence
  // two.
  EXPECT_EQ(dw::portfolioSummary({R{"", u(u"٢"), "", "a"}, R{"", "3", "", ""}}), u(u"عدد المستندات: ٢ مكون من عدد الأوراق: ٥"));

  // The range ends on 1 January five years ahead: 2026 + 5 gives 2031-01-01, whatever the month of
  // today is. A fixed today keeps the expected values independent of the clock.
  const QDate today(2026, 12, 15);
  EXPECT_EQ(dw::lastPickableDate(today), QDate(2031, 1, 1));
  // A readable day inside the range is used as it is, an earlier one becomes 1990-01-01 and a
  // later one 2031-01-01. Text that is no date falls back to today.
  EXPECT_EQ(dw::initialPickerDate(QStringLiteral("2024-02-29"), today), QDate(2024, 2, 29));
  EXPECT_EQ(dw::initialPickerDate(QStringLiteral("1980-05-05"), today), QDate(1990, 1, 1));
  EXPECT_EQ(dw::initialPickerDate(QStringLiteral("2099-05-05"), today), QDate(2031, 1, 1));
  EXPECT_EQ(dw::initialPickerDate(u(u"غدًا"), today), today);
  EXPECT_EQ(dw::pickedDateText(QDate(2025, 3, 7)), QStringLiteral("2025-03-07"));

  // One value goes in and ten keys come out: missing fields become empty strings and given ones
  // are trimmed. The order matters too, since court has to be the first key.
  const Json values = dw::portfolioValues({{"court", " c "}});
  ASSERT_EQ(values.size(), 10u);
  EXPECT_EQ(values.begin().key(), "court");
  EXPECT_EQ(values["court"], "c");
  EXPECT_EQ(values["sessionDate"], "");
}

// Stands in for the calendar dialog. It answers inside pickDate itself, so the field has already
// been written, or left alone, when the click returns.
class RecordingDates final : public dw::DateDialogs {
 public:
  void pickDate(QWidget*, QDate first, QDate initial, QDate last, Answer answer) override {
    asked = {first, initial, last};
    answer(reply);
  }
  // Holds the last request in the order first, initial, last; the calendar test reads it by index.
  std::array<QDate, 3> asked;
  // Empty means that the dialog closed without a chosen day.
  std::optional<QDate> reply;
};

// Hosts one screen in a visible window. The window owns the layout and, once show() has run, the
// screen too, so the raw pointers below are valid until TearDown and must not be deleted by a
// test.
class PortfolioScreenTest : public ::testing::Test {
 protected:
  // The window is shown before the screen goes in, because isVisible() is true only when the
  // parents are visible as well. The width of 1300 is enough for the form and the preview to stand
  // side by side.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1300, 1000);
    layout = new QVBoxLayout(window.get());
    window->show();
  }
  // The window goes first, while the dialogs it may use are still set. Clearing them afterwards
  // keeps a test's replacement from reaching the next test, and the last settle() runs deletions
  // that are still queued.
  void TearDown() override {
    window.reset();
    dw::setDateDialogs(nullptr);
    settle();
  }
  // One event may queue another, such as an answer that rebuilds a view, so several rounds are
  // run. Deferred deletions are sent by hand because processEvents() leaves them waiting when no
  // event loop is running.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Call it once per test, after any setDateDialogs(). addWidget() gives the parentless screen to
  // the window, and settle() lets an already finished loader answer reach the screen before the
  // test looks at it.
  void show(dw::PortfolioConfig config) {
    screen = new dw::PortfolioDesign(std::move(config));
    layout->addWidget(screen);
    settle();
  }
  // Searches the whole window by object name and type, and gives nullptr when either does not fit,
  // so callers that are not sure of a widget check it first.
  template <typename T = QWidget>
  T* find(const QString& key) const {
    return window->findChild<T*>(key);
  }
  // A failed ASSERT leaves this helper but not the calling test. QAbstractButton::click() does
  // nothing on a disabled button, so a click that must have an effect needs a check after it.
  void click(const QString& key) {
    auto* b = find<QAbstractButton>(key);
    ASSERT_NE(b, nullptr) << key.toStdString();
    b->click();
    settle();
  }
  // The key must name a field that is on screen, since the result is used unchecked. There is no
  // settle() here, so a check right after it sees just what the edit signal did directly.
  void type(const QString& key, const QString& text) { find<QLineEdit>(QStringLiteral("portfolio-field-") + key)->setText(text); }
  // Several notes can be on screen together under the same object name, so tests ask whether the
  // list contains a text rather than compare one label.
  QStringList notes() const {
    QStringList texts;
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) texts << note->text();
    return texts;
  }
  // The loader keeps its own copy of the cases because it runs after this function has returned.
  // Its future is already finished, so the list fills during show().
  static dw::PortfolioConfig withCases(QList<Json> cases) {
    dw::PortfolioConfig config;
    config.loader = [cases](const QString& kind) {
      EXPECT_EQ(kind, QStringLiteral("cases"));
      return dw::readyFuture(cases);
    };
    return config;
  }

  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  dw::PortfolioDesign* screen = nullptr;
};

TEST_F(PortfolioScreenTest, PickingACaseFillsTheFormAndManualEntryEmptiesIt) {
  // The first record has no year key, so the 2023 expected below can come only from splitting its
  // case number. The second lacks court, client and dates.
  show(withCases({J(R"({"id": 1, "case_title": "إيجار", "case_number": "15 لسنة 2023", "court": "محكمة الجيزة",
                        "client": "منى", "next_date": "2025-02-03T09:00:00"})"),
                  J(R"({"id": 2, "case_title": "تعويض", "case_number": "77"})")}));
  EXPECT_EQ(screen->source(), Source::none);
  auto* list = find<QListWidget>("portfolio-cases");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  auto* search = find<dw::ListSearchField>("portfolio-case-search");
  QTest::keyClicks(search->input(), "zz");
  settle();
  EXPECT_TRUE(find("portfolio-cases-no-match")->isVisible());
  // Without clearing, the next keys would be added to the first search and give zz15, which
  // matches nothing.
  search->clearButton()->click();
  QTest::keyClicks(search->input(), "15");
  settle();
  ASSERT_EQ(list->count(), 1);
  // Emitting the signal picks the row without depending on where the list has drawn it.
  emit list->itemClicked(list->item(0));
  settle();
  EXPECT_EQ(screen->source(), Source::fromCase);
  EXPECT_EQ(screen->fieldText("court"), u(u"محكمة الجيزة"));
  EXPECT_EQ(screen->fieldText("caseYear"), QStringLiteral("2023"));
  EXPECT_EQ(screen->fieldText("sessionDate"), QStringLiteral("2025-02-03"));
  EXPECT_EQ(find<QLabel>("portfolio-form-line")->text(), u(u"من قضية: إيجار"));
  EXPECT_EQ(find<QLabel>("portfolio-source-line")->text(), u(u"مملوءة من القضية — عدّل أي حقل أو أكمل الناقص بيدك."));

  type("roll", QStringLiteral("5"));
  // Read without settling: the model has to change during the edit itself.
  EXPECT_EQ(screen->sheet()->model().roll, QStringLiteral("5"));  // the preview follows each edit
  click("portfolio-source-case");  // the selected segment does nothing
  EXPECT_EQ(screen->source(), Source::fromCase);
  // Changing to manual entry drops the link to the case and empties every field, including the
  // roll that was typed by hand after the pick.
  click("portfolio-source-manual");
  EXPECT_EQ(screen->source(), Source::manual);
  for (const auto& key : dw::kPortfolioFields) EXPECT_TRUE(screen->fieldText(key).isEmpty()) << key.toStdString();
  EXPECT_FALSE(screen->linkedCase());
  EXPECT_EQ(find<QLabel>("portfolio-form-line")->text(), u(u"إدخال يدوي"));
  // Going back does not restore the earlier case; the user has to pick again, so the source is
  // none until then.
  click("portfolio-source-case");
  EXPECT_EQ(screen->source(), Source::none);
}

// A failed request is not told apart from an empty list, and manual entry has to stay usable in
// both situations.
TEST_F(PortfolioScreenTest, AFailedCaseRequestLooksLikeAnOfficeWithoutCases) {
  dw::PortfolioConfig config;
  config.loader = [](const QString&) {
    return dw::failedFuture<QList<Json>>(std::make_exception_ptr(std::runtime_error("offline")));
  };
  show(config);
  EXPECT_TRUE(find("portfolio-cases-empty")->isVisible());
  click("portfolio-source-manual");
  EXPECT_EQ(screen->source(), Source::manual);
}

TEST_F(PortfolioScreenTest, RowsMoveKeepTheirEditorsAndNumberThemselves) {
  show(withCases({}));
  click("portfolio-source-manual");
  ASSERT_EQ(screen->rowEditors().size(), 1);
  auto* only = screen->rowEditors().first();
  // The last remaining row can be neither removed nor moved up, and numbering is off while no row
  // has content.
  EXPECT_FALSE(only->removeButton()->isEnabled());
  EXPECT_FALSE(only->upButton()->isEnabled());
  EXPECT_FALSE(find<QPushButton>("portfolio-auto-number")->isEnabled());
  click("portfolio-add-row");
  click("portfolio-add-row");
  // A copy of the list, in the order before any move. The editors are the same objects as on
  // screen, so rows[0] goes on naming the first editor after it has moved.
  auto rows = screen->rowEditors();
  rows[0]->statement()->setPlainText(QStringLiteral("first"));
  rows[2]->count()->setText(QStringLiteral("3"));
  settle();
  EXPECT_TRUE(rows[1]->emptyTag()->isVisible());
  EXPECT_FALSE(rows[0]->emptyTag()->isVisible());
  EXPECT_FALSE(rows[2]->downButton()->isEnabled());
  click("portfolio-auto-number");
  // The first and third rows have content and get 1 and 2; the blank one between them is skipped.
  EXPECT_EQ(rows[0]->number()->text(), QStringLiteral("1"));
  EXPECT_EQ(rows[1]->number()->text(), QString());
  EXPECT_EQ(rows[2]->number()->text(), QStringLiteral("2"));

  rows[0]->downButton()->click();
  settle();
  EXPECT_EQ(screen->rowEditors()[1], rows[0]);  // the same editor, one place lower
  EXPECT_EQ(rows[0]->heading()->text(), u(u"مستند 2"));
  // The blank row, now on top, is left out of the sheet. The row with just a statement adds
  // nothing to the sheet count, so the total is the 3 of the last row.
  ASSERT_EQ(screen->sheet()->model().rows.size(), 2);
  EXPECT_EQ(screen->sheet()->model().summary, u(u"عدد المستندات: ٢ مكون من عدد الأوراق: ٣"));
  // This is the blank editor, which the move has put in first place.
  rows[1]->removeButton()->click();
  settle();
  EXPECT_EQ(screen->rowEditors().size(), 2);
}

TEST_F(PortfolioScreenTest, GenerateChecksThenCallsTheHostOnce) {
  // The unfinished promise holds the screen in its generating state until the test ends it, which
  // makes the time between press and answer observable.
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  int calls = 0;
  Json values;
  QList<Json> rows;
  std::optional<Json> caseRow;
  auto config = withCases({J(R"({"id": "tmp_1", "case_title": "t", "court": "c", "client": "منى"})")});
  // The callback writes to locals of this test, while the screen lives on until TearDown, so it
  // must not be called after the test body has ended.
  config.generate = [&](const Json& v, const QList<Json>& r, const std::optional<Json>& c) {
    ++calls;
    values = v;
    rows = r;
    caseRow = c;
    return promise->future();
  };
  show(config);
  click("portfolio-source-manual");
  click("portfolio-generate");
  EXPECT_TRUE(find("portfolio-field-court-error")->isVisible());
  EXPECT_TRUE(find("portfolio-field-clientName-error")->isVisible());
  EXPECT_EQ(calls, 0);
  // The picked case supplies court and client, so the required fields pass and the check for at
  // least one document is the one that stops the call.
  click("portfolio-source-case");
  auto* list = find<QListWidget>("portfolio-cases");
  emit list->itemClicked(list->item(0));
  settle();
  click("portfolio-generate");
  EXPECT_TRUE(notes().contains(u(u"أضف مستنداً واحداً على الأقل للحافظة")));
  EXPECT_EQ(calls, 0);
  screen->rowEditors()[0]->statement()->setPlainText(QStringLiteral("  only a statement "));
  screen->rowEditors()[0]->count()->setText(QStringLiteral("4"));
  click("portfolio-add-row");
  click("portfolio-generate");
  // Called directly because a click on the disabled button would never get as far as the screen's
  // own guard.
  screen->generate();  // a second press while generating starts nothing
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(screen->generating());
  EXPECT_FALSE(find<QPushButton>("portfolio-generate")->isEnabled());
  EXPECT_EQ(values["court"], "c");
  EXPECT_EQ(values["clientName"], "منى");
  // Two rows are on screen but the added one is blank and is not sent. The statement arrives
  // trimmed and the count as text.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["statement"], "only a statement");
  EXPECT_EQ(rows[0]["count"], "4");
  ASSERT_TRUE(caseRow);
  EXPECT_EQ((*caseRow)["id"], "tmp_1");
  // The exception has to be set before finish(). Its message is what the user sees as a note, and
  // the screen must become usable again for another try.
  promise->setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"تعذّر"))));
  promise->finish();
  settle();
  EXPECT_FALSE(screen->generating());
  EXPECT_TRUE(find<QPushButton>("portfolio-generate")->isEnabled());
  EXPECT_TRUE(notes().contains(u(u"تعذّر")));
}

TEST_F(PortfolioScreenTest, WithoutAGenerateCallbackItOnlyTellsWhatWouldBeMade) {
  show(withCases({}));
  click("portfolio-source-manual");
  type("court", QStringLiteral("c"));
  type("clientName", QStringLiteral("n"));
  screen->rowEditors()[0]->statement()->setPlainText(QStringLiteral("a"));
  click("portfolio-add-row");
  screen->rowEditors()[1]->count()->setText(QStringLiteral("2"));
  settle();
  click("portfolio-generate");
  auto* text = find<QLabel>("portfolio-complete-text");
  ASSERT_NE(text, nullptr);
  // The first row has a statement without a count and the second a count of 2 without a statement,
  // so both are documents and the sheets add up to ٢.
  EXPECT_EQ(text->text(), u(u"عدد المستندات: ٢ مكون من عدد الأوراق: ٢.\n\nإنشاء ملف PDF وحفظه على الجهاز (إدخال يدوي بلا قضية)"
                            u" يتم عبر التطبيق بعد الربط — لم يُنشأ أي ملف في هذه المعاينة."));
}

TEST_F(PortfolioScreenTest, TheCalendarStartsFromTheFieldAndWritesIsoDays) {
  auto dates = std::make_shared<RecordingDates>();
  dates->reply = QDate(2025, 3, 7);
  dw::setDateDialogs(dates);
  show(withCases({}));
  click("portfolio-source-manual");
  type("sessionDate", QStringLiteral("1985-01-01"));
  click("portfolio-field-sessionDate-pick");
  // 1985 lies before the first pickable day, so the calendar opens on 1990-01-01, while the field
  // keeps its text until an answer comes.
  EXPECT_EQ(dates->asked[0], QDate(1990, 1, 1));
  EXPECT_EQ(dates->asked[1], QDate(1990, 1, 1));  // clamped into the range
  EXPECT_EQ(dates->asked[2], QDate(QDate::currentDate().year() + 5, 1, 1));
  EXPECT_EQ(screen->fieldText("sessionDate"), QStringLiteral("2025-03-07"));
  // Closing the calendar without a day must leave the field as it was, not empty it.
  dates->reply.reset();
  click("portfolio-field-sessionDate-pick");
  EXPECT_EQ(screen->fieldText("sessionDate"), QStringLiteral("2025-03-07"));
}

// The layout changes somewhere between the two widths of 1300 and 700. The exact point is not
// fixed here, and the change happens while the resize is being settled.
TEST_F(PortfolioScreenTest, NarrowScreensStackThePreviewUnderTheForm) {
  show(withCases({}));
  click("portfolio-source-manual");
  EXPECT_TRUE(screen->sideBySide());
  window->resize(700, 1000);
  settle();
  EXPECT_FALSE(screen->sideBySide());
}

}  // namespace portfolio_page_test
