/*
 * Drives LegalWriterCubit from the office check to the rendered document against a test server and
 * compares the states it passes, the bodies it posts and the error texts it shows. SetUp registers
 * a good answer for each route the flow asks, and a test overrides one with answer() before the
 * step that requests it. runSync carries out one step, and toDataSource and toClientLink bring a
 * cubit to the two common starting points. The last test needs no server: it builds
 * LegalWriterState values by hand and checks previousStep() alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "corvel/features/legal_templates_writing/presentation/cubit/legal_writer_cubit.h"
#include "tests/network/legal_writer_fixture.h"

namespace corvel::testing {
namespace {

// A template server with one category, one document of two variables, one client with a case.
class LegalWriterFlowTest : public WriterServerTest {
 protected:
  // The listener is connected after cubit_ is built, so statuses_ starts with the first change. It
  // appends on every stateChanged, so a change that keeps the status still adds an entry.
  void SetUp() override {
    WriterServerTest::SetUp();
    serve();
    QObject::connect(&cubit_, &StateHolder::stateChanged, &cubit_, [this] { statuses_ << cubit_.state().status; });
  }

  // Answers are stored under method and path, so calling this again puts the good ones back over
  // any override. The table of failing steps relies on that between its rows.
  void serve() {
    answer("GET", "/api/office_data/check", 200, parse(R"({"data":{"is_complete":true}})"));
    answer("GET", "/api/office_data", 200, parse(R"({"data":{"id":1,"name":"سالم"}})"));
    answer("GET", "/api/legal-writer/categories", 200, parse(R"({"data":[{"id":1,"name":"إنذارات"}]})"));
    answer("GET", "/api/legal-writer/documents", 200, parse(R"({"data":[{"id":4,"name":"إنذار"}]})"));
    answer("GET", "/api/legal-writer/pick-variant", 200, parse(R"({"data":{"variant":{"id":3},
        "document":{"id":4,"name":"إنذار"},"variables":[{"key":"a"},{"key":"b"}]}})"));
    // The second client's id is not a number, which lets a test reach the link step with a client
    // whose id cannot be sent.
    answer("GET", "/api/clients", 200, parse(R"({"data":[{"id":12,"name":"سعيد"},{"id":"x7","name":"بلا رقم"}]})"));
    answer("GET", "/api/getCompanyList", 200, parse(R"({"data":[]})"));
    // The case names its client as the text "12" while the client list has the number 12. Tests
    // that take clientCases.front() need the case to be listed in spite of that difference in
    // type.
    answer("GET", "/api/cases", 200, parse(R"({"data":[{"id":9,"client_id":"12","title":"قضية"}]})"));
    // The variant has variables a and b, but this reply fills a alone and asks for nothing.
    // Without a needs_user list the flow goes straight on to the render request.
    answer("POST", "/api/legal-writer/smart-fill", 200, parse(R"({"data":{"values":{"a":"س"}}})"));
    answer("POST", "/api/legal-writer/render", 200, parse(R"({"data":{"content":"<p>نص</p>"}})"));
  }

  // Static, with the cubit as a parameter, so that the failure table can drive its own fresh
  // cubits. Both front() calls need a non-empty list, so a row that breaks categories or documents
  // has to stop earlier than this helper.
  static void toDataSource(LegalWriterCubit& cubit) {
    runSync(cubit.init());
    runSync(cubit.selectCategory(cubit.state().categories.front()));
    runSync(cubit.selectDocument(cubit.state().documents.front()));
  }
  // clientIndex counts in the order of the clients answer: 0 is the client with id 12, 1 the one
  // with id "x7".
  static void toClientLink(LegalWriterCubit& cubit, int clientIndex = 0) {
    toDataSource(cubit);
    runSync(cubit.chooseClientLinking());
    runSync(cubit.selectClient(cubit.state().clients.at(clientIndex)));
  }
  void toDataSource() { toDataSource(cubit_); }
  void toClientLink(int clientIndex = 0) { toClientLink(cubit_, clientIndex); }
  LegalWriterCubit cubit_{std::make_shared<LegalWriterRepository>()};
  QList<LwStatus> statuses_;
};

using S = LwStatus;

TEST_F(LegalWriterFlowTest, TheClientRoadReachesThePreviewWithTheChosenIds) {
  toClientLink();
  cubit_.selectClientCase(cubit_.state().clientCases.front());
  runSync(cubit_.generateFromClient());
  // A step that asks the server passes through loading before its result. clientLinkInput stands
  // twice because selectClient arrives there and selectClientCase then changes the chosen case
  // without leaving the step.
  EXPECT_EQ(statuses_, (QList<S>{S::checkingOffice, S::categorySelection, S::loading, S::documentSelection, S::loading,
                                 S::dataSourceSelection, S::loading, S::clientSelection, S::loading,
                                 S::clientLinkInput, S::clientLinkInput, S::loading, S::preview}));
  const LegalWriterState& s = cubit_.state();
  EXPECT_EQ(s.officeData->name, u"سالم"_qs);
  EXPECT_EQ(s.renderedContent, u"<p>نص</p>"_qs);
  EXPECT_EQ(s.smartValues.value(u"a"_qs), u"س"_qs);
  // The bodies are compared as text, so the order of the keys counts as well as their values.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/smart-fill")), R"({"variant_id":3,"client_id":12,"case_id":9})");
  EXPECT_EQ(dump(lastBody("/api/legal-writer/render")),
            R"({"variant_id":3,"mode":"filled","values":{"a":"س"},"client_id":12,"case_id":9})");
  // Nothing was asked of the user, so back from this preview skips the manual form.
  EXPECT_EQ(s.previousStep(), S::clientLinkInput);
}

TEST_F(LegalWriterFlowTest, AskedValuesAreTypedAndOverlayTheSmartOnes) {
  // The reply suggests a value for b and also lists b under needs_user. Being listed is what
  // counts: the flow stops for input instead of rendering.
  answer("POST", "/api/legal-writer/smart-fill", 200,
                 parse(R"({"data":{"values":{"a":"س","b":"ص"},"needs_user":[{"key":"b","label_ar":"ب"}]}})"));
  toClientLink();
  runSync(cubit_.generateFromClient());
  ASSERT_EQ(cubit_.state().status, S::manualInput);
  // Rendering has to wait for the typed values, so no such request may have gone out yet.
  EXPECT_TRUE(server_.requestsTo(u"/api/legal-writer/render"_qs).empty());
  EXPECT_EQ(cubit_.state().pendingVariables.size(), 1);
  // The form holds just the asked variable and starts it empty; the suggested "ص" is not offered
  // as its text.
  EXPECT_EQ(cubit_.state().manualValues.toJson(), parse(R"({"b":""})"));
  cubit_.updateManualValue(u"b"_qs, u"مكتوب"_qs);
  runSync(cubit_.generateFromManual());
  // The values sent are the smart ones with the typed ones laid over them: a keeps "س" and b
  // changes from "ص" to the typed word. No case was chosen, so case_id is left out rather than
  // sent as null.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/render")),
            R"({"variant_id":3,"mode":"filled","values":{"a":"س","b":"مكتوب"},"client_id":12})");
  EXPECT_EQ(cubit_.state().previousStep(), S::manualInput);
  EXPECT_TRUE(cubit_.goBack());
  EXPECT_EQ(cubit_.state().pendingVariables.front().labelAr, u"ب"_qs);
  EXPECT_EQ(cubit_.state().manualValues.value(u"b"_qs), u"مكتوب"_qs);
}

TEST_F(LegalWriterFlowTest, ManualInputAfterAClientKeepsItsIdsAndABadClientIdIsLeftOut) {
  toClientLink();
  cubit_.selectClientCase(cubit_.state().clientCases.front());
  // Two steps back, from the link step to the client list and then to the choice of source. The
  // chosen client and case stay in the state, as the render body below shows.
  cubit_.goBack();
  cubit_.goBack();
  ASSERT_EQ(cubit_.state().status, S::dataSourceSelection);
  cubit_.chooseManualInput();
  // With no smart fill behind it, the form takes both variables of the variant, each starting as
  // an empty text.
  EXPECT_EQ(cubit_.state().manualValues.toJson(), parse(R"({"a":"","b":""})"));
  EXPECT_TRUE(cubit_.state().smartValues.isEmpty());
  cubit_.updateManualValue(u"a"_qs, u"١"_qs);
  runSync(cubit_.generateFromManual());
  // An untouched field is sent as an empty string, not dropped, and the ids of the client chosen
  // before go along.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/render")),
            R"({"variant_id":3,"mode":"filled","values":{"a":"١","b":""},"client_id":12,"case_id":9})");

  runSync(cubit_.resetToCategories());
  toClientLink(1);  // "x7" is no decimal id
  runSync(cubit_.generateFromClient());
  // The unusable id is omitted instead of failing the request, and the case from the first half is
  // gone after the reset.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/smart-fill")), R"({"variant_id":3})");
}

TEST_F(LegalWriterFlowTest, EveryFailingStepShowsItsOwnText) {
  using Cubit = LegalWriterCubit;
  // One failure: the route to break, the status and body it answers with, the steps that lead up
  // to it, and the text expected in the error state.
  struct Row {
    const char* what;
    QString method, path;
    Json answer;
    int status;
    std::function<void(Cubit&)> run;
    QString message;
  };
  // The lambdas capture nothing; they can call the helpers because the overloads that take a cubit
  // are static.
  auto init = [](Cubit& c) { runSync(c.init()); };
  auto category = [](Cubit& c) {
    runSync(c.init());
    runSync(c.selectCategory(c.state().categories.front()));
  };
  auto document = [](Cubit& c) { toDataSource(c); };
  auto clients = [](Cubit& c) {
    toDataSource(c);
    runSync(c.chooseClientLinking());
  };
  auto empty = [](Cubit& c) {
    toDataSource(c);
    runSync(c.chooseEmptyTemplate());
  };
  auto cases = [](Cubit& c) { toClientLink(c); };
  auto fromClient = [](Cubit& c) {
    toClientLink(c);
    runSync(c.generateFromClient());
  };
  auto fromManual = [](Cubit& c) {
    toDataSource(c);
    c.chooseManualInput();
    runSync(c.generateFromManual());
  };
  const QString load = u"تعذّر تحميل البيانات. تأكد من الاتصال بالإنترنت."_qs;
  // A failure is not always an HTTP error. Status 200 with an object where a list belongs, an
  // empty document list, a null variant and an empty variant object fail too, and "nothing there"
  // has a different text from "could not load".
  const QList<Row> rows{
      {"check", u"GET"_qs, u"/api/office_data/check"_qs, Json::object(), 500, init, load},
      {"office", u"GET"_qs, u"/api/office_data"_qs, Json::object(), 500, init, load},
      {"categories unreadable", u"GET"_qs, u"/api/legal-writer/categories"_qs, parse(R"({"data":{}})"), 200, init, load},
      {"no documents", u"GET"_qs, u"/api/legal-writer/documents"_qs, parse(R"({"data":[]})"), 200, category,
       u"لا توجد مستندات متاحة لهذا القسم."_qs},
      {"documents", u"GET"_qs, u"/api/legal-writer/documents"_qs, Json::object(), 404, category, u"تعذّر تحميل المستندات."_qs},
      {"no variant", u"GET"_qs, u"/api/legal-writer/pick-variant"_qs, parse(R"({"data":null})"), 200, document,
       u"لا توجد نسخ منشورة لهذا المستند."_qs},
      {"variant", u"GET"_qs, u"/api/legal-writer/pick-variant"_qs, parse(R"({"data":{}})"), 200, document,
       u"تعذّر اختيار نموذج."_qs},
      {"clients", u"GET"_qs, u"/api/clients"_qs, Json::object(), 500, clients, u"تعذّر تحميل قائمة الموكلين."_qs},
      {"empty template", u"POST"_qs, u"/api/legal-writer/render"_qs, Json::object(), 500, empty,
       u"تعذّر إنشاء النموذج الفارغ."_qs},
      {"cases", u"GET"_qs, u"/api/cases"_qs, Json::object(), 503, cases, u"تعذّر تحميل قضايا الموكل."_qs},
      {"smart fill", u"POST"_qs, u"/api/legal-writer/smart-fill"_qs, Json::object(), 500, fromClient,
       u"تعذّر إنشاء النموذج."_qs},
      {"render after smart fill", u"POST"_qs, u"/api/legal-writer/render"_qs, Json::object(), 500, fromClient,
       u"تعذّر إنشاء النموذج."_qs},
      {"manual render", u"POST"_qs, u"/api/legal-writer/render"_qs, Json::object(), 500, fromManual,
       u"تعذّر إنشاء النموذج."_qs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Undoes the override of the row before. Otherwise a broken early route, such as the office
    // check, would stop every later row at the wrong step.
    serve();
    answer(row.method, row.path, row.status, row.answer);
    // A new cubit for each row, so no categories or choices are carried over from the last one.
    Cubit cubit{std::make_shared<LegalWriterRepository>()};
    row.run(cubit);
    EXPECT_EQ(cubit.state().status, S::error);
    EXPECT_EQ(cubit.state().errorMessage, row.message);
    // An error has no previous step: goBack() reports false and leaves the state as it was.
    EXPECT_FALSE(cubit.goBack());
    EXPECT_EQ(cubit.state().status, S::error);
  }
}

TEST_F(LegalWriterFlowTest, AnIncompleteOfficeCanBeSkippedWithoutItsData) {
  answer("GET", "/api/office_data/check", 200,
                 parse(R"({"data":{"is_complete":false,"missing_fields":["الشعار"],"message":"ناقص"}})"));
  // This route fails on purpose. Reaching officeIncomplete and then the categories shows that
  // neither step depends on the office data.
  answer("GET", "/api/office_data", 500, Json::object());
  runSync(cubit_.init());
  EXPECT_EQ(cubit_.state().status, S::officeIncomplete);
  EXPECT_EQ(cubit_.state().officeCheck->missingFields, QStringList{u"الشعار"_qs});
  EXPECT_FALSE(cubit_.canGoBack());
  runSync(cubit_.skipOfficeCheck());
  EXPECT_EQ(cubit_.state().status, S::categorySelection);
  EXPECT_FALSE(cubit_.state().officeData.has_value());
  EXPECT_EQ(cubit_.state().categories.size(), 1);

  // Skipping again now fails on the categories; it shows the general loading text and prints the
  // name of the failing method to the console.
  answer("GET", "/api/legal-writer/categories", 500, Json::object());
  runSync(cubit_.skipOfficeCheck());
  EXPECT_EQ(cubit_.state().errorMessage, u"تعذّر تحميل البيانات. تأكد من الاتصال بالإنترنت."_qs);
  EXPECT_TRUE(console_.printedStartingWith(u"❌ skipOfficeCheck failed: "_qs));
}

TEST_F(LegalWriterFlowTest, SavingMarksOnceAndBackThenStartsOver) {
  toDataSource();
  runSync(cubit_.chooseEmptyTemplate());
  // The empty template is rendered in the mode "dotted" and sends neither values nor ids.
  EXPECT_EQ(dump(lastBody("/api/legal-writer/render")), R"({"variant_id":3,"mode":"dotted"})");
  EXPECT_EQ(cubit_.state().previousStep(), S::dataSourceSelection);
  // Drops the entries of the way here, so the size below counts the changes made by markSaved()
  // alone.
  statuses_.clear();
  cubit_.markSaved();
  cubit_.markSaved();
  EXPECT_EQ(statuses_.size(), 1);
  EXPECT_TRUE(cubit_.canGoBack());
  // Before saving, back led to the choice of source. Once saved, it drops the finished document's
  // choices and returns to the categories.
  EXPECT_TRUE(cubit_.goBack());
  const LegalWriterState& s = cubit_.state();
  EXPECT_EQ(s.status, S::categorySelection);
  EXPECT_FALSE(s.saved || s.selectedCategory || s.selectedDocument || s.variant || s.dataSource || s.renderedContent);
  EXPECT_TRUE(s.documents.isEmpty());
  // The office data belongs to the session, not to one document, so it survives the restart.
  EXPECT_EQ(s.officeData->name, u"سالم"_qs);
  EXPECT_FALSE(cubit_.canGoBack());
  EXPECT_FALSE(cubit_.goBack());
}

TEST_F(LegalWriterFlowTest, ResetWithoutCategoriesStartsFromTheOfficeCheck) {
  answer("GET", "/api/legal-writer/categories", 500, Json::object());
  runSync(cubit_.init());
  ASSERT_EQ(cubit_.state().status, S::error);
  answer("GET", "/api/legal-writer/categories", 200, parse(R"({"data":[{"id":1}]})"));
  // Forgets the requests of the failed init(), so that front() is the first request made by the
  // reset.
  server_.clearRequests();
  runSync(cubit_.resetToCategories());
  EXPECT_EQ(server_.requests().front().path, u"/api/office_data/check"_qs);
  EXPECT_EQ(cubit_.state().status, S::categorySelection);

  // With categories the reset asks nothing.
  answer("GET", "/api/legal-writer/documents", 200, parse(R"({"data":[]})"));
  // The empty document list puts the cubit in the error state while its categories are still
  // loaded, which is the case the reset must handle without the server.
  runSync(cubit_.selectCategory(cubit_.state().categories.front()));
  server_.clearRequests();
  runSync(cubit_.resetToCategories());
  EXPECT_EQ(cubit_.state().status, S::categorySelection);
  EXPECT_FALSE(cubit_.state().errorMessage.has_value());
  EXPECT_TRUE(server_.requests().empty());
}

TEST(LegalWriterBack, PreviousStepOfEveryState) {
  // The three flags say whether the list is non-empty; the loop below puts a single item in, as
  // its content plays no part.
  struct Row {
    S status;
    std::optional<LwDataSource> source;
    bool categories, documents, pending;
    std::optional<S> previous;
  };
  using D = LwDataSource;
  const std::optional<S> none;
  // For a preview the source decides first: empty goes to the choice of source even with variables
  // pending, manual to the form, client to the form if variables are pending and otherwise to the
  // link step. Without a source, pending variables lead to the form, then documents to the
  // document list, and with neither there is no way back.
  const QList<Row> rows{
      {S::documentSelection, {}, true, true, false, S::categorySelection},
      {S::documentSelection, {}, false, true, false, none},
      {S::dataSourceSelection, {}, false, false, false, S::documentSelection},
      {S::clientSelection, {}, false, false, false, S::dataSourceSelection},
      {S::clientLinkInput, {}, false, false, false, S::clientSelection},
      {S::manualInput, D::manual, false, false, false, S::dataSourceSelection},
      {S::manualInput, D::client, false, false, true, S::clientLinkInput},
      {S::manualInput, D::empty, false, true, false, S::documentSelection},
      {S::manualInput, {}, false, false, false, none},
      {S::preview, D::empty, false, false, true, S::dataSourceSelection},
      {S::preview, D::manual, false, false, false, S::manualInput},
      {S::preview, D::client, false, false, true, S::manualInput},
      {S::preview, D::client, false, true, false, S::clientLinkInput},
      {S::preview, {}, false, true, true, S::manualInput},
      {S::preview, {}, false, true, false, S::documentSelection},
      {S::preview, {}, true, false, false, none},
      {S::categorySelection, {}, true, true, false, none},
      {S::error, D::client, true, true, true, none},
      {S::loading, {}, true, true, false, none},
      {S::officeIncomplete, {}, false, false, false, none},
  };
  for (const Row& row : rows) {
    LegalWriterState s;
    s.status = row.status;
    s.dataSource = row.source;
    if (row.categories) s.categories = {LwCategoryModel{1, u"c"_qs}};
    if (row.documents) s.documents = {LwDocumentModel{2, u"d"_qs, std::nullopt}};
    if (row.pending) s.pendingVariables = {LwVariableModel{u"k"_qs, u"k"_qs, false}};
    // The enums are printed as numbers to identify a failing row; -1 stands for no source.
    EXPECT_EQ(s.previousStep(), row.previous) << int(row.status) << ' ' << (row.source ? int(*row.source) : -1);
  }
}

}  // namespace
}  // namespace corvel::testing
