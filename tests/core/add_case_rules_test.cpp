// The add-case holder without a server: its setters and their rules, the step messages, the request
// body it assembles, and the settlement request's form.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/utils/clock.h"
#include "corvel/features/cases/presentation/constants/add_case_wizard_constants.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Joins the items with one newline between them and none at the end, so an expected message has to
// match the holder's text exactly, including where it stops. The items are read as UTF-8 because
// the Arabic literals arrive as plain char strings.
QString lines(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list << QString::fromUtf8(item);
  return list.join(QLatin1Char('\n'));
}

// Gives each test its own holder and a clock that moves only when the test advances it. Both
// members are constructed before SetUp runs, so the holder is built before the fixed clock is
// installed and can read it only from SetUp onwards.
class AddCaseHolderTest : public ::testing::Test {
 protected:
  void SetUp() override { setAppClock(&clock_); }
  // The installed pointer refers to a member of this fixture, so it has to be withdrawn before the
  // fixture is destroyed, or the app clock would be left pointing at a dead object.
  void TearDown() override { setAppClock(nullptr); }

  // A civil appeal with everything the mandatory step asks for.
  void fillCivilAppeal() {
    // The case type enters through updateLawyer. It satisfies caseTypeStepError and is sent as
    // "lawyer", while the body's "case_type" comes from the separate selectedCaseType controller.
    holder_.updateLawyer(QStringLiteral("مدني"));
    holder_.updateCaseLevel(QStringLiteral("appeal"));
    holder_.titleController()->setText(QStringLiteral("نزاع إيجار"));
    // The fields named first serve the appeal too: the mandatory step reads them whatever the
    // degree and only changes what it calls them.
    holder_.updateSelectedFirstCaseNumber(QStringLiteral("120"));
    holder_.updateSelectedFirstYear(QStringLiteral("2024"));
    holder_.updateSelectedFirstCourtName(QStringLiteral("محكمة الجيزة"));
    holder_.updateSelectedFirstCourtNumber(QStringLiteral("3"));
    // One id is a number and the other a string on purpose of coverage: the body must send both as
    // strings, "7" and "3".
    holder_.updateSelectedClients({parse(R"({"id": 7, "name": "أحمد", "type": "فرد", "role": "مدعي", "fees": "1500"})")});
    holder_.updateSelectedOpponents({parse(R"({"id": "3", "name": "شركة", "role": "مدعى عليه"})")});
  }

