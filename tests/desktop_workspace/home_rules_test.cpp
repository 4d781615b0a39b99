// The home page's pure rules: month moves, stage dates, filters and counts, and entry targets.
#include <gtest/gtest.h>

#include <QSet>

#include "desktop_workspace/src/home_page/home_rules.h"

namespace dw = desktop_workspace;
namespace home = desktop_workspace::home;

namespace {

// The session nature, case id and stage links keep the defaults of AgendaEntry, so a test that
// depends on them sets them on the returned entry.
dw::AgendaEntry ruleEntry(const QString& id, dw::TaskKind kind, const QString& title = QStringLiteral("عمل"),
                        std::optional<QString> client = std::nullopt) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  entry.client = std::move(client);
  return entry;
}

// The lambda holds its own copy of the set, so the predicate stays valid after the argument, a
// temporary in several calls below, is gone.
home::Allowed allowingScreens(QSet<QString> screens) {
  return [screens](const QString& screen) { return screens.contains(screen); };
}

TEST(HomeRules, BreakpointsAreInclusive) {
  EXPECT_TRUE(home::homeIsWide(900));
  EXPECT_FALSE(home::homeIsWide(899.9));
  EXPECT_TRUE(home::agendaSideBySide(660));
  EXPECT_FALSE(home::agendaSideBySide(659.9));
  struct Case {
    double units;
    int tiles, perRow;
  };
  // At 360 units two tiles share a row, at 359.9 they stack. The result is held to the number of
  // tiles but not below 1: one tile at 1000 units takes one column, and zero tiles still give 1.
  const Case cases[] = {{360, 2, 2}, {359.9, 2, 1}, {1000, 1, 1}, {1000, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(home::tilesPerRow(c.units, c.tiles), c.perRow) << c.units << " " << c.tiles;
}

TEST(HomeRules, MonthsCarryAcrossYears) {
  struct Case {
    int year, month;
    QDate first;
  };
  // Month 0 is the December before, so 2026/0 is December 2025, -11 is January 2025 and -12 is
  // December 2024. The negative cases need a division that rounds down: (-12 - 1) / 12 truncates
  // to -1 in C++ and would land in 2025, while rounding down gives -2 years and month index 11,
  // December 2024.
  const Case cases[] = {{2026, 0, QDate(2025, 12, 1)},  {2026, 13, QDate(2027, 1, 1)},
                        {2026, -12, QDate(2024, 12, 1)}, {2026, 25, QDate(2028, 1, 1)},
                        {2026, 2, QDate(2026, 2, 1)},   {2026, -11, QDate(2025, 1, 1)}};
  for (const Case& c : cases) EXPECT_EQ(home::firstOfMonth(c.year, c.month), c.first) << c.year << " " << c.month;
}

TEST(HomeRules, StageDaysAndTheDayCountAreUnpadded) {
  EXPECT_EQ(home::stageDay(QDate(2025, 3, 5)), QStringLiteral("5/3/2025"));
  EXPECT_EQ(home::stageDay(QDate(2025, 11, 25)), QStringLiteral("25/11/2025"));
  // A null day, with nothing to count, reads as a dash, while a day that exists without entries
  // reads as 0. The two must stay distinct.
  EXPECT_EQ(home::selectedCount(nullptr), QStringLiteral("—"));
  dw::DaySnapshot day;
  EXPECT_EQ(home::selectedCount(&day), QStringLiteral("0"));
  day.entries = {ruleEntry("1", dw::TaskKind::session), ruleEntry("2", dw::TaskKind::reminder)};
  EXPECT_EQ(home::selectedCount(&day), QStringLiteral("2"));
}

TEST(HomeRules, SessionGroupsMatchTheNatureExactly) {
  struct Case {
    dw::TaskKind kind;
    std::optional<QString> nature;
    std::optional<QString> group;
  };
  // The fifth nature starts with the settlement text but has one more word and gets no group, so a
  // prefix or substring test would fail here. The last case has an investigation nature on an
  // expert session: the kind is checked as well as the nature.
  const Case cases[] = {
      {dw::TaskKind::session, QStringLiteral("جلسة تحقيق"), QStringLiteral("investigation")},
      {dw::TaskKind::session, QStringLiteral("جلسة استئناف حبس"), QStringLiteral("investigation")},
      {dw::TaskKind::session, QStringLiteral("جلسة متابعة"), QStringLiteral("investigation")},
      {dw::TaskKind::session, QStringLiteral("جلسة تسوية"), QStringLiteral("settlement")},
      {dw::TaskKind::session, QStringLiteral("جلسة تسوية ودية"), std::nullopt},
      {dw::TaskKind::session, std::nullopt, std::nullopt},
      {dw::TaskKind::expertSession, QStringLiteral("جلسة تحقيق"), std::nullopt},
  };
  for (const Case& c : cases) {
    dw::AgendaEntry entry = ruleEntry("1", c.kind);
    entry.sessionNature = c.nature;
    EXPECT_EQ(home::sessionGroup(entry), c.group) << qPrintable(c.nature.value_or("-"));
  }
}

TEST(HomeRules, FiltersAndSearchKeepOnlyMatchingEntriesWhileChipsCountTheWholeDay) {
  dw::DaySnapshot day;
  day.entries = {ruleEntry("s1", dw::TaskKind::session, QStringLiteral("جلسة AbCd"), QStringLiteral("أحمد")),
                 ruleEntry("s2", dw::TaskKind::session, QStringLiteral("جلسة أخرى"), QStringLiteral("xABCx")),
                 ruleEntry("s3", dw::TaskKind::session, QStringLiteral("جلسة ثالثة")),
                 ruleEntry("a1", dw::TaskKind::administrative, QStringLiteral("إنذار"))};
  day.entries[0].sessionNature = QStringLiteral("جلسة استئناف حبس");
  day.entries[1].sessionNature = QStringLiteral("جلسة تسوية");
  // The searched letters stand in the case line alone, so this entry would turn up in the text
  // search below if that field were searched.
  day.entries[2].caseLine = QStringLiteral("abc في القضية فقط");
  day.entries[3].sessionNature = QStringLiteral("جلسة تحقيق");  // not a session: no group

  struct Case {
    home::DayFilter filter;
    std::vector<int> kept;
  };
  // The numbers are positions in day.entries, in day order. " AbC " is trimmed and compared
  // without regard to case, so it finds "AbCd" in the title of entry 0 and "xABCx" in the client
  // of entry 1. Criteria combine with "and": the administrative entry does not contain "abc", so
  // the last case keeps nothing.
  const Case cases[] = {
      {{}, {0, 1, 2, 3}},
      {{dw::TaskKind::session, std::nullopt, {}}, {0, 1, 2}},
      {{std::nullopt, QStringLiteral("investigation"), {}}, {0}},
      {{std::nullopt, QStringLiteral("settlement"), {}}, {1}},
      {{std::nullopt, std::nullopt, QStringLiteral(" AbC ")}, {0, 1}},  // title or client, any case
      {{dw::TaskKind::administrative, std::nullopt, QStringLiteral("abc")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(home::filtered(day, c.filter), c.kept);

  // The counts take the day and no filter, so chips do not change as the user narrows the list.
  // Three sessions are counted by kind but two by group, since the third has no nature and the
  // administrative entry's nature is ignored. A null day counts as zero throughout.
  const home::ChipCounts counts = home::chipCounts(&day);
  EXPECT_EQ(counts.all, 4);
  EXPECT_EQ(counts.kinds.value(dw::TaskKind::session), 3);
  EXPECT_EQ(counts.kinds.value(dw::TaskKind::reminder), 0);
  EXPECT_EQ(counts.groups.value(QStringLiteral("investigation")), 1);
  EXPECT_EQ(counts.groups.value(QStringLiteral("settlement")), 1);
  const home::ChipCounts none = home::chipCounts(nullptr);
  EXPECT_EQ(none.all, 0);
  EXPECT_EQ(none.kinds.value(dw::TaskKind::session), 0);
}

TEST(HomeRules, TargetsFollowTheScreensTheAccountMayOpen) {
  struct Case {
    dw::TaskKind kind;
    bool withCase;
    QSet<QString> allowed;
    std::optional<QString> record;
    // In the cases below the flag is true where the target is the entry's own record and false
    // where it is a bare screen name.
    std::optional<home::WorkTarget> work;
  };
  const QString c = QStringLiteral("cases#C9");
  // An address reads screen#record, then optional @tab and @item parts. With a case id and the
  // cases screen allowed, the tab inside the case wins over the entry's own screen, as in the
  // administrative case that allows both. Otherwise tasks and reports fall back to their own
  // record, a session falls back to the plain sessions screen, and an expert session without a
  // case leads nowhere. A reminder leads to its screen even when it has a case.
  const Case cases[] = {
      {dw::TaskKind::session, true, {"cases"}, c + "@tab:sessions@item:E1", home::WorkTarget{c + "@tab:sessions@item:E1", true}},
      {dw::TaskKind::session, true, {"sessions"}, std::nullopt, home::WorkTarget{"sessions", false}},
      {dw::TaskKind::session, true, {}, std::nullopt, std::nullopt},
      {dw::TaskKind::expertSession, true, {"cases"}, c + "@tab:expert@item:E1", home::WorkTarget{c + "@tab:expert@item:E1", true}},
      {dw::TaskKind::expertSession, false, {"cases", "sessions"}, std::nullopt, std::nullopt},
      {dw::TaskKind::administrative, true, {"cases", "tasks"}, c + "@tab:tasks", home::WorkTarget{c + "@tab:tasks", true}},
      {dw::TaskKind::administrative, true, {"tasks"}, QStringLiteral("tasks#E1"), home::WorkTarget{"tasks#E1", true}},
      {dw::TaskKind::administrative, false, {"cases"}, std::nullopt, std::nullopt},
      {dw::TaskKind::report, true, {"cases"}, c + "@tab:reports", home::WorkTarget{c + "@tab:reports", true}},
      {dw::TaskKind::report, false, {"reports"}, QStringLiteral("reports#E1"), home::WorkTarget{"reports#E1", true}},
      {dw::TaskKind::reminder, true, {"cases", "reminders"}, std::nullopt, home::WorkTarget{"reminders", false}},
  };
  for (const Case& k : cases) {
    dw::AgendaEntry entry = ruleEntry("E1", k.kind);
    if (k.withCase) entry.caseId = QStringLiteral("C9");
    const auto allowed = allowingScreens(k.allowed);
    EXPECT_EQ(home::recordTarget(entry, allowed), k.record) << qPrintable(dw::taskKindName(k.kind));
    EXPECT_EQ(home::goToWork(entry, allowed), k.work) << qPrintable(dw::taskKindName(k.kind));
  }
}

TEST(HomeRules, FollowUpStagesLeadToTheNextWorkAndReadAsSentences) {
  dw::AgendaEntry entry = ruleEntry("E1", dw::TaskKind::administrative);
  // Without a next id there is no target, even though both screens are allowed, and no sentence.
  EXPECT_EQ(home::nextStageTarget(entry, allowingScreens({"cases", "tasks"})), std::nullopt);
  EXPECT_EQ(home::nextStageSentence(entry), std::nullopt);
  entry.nextId = QStringLiteral("N2");
  entry.caseId = QStringLiteral("C9");
  // The next stage is named by @item inside the case's tasks tab, unlike the administrative
  // entry's own record target, which stops at the tab.
  EXPECT_EQ(home::nextStageTarget(entry, allowingScreens({"cases"})), QStringLiteral("cases#C9@tab:tasks@item:N2"));
  EXPECT_EQ(home::nextStageTarget(entry, allowingScreens({"tasks"})), QStringLiteral("tasks#N2"));
  EXPECT_EQ(home::nextStageTarget(entry, allowingScreens({})), std::nullopt);
  EXPECT_EQ(home::nextStageSentence(entry), QStringLiteral("له مرحلة إلحاقية"));
  // The date is an optional addition to the sentence; its time of day is dropped and the day is
  // written unpadded.
  entry.nextWorkDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
  EXPECT_EQ(home::nextStageSentence(entry), QStringLiteral("له مرحلة إلحاقية بتاريخ 5/3/2025"));
  entry.previousName = QStringLiteral("إنذار");
  EXPECT_EQ(home::previousStageSentence(entry), QStringLiteral("مرحلة إلحاقية من: «إنذار»"));
  entry.previousWorkDate = QDateTime(QDate(2024, 12, 31), QTime(9, 0));
  EXPECT_EQ(home::previousStageSentence(entry), QStringLiteral("مرحلة إلحاقية من: «إنذار» (31/12/2024)"));
}

}  // namespace

namespace {

TEST(HomeRules, MonthGridsStartOnSaturday) {
  struct Case {
    QDate first;
    int blanks, rows;
  };
  // Saturday is column 0, so the blanks equal (dayOfWeek + 1) % 7 in Qt's numbering, where Monday
  // is 1: a Friday gives 6. Rows are blanks plus days divided by 7, rounded up: 6 + 31 = 37 cells
  // need 6 rows, 1 + 28 = 29 need 5.
  const Case cases[] = {
      {QDate(2026, 2, 1), 1, 5},   // a Sunday, 28 days
      {QDate(2025, 11, 1), 0, 5},  // a Saturday
      {QDate(2026, 5, 1), 6, 6},   // a Friday, 31 days
      {QDate(2021, 2, 1), 2, 5},   // a Monday, 28 days
  };
  for (const Case& c : cases) {
    EXPECT_EQ(home::leadingBlanks(c.first), c.blanks) << qPrintable(c.first.toString());
    EXPECT_EQ(home::calendarRows(c.first), c.rows) << qPrintable(c.first.toString());
  }
  // Cells count from 0 and the day is cell - blanks + 1; 0 marks a cell outside the month.
  // February 2026 has one blank, so cell 28 holds day 28 and cell 29 is already past the end.
  EXPECT_EQ(home::cellDay(QDate(2026, 2, 1), 0), 0);
  EXPECT_EQ(home::cellDay(QDate(2026, 2, 1), 1), 1);
  EXPECT_EQ(home::cellDay(QDate(2026, 2, 1), 28), 28);
  EXPECT_EQ(home::cellDay(QDate(2026, 2, 1), 29), 0);
  EXPECT_EQ(home::cellDay(QDate(2025, 11, 1), 0), 1);
}

TEST(HomeRules, ADayCellTooltipNamesItsCountEvenWhenZero) {
  // An absent count leaves the tooltip at the date, while a count of 0 is written out.
  EXPECT_EQ(home::cellTooltip(QDate(2026, 1, 14), std::nullopt), QStringLiteral("الأربعاء، 14 يناير 2026"));
  EXPECT_EQ(home::cellTooltip(QDate(2026, 1, 14), 0), QStringLiteral("الأربعاء، 14 يناير 2026 • 0 موعد"));
  EXPECT_EQ(home::cellTooltip(QDate(2026, 1, 14), 12), QStringLiteral("الأربعاء، 14 يناير 2026 • 12 موعد"));
}

}  // namespace
