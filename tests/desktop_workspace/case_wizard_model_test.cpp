/*
 * Drives the case wizard's model directly, with no window. The tests pick a type and a degree,
 * type into the model's text controllers, then read the outcome through buildData() and
 * reviewSections(). The list of steps follows from the degree and the settlement action, so a step
 * index means something only for the picks made before it. Two parameterised suites cover the step
 * lists and the prefilling from an appealed case; the other tests each walk one topic from
 * navigation to the saved message. Small helpers turn enums and party rows into strings, which
 * keeps failures readable.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <stdexcept>

#include "desktop_workspace/src/case_wizard/case_wizard_model.h"
#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

using namespace desktop_workspace;

namespace {

using S = WizardStep;

// Keeps order and duplicates, so comparing the result with an expected list also catches a step
// that moved.
QStringList names(const QList<WizardStep>& steps) {
  QStringList out;
  for (WizardStep step : steps) out.append(wizardStepName(step));
  return out;
}

// The same for degrees: the keys come out in the order degreesFor gave them, and that order is
// part of what is compared.
QStringList keys(const QList<CourtDegree>& degrees) {
  QStringList out;
  for (CourtDegree degree : degrees) out.append(courtDegreeKey(degree));
  return out;
}

// A missing key gives "<absent>", which keeps it apart from a key holding an empty string. A
// member that is present but not a string makes get throw, so numbers such as ids are compared
// directly instead.
QString text(const Json& row, const char* key) {
  return row.contains(key) ? QString::fromStdString(row[key].get<std::string>()) : QStringLiteral("<absent>");
}

// Malformed text throws, so a typing error in a literal fails the test that parses it instead of
// yielding an empty row.
Json parsed(const char* source) { return Json::parse(source); }

// The action is independent of the settlement flag, because a leftover action may meet an ordinary
// degree; the second row of the table is that case.
struct FlowCase {
  bool settlement;
  std::optional<SettlementAction> action;
  QStringList expected;
};

class WizardFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(WizardFlow, StepsFollowTheDegreeAndTheAction) {
  EXPECT_EQ(names(flowFor(GetParam().settlement, GetParam().action)), GetParam().expected);
}

// A settlement drops the optional and session steps and puts documents before the action. Without
// an action that makes six steps; choosing one adds its own step just ahead of review, so review
// moves from index 5 to 6.
INSTANTIATE_TEST_SUITE_P(
    Flows, WizardFlow,
    ::testing::Values(
        FlowCase{false, std::nullopt, QStringList{"caseType", "degree", "mandatory", "optional", "session", "documents", "review"}},
        // An action chosen before the degree became something else leaves the ordinary flow alone.
        FlowCase{false, SettlementAction::writeFile,
                 QStringList{"caseType", "degree", "mandatory", "optional", "session", "documents", "review"}},
        FlowCase{true, std::nullopt, QStringList{"caseType", "degree", "mandatory", "documents", "settlementAction", "review"}},
        FlowCase{true, SettlementAction::writeFile,
                 QStringList{"caseType", "degree", "mandatory", "documents", "settlementAction", "settlementFile", "review"}},
        FlowCase{true, SettlementAction::session,
                 QStringList{"caseType", "degree", "mandatory", "documents", "settlementAction", "settlementSession", "review"}}));

// Among these rows, family starts with settlement and ends at appeal, and criminal puts
// investigation ahead of first. An unlisted type and an empty one both get first, appeal,
// cassation.
TEST(WizardDegrees, FollowTheTrimmedTypeAndFallBackForOthers) {
  const struct {
    QString type;
    QStringList expected;
  } cases[] = {
      {QStringLiteral("مدني"), {"first", "appeal", "cassation"}},
      {QStringLiteral(" مدني "), {"first", "appeal", "cassation"}},
      {QStringLiteral("أسرة"), {"settlement", "first", "appeal"}},
      {QStringLiteral("جنايات"), {"investigation", "first", "appeal", "cassation"}},
      {QStringLiteral("عمالي"), {"first", "appeal", "cassation"}},
      {QString(), {"first", "appeal", "cassation"}},
  };
  // The loop reports the same source line for each row, so the type goes into the message to tell
  // them apart.
  for (const auto& c : cases) EXPECT_EQ(keys(degreesFor(c.type)), c.expected) << c.type.toStdString();
}

// One model is walked from start to end, and each block starts from the state the previous one
// left, so reordering the calls changes the expected indexes.
TEST(WizardNavigation, PicksMoveAndClearAsTheyShould) {
  // The arguments are whether the wizard is live rather than a preview, the case being appealed,
  // and a client to choose beforehand.
  CaseWizardModel model(true, std::nullopt, std::nullopt);
  EXPECT_EQ(model.step(), S::caseType);
  // Stepping back from the first step stays at index 0 instead of going below it.
  model.back();
  EXPECT_EQ(model.stepIndex(), 0);
  // Before a degree only the chips up to the current step can be used.
  EXPECT_TRUE(model.chipUsable(0));
  EXPECT_FALSE(model.chipUsable(1));
  // A jump to a chip that cannot be used is ignored, not clamped to the nearest usable one.
  model.jumpTo(3);
  EXPECT_EQ(model.stepIndex(), 0);

  // Picks move on by themselves: the type leads to the degree step and the degree to the mandatory
  // step, with no next() between them.
  model.pickType(QStringLiteral("أسرة"));
  EXPECT_EQ(model.step(), S::degree);
  EXPECT_FALSE(model.chipUsable(2));
  model.pickDegree(CourtDegree::settlement);
  EXPECT_EQ(model.step(), S::mandatory);
  // Once a degree is set, later chips open as well. In this six-step flow, chip 5 is review, the
  // last one.
  EXPECT_TRUE(model.chipUsable(5));
  model.jumpTo(4);
  EXPECT_EQ(model.step(), S::settlementAction);
  // On this step the choice itself moves forward, as the next call shows by landing on the step
  // that the action added.
  EXPECT_TRUE(model.advancesBySelection());
  model.chooseSettlementAction(SettlementAction::writeFile);
  EXPECT_EQ(model.step(), S::settlementFile);
  // Typed on the step that belongs to writeFile. The text is kept under its key and not under the
  // step, so it is still in the data after the action changes and that step leaves the flow.
  model.field(QStringLiteral("firstName"))->setText(QStringLiteral("منى"));
  // Returns to the action step, where the second choice swaps settlementFile for settlementSession
  // at the same place in the flow.
  model.back();
  model.chooseSettlementAction(SettlementAction::session);
  EXPECT_EQ(model.step(), S::settlementSession);
  EXPECT_EQ(model.buildData().fields.value(QStringLiteral("firstName")), QStringLiteral("منى"));
  model.next();
  EXPECT_EQ(model.step(), S::review);
  model.next();  // the last step stays
  EXPECT_EQ(model.stepIndex(), 6);
  // A step the flow lacks leads to index 0 and does not leave the wizard where it was. The review
  // relies on this when its edit points at such a step.
  model.goTo(S::optional);  // not in the settlement flow
  EXPECT_EQ(model.stepIndex(), 0);

  // A new type clears the degree and the action, not the report type or the typed fields.
  model.pickDegree(CourtDegree::settlement);
  model.setReportType(QStringLiteral("جنح"));
  model.pickType(QStringLiteral("جنايات"));
  // The pick was made from the mandatory step, so pickType sets the step itself and does not just
  // advance by one.
  EXPECT_EQ(model.step(), S::degree);
  EXPECT_FALSE(model.degree());
  EXPECT_FALSE(model.settlementAction());
  EXPECT_EQ(model.reportType(), QStringLiteral("جنح"));
  // With the degree gone, the chips past the current step close again, although this wizard had
  // already been further on.
  EXPECT_FALSE(model.chipUsable(2));
}

// Without a type the line is an instruction, with a type alone it asks for the degree, and with
// both it names the two. The second pickType clears the settlement degree before investigation is
// picked.
TEST(WizardHeader, LineFollowsTypeAndDegree) {
  CaseWizardModel model(false, std::nullopt, std::nullopt);
  EXPECT_EQ(model.headerLine(), QStringLiteral("اختر نوع القضية لتتحدد درجات التقاضي والخطوات المناسبة لها."));
  model.pickType(QStringLiteral("أسرة"));
  EXPECT_EQ(model.headerLine(), QStringLiteral("قضية (أسرة) — اختر درجة التقاضي."));
  model.pickDegree(CourtDegree::settlement);
  EXPECT_EQ(model.headerLine(), QStringLiteral("قضية (أسرة) — تسوية."));
  model.pickType(QStringLiteral("جنايات"));
  model.pickDegree(CourtDegree::investigation);
  EXPECT_EQ(model.headerLine(), QStringLiteral("قضية (جنايات) — التحقيق والتجديد."));
}

// The date goes day first with no leading zeros, so 5 March 2026 reads 5/3/2026. The time does
// keep two digits and a 24-hour clock: 9:05 reads 09:05.
TEST(WizardTexts, DatesAndTimesUseWesternDigitsWithoutPadding) {
  EXPECT_EQ(wizardDateText(QDate(2026, 3, 5)), QStringLiteral("5/3/2026"));
  EXPECT_EQ(wizardDateText(QDate(2025, 12, 31)), QStringLiteral("31/12/2025"));
  EXPECT_EQ(wizardTimeText(QTime(9, 5)), QStringLiteral("09:05"));
  EXPECT_EQ(wizardTimeText(QTime(21, 30)), QStringLiteral("21:30"));
}

TEST(WizardData, HoldsDrawnFieldsTrimmedAndPartiesWithTheirTexts) {
  CaseWizardModel model(true, std::nullopt, std::nullopt);
  model.pickType(QStringLiteral(" مدني"));
  model.pickDegree(CourtDegree::first);
  model.field(QStringLiteral("subject"))->setText(QStringLiteral("  مطالبة  "));
  // Asking for a field is enough to make its key part of the data, so notes appears with an empty
  // value, while keys nobody asked for stay out of the map.
  model.field(QStringLiteral("notes"));  // drawn, left empty
  // The second record has no type, and the rows are reused below as the handles through which
  // roles and fees are found.
  const QList<PartyRow> rows = sharedParties({parsed(R"({"id": 7, "name": "سارة", "type": "فرد"})"),
                                              parsed(R"({"id": 9, "name": "كريم"})")});
  model.setClients({rows[0]});
  model.setOpponents({rows[1]});
  model.roleFor(rows[0])->setText(QStringLiteral(" مدعية "));
  // A fee is typed for the client alone; the opponent gets neither a role nor a fee, to show what
  // each side's row holds by default.
  model.feeFor(rows[0])->setText(QStringLiteral("1500 "));
  model.attach({{QStringLiteral("a.pdf"), QStringLiteral("/f/a.pdf"), 10}, {QStringLiteral("b.png"), QStringLiteral("/f/b.png"), 5}});
  model.documents()[0].name->setText(QStringLiteral(" صحيفة "));
  // A name of nothing but spaces counts as no name, so this document falls back to its file name,
  // b.png, in the data.
  model.documents()[1].name->setText(QStringLiteral("   "));

  const CaseWizardData data = model.buildData();
  // The type is passed on exactly as picked, leading space included; trimming applies to the typed
  // texts.
  EXPECT_EQ(data.caseType, QStringLiteral(" مدني"));
  EXPECT_EQ(data.degree, QStringLiteral("first"));
  // Whole maps are compared, so a key that slipped in without being drawn would fail here.
  EXPECT_EQ(data.fields, (QMap<QString, QString>{{QStringLiteral("subject"), QStringLiteral("مطالبة")},
                                                 {QStringLiteral("notes"), QString()}}));
  ASSERT_EQ(data.clients.size(), 1);
  EXPECT_EQ(data.clients[0]["id"], 7);
  EXPECT_EQ(text(data.clients[0], "type"), QStringLiteral("فرد"));
  EXPECT_EQ(text(data.clients[0], "role"), QStringLiteral("مدعية"));
  EXPECT_EQ(text(data.clients[0], "fees"), QStringLiteral("1500"));
  ASSERT_EQ(data.opponents.size(), 1);
  // An opponent's row has a role key even when nothing was typed, but no fees key at all. That
  // difference is why text() tells absent from empty.
  EXPECT_EQ(text(data.opponents[0], "role"), QString());
  EXPECT_EQ(text(data.opponents[0], "fees"), QStringLiteral("<absent>"));
  EXPECT_EQ(data.documents, (QList<CaseWizardDocument>{{QStringLiteral("/f/a.pdf"), QStringLiteral("صحيفة")},
                                                       {QStringLiteral("/f/b.png"), QStringLiteral("b.png")}}));
  // Nothing set a report type or an action and the model was built without a source case, so these
  // stay unset and do not become empty strings.
  EXPECT_FALSE(data.reportType);
  EXPECT_FALSE(data.settlementAction);
  EXPECT_FALSE(data.appealFromId);
}

TEST(WizardParties, RoleBelongsToTheRecordAndSurvivesRemoval) {
  CaseWizardModel model(true, std::nullopt, std::nullopt);
  int loads = 0;
  // Counts its calls through a reference, which lets the test tell a fresh load from an answer
  // that was kept.
  const auto loader = [&loads](const QString&) {
    ++loads;
    return readyFuture(QList<Json>{Json{{"id", 3}, {"name", "منى"}}});
  };
  const QList<PartyRow> first = model.options(QStringLiteral("clients"), loader).result();
  // The same key asks for the list again, and the loader does not run a second time.
  const QList<PartyRow> again = model.options(QStringLiteral("clients"), loader).result();
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(first.size(), 1);
  // Both answers hold equal rows. A role entered through one is therefore found through the other,
  // which the steps below depend on.
  EXPECT_EQ(first[0], again[0]);
  model.setClients(first);
  model.roleFor(first[0])->setText(QStringLiteral("مدعى عليه"));
  // Taking the client out of the case does not discard the role, so choosing the same record again
  // brings the text back.
  model.setClients({});
  model.setClients(again);
  EXPECT_EQ(text(model.buildData().clients[0], "role"), QStringLiteral("مدعى عليه"));

  // A failed load comes back as an empty list, so result() returns normally and the caller sees no
  // options instead of an exception.
  const QList<PartyRow> failed =
      model.options(QStringLiteral("opponents"), [](const QString&) {
             return failedFuture<QList<Json>>(std::make_exception_ptr(std::runtime_error("down")));
           }).result();
  EXPECT_TRUE(failed.isEmpty());
}

// A waiting client is both chosen and fixed, with the numeric id 40 given as the text "40". When a
// source case is passed as well, the appeal wins and the client is neither chosen nor fixed.
TEST(WizardPending, ClientIsChosenAndFixedButNotForAnAppeal) {
  const Json client = parsed(R"({"id": 40, "name": "النور", "type": "شركة"})");
  CaseWizardModel fresh(true, std::nullopt, client);
  ASSERT_EQ(fresh.clients().size(), 1);
  EXPECT_EQ(*fresh.clients()[0], client);
  EXPECT_EQ(fresh.fixedClientId(), QStringLiteral("40"));

  CaseWizardModel appeal(true, parsed(R"({"id": 5, "lawyer": "مدني"})"), client);
  EXPECT_TRUE(appeal.clients().isEmpty());
  EXPECT_FALSE(appeal.fixedClientId());
}

TEST(WizardDocuments, KeepsAllowedExtensionsAndDropsRemovedNames) {
  CaseWizardModel model(false, std::nullopt, std::nullopt);
  // Returns how many files were kept, here two of four: b.exe and the file without an extension
  // are dropped. c.PNG passes because the extension is compared in lower case.
  const int kept = model.attach({{QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1},
                                 {QStringLiteral("b.exe"), QStringLiteral("/b.exe"), 1},
                                 {QStringLiteral("c.PNG"), QStringLiteral("/c.PNG"), 1},
                                 {QStringLiteral("noext"), QStringLiteral("/noext"), 1}});
  EXPECT_EQ(kept, 2);
  ASSERT_EQ(model.documents().size(), 2);
  EXPECT_EQ(model.documents()[1].file.extension(), QStringLiteral("png"));
  // The name is typed for the second document and the first is then removed, so the name has to
  // stay with its own file when the positions shift.
  model.documents()[1].name->setText(QStringLiteral("صورة"));
  model.removeDocument(0);
  ASSERT_EQ(model.documents().size(), 1);
  // Kept in a variable because the reference below points into it.
  const QList<ReviewSection> review = model.reviewSections();
  const ReviewSection& documents = review[5];
  // Checks the title before the rows, so a change in the order of sections shows up as that and
  // not as wrong rows.
  ASSERT_EQ(documents.title, QStringLiteral("المستندات"));
  EXPECT_EQ(documents.rows, (QList<ReviewRow>{{QStringLiteral("مستند 1"), QStringLiteral("صورة")}}));
}

// ---- review ----------------------------------------------------------------------------------

QList<QString> titles(const QList<ReviewSection>& sections) {
  QList<QString> out;
  for (const ReviewSection& section : sections) out.append(section.title);
  return out;
}

// The result points into the given list, which must outlive it. It is null when no title matches,
// and the first of several equal titles wins.
const ReviewSection* sectionTitled(const QList<ReviewSection>& sections, const QString& title) {
  for (const ReviewSection& section : sections)
    if (section.title == title) return &section;
  return nullptr;
}

// The same three field keys serve each degree here; the degree decides the section's title and the
// labels beside the values.
TEST(WizardReview, CourtSectionFollowsTheDegree) {
  const struct {
    QString type;
    CourtDegree degree;
    QList<ReviewRow> rows;
    QString title;
  } cases[] = {
      {QStringLiteral("مدني"), CourtDegree::first,
       {{"اسم المحكمة", "ج"}, {"رقم الدائرة", "د"}, {"رقم الدعوى", "ر"}}, QStringLiteral("تفاصيل المحكمة")},
      {QStringLiteral("أسرة"), CourtDegree::settlement,
       {{"اسم المحكمة", "ج"}, {"دائرة مكتب التسوية", "د"}, {"رقم الطلب", "ر"}}, QStringLiteral("تفاصيل مكتب التسوية")},
      {QStringLiteral("جنايات"), CourtDegree::investigation,
       {{"قسم الشرطة", "ج"}, {"النيابة", "د"}, {"نوع المحضر", "إداري"}, {"رقم المحضر", "ر"}}, QStringLiteral("تفاصيل المحضر")},
  };
  for (const auto& c : cases) {
    CaseWizardModel model(true, std::nullopt, std::nullopt);
    model.pickType(c.type);
    model.pickDegree(c.degree);
    // Set for all three cases, yet only the investigation lists it, between the prosecution office
    // and the report number.
    model.setReportType(QStringLiteral("إداري"));
    model.field(QStringLiteral("courtName"))->setText(QStringLiteral("ج"));
    model.field(QStringLiteral("courtNumber"))->setText(QStringLiteral("د"));
    model.field(QStringLiteral("caseNumber"))->setText(QStringLiteral("ر"));
    // Typed as well, though no expected row holds it, so a year turning up in this section would
    // fail the comparison.
    model.field(QStringLiteral("year"))->setText(QStringLiteral("2025"));
    const QList<ReviewSection> review = model.reviewSections();
    EXPECT_EQ(review[1].title, c.title);
    EXPECT_EQ(review[1].rows, c.rows) << c.title.toStdString();
    EXPECT_EQ(review[1].edit, S::mandatory);
  }
}

TEST(WizardReview, SectionsRowsAndEmptyTexts) {
  CaseWizardModel model(true, std::nullopt, std::nullopt);
  model.pickType(QStringLiteral("جنايات"));
  model.pickDegree(CourtDegree::investigation);
  // Only the date is filled in at first, which leaves the session section empty until a title is
  // typed further down.
  model.field(QStringLiteral("sessionDate"))->setText(QStringLiteral("5/3/2026"));
  // One name has spaces around it and the other is null. The review trims the first and shows the
  // second as empty text.
  const QList<PartyRow> rows = sharedParties({parsed(R"({"id": 1, "name": " سارة "})"), parsed(R"({"id": 2, "name": null})")});
  model.setClients({rows[0]});
  model.setOpponents({rows[1]});
  model.roleFor(rows[0])->setText(QStringLiteral("مدعية"));

  QList<ReviewSection> review = model.reviewSections();
  EXPECT_EQ(titles(review), (QList<QString>{"بيانات أساسية", "تفاصيل المحضر", "بيانات الأطراف", "البيانات الاختيارية",
                                            "الجلسة", "المستندات"}));
  // The subject was never typed, yet its row stays with an empty value; a basic detail left blank
  // is shown as blank, not hidden.
  EXPECT_EQ(review[0].rows, (QList<ReviewRow>{{"نوع القضية", "جنايات"}, {"درجة التقاضي", "التحقيق والتجديد"}, {"موضوع القضية", ""}}));
  // The role follows the name in parentheses. The opponent has neither, so no empty parentheses
  // appear.
  EXPECT_EQ(review[2].rows, (QList<ReviewRow>{{"الموكل", "سارة (مدعية)"}, {"الخصم", ""}}));
  // A date without a title is no session.
  EXPECT_TRUE(review[4].rows.isEmpty());
  EXPECT_EQ(review[4].emptyText, QStringLiteral("لم تُضف جلسة"));
  EXPECT_EQ(review[5].emptyText, QStringLiteral("لم تُرفق مستندات"));
  // Reading the review makes the keys it reads part of the data.
  EXPECT_TRUE(model.buildData().fields.contains(QStringLiteral("registrationDate")));

  // With a title present the section fills up, and the date typed earlier shows between the title
  // and the time.
  model.field(QStringLiteral("sessionTitle"))->setText(QStringLiteral("أولى"));
  model.field(QStringLiteral("sessionTime"))->setText(QStringLiteral("10:00"));
  review = model.reviewSections();
  EXPECT_EQ(review[4].rows,
            (QList<ReviewRow>{{"عنوان الجلسة", "أولى"}, {"تاريخ الجلسة", "5/3/2026"}, {"الوقت", "10:00"}}));

  // In preview no roles are shown.
  CaseWizardModel preview(false, std::nullopt, std::nullopt);
  preview.setClients({rows[0]});
  // The role is typed into the preview's own controller, so its absence from the row below comes
  // from the preview and not from a missing text.
  preview.roleFor(rows[0])->setText(QStringLiteral("مدعية"));
  preview.field(QStringLiteral("sessionTitle"))->setText(QStringLiteral("أولى"));
  preview.field(QStringLiteral("sessionPeriod"))->setText(QStringLiteral("مسائي"));
  const QList<ReviewSection> shown = preview.reviewSections();
  // No opponent was set in the preview, so the parties section has the client's row alone.
  EXPECT_EQ(sectionTitled(shown, QStringLiteral("بيانات الأطراف"))->rows, (QList<ReviewRow>{{"الموكل", "سارة"}}));
  EXPECT_EQ(sectionTitled(shown, QStringLiteral("الجلسة"))->rows.last(), (ReviewRow{"الموعد", "مسائي"}));
}

// The review has five sections here instead of six: the optional and session sections give way to
// one for the settlement action, placed last.
TEST(WizardReview, SettlementShowsItsActionInsteadOfOptionalAndSession) {
  CaseWizardModel model(true, std::nullopt, std::nullopt);
  model.pickType(QStringLiteral("أسرة"));
  model.pickDegree(CourtDegree::settlement);
  QList<ReviewSection> review = model.reviewSections();
  EXPECT_EQ(titles(review), (QList<QString>{"بيانات أساسية", "تفاصيل مكتب التسوية", "بيانات الأطراف", "المستندات",
                                            "الإجراء في التسوية"}));
  // No action chosen: the edit leads to a step the flow lacks, which is the first.
  EXPECT_EQ(review[4].edit, S::settlementSession);
  model.goTo(review[4].edit);
  EXPECT_EQ(model.stepIndex(), 0);

  // Called from the first step, where goTo has just led, so the action can be set without standing
  // on its own step.
  model.chooseSettlementAction(SettlementAction::writeFile);
  model.field(QStringLiteral("disputeType"))->setText(QStringLiteral("نفقة"));
  review = model.reviewSections();
  EXPECT_EQ(review[4].edit, S::settlementFile);
  // The typed dispute sits between the action's name and a fixed note about the file, which
  // appears without any input.
  EXPECT_EQ(review[4].rows, (QList<ReviewRow>{{"الإجراء", "كتابة ملف تسوية"},
                                              {"نوع النزاع", "نفقة"},
                                              {"الملف", "يُنشأ بعد الحفظ ويُرفع على مستندات القضية"}}));
  EXPECT_EQ(model.buildData().settlementAction, QStringLiteral("writeFile"));
}

// ---- appeal start ---------------------------------------------------------------------------

struct AppealCase {
  // Becomes part of the test's name, so it has to be unique and hold only letters, digits and
  // underscores.
  const char* label;
  const char* source;
  QString caseType;
  // Unset when the source's degree cannot be read or has no next degree for its type.
  std::optional<QString> degree;
  // In this table the index follows from what could be filled in: 2 with a degree, 1 with a type
  // alone, 0 without a type.
  int stepIndex;
  QStringList clients;    // "name#id" ("name#" without an id)
  QStringList opponents;
  QStringList roles;      // the role texts of clients then opponents
  QString subject;        // "<absent>" when never drawn
};

// An id gives the same key as number or text: 7 and "7" both read "سارة#7". A null id carried into
// the row would read "#null", so the expected "سارة#" also proves that it was left out.
QStringList partyKeys(const QList<PartyRow>& rows) {
  QStringList out;
  for (const PartyRow& row : rows) {
    const Json& r = *row;
    out.append(text(r, "name") + QStringLiteral("#") +
               (r.contains("id") ? QString::fromStdString(r["id"].is_string() ? r["id"].get<std::string>() : r["id"].dump())
                                 : QString()));
  }
  return out;
}

class AppealStart : public ::testing::TestWithParam<AppealCase> {};

TEST_P(AppealStart, PrefillsFromTheSource) {
  const AppealCase& c = GetParam();
  CaseWizardModel model(true, parsed(c.source), std::nullopt);
  EXPECT_EQ(model.caseType(), c.caseType);
  EXPECT_EQ(model.degree() ? std::optional<QString>(courtDegreeKey(*model.degree())) : std::nullopt, c.degree);
  EXPECT_EQ(model.stepIndex(), c.stepIndex);
  EXPECT_EQ(partyKeys(model.clients()), c.clients);
  EXPECT_EQ(partyKeys(model.opponents()), c.opponents);
  QStringList roles;
  // Clients come first and opponents after them, the order the expected roles are written in. A
  // party without a role adds an empty text, so the count matches the parties.
  for (const PartyRow& row : model.clients() + model.opponents()) roles.append(model.roleFor(row)->text());
  EXPECT_EQ(roles, c.roles);
  // Asks hasField first, because field() would itself create the key and an undrawn subject could
  // no longer be told from an empty one.
  EXPECT_EQ(model.hasField(QStringLiteral("subject")) ? model.field(QStringLiteral("subject"))->text() : QStringLiteral("<absent>"),
            c.subject);
  const CaseWizardData data = model.buildData();
  // The sources give the id both as 12 and as "12"; either way it ends up as the same text.
  EXPECT_EQ(data.appealFromId, QStringLiteral("12"));
}

// The new degree is the one after the source's in its type's list: civil first gives appeal,
// family settlement gives first, family appeal has nothing after it. A title becomes the subject
// only in the rows that arrive at first. Party lists are preferred, and an entry that is no
// object, like the 5, is skipped. Otherwise the names are split at either comma, and ids are used
// only if their count matches: two names with "7, 8" get both, two names with "9" get none.
INSTANTIATE_TEST_SUITE_P(
    Sources, AppealStart,
    ::testing::Values(
        AppealCase{"civil_first_with_lists",
                   R"({"id": 12, "lawyer": "مدني", "court_degree_type": "أول درجة", "case_title": "ريع",
                       "_clients": [{"id": 7, "name": "سارة", "role": "مدعية"}, {"id": 8, "name": "منى", "role": "null"}, 5],
                       "_opponents": [{"id": 9, "name": "كريم", "role": " مدعى عليه "}]})",
                   "مدني", "appeal", 2, {"سارة#7", "منى#8"}, {"كريم#9"}, {"مدعية", "", "مدعى عليه"}, "<absent>"},
        AppealCase{"family_settlement_gives_first_with_the_title",
                   R"({"id": "12", "lawyer": "أسرة", "court_degree_type": "settlement", "case_title": "نفقة صغار"})",
                   "أسرة", "first", 2, {}, {}, {}, "نفقة صغار"},
        AppealCase{"family_appeal_has_no_cassation",
                   R"({"id": 12, "lawyer": "أسرة", "court_degree_type": "الاستئناف"})", "أسرة", std::nullopt, 1, {}, {}, {},
                   "<absent>"},
        AppealCase{"criminal_renewal_gives_first",
                   R"({"id": 12, "lawyer": "جنايات", "court_degree_type": "تجديد حبس"})", "جنايات", "first", 2, {}, {}, {},
                   "<absent>"},
        AppealCase{"criminal_investigation_key_gives_first",
                   R"({"id": 12, "lawyer": "جنايات", "court_degree_type": "investigation", "case_title": "محضر"})", "جنايات",
                   "first", 2, {}, {}, {}, "محضر"},
        AppealCase{"cassation_stays_on_the_degree_step",
                   R"({"id": 12, "lawyer": "مدني", "court_degree_type": "نقض"})", "مدني", std::nullopt, 1, {}, {}, {},
                   "<absent>"},
        AppealCase{"unreadable_degree", R"({"id": 12, "lawyer": "مدني", "court_degree_type": "إداري"})", "مدني",
                   std::nullopt, 1, {}, {}, {}, "<absent>"},
        AppealCase{"no_type_opens_on_the_first_step",
                   R"({"id": 12, "lawyer": " ", "court_degree_type": "أول درجة", "client": "سارة", "client_id": "7"})", "",
                   std::nullopt, 0, {"سارة#7"}, {}, {""}, "<absent>"},
        AppealCase{"names_split_on_both_commas_ids_of_equal_count",
                   R"({"id": 12, "lawyer": "مدني", "court_degree_type": "ابتدائي", "client": "سارة، منى ,", "client_id": "7, 8",
                       "opponent": "كريم,علي", "opponent_id": "9"})",
                   "مدني", "appeal", 2, {"سارة#7", "منى#8"}, {"كريم#", "علي#"}, {"", "", "", ""}, "<absent>"},
        AppealCase{"null_lists_fall_back_to_the_texts",
                   R"({"id": 12, "lawyer": "مدني", "_clients": null, "client": "سارة", "client_id": null})", "مدني",
                   std::nullopt, 1, {"سارة#"}, {}, {""}, "<absent>"}),
    [](const auto& info) { return std::string(info.param.label); });

// Separates what belongs to the case being typed, which goes, from the appeal's id, the roles and
// the loaded options, which stay.
TEST(WizardReset, ClearsTheCaseButKeepsTheAppealAndTheOptions) {
  CaseWizardModel model(true, parsed(R"({"id": 12, "lawyer": "مدني", "court_degree_type": "أول درجة",
                                         "_clients": [{"id": 7, "name": "سارة", "role": "مدعية"}]})"),
                        std::nullopt);
  int loads = 0;
  const auto loader = [&loads](const QString&) {
    ++loads;
    return readyFuture(QList<Json>{});
  };
  model.options(QStringLiteral("clients"), loader);
  // Holds on to the row, since clients() is empty after the reset and the role could not be looked
  // up without it.
  const PartyRow carried = model.clients()[0];
  model.field(QStringLiteral("subject"))->setText(QStringLiteral("س"));
  model.attach({{QStringLiteral("a.pdf"), QStringLiteral("/a.pdf"), 1}});
  model.markSaved(CaseWizardSaved{QStringLiteral("تم"), std::nullopt});
  model.reset();

  EXPECT_FALSE(model.saved());
  EXPECT_FALSE(model.answer());
  EXPECT_EQ(model.stepIndex(), 0);
  EXPECT_TRUE(model.caseType().isEmpty());
  EXPECT_FALSE(model.degree());
  EXPECT_TRUE(model.clients().isEmpty());
  EXPECT_TRUE(model.documents().isEmpty());
  // The same key gives an empty text again, so a form drawn after the reset starts blank.
  EXPECT_EQ(model.field(QStringLiteral("subject"))->text(), QString());
  EXPECT_EQ(model.roleFor(carried)->text(), QStringLiteral("مدعية"));
  model.options(QStringLiteral("clients"), loader);
  // The list loaded before the reset is still used, empty as it is: an empty answer counts as
  // loaded.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(model.buildData().appealFromId, QStringLiteral("12"));
  EXPECT_TRUE(model.appealBannerText().contains(QStringLiteral("الدرجة الجديدة تُربط بها")));
}

// A fixed sentence serves before any save and for a save without a message, even one that brings a
// file path. A message that came with the save is shown word for word.
TEST(WizardSaved, MessageAndPreviewNote) {
  CaseWizardModel model(false, std::nullopt, std::nullopt);
  EXPECT_EQ(model.savedMessage(), QStringLiteral("تم حفظ القضية بنجاح"));
  // With neither type nor degree the parentheses stay, empty; with both, the two names are joined
  // by an Arabic comma.
  EXPECT_EQ(model.previewNote(),
            QStringLiteral("معاينة فقط — لم يُرسل أي شيء إلى الخادم. في التطبيق الفعلي تصبح القضية () متاحة للمتابعة من صفحة القضايا."));
  model.pickType(QStringLiteral("مدني"));
  model.pickDegree(CourtDegree::appeal);
  EXPECT_EQ(model.previewNote(), QStringLiteral("معاينة فقط — لم يُرسل أي شيء إلى الخادم. في التطبيق الفعلي تصبح القضية (مدني، "
                                                "استئناف) متاحة للمتابعة من صفحة القضايا."));
  model.markSaved(CaseWizardSaved{std::nullopt, QStringLiteral("/tmp/x.pdf")});
  EXPECT_EQ(model.savedMessage(), QStringLiteral("تم حفظ القضية بنجاح"));
  model.markSaved(CaseWizardSaved{QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"), std::nullopt});
  EXPECT_EQ(model.savedMessage(), QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
}

}  // namespace