  // Declared before holder_, so it is constructed first and destroyed last, and the holder never
  // outlives the clock it reads.
  FixedClock clock_{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
  AddCaseCubit holder_;
};

TEST_F(AddCaseHolderTest, SessionTimeSurvivesOnlyWhereItsKindBelongs) {
  // Clock times such as 10:30 belong to investigation and settlement, and the morning or evening
  // words to the other degrees. A time of the wrong kind is dropped, not converted.
  struct Step {
    const char* time;
    const char* level;
    bool kept;
  };
  // The last row gives the level as free text. It must be read as the investigation degree,
  // otherwise 10:30 would be dropped there as it is at "first".
  for (const Step& step : {Step{"صباحي", "investigation", false}, Step{"10:30", "first", false},
                           Step{"10:30", "settlement", true}, Step{"مسائي", "appeal", true},
                           Step{"10:30", "تحقيق النيابة", true}}) {
    // The time goes in before the level because the level change is what drops a mismatched time.
    // The holder is shared by the steps, so the third one stores 10:30 while the level is still
    // "first", and the value survives until settlement is chosen. The setter therefore does not
    // check the time against the current level.
    holder_.updateSessionTime(QString::fromUtf8(step.time));
    holder_.updateCaseLevel(QString::fromUtf8(step.level));
    EXPECT_EQ(holder_.sessionTime.has_value(), step.kept) << step.time << " at " << step.level;
  }
}

TEST_F(AddCaseHolderTest, TheProsecutionIsAlwaysTheAccusingAuthority) {
  // Either mark is enough to recognise the prosecution: the first entry has the id with an
  // unrelated name, the second has the name with an ordinary id. Both lose the role they came
  // with, while the third entry matches neither mark and keeps its own.
  holder_.updateSelectedOpponents({parse(R"({"id": "public_prosecution", "name": "x", "role": "مدعى عليه"})"),
                                   parse(R"({"id": 9, "name": "النيابة العامة", "role": "شاهد"})"),
                                   parse(R"({"id": 10, "name": "خصم", "role": "مدعى عليه"})")});
  ASSERT_EQ(holder_.selectedOpponents.size(), 3);
  EXPECT_EQ(holder_.selectedOpponents[0]["role"], "سلطة اتهام");
  EXPECT_EQ(holder_.selectedOpponents[1]["role"], "سلطة اتهام");
  EXPECT_EQ(holder_.selectedOpponents[2]["role"], "مدعى عليه");
}

TEST_F(AddCaseHolderTest, OnlyASettlementSessionKeepsTheFirstSessionFields) {
  holder_.updateCaseLevel(QStringLiteral("settlement"));
  holder_.sessionTitleController()->setText(QStringLiteral("جلسة"));
  holder_.sessionDateController()->setText(QStringLiteral("2026-03-05"));
  holder_.sessionRequirementsController()->setText(QStringLiteral("مستندات"));
  holder_.sessionNotesController()->setText(QStringLiteral("ملاحظة"));
  holder_.updateSessionTime(QStringLiteral("11:00"));
  // Choosing the session action after the fields are filled must leave them alone, so a user who
  // typed first and chose afterwards loses nothing.
  holder_.selectSettlementAction(SettlementAction::session);
  EXPECT_EQ(holder_.sessionTitleController()->text(), QStringLiteral("جلسة"));
  EXPECT_TRUE(holder_.schedulesSettlementSession());

  // Switching to the written file empties the four session texts and the time together. Anything
  // left behind would still count as a started session and could reach the request body.
  holder_.selectSettlementAction(SettlementAction::writeFile);
  for (TextController* c : {holder_.sessionTitleController(), holder_.sessionDateController(),
                            holder_.sessionRequirementsController(), holder_.sessionNotesController()})
    EXPECT_TRUE(c->text().isEmpty());
  // The time must become absent, not merely empty: with no degree chosen, sessionStepError treats
  // a present but empty time as a session that was begun.
  EXPECT_FALSE(holder_.sessionTime);
  EXPECT_TRUE(holder_.writesSettlementFile());
  EXPECT_FALSE(holder_.schedulesSettlementSession());
}

TEST_F(AddCaseHolderTest, EveryChangeIsANewStateAndNothingIsSeenAfterClose) {
  QSignalSpy spy(&holder_, &StateHolder::stateChanged);
  holder_.updateDate(QStringLiteral("2026-01-01"));
  // A copy is kept because the holder moves on to another state with the next update.
  const AddCaseState first = holder_.state();
  // The second update writes the same date again, so the form's content cannot tell the two states
  // apart. Moving the clock by one millisecond gives changedAt a new value, which is what makes
  // the states unequal.
  clock_.advanceMs(1);
  holder_.updateDate(QStringLiteral("2026-01-01"));
  // One signal for each setter call, although the second call changed no value.
  EXPECT_EQ(spy.count(), 2);
  ASSERT_TRUE(std::holds_alternative<AddCaseFormUpdated>(holder_.state()));
  EXPECT_NE(holder_.state(), first);
  EXPECT_EQ(std::get<AddCaseFormUpdated>(holder_.state()).changedAt, clock_.now());

  // The returned index addresses the new row in later calls, and each row has a name controller of
  // its own. Adding the row and setting its path emit one signal each, which takes the count from
  // 2 to 4.
  const int row = holder_.addDocumentRow();
  holder_.setDocumentPath(row, QStringLiteral("/tmp/a.pdf"));
  EXPECT_EQ(spy.count(), 4);
  EXPECT_EQ(holder_.documents[row]["filePath"], "/tmp/a.pdf");
  EXPECT_EQ(holder_.documentNameControllers().size(), 1);

  // Closing makes the controller getter return null, so code that may run after it has to check
  // the pointer. The setters can still be called but emit nothing, and the count stays at 4.
  holder_.close();
  EXPECT_EQ(holder_.titleController(), nullptr);
  holder_.updateLawyer(QStringLiteral("مدني"));
  holder_.updateCaseLevel(QStringLiteral("first"));
  EXPECT_EQ(spy.count(), 4);
}

TEST(AddCaseSaved, TheSentenceSaysWhatReachedTheServer) {
  struct Row {
    bool synced;
    int failed;
    const char* sentence;
  };
  // The synced flag is decided first: with synced false and 2 failed uploads, the sentence speaks
  // only of the local save and leaves the failures out. The number of failures appears only for a
  // synced case, and only when it is above zero.
  for (const Row& row : {Row{false, 2, "تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"},
                         Row{true, 2, "تم حفظ القضية، لكن تعذّر رفع 2 مستند"}, Row{true, 0, "تم حفظ القضية بنجاح"}}) {
    AddCaseSubmitted submitted;
    submitted.synced = row.synced;
    submitted.failedUploads = row.failed;
    EXPECT_EQ(savedCaseMessage(submitted), QString::fromUtf8(row.sentence));
  }
}

TEST(AddCaseRegistry, EveryRequestGetsAFreshHolder) {
  di::Registry registry;
  setupDependencies(registry);
  auto first = registry.create<AddCaseCubit>();
  auto second = registry.create<AddCaseCubit>();
  // Both holders are alive at this point, so their addresses can be compared. Had the first been
  // released, the second might have been allocated in the same place.
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(std::holds_alternative<AddCaseInitial>(first->state()));
}

TEST(AddCaseWizardConstants, DegreesByCaseType) {
  using add_case_wizard_constants::degreesForCaseType;
  // List equality also compares order, so these expectations fix the sequence of the degrees as
  // well as which ones are offered.
  const QList<CourtDegree> general{CourtDegree::first, CourtDegree::appeal, CourtDegree::cassation};
  // Spaces around the type are ignored in the lookup.
  EXPECT_EQ(degreesForCaseType(QStringLiteral(" مدني ")), general);
  EXPECT_EQ(degreesForCaseType(QStringLiteral("أسرة")),
            (QList<CourtDegree>{CourtDegree::settlement, CourtDegree::first, CourtDegree::appeal}));
  EXPECT_EQ(degreesForCaseType(QStringLiteral("جنايات")),
            (QList<CourtDegree>{CourtDegree::investigation, CourtDegree::first, CourtDegree::appeal, CourtDegree::cassation}));
  // A type without a rule of its own gets the general list, and so does an empty one. Callers
  // therefore receive degrees to offer even before a type is chosen.
  EXPECT_EQ(degreesForCaseType(QStringLiteral("تجاري")), general);
  EXPECT_EQ(degreesForCaseType(QString()), general);
  ASSERT_EQ(add_case_wizard_constants::caseTypeOptions().size(), 3);
}

TEST_F(AddCaseHolderTest, TypeAndDegreeSteps) {
  EXPECT_EQ(holder_.caseTypeStepError(), QStringLiteral("اختر نوع القضية أولاً."));
  EXPECT_EQ(holder_.degreeStepError(), QStringLiteral("اختر درجة التقاضي أولاً."));
  // A type made only of spaces counts as no type at all, so the step stays closed.
  holder_.updateLawyer(QStringLiteral("  "));
  EXPECT_TRUE(holder_.caseTypeStepError());
  holder_.updateLawyer(QStringLiteral("مدني"));
  EXPECT_FALSE(holder_.caseTypeStepError());
  // Settlement is a real degree but is not in the civil list of first, appeal and cassation. The
  // message then names the refused degree by its label, unlike the one for a degree that was never
  // chosen.
  holder_.updateCaseLevel(QStringLiteral("settlement"));
  EXPECT_EQ(holder_.degreeStepError(), QStringLiteral("درجة «") + CourtDegree(CourtDegree::settlement).label() +
                                           QStringLiteral("» غير متاحة لهذا النوع — اختر درجة أخرى."));
  holder_.updateCaseLevel(QStringLiteral("استئناف عالي"));  // free text read as the appeal
  EXPECT_FALSE(holder_.degreeStepError());
  // The same check follows the type: once the type is criminal, investigation is among its degrees
  // and the step passes.
  holder_.updateLawyer(QStringLiteral("جنايات"));
  holder_.updateCaseLevel(QStringLiteral("investigation"));
  EXPECT_FALSE(holder_.degreeStepError());
}

TEST_F(AddCaseHolderTest, MandatoryFieldsInTheDegreesWords) {
  // The example: an appeal with no circuit, a client without a role and no opponent.
  holder_.updateCaseLevel(QStringLiteral("appeal"));
  holder_.titleController()->setText(QStringLiteral("موضوع"));
  holder_.updateSelectedFirstCaseNumber(QStringLiteral("12"));
  holder_.updateSelectedFirstYear(QStringLiteral("2025"));
  holder_.updateSelectedFirstCourtName(QStringLiteral("محكمة"));
  holder_.updateSelectedClients({parse(R"({"id": 1, "name": "أ", "role": "   "})")});
  // The list keeps the form's order: court fields, then clients, then opponents. The role of three
  // spaces counts as missing, and a client without a role gets a different sentence from an empty
  // client list.
  EXPECT_EQ(holder_.mandatoryStepError(),
            lines({"الحقول التالية مطلوبة ولم يتم إدخالها:", "- رقم الدائرة",
                   "- الموكلين (يجب تحديد صفة لكل موكل تم إضافته)", "- الخصوم (يجب إضافة خصم واحد على الأقل)"}));

  // Only the degree changes here. The unset court number, asked for as the circuit at appeal, is
  // now asked for as the prosecution office, and the report kind is added because investigation
  // alone requires it.
  holder_.updateCaseLevel(QStringLiteral("investigation"));
  EXPECT_EQ(holder_.mandatoryStepError(),
            lines({"الحقول التالية مطلوبة ولم يتم إدخالها:", "- النيابة", "- الموكلين (يجب تحديد صفة لكل موكل تم إضافته)",
                   "- الخصوم (يجب إضافة خصم واحد على الأقل)", "- نوع المحضر (إداري أو جنح)"}));

  // Everything blank at the settlement degree: its request number and office circuit.
  AddCaseCubit settlement;
  settlement.updateCaseLevel(QStringLiteral("تسوية"));
  // An opponent without a role checks the other wording: the list is not empty, so the message
  // asks for the role and not for an opponent.
  settlement.updateSelectedOpponents({parse(R"({"id": 2, "name": "ب"})")});
  EXPECT_EQ(settlement.mandatoryStepError(),
            lines({"الحقول التالية مطلوبة ولم يتم إدخالها:", "- موضوع القضية", "- رقم الطلب", "- السنة", "- اسم المحكمة",
                   "- دائرة مكتب التسوية", "- الموكلين (يجب إضافة موكل واحد على الأقل)",
                   "- الخصوم (يجب تحديد صفة لكل خصم تم إضافته)"}));

  // No degree: only the degree is asked for, not the four first-degree fields.
  AddCaseCubit bare;
  EXPECT_EQ(bare.getMissingRequiredFields(),
            (QStringList{QStringLiteral("موضوع القضية"), QStringLiteral("درجة القضية"),
                         QStringLiteral("الموكلين (يجب إضافة موكل واحد على الأقل)"),
                         QStringLiteral("الخصوم (يجب إضافة خصم واحد على الأقل)")}));

  // Overwrites the partial entries made above and returns the level to appeal, so the checks that
  // follow start from a complete form.
  fillCivilAppeal();
  EXPECT_FALSE(holder_.mandatoryStepError());
  holder_.updateCaseLevel(QStringLiteral("investigation"));
  // An empty report kind is treated like one that was never set. As the rest of the form is
  // complete, it is the only line under the heading.
  holder_.setInvestigationReportType(QString());
  EXPECT_EQ(holder_.mandatoryStepError(), lines({"الحقول التالية مطلوبة ولم يتم إدخالها:", "- نوع المحضر (إداري أو جنح)"}));
  holder_.setInvestigationReportType(QStringLiteral("إداري"));
  EXPECT_FALSE(holder_.mandatoryStepError());
}

TEST_F(AddCaseHolderTest, SessionSteps) {
  // Ends both session messages, for the ordinary and the investigation session. The full stop
  // comes first because it closes the list of missing fields.
  const QString tail = QStringLiteral(".\nأو امسح ما كتبته إن لم ترد إضافة جلسة.");
  EXPECT_FALSE(holder_.sessionStepError());
  holder_.updateSessionTime(QString());  // an empty time starts a session too
  EXPECT_EQ(holder_.sessionStepError(), QStringLiteral("بدأت إضافة جلسة، فأكمل: عنوان الجلسة وتاريخ الجلسة") + tail);
  // Removes the time altogether, so that the notes alone are what starts the session in the next
  // check.
  holder_.updateSessionTime(std::nullopt);
  holder_.sessionNotesController()->setText(QStringLiteral("ملاحظة"));
  EXPECT_EQ(holder_.sessionStepError(), QStringLiteral("بدأت إضافة جلسة، فأكمل: عنوان الجلسة وتاريخ الجلسة") + tail);
  holder_.sessionTitleController()->setText(QStringLiteral("أولى"));
  holder_.sessionDateController()->setText(QStringLiteral("2026-04-01"));
  EXPECT_FALSE(holder_.sessionStepError());  // no time needed outside investigation

  AddCaseCubit investigation;
  investigation.updateCaseLevel(QStringLiteral("investigation"));
  investigation.updateSessionTime(QString());
  EXPECT_FALSE(investigation.sessionStepError());  // an empty time does not start it here
  // A real time does start an investigation session. It is already filled in, so only the title
  // and the date are listed.
  investigation.updateSessionTime(QStringLiteral("09:00"));
  EXPECT_EQ(investigation.sessionStepError(),
            QStringLiteral("بدأت إضافة جلسة التحقيق، فأكمل: عنوان الجلسة وتاريخ الجلسة") + tail);
  // A blank time neither starts the session nor satisfies it. The title typed next starts it, and
  // the message then asks for the date and the time, which only investigation requires.
  investigation.updateSessionTime(QStringLiteral(" "));
  investigation.sessionTitleController()->setText(QStringLiteral("تحقيق"));
  EXPECT_EQ(investigation.sessionStepError(),
            QStringLiteral("بدأت إضافة جلسة التحقيق، فأكمل: تاريخ الجلسة ووقت الجلسة") + tail);

  AddCaseCubit settlement;
  // Unlike sessionStepError, this check has no notion of a session being started: an untouched
  // form already lacks all three fields. It also answers without a degree having been chosen.
  EXPECT_EQ(settlement.settlementSessionStepError(),
            lines({"أكمل بيانات جلسة التسوية:", "- عنوان الجلسة", "- تاريخ الجلسة", "- وقت الجلسة"}));
  settlement.sessionTitleController()->setText(QStringLiteral("تسوية"));
  settlement.sessionDateController()->setText(QStringLiteral("2026-04-01"));
  settlement.updateSessionTime(QStringLiteral("12:00"));
  EXPECT_FALSE(settlement.settlementSessionStepError());
}

TEST_F(AddCaseHolderTest, SettlementFileStep) {
  SettlementFormControllers& form = *holder_.settlementControllers();
  // Each party is left with one gap: the first has a name of spaces, the second no address. The
  // message lists the first party's gap before the second's.
  form.firstParty().name()->setText(QStringLiteral("   "));
  form.secondParty().name()->setText(QStringLiteral("منى"));
  form.firstParty().address()->setText(QStringLiteral("القاهرة"));
  EXPECT_EQ(holder_.settlementFileStepError(),
            lines({"أكمل بيانات ملف التسوية:", "- اسم المدعي", "- عنوان المدعى عليه", "أو اضغط «تخطي» لإكمالها على الورق."}));
  form.firstParty().name()->setText(QStringLiteral("علي"));
  form.secondParty().address()->setText(QStringLiteral("الجيزة"));
  EXPECT_FALSE(holder_.settlementFileStepError());
}

TEST(SettlementForm, RequiredFieldsAndRawTexts) {
  EXPECT_EQ(SettlementFileData().missingRequiredFields(),
            (QStringList{QStringLiteral("اسم المدعي"), QStringLiteral("عنوان المدعي"), QStringLiteral("اسم المدعى عليه"),
                         QStringLiteral("عنوان المدعى عليه")}));

  SettlementFormControllers form;
  // Twelve controllers for each party and six shared ones make 30. The order matters: indexes 0 to
  // 11 are the first party, 12 to 23 the second, and 24 to 29 the shared texts, matching the
  // expected array below.
  QList<TextController*> all = form.firstParty().all() + form.secondParty().all();
  all << form.disputeType() << form.disputeReasons() << form.settlementPurpose() << form.settlementSuggestions()
      << form.proofEvidence() << form.attachedDocuments();
  ASSERT_EQ(all.size(), 30);
  // Each text carries its index, so two swapped fields show up as a mismatch: index 15, for
  // instance, must arrive in second.qualification. The spaces around it show that toData hands the
  // texts over untrimmed.
  for (int i = 0; i < all.size(); ++i) all[i]->setText(QStringLiteral(" ن%1 ").arg(i));
  const SettlementFileData data = form.toData();
  const QString expected[] = {data.first.name,          data.first.dob,           data.first.job,
                              data.first.qualification, data.first.address,       data.first.status,
                              data.first.marriageDate,  data.first.childrenCurrent, data.first.prevMarriages,
                              data.first.divorces,      data.first.childrenPrev,  data.first.contact,
                              data.second.name,         data.second.dob,          data.second.job,
                              data.second.qualification, data.second.address,    data.second.status,
                              data.second.marriageDate, data.second.childrenCurrent, data.second.prevMarriages,
                              data.second.divorces,     data.second.childrenPrev, data.second.contact,
                              data.disputeType,         data.disputeReasons,      data.settlementPurpose,
                              data.settlementSuggestions, data.proofEvidence,     data.attachedDocuments};
  for (int i = 0; i < all.size(); ++i) EXPECT_EQ(expected[i], QStringLiteral(" ن%1 ").arg(i)) << i;
  EXPECT_TRUE(data.missingRequiredFields().isEmpty());

  form.firstParty().address()->setText(QString());
  EXPECT_EQ(form.toData().missingRequiredFields(), QStringList{QStringLiteral("عنوان المدعي")});
}

// --- The request body

TEST_F(AddCaseHolderTest, BodyOfACivilCase) {
  fillCivilAppeal();
  holder_.subjectController()->setText(QStringLiteral("موضوع الخادم"));
  holder_.selectedCaseType()->setText(QStringLiteral("مدني كلي"));
  holder_.dateController()->setText(QStringLiteral("2026-02-01"));
  // The case year differs from the first-degree year of 2024 so that the body shows which one
  // wins: the degree's own year is sent.
  holder_.yearController()->setText(QStringLiteral("2026"));
  holder_.detailsController()->setText(QStringLiteral(" تفاصيل "));
  holder_.notesController()->setText(QStringLiteral("ملاحظات"));
  holder_.updateSelectedFirstCourtId(QStringLiteral("44"));
  holder_.updateSelectedFirstCourtType(QStringLiteral("كلي"));
  holder_.oldCaseId = QStringLiteral("90");
  // The session's title and date are trimmed on their way into the body, whereas the details above
  // keep their spaces.
  holder_.sessionTitleController()->setText(QStringLiteral(" أولى "));
  holder_.sessionDateController()->setText(QStringLiteral("2026-03-10 "));
  holder_.updateSessionTime(QStringLiteral("صباحي"));
  // Replaces the client set by the helper instead of adding to it, so two clients are sent, not
  // three. The one without an id is still sent, with a null id and empty strings for the rest.
  holder_.updateSelectedClients({parse(R"({"id": 7, "name": "أحمد", "type": "فرد", "role": "مدعي", "fees": "1500"})"),
                                 parse(R"({"name": "بلا رقم"})")});
  // Comparing the whole text means an extra key fails as surely as a missing one. The case number
  // 120 travels under the degree's "date" key, the court name and number appear both at the top
  // and inside the degree, and party names are not sent. An ordinary session carries no
  // "session_nature".
  EXPECT_EQ(json::dump(holder_.buildModel().toJson()),
            json::dump(parse(R"({"title": "نزاع إيجار", "subject": "موضوع الخادم", "date": "2026-02-01",
      "case_type": "مدني كلي", "case_level": "appeal", "details": " تفاصيل ", "notes": "ملاحظات", "lawyer": "مدني",
      "old_id": "90",
      "clients": [{"id": "7", "role": "مدعي", "fees": "1500", "type": "فرد"}, {"id": null, "role": "", "fees": "", "type": ""}],
      "opponents": [{"id": "3", "role": "مدعى عليه"}],
      "first_court_name": "محكمة الجيزة", "first_court_number": "3",
      "court_degrees": {"first": {"date": "120", "year": "2024", "court_id": "44", "type": "كلي",
                                  "court_name": "محكمة الجيزة", "court_number": "3"}},
      "session": {"session_title": "أولى", "session_date": "2026-03-10", "session_time": "صباحي", "requirements": "",
                  "notes": ""}})")));
}

TEST_F(AddCaseHolderTest, BodyRulesOfTheDegrees) {
  // A new settlement case sends its descriptive texts empty; its edit sends date, details, notes.
  holder_.updateCaseLevel(QStringLiteral("settlement"));
  holder_.selectSettlementAction(SettlementAction::session);
  for (TextController* c : {holder_.subjectController(), holder_.dateController(), holder_.selectedCaseType(),
                            holder_.detailsController(), holder_.notesController(), holder_.yearController()})
    c->setText(QStringLiteral("نص"));
  holder_.sessionTitleController()->setText(QStringLiteral("تسوية"));
  Json body = holder_.buildModel().toJson();
  // The controllers do hold text, so the empty strings come from the settlement rule and not from
  // empty fields. The keys stay in the body.
  for (const char* key : {"subject", "date", "case_type", "details", "notes"}) EXPECT_EQ(body[key], "") << key;
  EXPECT_EQ(body["session"]["session_nature"], "جلسة تسوية");
  EXPECT_FALSE(body.contains("court_degrees"));
  // Editing lifts the rule only for date, details and notes; subject and case type remain empty in
  // both modes.
  holder_.isEditMode = true;
  body = holder_.buildModel().toJson();
  for (const char* key : {"date", "details", "notes"}) EXPECT_EQ(body[key], "نص") << key;
  for (const char* key : {"subject", "case_type"}) EXPECT_EQ(body[key], "") << key;

  // Investigation: the report kind is the case type; its session is an investigation session.
  AddCaseCubit investigation;
  investigation.updateCaseLevel(QStringLiteral("investigation"));
  // This text must not reach the body, because at this degree the report kind takes its place.
  investigation.selectedCaseType()->setText(QStringLiteral("غير مرسل"));
  investigation.setInvestigationReportType(QStringLiteral("جنح"));
  investigation.sessionTitleController()->setText(QStringLiteral("تحقيق"));
  body = investigation.buildModel().toJson();
  EXPECT_EQ(body["case_type"], "جنح");
  EXPECT_EQ(body["session"]["session_nature"], "جلسة تحقيق");

  // A first-degree year alone sends the degree map, its number falling back to the date; no
  // case year leaves its year null until one is set.
  AddCaseCubit civil;
  civil.updateCaseLevel(QStringLiteral("first"));
  civil.dateController()->setText(QStringLiteral("2026-01-09"));
  // A case date alone does not produce the degree map; it only serves as a fallback once a
  // first-degree field is set.
  EXPECT_FALSE(civil.buildModel().toJson().contains("court_degrees"));
  EXPECT_FALSE(civil.buildModel().toJson().contains("session"));
  civil.updateSelectedFirstYear(QStringLiteral("2023"));
  EXPECT_EQ(civil.buildModel().toJson()["court_degrees"],
            parse(R"({"first": {"date": "2026-01-09", "year": "2023", "court_id": null, "type": null,
                                "court_name": null, "court_number": null}})"));
  // The court id goes in as the year is withdrawn, so the map is still sent and its year can be
  // seen as null instead of the whole map vanishing.
  civil.updateSelectedFirstYear(std::nullopt);
  civil.updateSelectedFirstCourtId(QStringLiteral("5"));
  EXPECT_TRUE(civil.buildModel().toJson()["court_degrees"]["first"]["year"].is_null());
  // With no first-degree year, the case year fills the gap: 2022 is sent where null stood before.
  civil.yearController()->setText(QStringLiteral("2022"));
  EXPECT_EQ(civil.buildModel().toJson()["court_degrees"]["first"]["year"], "2022");
}

}  // namespace
}  // namespace corvel::testing
