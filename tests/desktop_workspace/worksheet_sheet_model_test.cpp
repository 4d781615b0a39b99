// Preparing a worksheet without widgets: default ticks, who may be assigned, what counts as
// missing, what a save sends, merging picked works and the draft a save leaves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/worksheet_preview/worksheet_sheet_model.h"

namespace dw = desktop_workspace;
using dw::Json;
using dw::TaskKind;
using Model = dw::WorksheetSheetModel;

namespace {

// Builds one entry of the day. The tests address it by its kind name and id joined with a dash, so
// kind session with id "1" is "session-1". A worker or requirements left out stays nullopt, which
// the model treats differently from an empty string.
dw::AgendaEntry sheetEntry(const QString& id, TaskKind kind, std::optional<QString> worker = std::nullopt,
                           std::optional<QString> requirements = std::nullopt) {
  dw::AgendaEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = QStringLiteral("عمل ") + id;
  entry.workerId = std::move(worker);
  entry.requirements = std::move(requirements);
  return entry;
}

// Goes through the whole load exchange: beginLoad hands out a ticket and acceptDay takes the day
// only with the newest one. The check is an EXPECT because an ASSERT returns from its function
// without a value and would not compile here.
Model loaded(std::vector<dw::AgendaEntry> entries, std::vector<Json> employees = {}) {
  Model model;
  dw::DaySnapshot day;
  day.entries = std::move(entries);
  EXPECT_TRUE(model.acceptDay(model.beginLoad(), std::move(day), std::move(employees)));
  return model;
}

// Turns the items into one JSON text, so a comparison also covers the order of members and the
// difference between null and "". The expected texts put item_type before item_id, which holds
// only while Json keeps insertion order.
QString dump(const QList<Json>& items) {
  Json list = Json::array();
  for (const Json& item : items) list.push_back(item);
  return QString::fromStdString(list.dump());
}

TEST(WorksheetSheetModel, RoleRuleReadsTheFirstPresentMember) {
  struct Case {
    const char* row;
    bool assignable;
  };
  // The first role member that is present and not null decides alone: a null user_type falls
  // through to role, but "Employee" in user_type wins over "lawyer" in role. Letter case and a
  // space or underscore make no difference. "admin_lawyer" is refused, so the match is on the
  // whole role and not on a part of it. A row with no role member at all stays assignable.
  const Case cases[] = {
      {R"({"user_type":"Assistant_Lawyer"})", true},
      {R"({"userType":"Lawyer"})", true},
      {R"({"role":"assistant lawyer"})", true},
      {R"({"employee_type":"admin_lawyer"})", false},
      {R"({"employeeType":"Employee"})", false},
      {R"({"user_type":"Owner"})", false},
      {R"({"user_type":null,"role":"lawyer"})", true},
      {R"({"user_type":"Employee","role":"lawyer"})", false},
      {R"({"name":"بلا دور"})", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Model::looksLikeAssistantLawyer(Json::parse(c.row)), c.assignable) << c.row;
}

TEST(WorksheetSheetModel, HintAppearsOnlyWhenSomeRowCarriesARole) {
  Model plain = loaded({}, {Json::parse(R"({"id":1,"name":"أ"})"), Json::parse(R"({"id":2,"name":"ب"})")});
  EXPECT_FALSE(plain.employeesHaveRoleField());
  EXPECT_EQ(plain.assigneeChoices().size(), 2u);
  // One row with a role is enough to turn the hint on. The filter then drops the Owner, while the
  // row without a role is still offered, leaving one choice of two.
  Model roles = loaded({}, {Json::parse(R"({"id":1,"name":"أ"})"), Json::parse(R"({"id":2,"name":"ب","role":"Owner"})")});
  EXPECT_TRUE(roles.employeesHaveRoleField());
  ASSERT_EQ(roles.assigneeChoices().size(), 1u);
  EXPECT_EQ(roles.assigneeChoices()[0].value, QStringLiteral("1"));
}

// With no worker on any entry the day counts as new and everything starts ticked. As soon as one
// entry has a worker, only entries with a worker start ticked.
TEST(WorksheetSheetModel, DefaultTicksFollowWhetherTheDayWasAssigned) {
  Model fresh = loaded({sheetEntry("1", TaskKind::session), sheetEntry("2", TaskKind::report),
                        sheetEntry("3", TaskKind::reminder)});
  EXPECT_EQ(fresh.tickedCount(), 3);

  // Workers stand on entries 2 and 4 only, so two of five are ticked. Entry 5 has requirements but
  // no worker, and requirements alone do not tick it.
  Model saved = loaded({sheetEntry("1", TaskKind::session), sheetEntry("2", TaskKind::session, "7", "مذكرة"),
                        sheetEntry("3", TaskKind::administrative), sheetEntry("4", TaskKind::report, "8"),
                        sheetEntry("5", TaskKind::expertSession, std::nullopt, "حضور")});
  EXPECT_EQ(saved.tickedCount(), 2);
  EXPECT_TRUE(saved.isTicked("session-2"));
  EXPECT_TRUE(saved.isTicked("report-4"));
  EXPECT_FALSE(saved.isTicked("session-1"));
  EXPECT_EQ(saved.assignee("session-2"), QStringLiteral("7"));
  EXPECT_EQ(saved.requirement("session-2"), QStringLiteral("مذكرة"));
  // An unticked entry still keeps its own requirements for when it is ticked.
  EXPECT_EQ(saved.requirement("expertSession-5"), QStringLiteral("حضور"));
}

TEST(WorksheetSheetModel, ValueAndNameOfAnEmployee) {
  // The value is taken from id, then user_id, then the name: the first row gives "12" although it
  // also has user_id 3, the second gives "4", and the third falls back to its name. Names are
  // trimmed before they are shown.
  Model model = loaded({}, {Json::parse(R"({"id":"12","user_id":3,"name":" سامي "})"),
                            Json::parse(R"({"user_id":4,"name":"منى"})"), Json::parse(R"({"name":"بدون رقم"})"),
                            Json::parse(R"({"id":9})")});
  EXPECT_EQ(Model::employeeValue(model.employees()[0]), QStringLiteral("12"));
  EXPECT_EQ(Model::employeeValue(model.employees()[1]), QStringLiteral("4"));
  EXPECT_EQ(Model::employeeValue(model.employees()[2]), QStringLiteral("بدون رقم"));
  EXPECT_EQ(model.assigneeName(QStringLiteral("12")), QStringLiteral("سامي"));
  EXPECT_EQ(model.assigneeName(QStringLiteral("9")), QStringLiteral("9"));    // the row has no name
  EXPECT_EQ(model.assigneeName(QStringLiteral("55")), QStringLiteral("55"));  // no row matches
  EXPECT_EQ(model.assigneeName(std::nullopt), std::nullopt);
  // The row without a name is offered nowhere.
  EXPECT_EQ(model.assigneeChoices().size(), 3u);
}

TEST(WorksheetSheetModel, OnlyAUsableWorkerNumberCountsAsAssigned) {
  struct Case {
    std::optional<QString> value;
    bool missing;
  };
  // A value counts only when it reads as a whole number above zero. "1.5" is refused and not cut
  // down to 1, and a name used as a value gives no number.
  const Case cases[] = {{std::nullopt, true},           {QStringLiteral("بدون رقم"), true}, {QStringLiteral("0"), true},
                        {QStringLiteral("-1"), true},   {QStringLiteral("7"), false},       {QStringLiteral("1.5"), true}};
  for (const Case& c : cases) EXPECT_EQ(!Model::workerNumber(c.value).has_value(), c.missing) << qPrintable(c.value.value_or("none"));
}

// A row with a pending_temp_id has no server number yet, so it is left out of the choices. Even if
// its "-1" is set directly, the entry stays unassigned and the save plan is empty.
TEST(WorksheetSheetModel, OutboxPlaceholderIsNeitherOfferedNorSent) {
  // Rows of the employee list, where one employee is still waiting in the outbox.
  Model model = loaded({sheetEntry("5", TaskKind::session)},
                       {Json::parse(R"({"id":-1,"name":"موظف جديد","pending_temp_id":"tmp_9"})"),
                        Json::parse(R"({"id":3,"name":"سامي"})")});
  ASSERT_EQ(model.assigneeChoices().size(), 1u);
  EXPECT_EQ(model.assigneeChoices()[0].name, QStringLiteral("سامي"));
  model.setAssignee("session-5", "-1");
  EXPECT_FALSE(model.canSave());
  EXPECT_EQ(Model::missingText(model.unassigned()), QStringLiteral("الجلسات (1)"));
  EXPECT_TRUE(model.saveItems().items.isEmpty());
}

TEST(WorksheetSheetModel, MissingAssigneesAreCountedPerKindInOrderOfSight) {
  // No entry has a worker, so all five start ticked. Reports 1 and 3 and session 2 are missing
  // once session 5 gets worker 3. Reminder 4 has no worker either but is not counted, since
  // reminders need none.
  Model model = loaded({sheetEntry("1", TaskKind::report), sheetEntry("2", TaskKind::session),
                        sheetEntry("3", TaskKind::report), sheetEntry("4", TaskKind::reminder),
                        sheetEntry("5", TaskKind::session)});
  model.setAssignee("session-5", "3");
  // Kinds are listed by their first missing entry from the top of the sheet, and not in a fixed
  // order of kinds: report 1 comes before session 2.
  EXPECT_EQ(Model::missingText(model.unassigned()), QStringLiteral("المحضرين (2)، الجلسات (1)"));
  // Unticked, the first report no longer counts: the session is now seen first.
  model.setTicked("report-1", false);
  EXPECT_EQ(Model::missingText(model.unassigned()), QStringLiteral("الجلسات (1)، المحضرين (1)"));
  // A name stored as the value (a row without an id) is no worker.
  model.setAssignee("session-2", QStringLiteral("بدون رقم"));
  EXPECT_EQ(Model::missingText(model.unassigned()), QStringLiteral("الجلسات (1)، المحضرين (1)"));
  // The refusal carries the same list that missingText gives, so the message and the count cannot
  // drift apart.
  EXPECT_EQ(model.saveItems().refusal,
            QStringLiteral("لازم تختار المكلف لكل الكروت — ناقص: الجلسات (1)، المحضرين (1)"));
}

TEST(WorksheetSheetModel, SaveItemsCarryExactlyTheFourMembers) {
  // Every entry has a worker, so all five are ticked by default and any item absent from the
  // result was dropped by saveItems itself.
  Model model = loaded({sheetEntry("17", TaskKind::session, "3", "مذكرة قديمة"),
                        sheetEntry("tmp_1_2", TaskKind::administrative, "3"),
                        sheetEntry("8", TaskKind::report, "4", "ملاحظات المحضر"),
                        sheetEntry("9", TaskKind::expertSession, "4", "قديم"), sheetEntry("2", TaskKind::reminder, "3")});
  // A null QString passed here is still a cleared text and must be sent as "". An entry whose
  // requirements were never set, such as tmp_1_2, is sent as null.
  model.setRequirement("expertSession-9", QString());  // cleared by the user
  const Model::SavePlan plan = model.saveItems();
  EXPECT_TRUE(plan.refusal.isEmpty());
  // A numeric id is written as a JSON number and a temporary one stays a string. A report carries
  // its text under "notes" where the other kinds use "requirements". The reminder is ticked and
  // assigned, yet it is not sent, so four items remain of five.
  EXPECT_EQ(dump(plan.items),
            QStringLiteral(
                R"([{"item_type":"session","item_id":17,"worker_id":3,"requirements":"مذكرة قديمة"},)"
                R"({"item_type":"administrative_order","item_id":"tmp_1_2","worker_id":3,"requirements":null},)"
                R"({"item_type":"court_officer_report","item_id":8,"worker_id":4,"notes":"ملاحظات المحضر"},)"
                R"({"item_type":"expert_session","item_id":9,"worker_id":4,"requirements":""}])"));
}

TEST(WorksheetSheetModel, OnlyRemindersTickedGivesNothingToSave) {
  // Both start ticked. With the session unticked only the reminder is left, which neither needs a
  // worker nor is sent. The refusal is therefore the one for an empty sheet and not the one for
  // missing workers.
  Model model = loaded({sheetEntry("1", TaskKind::reminder), sheetEntry("2", TaskKind::session)});
  model.setTicked("session-2", false);
  EXPECT_TRUE(model.unassigned().empty());
  EXPECT_EQ(model.saveItems().refusal, QStringLiteral("لا توجد عناصر في ورقة الشغل"));
}

TEST(WorksheetSheetModel, MergeSkipsWorksAlreadyOnTheSheet) {
  Model model = loaded({sheetEntry("1", TaskKind::administrative, "3")});
  // Of the four works offered, "1" is on the sheet already and the second "2" repeats one from the
  // same call, so two join. The first copy of "2" keeps its text.
  const int joined = model.merge({sheetEntry("1", TaskKind::administrative), sheetEntry("2", TaskKind::administrative, std::nullopt, "إيداع"),
                                  sheetEntry("2", TaskKind::administrative, std::nullopt, "نسخة ثانية"),
                                  sheetEntry("3", TaskKind::administrative)});
  EXPECT_EQ(joined, 2);
  EXPECT_EQ(model.countOf(TaskKind::administrative), 3);
  // Joined works are ticked at once, although they have no worker and this day was already
  // assigned. The default rule for ticks applies to loading a day and not to merging.
  EXPECT_TRUE(model.isTicked("administrative-2"));
  EXPECT_TRUE(model.isTicked("administrative-3"));
  EXPECT_EQ(model.requirement("administrative-2"), QStringLiteral("إيداع"));
  EXPECT_EQ(model.requirement("administrative-3"), std::nullopt);
  EXPECT_EQ(model.assignee("administrative-2"), std::nullopt);
  // The copy offered for "1" had no worker. Skipping it entirely is what keeps the worker already
  // chosen on the sheet.
  EXPECT_EQ(model.assignee("administrative-1"), QStringLiteral("3"));
}

TEST(WorksheetSheetModel, ALaterLoadWinsAndDropsThePreviousDay) {
  Model model = loaded({sheetEntry("1", TaskKind::session)});
  model.setRequirement("session-1", "نص");
  model.merge({sheetEntry("4", TaskKind::report)});
  model.toggleHidden(TaskKind::session);
  // beginLoad clears the ticks and the hidden kinds straight away, before an answer arrives, and
  // makes earlier tickets worthless.
  const int first = model.beginLoad();
  EXPECT_TRUE(model.loading());
  EXPECT_EQ(model.tickedCount(), 0);
  EXPECT_FALSE(model.anyHidden());
  const int second = model.beginLoad();
  dw::DaySnapshot newer;
  newer.entries = {sheetEntry("2", TaskKind::session)};
  EXPECT_TRUE(model.acceptDay(second, newer, {}));
  dw::DaySnapshot older;
  older.entries = {sheetEntry("1", TaskKind::session)};
  // An answer with the older ticket is refused and changes nothing. Its failure is refused too, so
  // a slow load that breaks cannot mark the newer day as failed.
  EXPECT_FALSE(model.acceptDay(first, older, {}));
  EXPECT_FALSE(model.failLoad(first));
  EXPECT_FALSE(model.failed());
  ASSERT_EQ(model.entries().size(), 1u);
  EXPECT_EQ(model.entries()[0].id, QStringLiteral("2"));
  EXPECT_EQ(model.requirement("session-1"), std::nullopt);
}

TEST(WorksheetSheetModel, FillDraftCopiesTheSheetAndEmptiesTheResults) {
  Model model = loaded({sheetEntry("1", TaskKind::session, "3", "مذكرة"), sheetEntry("2", TaskKind::reminder, "3"),
                        sheetEntry("3", TaskKind::report)},
                       {Json::parse(R"({"id":3,"name":"سامي"})")});
  dw::WorksheetDraft draft;
  // Results recorded for an earlier sheet are put in first, to show that fillDraft empties them
  // and does not merge the new sheet into them.
  draft.recordedKeys = {"old-1"};
  draft.attended.insert("old-1", false);
  draft.resultTexts.insert("old-1", "قرار");
  draft.nextDates.insert("old-1", QDate(2026, 1, 1));
  model.fillDraft(draft, QDate(2026, 12, 15));
  EXPECT_EQ(draft.date, QDate(2026, 12, 15));
  ASSERT_EQ(draft.entries.size(), 2u);  // the unticked report stays off; the reminder goes on
  EXPECT_EQ(draft.entries[1].kind, TaskKind::reminder);
  // The draft holds the worker's name from the employee list where the entry holds the number: "3"
  // becomes the name in row 3.
  EXPECT_EQ(draft.assigneeNames.value("session-1"), QStringLiteral("سامي"));
  EXPECT_EQ(draft.requirementTexts.value("session-1"), QStringLiteral("مذكرة"));
  EXPECT_TRUE(draft.recordedKeys.isEmpty());
  EXPECT_TRUE(draft.attended.isEmpty());
  EXPECT_TRUE(draft.resultTexts.isEmpty());
  EXPECT_TRUE(draft.nextDates.isEmpty());
}

TEST(WorksheetSheetModel, PreparingNeverStartsInThePast) {
  const QDate today(2026, 12, 15);
  // The flag says whether the sheet is being prepared. Yesterday then moves up to today and a
  // later day is kept. When the flag is false a past day is left alone.
  EXPECT_EQ(Model::startDate(today.addDays(-1), true, today), today);
  EXPECT_EQ(Model::startDate(today.addDays(3), true, today), today.addDays(3));
  EXPECT_EQ(Model::startDate(today.addDays(-1), false, today), today.addDays(-1));
}

}  // namespace
