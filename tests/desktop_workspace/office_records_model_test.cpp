/*
 * Drives OfficeRecordsModel without a window and checks what it would show. A test builds Settings
 * for one screen, opens the model on an optional PageMemory, hands it rows parsed from JSON, then
 * acts on it and reads view() for what is listed and state() for what is chosen or still waiting.
 * openOn comes before setRows, because requests from the filter or the memory are settled against
 * the rows that follow. Small helpers flatten the view into string lists, so one comparison covers
 * content and order. The last test replaces hand-written expectations with random steps and a
 * second model rebuilt from the same state.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/office_pages/office_records_model.h"
#include "tests/desktop_workspace/cairo_time.h"

namespace dw = desktop_workspace;
using dw::DisplayEntry;
using dw::Json;
using dw::OfficeRecordsModel;
using dw::PageMemory;
using dw::RowList;

namespace office_model_test {

// No length is passed, so the text must end in a null character, as a u"" literal does.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Sunday 13 December 2026, mid-morning in Cairo.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0));
// Pins "today" to 13 December 2026. The expected day headers, the overdue, today and upcoming
// counts and the order of dated lists rest on this day, so moving kNow means working out those
// values again.
OfficeRecordsModel::Clock fixedClock() {
  return [] { return kNow; };
}

// The result of screenById is dereferenced unchecked, so the id must be one that the function
// knows. Leaving out the filter gives nullopt, which is not the same as a filter with empty text.
OfficeRecordsModel::Settings on(QStringView screen, std::optional<QString> filter = std::nullopt) {
  OfficeRecordsModel::Settings settings;
  settings.spec = *dw::screenById(screen);
  settings.initialFilter = std::move(filter);
  return settings;
}

// Each call makes a new list object, even for the same text, which matters where a test needs the
// very same rows twice. "[]" gives an empty list, not a null pointer, and malformed JSON throws
// out of parse.
RowList rowsOf(const char* json) {
  auto list = std::make_shared<QList<Json>>();
  for (const Json& row : Json::parse(json)) list->append(row);
  return list;
}

// A model opened on the screen with these rows.
OfficeRecordsModel opened(QStringView screen, const char* rows, std::optional<QString> filter = std::nullopt,
                          std::shared_ptr<PageMemory> memory = nullptr) {
  // openOn reads the filter and the memory first, so a requested record is already pending when
  // setRows looks for it. A null memory opens the screen with nothing remembered.
  OfficeRecordsModel model(on(screen, std::move(filter)), fixedClock());
  model.openOn(memory);
  model.setRows(rowsOf(rows));
  return model;
}

// The filtered rows' ids, in the filtered order.
QStringList ids(const OfficeRecordsModel& model) {
  // filtered holds indexes into rows(), not ids, hence the lookup. "?" marks a row whose id cannot
  // be read, so such a row still shows up in a comparison.
  QStringList result;
  for (int i : model.view().filtered) result << dw::rowId((*model.rows())[i]).value_or(QStringLiteral("?"));
  return result;
}

// The list as shown: a header's label or letter, or a record's id.
QStringList shown(const OfficeRecordsModel& model) {
  // A record entry's index counts within filtered, which in turn points into rows(), so two steps
  // lead to the record. With rows 1 and 3 left by a letter filter, filtered is {1, 3}, and an
  // entry with index 1 means row 3.
  QStringList result;
  for (const DisplayEntry& entry : model.view().entries) {
    if (entry.kind == DisplayEntry::Kind::row)
      result << dw::rowId((*model.rows())[model.view().filtered[std::size_t(entry.index)]]).value_or("?");
    else if (entry.kind == DisplayEntry::Kind::letter)
      result << QStringLiteral("[") + entry.letter + QStringLiteral("]");
    else
      result << QStringLiteral("[") + entry.header.label + QStringLiteral("]");
  }
  return result;
}

// "none" means that no row is selected, while "?" means that the selected row has no readable id.
QString selectedId(const OfficeRecordsModel& model) {
  const Json* row = model.selectedRow();
  return row ? dw::rowId(*row).value_or("?") : QStringLiteral("none");
}

// The pointer leads into the model's own view, so use it before the next call that changes the
// model. It is null when the view has no row with this prefix.
const dw::ChipRow* chipRow(const OfficeRecordsModel& model, const QString& prefix) {
  for (const auto& row : model.view().chipRows)
    if (row.keyPrefix == prefix) return &row;
  return nullptr;
}

// "value=count" per chip, or the value alone for a chip without a count.
QStringList chips(const OfficeRecordsModel& model, const QString& prefix) {
  // "<no row>" keeps a chip row that is absent apart from one that is present without entries,
  // which would give an empty list.
  QStringList result;
  const dw::ChipRow* row = chipRow(model, prefix);
  if (!row) return {QStringLiteral("<no row>")};
  for (const auto& entry : row->entries)
    result << (entry.count ? entry.value + QLatin1Char('=') + QString::number(*entry.count) : entry.value);
  return result;
}

// The order of the view is kept, so a comparison also fixes the order of the tiles.
QStringList stats(const OfficeRecordsModel& model) {
  QStringList result;
  for (const auto& stat : model.view().stats) result << stat.label + QLatin1Char('=') + QString::number(stat.value);
  return result;
}

// Shared by the tests below because kNow is a local time and day limits depend on the zone. gtest
// does not run a test's body after a fatal failure in SetUp.
class OfficeRecordsModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_CAIRO_TIME(); }
};

// --- Order, headers and letters ----------------------------------------------------------------------

TEST_F(OfficeRecordsModelTest, DatedScreensListTodayAndLaterFirstThenThePastThenUndated) {
  auto model = opened(u"sessions", R"([
      {"id": 15, "session_title": "a", "session_date": "2026-12-15 09:00:00"},
      {"id": 13, "session_title": "b", "session_date": "2026-12-13"},
      {"id": 10, "session_title": "c", "session_date": "2026-12-10"},
      {"id": 12, "session_title": "d", "session_date": "2026-12-12"},
      {"id": 99, "session_title": "e"},
      {"id": 14, "session_title": "f", "session_date": "2026-12-13T23:30:00"}])");
  // Today comes first, then later days in ascending order, then past days with the latest first,
  // then rows without a date. Ids 13 and 14 share one header although one date has no time and the
  // other is 23:30: rows are grouped by day, and the one without a time comes first.
  EXPECT_EQ(shown(model), (QStringList{u(u"[اليوم — 13/12/2026]"), "13", "14", u(u"[الثلاثاء 15/12/2026]"), "15",
                                       u(u"[أمس — 12/12/2026]"), "12", u(u"[الخميس 10/12/2026]"), "10",
                                       u(u"[بدون تاريخ]"), "99"}));
  // On a dated screen filtered itself is in display order, so an index into it follows the cards
  // as they appear.
  EXPECT_EQ(ids(model), (QStringList{"13", "14", "15", "12", "10", "99"}));

  auto cases = opened(u"cases", R"([{"id": 1, "case_title": "x"}, {"id": 2, "case_title": "y", "next_date": "2026-12-14"}])");
  // Cases take their day from next_date, and their header for rows without one has a wording of
  // its own.
  EXPECT_EQ(shown(cases), (QStringList{u(u"[غدًا — 14/12/2026]"), "2", u(u"[بدون جلسة قادمة]"), "1"}));
}

// On these screens two orders exist side by side: filtered keeps the order of the answer, while
// the entries are sorted by letter and title. Selection works with the first.
TEST_F(OfficeRecordsModelTest, LetteredScreensGroupByLetterAndKeepTheAnswerOrderForSelection) {
  auto model = opened(u"clients", R"([
      {"id": 1, "record_type": "individual", "name": "zeta"},
      {"id": 2, "record_type": "individual", "name": "إبراهيم"},
      {"id": 3, "record_type": "company", "name": "1 مصنع"},
      {"id": 4, "record_type": "individual", "name": "ابتسام"},
      {"id": 5, "record_type": "individual", "name": "Alpha"},
      {"id": 6, "record_type": "individual", "name": "سعيد"}])");
  // Titles compare by code unit: "إ" (U+0625) sorts before "ا" (U+0627) within the group.
  EXPECT_EQ(shown(model), (QStringList{u(u"[ا]"), "2", "4", u(u"[س]"), "6", "[A]", "5", "[Z]", "1", "[#]", "3"}));
  EXPECT_EQ(ids(model), (QStringList{"1", "2", "3", "4", "5", "6"}));
  // Both alef forms share one letter, lower-case "zeta" falls under Z, and a name starting with a
  // digit goes to "#". Arabic letters come first, then Latin ones, then "#".
  EXPECT_EQ(model.view().letters, (QStringList{u(u"ا"), u(u"س"), "A", "Z", "#"}));
  EXPECT_TRUE(model.view().letterBarVisible);

  // The argument is an index into filtered, here 3 for id 4, whereas selectedPosition follows the
  // display order, in which that card comes after id 2.
  model.selectFiltered(3);  // "ابتسام", the second card shown
  EXPECT_EQ(model.state().selectedPosition, 2);

  // Id 4 was selected and stays in the list at index 1, yet choosing a letter moves the selection
  // back to index 0. Choosing the same letter again lifts the filter.
  model.toggleLetter(u(u"ا"));
  EXPECT_EQ(ids(model), (QStringList{"2", "4"}));
  EXPECT_EQ(model.state().selectedIndex, 0);
  model.toggleLetter(u(u"ا"));
  EXPECT_EQ(ids(model).size(), 6);
}

// Both names start with the same letter, so the bar would offer a single choice and stays hidden
// until that letter is chosen. The cases board shows no bar even with two different first letters.
TEST_F(OfficeRecordsModelTest, LetterBarNeedsTwoLettersUnlessOneIsChosen) {
  auto model = opened(u"opponents", R"([{"id": 1, "name": "سعيد"}, {"id": 2, "name": "سامي"}])");
  EXPECT_FALSE(model.view().letterBarVisible);
  model.toggleLetter(u(u"س"));
  EXPECT_TRUE(model.view().letterBarVisible);
  EXPECT_FALSE(opened(u"cases", R"([{"id": 1, "case_title": "ا"}, {"id": 2, "case_title": "ب"}])").view().letterBarVisible);
}

// --- Filters and counts ------------------------------------------------------------------------------

TEST_F(OfficeRecordsModelTest, CasesPanelCountsStatusesTypesAndAppealedDegrees) {
  // The default status filter is "نشطة", so cases 2 and 5 are counted in the status chips but not
  // listed. The parent id "1" is text and the id it names is a number, and the two still match.
  auto model = opened(u"cases", R"([
      {"id": 1, "case_title": "a", "lawyer": "مدني"},
      {"id": 2, "case_title": "b", "status": "مكتملة", "lawyer": "أسرة"},
      {"id": 3, "case_title": "c", "status": "نشطة", "lawyer": "جنايات"},
      {"id": 4, "case_title": "d", "status": "نشطة", "lawyer": "جنايات", "parent_degree_id": "1"},
      {"id": 5, "case_title": "e", "status": "معلقة", "lawyer": "مدني"},
      {"id": 6, "case_title": "f", "status": "نشطة", "lawyer": "مدني"}])");
  // Case 1 is appealed by 4, so it leaves the list; a case without status counts as active.
  EXPECT_EQ(chips(model, "case-status"), (QStringList{u(u"نشطة=3"), u(u"مكتملة=1"), u(u"معلقة=1"), "all=5"}));
  // Types are counted within the chosen status: of the active cases 3, 4 and 6, two are "جنايات"
  // and one is "مدني". "أسرة" occurs only on the completed case 2, so it gets no chip. The larger
  // count comes first.
  EXPECT_EQ(chips(model, "case-type"), (QStringList{"all", u(u"جنايات=2"), u(u"مدني=1")}));
  EXPECT_EQ(model.view().appealedChipCount, 1);
  EXPECT_EQ(ids(model), (QStringList{"3", "4", "6"}));
  // The tiles count the whole answer, including the appealed case that the list leaves out: 6 in
  // total against 5 in the chips.
  EXPECT_EQ(stats(model), (QStringList{u(u"الإجمالي=6"), u(u"نشطة=3")}));  // only a written "نشطة" counts

  // Case 1 comes back and has no status, so the active count rises from 3 to 4 and the total from
  // 5 to 6.
  model.setShowEarlier(true);
  EXPECT_EQ(chips(model, "case-status"), (QStringList{u(u"نشطة=4"), u(u"مكتملة=1"), u(u"معلقة=1"), "all=6"}));
  // Equal counts keep the order in which the types first appear.
  EXPECT_EQ(chips(model, "case-type"), (QStringList{"all", u(u"مدني=2"), u(u"جنايات=2")}));
  EXPECT_EQ(ids(model), (QStringList{"1", "3", "4", "6"}));

  // Type and status narrow the list together: "مدني" leaves 1 and 6 of the active cases, and
  // dropping the status limit adds the suspended case 5.
  model.chooseChip("case-type", u(u"مدني"));
  EXPECT_EQ(ids(model), (QStringList{"1", "6"}));
  model.chooseChip("case-status", "all");
  EXPECT_EQ(ids(model), (QStringList{"1", "5", "6"}));
}

TEST_F(OfficeRecordsModelTest, CasesPanelHidesWhatNoVisibleCaseHas) {
  auto model = opened(u"cases", R"([{"id": 1, "case_title": "a", "lawyer": "مدني"},
                                    {"id": 2, "case_title": "b", "lawyer": "مدني", "status": "ملغاة"}])");
  // "مكتملة" keeps its chip at 0 while "معلقة", which no case has either, gets none.
  EXPECT_EQ(chips(model, "case-status"), (QStringList{u(u"نشطة=1"), u(u"مكتملة=0"), u(u"ملغاة=1"), "all=2"}));
  // One type in the list leaves nothing to choose between, so the whole chip row is absent.
  EXPECT_EQ(chips(model, "case-type"), QStringList{"<no row>"});
  // With no appealed case the count is nullopt, not 0.
  EXPECT_EQ(model.view().appealedChipCount, std::nullopt);
}

TEST_F(OfficeRecordsModelTest, ClientsPanelReadsCaseCountsStrictly) {
  auto model = opened(u"clients", R"([
      {"id": 1, "record_type": "individual", "name": "a", "totalCases": 3},
      {"id": 2, "record_type": "individual", "name": "b", "totalCases": "3", "activeCases": 0},
      {"id": 3, "record_type": "company", "name": "c", "totalCases": 0},
      {"id": 4, "name": "d", "activeCases": "2"}])");
  // Id 2 is finished because it has cases, "3" as text, and 0 active ones. Id 4 is active through
  // the text "2", and id 3 has none. Id 1 has three cases but no activeCases, so it is counted
  // under "all" alone: a missing number is not read as 0.
  EXPECT_EQ(chips(model, "client-cases"), (QStringList{"all=4", "active=1", "finished=1", "none=1"}));
  model.chooseChip("client-cases", "finished");
  EXPECT_EQ(ids(model), QStringList{"2"});

  model.chooseChip("client-cases", "all");
  model.chooseKind("company");
  EXPECT_EQ(ids(model), QStringList{"3"});  // neither individuals nor rows without a kind
  // Choosing a kind narrows the list but not the tiles. Id 4 has no record_type, so the two kinds
  // add up to 3 of the 4 rows.
  EXPECT_EQ(stats(model), (QStringList{u(u"الإجمالي=4"), u(u"أفراد=2"), u(u"شركات=1")}));
}

// Each dated row carries its day under a different key or with a different state, which shows that
// delivery_date, session_date and receiving_date can each supply a report's day.
TEST_F(OfficeRecordsModelTest, WorksAndReportsByStateAndDay) {
  const char* rows = R"([
      {"id": 1, "notice_type": "a", "is_dane": "0", "delivery_date": "2026-12-01"},
      {"id": 2, "notice_type": "b", "is_dane": "0", "session_date": "2026-12-13"},
      {"id": 3, "notice_type": "c", "is_dane": "0", "receiving_date": "2026-12-20"},
      {"id": 4, "notice_type": "d", "is_dane": "1", "receiving_date": "2026-12-13"},
      {"id": 5, "notice_type": "e", "is_dane": "0"}])";
  auto reports = opened(u"reports", rows);
  // The four reports not yet received are pending. Of these, id 1 is late, id 2 is due today, id 3
  // comes later, and id 5 has no date and belongs to no day chip. Id 4 is dated today but already
  // received, so "today" stays at 1.
  EXPECT_EQ(chips(reports, "report-status"),
            (QStringList{"all=5", "pending=4", "overdue=1", "today=1", "upcoming=1", "received=1"}));
  EXPECT_EQ(chipRow(reports, "report-status")->entries[1].label, u(u"بانتظار الاستلام"));
  // The default filter is "pending", so the received id 4 is left out. The rest follow the dated
  // order: today, later, past, undated.
  EXPECT_EQ(ids(reports), (QStringList{"2", "3", "1", "5"}));
  reports.chooseChip("report-status", "received");
  // The tiles stay the same whichever chip is chosen: the list now holds one report, and the total
  // is still 5.
  EXPECT_EQ(stats(reports), (QStringList{u(u"الإجمالي=5"), u(u"تم الاستلام=1"), u(u"بانتظار الاستلام=4")}));

  // A work followed by a later work leaves the tasks list and its counts.
  auto tasks = opened(u"tasks", R"([
      {"id": 1, "administrative_work_name": "a", "is_dane": "تم", "work_date": "2026-12-01"},
      {"id": 2, "administrative_work_name": "b", "is_dane": "0", "previous_id": "1", "work_date": "2026-12-11"},
      {"id": 3, "administrative_work_name": "c", "is_dane": "0", "work_date": "2026-12-16"}])");
  // Id 2 names id 1 as its previous work, so ids 2 and 3 remain: one late, one to come.
  EXPECT_EQ(chips(tasks, "report-status"),
            (QStringList{"all=2", "pending=2", "overdue=1", "today=0", "upcoming=1", "received=0"}));
  EXPECT_EQ(chipRow(tasks, "report-status")->entries[2].label, u(u"متأخرة لم تنتهِ"));
  // The tiles still count the followed work: id 1 is finished through the word "تم", which is read
  // like "1", and the other two need attention.
  EXPECT_EQ(stats(tasks), (QStringList{u(u"الإجمالي=3"), u(u"منتهية=1"), u(u"تحتاج متابعة=2")}));

  // Completed in the board itself: done at once, and no longer late.
  tasks.markLocallyDone("2");
  EXPECT_EQ(chips(tasks, "report-status"),
            (QStringList{"all=2", "pending=1", "overdue=0", "today=0", "upcoming=1", "received=1"}));
  // The argument is an index into rows(), not an id or a place in the list: row 1 holds id 2,
  // which was just marked.
  EXPECT_TRUE(tasks.isReceivedAt(1));
  EXPECT_FALSE(tasks.isOverdueAt(1));
}

TEST_F(OfficeRecordsModelTest, SessionsPanelCountsDecisionsAndNatures) {
  auto model = opened(u"sessions", R"([
      {"id": 1, "session_title": "a", "session_date": "2026-12-10", "outcome": null},
      {"id": 2, "session_title": "b", "session_date": "2026-12-13", "outcome": null, "session_nature": "جلسة خبراء"},
      {"id": 3, "session_title": "c", "session_date": "2026-12-11", "outcome": "", "decision": "تأجيل"},
      {"id": 4, "session_title": "d", "session_date": "2026-12-19", "outcome": null, "session_nature": "جلسة تحقيق"}])");
  // Session 3 has an empty outcome but carries a decision and counts as decided. The three others
  // have a null outcome and are open, one each before, on and after today.
  EXPECT_EQ(chips(model, "session-filter"), (QStringList{"open=3", "overdue=1", "today=1", "upcoming=1", "decided=1"}));
  // Natures are counted within the chosen session filter, here the default "open". Session 1 has
  // no nature and falls under "court". The other named natures keep their chip at 0.
  EXPECT_EQ(chips(model, "session-nature"),
            (QStringList{"all", "court=1", u(u"جلسة خبراء=1"), u(u"جلسة تسوية=0"), "investigation=1"}));
  EXPECT_EQ(stats(model), (QStringList{u(u"الإجمالي=4"), u(u"تحتاج إلى قرار=1"), u(u"اليوم=1")}));
  EXPECT_EQ(ids(model), (QStringList{"2", "4", "1"}));

  model.chooseChip("session-filter", "decided");
  EXPECT_EQ(ids(model), QStringList{"3"});
  // Now session 3 alone is counted. It has no nature either, so "court" is 1 and the rest drop to
  // 0 without losing their chips.
  EXPECT_EQ(chips(model, "session-nature"),
            (QStringList{"all", "court=1", u(u"جلسة خبراء=0"), u(u"جلسة تسوية=0"), "investigation=0"}));
}

TEST_F(OfficeRecordsModelTest, SessionsWithoutOverdueStillShowTheTile) {
  auto model = opened(u"sessions", R"([{"id": 1, "session_title": "a", "session_date": "2026-12-20", "outcome": null}])");
  // A single session still to come gives 0 for both other tiles, and the whole list is compared,
  // so a tile dropped at 0 would show up here.
  EXPECT_EQ(stats(model), (QStringList{u(u"الإجمالي=1"), u(u"تحتاج إلى قرار=0"), u(u"اليوم=0")}));
}

TEST_F(OfficeRecordsModelTest, SearchIsTrimmedLowerCasedAndCoversTheSearchKeys) {
  auto model = opened(u"clients", R"([
      {"id": 1, "record_type": "individual", "name": "Ahmed SAMY"},
      {"id": 2, "record_type": "individual", "name": "منى", "client_name": "x", "case_namber": "4411"},
      {"id": 3, "record_type": "individual"}])");
  // Selection and tab are moved away from 0 first, so that the zeros below prove that the search
  // resets them.
  model.selectFiltered(2);
  model.setTabIndex(2);
  model.setSearch("  samy ");
  EXPECT_EQ(ids(model), QStringList{"1"});
  EXPECT_EQ(model.state().selectedIndex, 0);
  EXPECT_EQ(model.state().tabIndex, 0);
  // The identity of the list is made of the screen, the kind and the search as it is applied,
  // trimmed and in lower case, not as it was typed.
  EXPECT_EQ(model.view().listIdentity, QStringLiteral("office-list-clients-all-samy"));
  // Part of a value is enough: "441" is found in the case_namber "4411".
  model.setSearch("441");
  EXPECT_EQ(ids(model), QStringList{"2"});
  model.setSearch("   ");
  EXPECT_EQ(ids(model).size(), 3);  // blanks search for nothing; the row without keys passes only then

  model.setSearch(u(u"من"));
  // Typing a search resets the tab, so the tab has to be set after setSearch for the check on
  // clearSearch to mean anything.
  model.setTabIndex(1);
  model.clearSearch();
  EXPECT_EQ(model.state().search, QString());
  EXPECT_EQ(model.state().selectedIndex, 0);
  EXPECT_EQ(model.state().tabIndex, 1);  // clearing leaves the tab
}

// Rows of one answer usually share their members' order and many values; rows that do not must
// still be read member by member.
TEST_F(OfficeRecordsModelTest, RowsThatDifferFromTheRowBeforeAreReadOnTheirOwn) {
  // One answer with a search and a kind, and the ids expected to pass. The ids are sorted as text
  // before the comparison, so expected must be written in that order.
  struct Case {
    const char* what;
    const char* rows;
    const char* search;
    QString kind;
    QStringList expected;
  };
  // In each answer a row departs from the one before it in key order, keys, value or type, so
  // reusing the earlier row's reading would give a wrong match. Searching "1.0" must find the
  // floating-point number alone, not 1, true or "1". "ali  99" has two spaces because a missing
  // phone still leaves its separators, while the row with phone "1" reads "ali 1 99" at that
  // place.
  const Case cases[] = {
      {"members in another order", R"([{"id": 1, "name": "a", "phone": "0100"}, {"phone": "0200", "name": "b", "id": 2},
          {"name": "c", "id": 3}])", "0200", "all", {"2"}},
      {"a search key's place taken by another key", R"([{"id": 1, "name": "a", "phone": "555"},
          {"id": 2, "name": "b", "note": "555"}])", "555", "all", {"1"}},
      {"another key's place taken by a search key", R"([{"id": 1, "name": "a", "note": "777"},
          {"id": 2, "name": "b", "phone": "777"}])", "777", "all", {"2"}},
      {"the same value again", R"([{"id": 1, "phone": "12"}, {"id": 2, "phone": "12"}, {"id": 3, "phone": "13"}])",
       "12", "all", {"1", "2"}},
      {"a value missing between two equal ones", R"([{"id": 1, "phone": "42"}, {"id": 2}, {"id": 3, "phone": null},
          {"id": 4, "phone": "42"}])", "42", "all", {"1", "4"}},
      {"an equal number of another type", R"([{"id": 1, "totalCases": 1}, {"id": 2, "totalCases": 1.0},
          {"id": 3, "totalCases": true}, {"id": 4, "totalCases": "1"}])", "1.0", "all", {"2"}},
      {"a boolean after a number", R"([{"id": 1, "totalCases": 1}, {"id": 2, "totalCases": true}])", "true", "all",
       {"2"}},
      {"a missing key keeps its space", R"([{"id": 1, "name": "ali", "phone": "1", "nationalId": "99"},
          {"id": 2, "name": "ali", "nationalId": "99"}])", "ali  99", "all", {"2"}},
      {"keys joined by one space", R"([{"id": 1, "name": "Ali", "phone": "0100"}, {"id": 2, "name": "Ali0100"}])",
       "ali 0100", "all", {"1"}},
      {"the record type of each row", R"([{"id": 1, "record_type": "individual", "name": "a"},
          {"id": 1, "record_type": "company", "name": "b"}, {"id": 2, "record_type": "company", "name": "c"}])", "",
       "company", {"1", "2"}},
  };
  // Each answer goes to a model of its own, searched once it holds the rows; and to one model that
  // takes every answer in turn with the search already typed.
  OfficeRecordsModel reused(on(u"clients"), fixedClock());
  // This model lives through every case, so anything it kept from an earlier answer would show up
  // in a later one.
  reused.openOn(nullptr);
  for (const Case& c : cases) {
    for (bool fresh : {true, false}) {
      OfficeRecordsModel own(on(u"clients"), fixedClock());
      own.openOn(nullptr);
      OfficeRecordsModel& model = fresh ? own : reused;
      // Takes back the kind that the previous case left on the reused model; the last case, for
      // one, sets "company".
      model.chooseKind(QStringLiteral("all"));
      // Here the search stands before the rows arrive, so setRows has to apply it to the new
      // answer. The fresh model gets the same search after its rows, and both orders must find the
      // same ids.
      if (!fresh) model.setSearch(QString::fromUtf8(c.search));
      model.setRows(rowsOf(c.rows));
      model.chooseKind(c.kind);
      if (fresh) model.setSearch(QString::fromUtf8(c.search));
      QStringList found = ids(model);
      // The check is about which rows pass, so their order is taken out of it.
      found.sort();
      EXPECT_EQ(found, c.expected) << c.what << (fresh ? "" : " (after other answers)");
    }
  }
}

TEST_F(OfficeRecordsModelTest, CountTagAndEmptyList) {
  auto model = opened(u"reports", R"([{"id": 1, "notice_type": "a", "is_dane": "1"}, {"id": 2, "notice_type": "b"}])");
  // Rows listed out of rows received. The default filter hides the report marked "1", and the one
  // without is_dane counts as pending.
  EXPECT_EQ(model.view().countText(), QStringLiteral("1 من 2"));
  model.setSearch("zzz");
  EXPECT_EQ(model.view().countText(), QStringLiteral("0 من 2"));
  EXPECT_EQ(model.selectedRow(), nullptr);
  // An empty list has no headers left over either.
  EXPECT_TRUE(model.view().entries.empty());
}

// --- Initial filter and requested records -------------------------------------------------------------

TEST_F(OfficeRecordsModelTest, InitialFilterGrammar) {
  // A filter text and the state that openOn should make of it before any rows arrive. An empty
  // optional means that the request was not made.
  struct Case {
    QStringView screen;
    const char* filter;
    std::optional<QString> selection;
    std::optional<QString> tab;
    std::optional<QString> item;
    bool caseScope;
    bool outcome;
    std::optional<QString> tabTitle;
  };
  // Suffixes count in a fixed order, with @case and @outcome after @tab and @item. In
  // "12@case@tab:sessions" the tab is taken off the end, and "@case" stays part of the record id.
  // An item that is not a plain number, "7-1", is not recognised, and the "@tab" before it then
  // stays in the id too. "record:" gives an empty id that is present, not nullopt.
  const Case cases[] = {
      {u"cases", "record:12@tab:sessions@item:7@case@outcome", "12", "sessions", "7", true, true, {}},
      {u"cases", "record:12@case@tab:sessions", "12@case", "sessions", {}, false, false, {}},
      {u"clients", "record:company-4@account", "company-4", {}, {}, false, false, u(u"الحساب")},
      {u"clients", "record:4@account@tab:reports", "4", "reports", {}, false, false, u(u"الحساب")},
      {u"cases", "record:3@tab:sessions@item:7-1", "3@tab:sessions@item:7-1", {}, {}, false, false, {}},
      {u"cases", "record:", "", {}, {}, false, false, {}},
  };
  for (const Case& c : cases) {
    OfficeRecordsModel model(on(c.screen, QString::fromUtf8(c.filter)), fixedClock());
    model.openOn(nullptr);
    const auto& s = model.state();
    EXPECT_EQ(s.pendingSelection, c.selection) << c.filter;
    EXPECT_EQ(s.requestedTab, c.tab) << c.filter;
    EXPECT_EQ(s.requestedItem, c.item) << c.filter;
    EXPECT_EQ(s.pendingCaseScope, c.caseScope) << c.filter;
    EXPECT_EQ(s.pendingRevealOutcome, c.outcome) << c.filter;
    EXPECT_EQ(s.requestedTabTitle, c.tabTitle) << c.filter;
    // No memory was passed, so nothing is being brought back, whatever the filter asks for.
    EXPECT_FALSE(s.restoring) << c.filter;
  }

  // A word takes effect on the screens that know it and sets the one filter that belongs there.
  // "overdue" changes sessionFilter on sessions and workFilter on reports, and on clients both
  // keep their defaults, "open" and "pending". "upcoming" is a session chip, yet it is not
  // accepted as an opening filter for sessions.
  const std::tuple<QStringView, const char*, QString, QString> plain[] = {
      {u"sessions", "overdue", "overdue", "pending"}, {u"tasks", "today", "open", "today"},
      {u"reports", "overdue", "open", "overdue"},     {u"clients", "overdue", "open", "pending"},
      {u"sessions", "upcoming", "open", "pending"}};
  for (const auto& [screen, filter, sessionFilter, workFilter] : plain) {
    OfficeRecordsModel model(on(screen, QString::fromLatin1(filter)), fixedClock());
    model.openOn(nullptr);
    EXPECT_EQ(model.state().sessionFilter, sessionFilter) << filter;
    EXPECT_EQ(model.state().workFilter, workFilter) << filter;
  }
}

// Two clients share the id 5, and the company stands first in the answer, so the individual cannot
// be picked merely by its place. rowKey joins record_type and id, which keeps the two apart.
TEST_F(OfficeRecordsModelTest, ABareIdOnClientsNamesTheNaturalClient) {
  const char* rows = R"([{"id": 5, "record_type": "company", "name": "شركة"},
                         {"id": 5, "record_type": "individual", "name": "فرد"},
                         {"id": 12, "record_type": "company", "name": "أخرى"}])";
  EXPECT_EQ(dw::rowKey(*opened(u"clients", rows, "record:5").selectedRow()), QStringLiteral("individual-5"));
  EXPECT_EQ(dw::rowKey(*opened(u"clients", rows, "record:company-5").selectedRow()), QStringLiteral("company-5"));

  // An id that only a company carries is used up without selecting anything.
  auto model = opened(u"clients", rows, "record:12");
  EXPECT_EQ(model.state().pendingSelection, std::nullopt);
  EXPECT_EQ(model.state().selectedIndex, 0);
  EXPECT_FALSE(model.state().pendingReveal);
}

TEST_F(OfficeRecordsModelTest, ARequestedRecordOpensEveryFilterThatHidesIt) {
  QStringList titles{u(u"المعلومات"), u(u"الحساب")};
  auto settings = on(u"cases", "record:1@account");
  // The model learns a row's tab titles through this callback and turns the requested title into
  // an index.
  settings.tabTitles = [titles](const Json&) { return titles; };
  OfficeRecordsModel model(settings, fixedClock());
  model.openOn(nullptr);
  model.setRows(rowsOf(R"([{"id": 1, "case_title": "a", "status": "مكتملة"},
                          {"id": 2, "case_title": "b", "parent_degree_id": 1}])"));
  // Case 1 is hidden twice: it is completed while the default status is active, and case 2 names
  // it as its parent. Opening just one of the two filters would leave the requested record out of
  // the list.
  EXPECT_EQ(model.state().caseStatus, "all");
  EXPECT_TRUE(model.state().showEarlier);
  EXPECT_EQ(selectedId(model), "1");
  EXPECT_TRUE(model.state().pendingReveal);
  // The account title stands at index 1 of the titles given above. Once the tab is found the
  // request is cleared, so a later reload does not move the user back to it.
  EXPECT_EQ(model.state().tabIndex, 1);
  EXPECT_EQ(model.state().requestedTabTitle, std::nullopt);
}

TEST_F(OfficeRecordsModelTest, TheAccountFilterOpensTheAccountTabOfTheClientSelected) {
  const QStringList titles{u(u"البيانات والتواصل"), u(u"القضايا"), u(u"الحساب")};
  const char* rows = R"([{"id": 3, "record_type": "individual", "name": "أ"},
                         {"id": 8, "record_type": "company", "name": "ب"}])";
  // Builds a clients model opened with the account filter. Titles are taken by reference here but
  // copied into the inner callback, so the settings do not depend on this lambda.
  auto accountOn = [&titles](std::shared_ptr<PageMemory> memory) {
    auto settings = on(u"clients", dw::kAccountFilter);
    settings.tabTitles = [titles](const Json&) { return titles; };
    auto model = std::make_unique<OfficeRecordsModel>(settings, fixedClock());
    model->openOn(memory);
    return model;
  };

  // Nothing stored yet: the request waits for the first answer that holds a client.
  std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
  auto first = accountOn(memory);
  // An empty answer has no client whose tabs could be searched, so the title stays requested.
  first->setRows(rowsOf("[]"));
  EXPECT_EQ(first->state().requestedTabTitle, u(u"الحساب"));
  // No record was named, so the first client is selected, and the account title is found at index
  // 2.
  first->setRows(rowsOf(rows));
  EXPECT_EQ(dw::rowKey(*first->selectedRow()), QStringLiteral("individual-3"));
  EXPECT_EQ(first->state().tabIndex, 2);
  EXPECT_EQ(first->state().requestedTabTitle, std::nullopt);

  // Back on the board, another client and tab chosen; the account entry keeps that client.
  (*memory)[QStringLiteral("clients")] = dw::ScreenMemory{.openedWith = std::nullopt,
                                                       .kindFilter = QStringLiteral("all"),
                                                       .caseStatus = QStringLiteral("نشطة"),
                                                       .caseType = QStringLiteral("all"),
                                                       .workFilter = QStringLiteral("pending"),
                                                       .sessionFilter = QStringLiteral("open"),
                                                       .sessionNature = QStringLiteral("all"),
                                                       .clientCases = QStringLiteral("all"),
                                                       .selection = QStringLiteral("company-8"),
                                                       .tabIndex = 1};
  // The stored tab is 1, but the account request decides the tab and gives 2. The stored selection
  // still decides the client.
  auto again = accountOn(memory);
  again->setRows(rowsOf(rows));
  EXPECT_EQ(dw::rowKey(*again->selectedRow()), QStringLiteral("company-8"));
  EXPECT_EQ(again->state().tabIndex, 2);

  // Other boards read the word as no filter at all.
  auto cases = opened(u"cases", R"([{"id": 1, "case_title": "a"}])", dw::kAccountFilter);
  // The word sets neither a title nor a tab here.
  EXPECT_EQ(cases.state().requestedTabTitle, std::nullopt);
  EXPECT_EQ(cases.state().tabIndex, 0);
}

TEST_F(OfficeRecordsModelTest, ACaseScopeLimitsTheSessionsToTheRequestedSessionsCase) {
  auto model = opened(u"sessions", R"([
      {"id": 1, "session_title": "a", "case_id": 9, "case_title": "قضية الأرض", "session_date": "2026-12-20", "outcome": null},
      {"id": 2, "session_title": "b", "case_id": 9, "session_date": "2026-12-01", "outcome": "حكم"},
      {"id": 3, "session_title": "c", "case_id": 8, "session_date": "2026-12-22", "outcome": null}])",
                      "record:2@case@outcome");
  // The scope comes from the requested session's own case_id and is kept as text, although the
  // answer has the number 9.
  EXPECT_EQ(model.state().caseScope, QStringLiteral("9"));
  EXPECT_EQ(model.state().sessionFilter, QStringLiteral("everything"));  // session 2 is decided
  EXPECT_EQ(ids(model), (QStringList{"1", "2"}));
  EXPECT_EQ(selectedId(model), "2");
  // Sessions carry no record_type, so their row key begins with "null".
  EXPECT_EQ(model.state().revealOutcomeFor, QStringLiteral("null-2"));
  // The bar is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(model.view().caseScopeBar);
  // Session 2 has no case_title. The title comes from session 1 of the same case, and the 2 is the
  // number of sessions in scope.
  EXPECT_EQ(model.view().caseScopeBar->text(), u(u"جلسات القضية فقط: قضية الأرض (2)"));

  // With the chip "الكل" (open sessions) the scoped list still shows the decided session.
  model.chooseChip("session-filter", "open");
  EXPECT_EQ(ids(model), (QStringList{"1", "2"}));
  // Without the scope the "open" filter applies in full: the decided session 2 leaves, and session
  // 3 of the other case comes in.
  model.clearCaseScope();
  EXPECT_EQ(ids(model), (QStringList{"1", "3"}));
  EXPECT_FALSE(model.view().caseScopeBar);
}

TEST_F(OfficeRecordsModelTest, ADeepLinkWaitsForTheAnswerThatHoldsItsRecord) {
  OfficeRecordsModel model(on(u"tasks", "record:30"), fixedClock());
  model.openOn(nullptr);
  // This answer has rows but not the record, and the request still waits. A selection remembered
  // from an earlier visit is dropped in that situation.
  model.setRows(rowsOf(R"([{"id": 1, "administrative_work_name": "a", "is_dane": "0"}])"));
  EXPECT_EQ(model.state().pendingSelection, QStringLiteral("30"));
  model.setRows(rowsOf(R"([{"id": 1, "administrative_work_name": "a", "is_dane": "0"},
                          {"id": 30, "administrative_work_name": "b", "is_dane": "1"}])"));
  EXPECT_EQ(selectedId(model), "30");
  // Task 30 is finished and the default filter is "pending", so selecting it has to widen the
  // filter as well.
  EXPECT_EQ(model.state().workFilter, "all");
}

TEST_F(OfficeRecordsModelTest, AReloadKeepsTheSelectionOnItsRecord) {
  auto model = opened(u"opponents", R"([{"id": 1, "name": "ا"}, {"id": 2, "name": "ب"}, {"id": 3, "name": "ت"}])");
  // Selects id 3 at index 2; in the next answer it stands at index 0, so keeping the index instead
  // of the record would fail.
  model.selectFiltered(2);
  // Called before the reload, so that the pendingReveal checked below comes from the reload and
  // not from this selection.
  model.revealHandled();
  model.setRows(rowsOf(R"([{"id": 3, "name": "ت"}, {"id": 1, "name": "ا"}])"));
  EXPECT_EQ(selectedId(model), "3");
  EXPECT_EQ(model.state().selectedIndex, 0);
  EXPECT_TRUE(model.state().pendingReveal);

  // Its record gone, a selection beyond the shorter list falls back to the first row.
  model.selectFiltered(1);
  model.setRows(rowsOf(R"([{"id": 4, "name": "ث"}])"));
  EXPECT_EQ(selectedId(model), "4");
}

// Facts read ahead on a worker stand in for the model's own reading only when they were made for the
// very rows and screen it shows: facts of a list that a newer one overtook, or of another screen,
// are read again from what is shown. The same holds for the chains the detail side follows.
TEST_F(OfficeRecordsModelTest, RowsPreparedAheadShowWhatTheModelWouldReadItself) {
  // The ids of the degrees of the case `id`, followed through the model's own lookup.
  auto degrees = [](const OfficeRecordsModel& model, const QString& id) {
    // Starts from the row with this id and follows parent_degree_id through chainLookup. An id
    // that is not in the rows gives an empty list.
    QStringList chain;
    for (const Json& row : *model.rows()) {
      if (dw::rowId(row) != id) continue;
      for (const Json* degree : dw::degreeChain(row, model.chainLookup("parent_degree_id")))
        chain << dw::rowId(*degree).value_or(QString());
    }
    return chain;
  };
  // Case 3 names case 1 as its parent here and no longer does in the second answer, so a chain
  // kept from the wrong list would show at once.
  const char* first = R"([
      {"id": 1, "case_title": "b", "lawyer": "مدني"},
      {"id": 2, "case_title": "a", "lawyer": "أسرة"},
      {"id": 3, "case_title": "c", "status": "نشطة", "lawyer": "جنايات", "parent_degree_id": "1"}])";
  const char* second = R"([
      {"id": 3, "case_title": "c", "status": "نشطة", "lawyer": "جنايات"},
      {"id": 4, "case_title": "d", "lawyer": "مدني", "case_namber": "77"}])";
  const auto cases = *dw::screenById(u"cases");
  // sameRows tells whether the facts come from the very list object that the model receives,
  // preparedFor the screen they were made for. The reference model gets no facts and reads the
  // rows itself.
  struct Case {
    const char* name;
    bool sameRows;
    QStringView preparedFor;
  };
  for (const Case& c : {Case{"prepared for these rows", true, u"cases"}, Case{"an overtaken list", false, u"cases"},
                        Case{"another screen", true, u"sessions"}}) {
    SCOPED_TRACE(c.name);
    OfficeRecordsModel model(on(u"cases"), fixedClock());
    OfficeRecordsModel reference(on(u"cases"), fixedClock());
    model.openOn(nullptr);
    reference.openOn(nullptr);
    const RowList rows = rowsOf(first);
    // Sharing the pointer matters: the matching case passes the same list object, not an equal
    // copy.
    const RowList prepareFrom = c.sameRows ? rows : rowsOf(second);
    model.setRows(rows, OfficeRecordsModel::prepare(prepareFrom, *dw::screenById(c.preparedFor)));
    reference.setRows(rows);
    EXPECT_EQ(model.view(), reference.view());
    // Case 1 is hidden as appealed. Both others are undated, so they follow their titles, "a"
    // before "c".
    EXPECT_EQ(ids(model), (QStringList{"2", "3"}));
    for (const QString id : {QStringLiteral("1"), QStringLiteral("3")}) {
      // Starting from either end gives the whole chain in the same order, with the earliest degree
      // first.
      EXPECT_EQ(degrees(model, id), (QStringList{"1", "3"})) << id.toStdString();
      EXPECT_EQ(degrees(model, id), degrees(reference, id));
    }

    // A search typed before the next list applies to it; the selection stays on its record.
    model.selectFiltered(1);
    // Selects case 3, which both answers contain, and then hides it with a search that matches
    // nothing in the first one.
    reference.selectFiltered(1);
    model.setSearch("77");
    reference.setSearch("77");
    EXPECT_TRUE(model.view().filtered.empty());
    const RowList next = rowsOf(second);
    // The first argument of prepare is again either the list shown or the one it replaces; this
    // time the screen is right in every case.
    model.setRows(next, OfficeRecordsModel::prepare(c.sameRows ? next : rows, cases));
    reference.setRows(next);
    EXPECT_EQ(model.view(), reference.view());
    // The parent link is gone in this answer, so the chain shrinks from two degrees to one. Facts
    // of the overtaken list would still give two.
    EXPECT_EQ(degrees(model, QStringLiteral("3")), QStringList{"3"});
    EXPECT_EQ(ids(model), QStringList{"4"});
    model.clearSearch();
    reference.clearSearch();
    // With the search lifted, the two models must agree on the whole list again, and on the state,
    // which includes the selection.
    EXPECT_EQ(model.view(), reference.view());
    EXPECT_EQ(model.state(), reference.state());
    EXPECT_EQ(selectedId(model), selectedId(reference));
  }
}

TEST_F(OfficeRecordsModelTest, TheHostsMatcherSelectsOncePerMatcher) {
  auto settings = on(u"opponents");
  settings.selectedMatcher = [](const Json& row) { return dw::rowId(row) == QStringLiteral("2"); };
  // The number stands for the identity of the matcher, since two callbacks cannot be compared. The
  // model notes which number it has applied.
  settings.selectedMatcherGeneration = 1;
  OfficeRecordsModel model(settings, fixedClock());
  model.openOn(nullptr);
  model.setRows(rowsOf(R"([{"id": 1, "name": "ا"}])"));
  EXPECT_EQ(model.state().appliedMatcher, std::nullopt);  // no row yet: tried again later
  model.setRows(rowsOf(R"([{"id": 1, "name": "ا"}, {"id": 2, "name": "ب"}])"));
  EXPECT_EQ(selectedId(model), "2");
  // Moves the selection away by hand; the reload that follows must not let the matcher take it
  // back.
  model.selectFiltered(0);
  model.setRows(rowsOf(R"([{"id": 1, "name": "ا"}, {"id": 2, "name": "ب"}])"));
  EXPECT_EQ(selectedId(model), "1");  // the same matcher does not select again

  // The callback is unchanged and only its number is new, which is enough to make it select once
  // more. No new rows are needed either.
  settings.selectedMatcherGeneration = 2;
  model.update(settings, false, false);
  EXPECT_EQ(selectedId(model), "2");
}

// --- Screen memory ---------------------------------------------------------------------------------

TEST_F(OfficeRecordsModelTest, AScreenComesBackAsItWasLeft) {
  // One memory shared by the models below, each standing for another visit to the screen.
  std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
  const char* rows = R"([
      {"id": 1, "session_title": "a", "session_date": "2026-12-10", "outcome": null},
      {"id": 2, "session_title": "b", "session_date": "2026-12-11", "outcome": null},
      {"id": 3, "session_title": "c", "session_date": "2026-12-20", "outcome": null}])";
  {
    auto model = opened(u"sessions", rows, "overdue", memory);
    EXPECT_EQ(model.state().sessionFilter, "overdue");
    // Both past sessions are listed with the later one first, so index 1 is session 1.
    EXPECT_EQ(ids(model), (QStringList{"2", "1"}));
    model.selectFiltered(1);
    model.setTabIndex(2);
  }
  // The same filter as last time, or none, brings the screen back.
  auto restoredWith = opened(u"sessions", rows, "overdue", memory);
  // Session 2 would be first in the list, so "1" proves that the selection was brought back.
  EXPECT_EQ(selectedId(restoredWith), "1");
  auto restoredWithout = opened(u"sessions", rows, std::nullopt, memory);
  EXPECT_EQ(restoredWithout.state().sessionFilter, "overdue");
  EXPECT_EQ(selectedId(restoredWithout), "1");
  EXPECT_EQ(restoredWithout.state().tabIndex, 2);

  // A new filter replaces the remembered state for this visit.
  auto replaced = opened(u"sessions", rows, "today", memory);
  EXPECT_EQ(replaced.state().sessionFilter, "today");
  // The entry is already written anew while the model is open, and it carries the filter of this
  // visit. The memory holds std::any, so the type named in the cast must match exactly.
  EXPECT_EQ(std::any_cast<dw::ScreenMemory>(memory->value("sessions")).openedWith, QStringLiteral("today"));
}

TEST_F(OfficeRecordsModelTest, ClientsRememberTheRowKey) {
  std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
  const char* rows = R"([{"id": 5, "record_type": "individual", "name": "ب"}, {"id": 5, "record_type": "company", "name": "ا"}])";
  {
    auto model = opened(u"clients", rows, std::nullopt, memory);
    // filtered keeps the order of the answer on this screen, so index 1 is the company, although
    // its letter puts it first on display.
    model.selectFiltered(1);
  }
  // Two rows share the id 5, and storing the id alone could bring back the wrong one.
  EXPECT_EQ(std::any_cast<dw::ScreenMemory>(memory->value("clients")).selection, QStringLiteral("company-5"));
  EXPECT_EQ(dw::rowKey(*opened(u"clients", rows, std::nullopt, memory).selectedRow()), QStringLiteral("company-5"));
}

// Mended: an empty answer no longer ends the wait of a remembered selection, and the first real
// answer without the record drops it, so the screen is remembered again.
TEST_F(OfficeRecordsModelTest, ARememberedRecordWaitsThroughEmptyAnswersAndIsDroppedByARealOne) {
  std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
  // The values follow the member order of ScreenMemory, so a member added in between would shift
  // them. "7" is the selection and the last number the tab.
  memory->insert("opponents", dw::ScreenMemory{std::nullopt, "all", u(u"نشطة"), "all", "pending", "open", "all", "all",
                                              std::nullopt, QStringLiteral("7"), false, 1});
  OfficeRecordsModel model(on(u"opponents"), fixedClock());
  model.openOn(memory);
  model.setRows(rowsOf("[]"));
  // While restoring is set, the record may still arrive, so the wait and the stored tab are kept.
  EXPECT_TRUE(model.state().restoring);
  EXPECT_EQ(model.state().pendingSelection, QStringLiteral("7"));

  model.setRows(rowsOf(R"([{"id": 1, "name": "ا"}, {"id": 2, "name": "ب"}])"));
  EXPECT_FALSE(model.state().restoring);
  EXPECT_EQ(model.state().pendingSelection, std::nullopt);
  EXPECT_EQ(model.state().pendingTabIndex, std::nullopt);
  // With the wait over, a selection is written to the memory again and replaces the "7" of a
  // record that is gone.
  model.selectFiltered(1);
  EXPECT_EQ(std::any_cast<dw::ScreenMemory>(memory->value("opponents")).selection, QStringLiteral("2"));

  // A remembered record that arrives after an empty answer is still selected, on its tab.
  memory->insert("opponents", dw::ScreenMemory{std::nullopt, "all", u(u"نشطة"), "all", "pending", "open", "all", "all",
                                              std::nullopt, QStringLiteral("2"), false, 3});
  OfficeRecordsModel again(on(u"opponents"), fixedClock());
  again.openOn(memory);
  // The empty answer comes first on purpose: the request for "2" must outlive it and then bring
  // its tab 3 along.
  again.setRows(rowsOf("[]"));
  again.setRows(rowsOf(R"([{"id": 1, "name": "ا"}, {"id": 2, "name": "ب"}])"));
  EXPECT_EQ(selectedId(again), "2");
  EXPECT_EQ(again.state().tabIndex, 3);
}

// --- Host updates ----------------------------------------------------------------------------------

TEST_F(OfficeRecordsModelTest, ANewScreenStartsFromTheInitialFiltersAndKeepsNoLocalMarks) {
  std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
  auto model = opened(u"tasks", R"([{"id": 1, "administrative_work_name": "a", "is_dane": "0"}])", std::nullopt, memory);
  // Sets a mark, a chip and a search, so that each of them can be seen to stay or go in the
  // updates below.
  model.markLocallyDone("1");
  model.chooseChip("report-status", "received");
  model.setSearch("a");
  model.update(on(u"tasks"), true, true);  // a reload of the same screen keeps everything
  EXPECT_EQ(model.state().workFilter, "received");
  EXPECT_EQ(model.state().search, "a");
  EXPECT_TRUE(model.state().locallyDone.contains("1"));

  model.update(on(u"reports"), true, true);
  // The tasks' "received" does not carry over, although both screens use the same workFilter.
  EXPECT_EQ(model.state().workFilter, "pending");
  EXPECT_EQ(model.state().search, QString());
  EXPECT_TRUE(model.state().locallyDone.isEmpty());
  model.setRows(rowsOf(R"([{"id": 1, "notice_type": "a", "is_dane": "0"}])"));
  // This report has the same id as the task marked above. A mark that outlived the change of
  // screen would show it as received.
  EXPECT_FALSE(model.isReceivedAt(0));
  // Coming back to "tasks" restores what it was left with.
  model.update(on(u"tasks"), true, true);
  // The chip was stored under the screen's id when the board left, so returning finds it again.
  EXPECT_EQ(model.state().workFilter, "received");
}

// Mended: the case scope and waiting requests of one screen do not follow the board to another.
TEST_F(OfficeRecordsModelTest, AScreenChangeDropsTheCaseScopeAndWaitingRequests) {
  auto model = opened(u"sessions", R"([{"id": 2, "session_title": "b", "case_id": 9, "outcome": null}])",
                      "record:2@case");
  ASSERT_EQ(model.state().caseScope, QStringLiteral("9"));
  model.update(on(u"sessions", "record:5@account"), false, false);  // same screen: the filter is not read again
  EXPECT_EQ(model.state().caseScope, QStringLiteral("9"));

  // Asks for a session that the answer lacks, so the selection and both of its extras are still
  // waiting when the screen changes.
  OfficeRecordsModel waiting(on(u"sessions", "record:5@case@outcome"), fixedClock());
  waiting.openOn(nullptr);
  waiting.setRows(rowsOf(R"([{"id": 2, "session_title": "b", "case_id": 9, "outcome": null}])"));
  ASSERT_EQ(waiting.state().pendingSelection, QStringLiteral("5"));
  model.update(on(u"cases"), true, false);
  waiting.update(on(u"cases"), true, false);
  // The answer for cases deliberately holds an id 5 that is hidden by its status. A request left
  // over from the sessions would select it and open the status filter.
  waiting.setRows(rowsOf(R"([{"id": 1, "case_title": "a"}, {"id": 5, "case_title": "e", "status": "مكتملة"}])"));
  model.setRows(rowsOf(R"([{"id": 1, "case_title": "a"}])"));
  EXPECT_FALSE(model.view().caseScopeBar);
  EXPECT_EQ(model.state().caseScope, std::nullopt);
  EXPECT_EQ(selectedId(waiting), "1");
  EXPECT_EQ(waiting.state().caseStatus, u(u"نشطة"));  // no filter was opened for the old request
  EXPECT_FALSE(waiting.state().pendingCaseScope);
  EXPECT_FALSE(waiting.state().pendingRevealOutcome);
}

// --- Everything shown equals a fresh reading of the same state -------------------------------------

namespace {

// Makes one row with the keys of every screen, so the same rows can be shown on any of them. The
// braced list is evaluated from left to right, so the draws keep their order and a seed gives the
// same rows again.
Json randomRow(QRandomGenerator& random, int id) {
  // Draws one of the values or null, each equally likely: for two values the draw is 0, 1 or 2,
  // and 2 means null.
  auto pick = [&random](std::initializer_list<const char*> values) -> Json {
    const int at = random.bounded(int(values.size()) + 1);
    if (at == int(values.size())) return nullptr;
    return Json(*(values.begin() + at));
  };
  // Null once in five draws, otherwise a day from 4 before kNow to 4 after it, as the upper bound
  // 5 is excluded. Past, present and coming days all occur.
  auto date = [&random]() -> Json {
    if (random.bounded(5) == 0) return nullptr;
    return kNow.date().addDays(random.bounded(-4, 5)).toString(Qt::ISODate).toStdString();
  };
  // Covers both alef forms, Latin letters in either case, a leading digit and a blank name.
  const char* names[] = {"أحمد", "إيمان", "سعيد", "zeta", "Alpha", "1 شركة", " ", "منى سامي"};
  // Ids are numbers or text, and parent and previous ids are drawn from the same range of 1 to 11.
  // They may therefore name an existing row, a missing one, the row itself, or close a loop.
  Json row = {{"id", random.bounded(4) == 0 ? Json(std::to_string(id)) : Json(id)},
              {"record_type", pick({"individual", "company"})},
              {"name", names[random.bounded(8)]},
              {"case_title", names[random.bounded(8)]},
              {"session_title", names[random.bounded(8)]},
              {"administrative_work_name", names[random.bounded(8)]},
              {"notice_type", names[random.bounded(8)]},
              {"status", pick({"نشطة", "مكتملة", "معلقة", "ملغاة"})},
              {"lawyer", pick({"مدني", "أسرة", "جنايات"})},
              {"parent_degree_id", random.bounded(4) == 0 ? Json(random.bounded(1, 12)) : Json(nullptr)},
              {"previous_id", random.bounded(4) == 0 ? Json(std::to_string(random.bounded(1, 12))) : Json(nullptr)},
              {"is_dane", pick({"0", "1", "تم"})},
              {"outcome", pick({"تأجيل", ""})},
              {"decision", pick({"حكم"})},
              {"session_nature", pick({"جلسة خبراء", "جلسة تسوية", "جلسة تحقيق"})},
              {"case_id", pick({"1", "2", "3"})},
              {"session_date", date()},
              {"work_date", date()},
              {"receiving_date", date()},
              {"next_date", date()},
              {"totalCases", random.bounded(3) == 0 ? Json(nullptr) : Json(random.bounded(3))},
              {"activeCases", random.bounded(3) == 0 ? Json(nullptr) : Json(random.bounded(2))}};
  return row;
}

// Gives 0 to 13 rows with ids from 1 to 11, so empty answers and repeated ids both occur.
RowList randomRows(QRandomGenerator& random) {
  auto list = std::make_shared<QList<Json>>();
  const int count = random.bounded(0, 14);
  for (int i = 0; i < count; ++i) list->append(randomRow(random, random.bounded(1, 12)));
  return list;
}

}  // namespace

// Takes random steps and, after each, compares the model with one built anew from its settings,
// state and clock. Whatever the model keeps between calls to save work must not change what it
// shows.
TEST_F(OfficeRecordsModelTest, EveryAnswerAndChangeShowsWhatAFreshModelShows) {
  const QStringView screens[] = {u"cases", u"sessions", u"tasks", u"reports", u"clients", u"opponents", u"reminders"};
  const char* filters[] = {nullptr, "overdue", "today", "record:3", "record:company-3@account", "record:4@case@outcome"};
  for (quint32 seed = 1; seed <= 40; ++seed) {
    QRandomGenerator random(seed);
    QDateTime now = kNow;
    // The clock reads now by reference, so moving now below moves the day for the model and for
    // each fresh one alike. now is declared before the model and outlives it.
    auto clock = [&now] { return now; };
    std::shared_ptr<PageMemory> memory = std::make_shared<PageMemory>();
    // The bounds 7 and 6 in this setup are the lengths of the two arrays above and have to change
    // with them.
    auto settings = on(screens[random.bounded(7)]);
    const char* filter = filters[random.bounded(6)];
    if (filter) settings.initialFilter = QString::fromLatin1(filter);
    settings.hostOffersAppeal = random.bounded(2) == 1;
    OfficeRecordsModel model(settings, clock);
    model.openOn(memory);
    model.setRows(randomRows(random));

    for (int step = 0; step < 60; ++step) {
      // This is the view before the step, used to pick chips, letters and rows that are really on
      // offer. The comparison after the switch asks for the view again.
      const auto& view = model.view();
      // The bound is the number of cases below; a new case needs a larger one or it is never
      // drawn.
      switch (random.bounded(13)) {
        case 0:
          model.setRows(randomRows(random));
          break;
        case 1:
          // Passing the list that the model already holds covers the case in which the rows do not
          // change at all.
          model.setRows(model.rows());  // the same list object again
          break;
        case 2:
          // An empty list must be skipped, since there is no element to draw from it.
          if (!view.chipRows.isEmpty()) {
            const auto& row = view.chipRows[random.bounded(int(view.chipRows.size()))];
            model.chooseChip(row.keyPrefix, row.entries[random.bounded(int(row.entries.size()))].value);
          }
          break;
        case 3:
          model.chooseKind(random.bounded(2) ? "all" : "company");
          break;
        case 4:
          if (!view.letters.isEmpty()) model.toggleLetter(view.letters[random.bounded(int(view.letters.size()))]);
          break;
        case 5:
          model.setShowEarlier(random.bounded(2) == 1);
          break;
        case 6:
          model.setSearch(random.bounded(2) ? QStringLiteral(" a") : u(u"م"));
          break;
        case 7:
          model.clearSearch();
          break;
        case 8:
          // The draw can equal the size of the list, one past its last index, or 0 on an empty
          // list, so the model also has to cope with an index that names no row.
          model.selectFiltered(random.bounded(int(view.filtered.size()) + 1));
          break;
        case 9:
          model.markLocallyDone(QString::number(random.bounded(1, 12)));
          break;
        case 10:
          // Moves the day by -1, 0 or 1. The clock sends no signal, so a call to the model
          // follows, and the view checked afterwards must already belong to the new day.
          now = now.addDays(random.bounded(-1, 2));  // midnight passes
          model.setTabIndex(random.bounded(3));
          break;
        case 11: {
          settings = on(screens[random.bounded(7)]);
          // A request for record 5 with its case scope meets random rows, so it is sometimes met
          // and sometimes left waiting.
          settings.initialFilter = random.bounded(2) ? std::optional<QString>("record:5@case") : std::nullopt;
          settings.selectedMatcher = [](const Json& row) { return dw::rowId(row) == QStringLiteral("5"); };
          // The step serves as a number not used before in this run, so each update brings a
          // matcher that has yet to be applied.
          settings.selectedMatcherGeneration = quint64(step);
          model.update(settings, true, random.bounded(2) == 1);
          model.setRows(randomRows(random));
          break;
        }
        case 12:
          model.clearCaseScope();
          break;
      }
      // Gets the state as the model left it. The state is compared as well as the view, so
      // rebuilding must find nothing more to settle in it.
      const auto fresh = OfficeRecordsModel::withState(model.settings(), model.state(), clock, nullptr);
      ASSERT_EQ(model.view(), fresh.view()) << "seed " << seed << " step " << step;
      ASSERT_EQ(model.state(), fresh.state()) << "seed " << seed << " step " << step;
      for (int i : model.view().filtered) {
        ASSERT_EQ(model.isOverdueAt(i), fresh.isOverdueAt(i)) << "seed " << seed << " step " << step;
        // Agreement between two models could hide an error common to both, so the answers are also
        // checked against the free functions, which read the row directly.
        ASSERT_EQ(model.isOverdueAt(i), dw::isOverdue((*model.rows())[i], model.screen(), model.state().locallyDone,
                                                      now.date()));
        ASSERT_EQ(model.isReceivedAt(i), dw::isReceived((*model.rows())[i], model.state().locallyDone));
        ASSERT_EQ(model.titleAt(i), dw::recordTitle((*model.rows())[i], model.settings().spec));
      }
      // As long as rows are listed, one of them is selected, its index is in range and selectedKey
      // names that same row. The range is asserted before the row is dereferenced.
      if (!model.view().filtered.empty()) {
        ASSERT_GE(model.state().selectedIndex, 0);
        ASSERT_LT(model.state().selectedIndex, int(model.view().filtered.size()));
        ASSERT_EQ(model.state().selectedKey, dw::rowKey(*model.selectedRow()));
      }
    }
  }
}

}  // namespace office_model_test
