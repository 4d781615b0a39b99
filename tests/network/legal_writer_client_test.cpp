/*
 * Checks how the legal writer's repository reads answers and builds requests, and how the use
 * cases and work sources above it report what went wrong. A test sets an answer for a method and
 * path, runs the call to its end with runSync, then looks at the value returned and at the
 * requests the server recorded. The repository throws on a badly shaped or refused answer, while
 * the use cases return a result holding either data or a failure. Recorded requests add up within
 * a test, so a count that concerns one call needs clearRequests before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "corvel/features/legal_templates_writing/data/repositories/legal_writer_repository.h"
#include "corvel/features/legal_templates_writing/domain/legal_writer_usecases.h"
#include "corvel/features/legal_templates_writing/domain/writer_client_work_sources.h"
#include "tests/network/legal_writer_fixture.h"

namespace corvel::testing {
namespace {

class LegalWriterClientTest : public WriterServerTest {
 protected:
  void SetUp() override {
    WriterServerTest::SetUp();
  }
  // Declared before useCases_ because members are initialised in declaration order and the use
  // cases share this repository. Both are built in the fixture's constructor, before SetUp runs.
  std::shared_ptr<LegalWriterRepository> repository_ = std::make_shared<LegalWriterRepository>();
  LegalWriterUseCases useCases_{repository_};
};

// Writes a list as id:name pairs joined by commas, such as 1:أ,-2:7, so one text comparison covers
// the ids, the names, the order and the length. An empty list gives empty text.
QString categoriesText(const QList<LwCategoryModel>& list) {
  QStringList parts;
  for (const auto& c : list) parts << QString::number(c.id) + u':' + c.name;
  return parts.join(u',');
}

// One row per answer shape: what the reading gives, or "error" when it must fail.
TEST_F(LegalWriterClientTest, ReadersFollowTheAnswerRules) {
  // Readers return different types, so each row turns its result into text and all the rows can
  // share one loop.
  struct Row {
    const char* what;
    QString method, path;
    Json answer;
    std::function<QString(LegalWriterRepository&)> read;
    QString expected;
  };
  auto categories = [](LegalWriterRepository& r) { return categoriesText(runSync(r.getCategories())); };
  // A dash stands for a null or absent description, while an absent name is read as empty text:
  // the second row comes out as 5::و. A published count sent as text makes the whole reading fail.
  auto documents = [](LegalWriterRepository& r) {
    QStringList parts;
    for (const auto& d : runSync(r.getDocuments(5))) parts << QString::number(d.id) + u':' + d.name + u':' + d.description.value_or(u"-"_qs);
    return parts.join(u',');
  };
  // Null data or a list means that no variant was found, but an object lacking either its variant
  // or its document is an error. A missing label falls back to the key, and just a JSON true makes
  // a variable required: the number 1 and the text "1" both give 0. Entries that are not objects
  // are skipped.
  auto variant = [](LegalWriterRepository& r) {
    const auto v = runSync(r.pickRandomVariant(9));
    if (!v) return u"none"_qs;
    QStringList vars;
    for (const auto& x : v->variables) vars << x.key + u':' + x.labelAr + u':' + QString::number(x.isRequired);
    return QString::number(v->id) + u'|' + v->document.name + u'|' + vars.join(u',');
  };
  // Values become text whatever their JSON type: null gives empty text, and 5, 1.5 and true are
  // written as they look. A stray text among the fields asked of the user is skipped.
  auto smart = [](LegalWriterRepository& r) {
    const auto s = runSync(r.smartFill(3, std::nullopt, std::nullopt));
    QStringList values, needs;
    for (const auto& [k, v] : s.values.entries()) values << k + u'=' + v;
    for (const auto& x : s.needsUser) needs << x.key;
    return values.join(u',') + u'|' + needs.join(u',');
  };
  // An answer without data gives empty content, but data that is a list is an error.
  auto render = [](LegalWriterRepository& r) { return runSync(r.renderVariant(u"dotted"_qs, 3)); };
  // An empty data object is read with defaults, incomplete and nothing missing, whereas absent
  // data is an error. The flag must be a real boolean and each missing field must be text, so
  // "true" or a 1 in the list fails the reading.
  auto check = [](LegalWriterRepository& r) {
    const auto c = runSync(r.checkOfficeData());
    return QString::number(c.isComplete) + u'|' + c.missingFields.join(u',') + u'|' + c.message.value_or(u"-"_qs);
  };
  // This reader is stricter than the categories one: an id of 1.0 is refused instead of truncated,
  // and a number given as a name or an email is an error instead of being turned into text.
  auto office = [](LegalWriterRepository& r) {
    const auto o = runSync(r.getOfficeData());
    return o.name + u'|' + o.phone.value_or(u"-"_qs) + u'|' + o.logo.value_or(u"-"_qs);
  };
  // Ids may be numbers or text here. A case id of "17" is read as 17 and "x" as 0. The sidebar
  // flag is on when absent, yet the text "true" reads as off. A row that is not an object fails
  // the whole list, unlike in the categories.
  auto saved = [](LegalWriterRepository& r) {
    const auto d = runSync(r.getClientDocuments(7));
    QStringList parts;
    for (const auto& x : d) parts << x.id + u':' + QString::number(x.caseId) + u':' + QString::number(x.usesSubjectSidebar);
    return parts.join(u',');
  };
  const QString cat = u"/api/legal-writer/categories"_qs;
  const QString pick = u"/api/legal-writer/pick-variant"_qs;
  // For categories, absent data is an empty list but an object in its place is an error. A bare
  // number among the rows is skipped, while a row without a usable id fails everything. Real ids
  // are cut toward zero, so -2.9 becomes -2, and ids that do not fit in 64 signed bits, such as
  // 1e30 or 18446744073709551615, are refused instead of wrapping.
  const QList<Row> rows{
      {"no data", u"GET"_qs, cat, Json::object(), categories, u""_qs},
      {"data is an object", u"GET"_qs, cat, parse(R"({"data":{"id":1}})"), categories, u"error"_qs},
      {"numbers among objects, ids truncated", u"GET"_qs, cat,
       parse(R"({"data":[{"id":1,"name":"أ"},5,{"id":-2.9,"name":7,"parent_id":1.5}]})"), categories, u"1:أ,-2:7"_qs},
      {"a row without id", u"GET"_qs, cat, parse(R"({"data":[{"id":1},{"name":"x"}]})"), categories, u"error"_qs},
      {"an id as text", u"GET"_qs, cat, parse(R"({"data":[{"id":"1"}]})"), categories, u"error"_qs},
      {"an id beyond 64 bits", u"GET"_qs, cat, parse(R"({"data":[{"id":1e30}]})"), categories, u"error"_qs},
      {"an unsigned id beyond 64 bits", u"GET"_qs, cat, parse(R"({"data":[{"id":18446744073709551615}]})"),
       categories, u"error"_qs},
      {"parent id as text", u"GET"_qs, cat, parse(R"({"data":[{"id":1,"parent_id":"2"}]})"), categories, u"error"_qs},
      {"documents", u"GET"_qs, u"/api/legal-writer/documents"_qs,
       parse(R"({"data":[{"id":4,"name":"عقد","description":null},{"id":5,"description":"و","category_id":2}]})"),
       documents, u"4:عقد:-,5::و"_qs},
      {"document count as text", u"GET"_qs, u"/api/legal-writer/documents"_qs,
       parse(R"({"data":[{"id":4,"published_variants_count":"3"}]})"), documents, u"error"_qs},
      {"variant data null", u"GET"_qs, pick, parse(R"({"data":null})"), variant, u"none"_qs},
      {"variant data a list", u"GET"_qs, pick, parse(R"({"data":[]})"), variant, u"none"_qs},
      {"variant without document", u"GET"_qs, pick, parse(R"({"data":{"variant":{"id":3}}})"), variant, u"error"_qs},
      {"variant without variant", u"GET"_qs, pick, parse(R"({"data":{"document":{"id":1}}})"), variant, u"error"_qs},
      {"variant", u"GET"_qs, pick,
       parse(R"({"data":{"variant":{"id":3,"name":"v"},"document":{"id":1,"name":"إنذار"},
                 "variables":[{"key":"k"},7,{"key":"r","label_ar":"ل","is_required":1},{"key":"q","is_required":true},
                              {"key":"s","is_required":"1"}]}})"),
       variant, u"3|إنذار|k:k:0,r:ل:0,q:q:1,s:s:0"_qs},
      {"smart fill", u"POST"_qs, u"/api/legal-writer/smart-fill"_qs,
       parse(R"({"data":{"values":{"name":null,"n":5,"f":1.5,"t":true}}})"), smart, u"name=,n=5,f=1.5,t=true|"_qs},
      {"smart fill asks", u"POST"_qs, u"/api/legal-writer/smart-fill"_qs,
       parse(R"({"data":{"needs_user":[{"key":"a"},"x",{"key":"b"}]}})"), smart, u"|a,b"_qs},
      {"render without data", u"POST"_qs, u"/api/legal-writer/render"_qs, parse(R"({"success":true})"), render, u""_qs},
      {"render", u"POST"_qs, u"/api/legal-writer/render"_qs, parse(R"({"data":{"content":"<p>1</p>"}})"), render,
       u"<p>1</p>"_qs},
      {"render data a list", u"POST"_qs, u"/api/legal-writer/render"_qs, parse(R"({"data":[]})"), render, u"error"_qs},
      {"check", u"GET"_qs, u"/api/office_data/check"_qs,
       parse(R"({"data":{"is_complete":false,"missing_fields":["الشعار","العنوان"],"message":"م"}})"), check,
       u"0|الشعار,العنوان|م"_qs},
      {"check empty", u"GET"_qs, u"/api/office_data/check"_qs, parse(R"({"data":{}})"), check, u"0||-"_qs},
      {"check flag as text", u"GET"_qs, u"/api/office_data/check"_qs, parse(R"({"data":{"is_complete":"true"}})"),
       check, u"error"_qs},
      {"check field not text", u"GET"_qs, u"/api/office_data/check"_qs,
       parse(R"({"data":{"missing_fields":["a",1]}})"), check, u"error"_qs},
      {"check without data", u"GET"_qs, u"/api/office_data/check"_qs, Json::object(), check, u"error"_qs},
      {"office", u"GET"_qs, u"/api/office_data"_qs,
       parse(R"({"data":{"id":1,"name":"س","phone":null,"logo":"https://l"}})"), office, u"س|-|https://l"_qs},
      {"office id real", u"GET"_qs, u"/api/office_data"_qs, parse(R"({"data":{"id":1.0}})"), office, u"error"_qs},
      {"office name a number", u"GET"_qs, u"/api/office_data"_qs, parse(R"({"data":{"id":1,"name":5}})"), office,
       u"error"_qs},
      {"office email a number", u"GET"_qs, u"/api/office_data"_qs, parse(R"({"data":{"id":1,"email":5}})"), office,
       u"error"_qs},
      {"saved documents", u"GET"_qs, u"/api/legal-writer/client-documents"_qs,
       parse(R"({"data":[{"id":4,"case_id":"17","uses_subject_sidebar":"true"},{"id":"5","case_id":"x"}]})"), saved,
       u"4:17:0,5:0:1"_qs},
      {"saved documents with a number", u"GET"_qs, u"/api/legal-writer/client-documents"_qs,
       parse(R"({"data":[{"id":4},5]})"), saved, u"error"_qs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row answers 200, so an expected error can come just from reading the body, not from
    // the status.
    answer(row.method, row.path, 200, row.answer);
    QString got;
    // Only a format error becomes "error"; any other exception escapes and fails the test, so a
    // row cannot pass for the wrong reason.
    try {
      got = row.read(*repository_);
    } catch (const JsonFormatError&) {
      got = u"error"_qs;
    }
    EXPECT_EQ(got, row.expected);
  }
  // The ids go as decimal query values, the client id inside the path.
  EXPECT_EQ(server_.requestsTo(u"/api/legal-writer/documents"_qs).front().query.queryItemValue(u"category_id"_qs), u"5"_qs);
  EXPECT_EQ(server_.requestsTo(pick).front().query.queryItemValue(u"document_id"_qs), u"9"_qs);
  EXPECT_EQ(server_.requestsTo(u"/api/legal-writer/client-documents"_qs).front().query.queryItemValue(u"client_id"_qs),
            u"7"_qs);
}

TEST_F(LegalWriterClientTest, BodiesKeepTheirKeyOrderAndLeaveOutWhatIsNotGiven) {
  answer("POST", "/api/legal-writer/smart-fill", 200, Json::object());
  answer("POST", "/api/legal-writer/render", 200, Json::object());
  answer("POST", "/api/legal-writer/documents-save", 200, parse(R"({"data":{"id":8}})"));
  // The arguments are the variant, the client and the case. The second call leaves the last two
  // unset, and the body must then lack their keys altogether instead of carrying nulls.
  runSync(repository_->smartFill(3, 12, 9));
  runSync(repository_->smartFill(3, std::nullopt, std::nullopt));
  // Set in the order z, a, against the alphabet, to show that the values keep their insertion
  // order. The empty text for a is a given value and is sent, unlike an unset argument.
  TextValues values;
  values.set(u"z"_qs, u"ي"_qs);
  values.set(u"a"_qs, u""_qs);
  runSync(repository_->renderVariant(u"filled"_qs, 3, values, std::nullopt, 9));
  runSync(repository_->renderVariant(u"dotted"_qs, 3));
  // The saved title ends with the clock's date, so the clock is fixed. One minute before midnight,
  // a date shifted slightly forward would come out as 2026-03-06 and fail.
  clock_.set(QDateTime(QDate(2026, 3, 5), QTime(23, 59)));
  // The first save names a client and the second a case. The client id goes last in the body and
  // the case id first, and the second save has no variant_id, though its empty content is still
  // sent.
  ASSERT_TRUE(runSync(useCases_.saveToCase(std::nullopt, 12, u"عقد"_qs, u"<p>\"x\"</p>"_qs, 3)).isSuccess());
  ASSERT_TRUE(runSync(useCases_.saveToCase(40, std::nullopt, u"إنذار"_qs, u""_qs, std::nullopt)).isSuccess());

  // The bodies are compared as raw bytes in the order they were sent, so key order, escaping and
  // UTF-8 text all count.
  QList<QByteArray> bodies;
  for (const auto& r : server_.requests()) bodies << r.body;
  EXPECT_EQ(bodies, (QList<QByteArray>{
                        R"({"variant_id":3,"client_id":12,"case_id":9})",
                        R"({"variant_id":3})",
                        QStringLiteral(R"({"variant_id":3,"mode":"filled","values":{"z":"ي","a":""},"case_id":9})").toUtf8(),
                        R"({"variant_id":3,"mode":"dotted"})",
                        QStringLiteral(R"({"title":"عقد - 2026-03-05","content":"<p>\"x\"</p>","variant_id":3,"client_id":12})").toUtf8(),
                        QStringLiteral(R"({"case_id":40,"title":"إنذار - 2026-03-05","content":""})").toUtf8(),
                    }));
}

TEST_F(LegalWriterClientTest, ClientCasesMatchEveryListedOwner) {
  // A blank client id matches nobody, so the answer is an empty list without a request.
  EXPECT_TRUE(runSync(repository_->getClientCases(u"   "_qs)).isEmpty());
  EXPECT_TRUE(server_.requests().empty());

  // The owner may be a comma-separated text, a single text or a number. The stray text row is
  // skipped, and case 4, which names no owner, belongs to nobody.
  answer("GET", "/api/cases", 200, parse(R"({"data":[
      {"id":1,"client_id":"12, 15","title":"أولى","date":"44","year":"2024"},
      {"id":2,"client_id":"1","case_title":"ثانية"},
      "row",
      {"id":3,"client_id":15,"title":"ثالثة"},
      {"id":4}]})"));
  auto ids = [&](const QString& client) {
    QList<qint64> found;
    for (const Case& c : runSync(repository_->getClientCases(client))) found << c.id;
    return found;
  };
  // The client id is trimmed and compared with whole entries: 15 finds cases 1 and 3, and 1 finds
  // case 2 alone, not the case owned by 12 and 15 whose digits also contain it.
  EXPECT_EQ(ids(u" 15 "_qs), (QList<qint64>{1, 3}));
  EXPECT_EQ(ids(u"12"_qs), (QList<qint64>{1}));
  EXPECT_EQ(ids(u"1"_qs), (QList<qint64>{2}));
  const Case first = runSync(repository_->getClientCases(u"12"_qs)).front();
  EXPECT_EQ(first.title, u"أولى"_qs);
  // The case number is taken from the answer's date field, here 44.
  EXPECT_EQ(first.caseNumber, u"44"_qs);

  // A bare list is accepted just like one under data. An object under data gives an empty list
  // here, not an error as it does for categories.
  answer("GET", "/api/cases", 200, parse(R"([{"id":6,"client_id":"7"}])"));
  EXPECT_EQ(ids(u"7"_qs), (QList<qint64>{6}));
  answer("GET", "/api/cases", 200, parse(R"({"data":{"id":6}})"));
  EXPECT_TRUE(ids(u"7"_qs).isEmpty());
}

TEST_F(LegalWriterClientTest, ClientListsPeopleFirstAndSurvivesOnlyACompanyFailure) {
  const Json people = parse(R"({"data":[{"id":1,"name":"سعيد","phone":"010"}]})");
  const Json companies = parse(R"({"data":[{"id":9,"name":"شركة","tax_card_number":"TX","total_cases":4,
                                          "can_add_case":1}]})");
  // Each client becomes id:name:phone:national id:total cases. A company's tax card number fills
  // the national id place, and absent values show as empty text or 0, hence 9:شركة::TX:4.
  auto names = [&] {
    QStringList out;
    for (const ClientModel& c : runSync(repository_->getClients()))
      out << c.id + u':' + c.name + u':' + c.phone + u':' + c.nationalId + u':' + QString::number(c.totalCases);
    return out;
  };
  answer("GET", "/api/clients", 200, people);
  answer("GET", "/api/getCompanyList", 200, companies);
  EXPECT_EQ(names(), (QStringList{u"1:سعيد:010::0"_qs, u"9:شركة::TX:4"_qs}));

  // When the company list fails, the people are still returned and the caller sees no error.
  answer("GET", "/api/getCompanyList", 500, Json{{"message", "x"}});
  EXPECT_EQ(names(), (QStringList{u"1:سعيد:010::0"_qs}));

  // The company list is still awaited before the failure is raised.
  server_.clearRequests();
  answer("GET", "/api/clients", 500, Json{{"message", "تعطل"}});
  answer("GET", "/api/getCompanyList", 200, companies, 150);
  const ApiException error = apiErrorOf(repository_->getClients());
  EXPECT_EQ(error.statusCode(), 500);
  EXPECT_EQ(server_.requestsTo(u"/api/getCompanyList"_qs).size(), 1u);
}

TEST_F(LegalWriterClientTest, UseCasesReportFailuresAndRefuseABadIdBeforeSending) {
  // Saved document ids are kept as text but must be plain decimal digits above zero. The list
  // tries letters, a space, a line break, nothing at all, a number too large for 64 bits, both
  // signs and zero; unlike the client id of a case search, a padded id is not trimmed.
  for (const QString& id : {u"abc"_qs, u"12a"_qs, u" 12"_qs, u"12\n"_qs, u""_qs, u"99999999999999999999"_qs, u"-4"_qs,
                            u"+12"_qs, u"0"_qs}) {
    const auto deleted = runSync(useCases_.deleteSavedDocument(id));
    ASSERT_TRUE(deleted.isFailure());
    EXPECT_TRUE(deleted.failure()->is<UnknownFailure>());
    EXPECT_TRUE(runSync(useCases_.savedDocument(id)).failure()->is<UnknownFailure>());
  }
  // Covers the deletions and the readings of every id above: each was refused before a request was
  // made.
  EXPECT_TRUE(server_.requests().empty());

  answer("DELETE", "/api/legal-writer/documents/4", 200, Json::object());
  EXPECT_TRUE(runSync(useCases_.deleteSavedDocument(u"4"_qs)).isSuccess());
  answer("GET", "/api/legal-writer/documents/12", 200, parse(R"({"data":{"id":12,"title":"ع"}})"));
  EXPECT_EQ(runSync(useCases_.savedDocument(u"12"_qs)).data().title, u"ع"_qs);

  // The kind of failure follows the cause: 401 gives an AuthFailure, a 200 whose data has the
  // wrong shape gives an UnknownFailure, and 422 gives a ServerFailure that keeps the status code.
  answer("GET", "/api/office_data", 401, Json{{"message", "x"}});
  EXPECT_TRUE(runSync(useCases_.officeData()).failure()->is<AuthFailure>());
  answer("GET", "/api/office_data", 200, parse(R"({"data":[]})"));
  EXPECT_TRUE(runSync(useCases_.officeData()).failure()->is<UnknownFailure>());
  answer("GET", "/api/legal-writer/client-documents", 422, Json{{"message", "م"}});
  const auto listed = runSync(useCases_.clientDocuments(3));
  // Stops the test if the failure is of another kind, because the next line dereferences the same
  // cast.
  ASSERT_NE(listed.failure()->as<ServerFailure>(), nullptr);
  EXPECT_EQ(listed.failure()->as<ServerFailure>()->statusCode(), 422);
}

TEST_F(LegalWriterClientTest, ClientDocumentsAreReadFromTheStoredCopyInTheSavedOnlyMode) {
  answer("GET", "/api/legal-writer/client-documents", 200, parse(R"({"data":[{"id":1,"title":"أ"}]})"));
  WriterClientWorkSources sources(std::make_shared<LegalWriterUseCases>(repository_));
  // Nothing has been stored yet, so the saved-only mode fails even though the server has an answer
  // ready. The saveCopies call after it fetches that answer and stores it for client 5.
  EXPECT_TRUE(runSync(sources.clientDocuments(5, ApiMode::savedOnly)).isFailure());
  ASSERT_TRUE(runSync(sources.clientDocuments(5, ApiMode::saveCopies)).isSuccess());
  // Clears the record of the fetch, so the empty list of requests afterwards proves that the
  // second saved-only reading came from the stored copy.
  server_.clearRequests();
  const auto stored = runSync(sources.clientDocuments(5, ApiMode::savedOnly));
  ASSERT_TRUE(stored.isSuccess());
  EXPECT_EQ(stored.data().front().title, u"أ"_qs);
  EXPECT_TRUE(server_.requests().empty());
  // The studio's jobs are not the writer's to answer.
  EXPECT_EQ(runSync(sources.jobs(5, std::nullopt, ApiMode::live)).failure()->message(), u"هذا القسم لم يُربط بعد"_qs);

  // The letterhead goes out and comes back through its kept form.
  answer("GET", "/api/office_data", 200,
                 parse(R"({"data":{"id":1,"name":"سالم","mobile":"0101","logo":"http://plain/l.png"}})"));
  // The office has a mobile number but no phone, and its logo has a plain http address. The checks
  // on the file show how each of these is handled.
  const auto letterhead = runSync(sources.officeData());
  ASSERT_TRUE(letterhead.isSuccess());
  // The name gains the word مكتب in front and the mobile number fills the telephone line. The logo
  // is replaced by the text LOGO, and the body's digit 1 becomes ١ while the telephone number
  // keeps its Western digits.
  const QString file = QString::fromUtf8(runSync(sources.wordFile(u"عقد"_qs, u"<p>1</p>"_qs, letterhead.data(), true)).data());
  EXPECT_TRUE(file.contains(u"مكتب سالم"_qs));
  EXPECT_TRUE(file.contains(u"ت: 0101"_qs));
  EXPECT_TRUE(file.contains(u">LOGO<"_qs));
  EXPECT_TRUE(file.contains(u"<p>١</p>"_qs));
  // Without a letterhead and with the last argument false, the file must not contain the subject
  // word.
  const QString plain = QString::fromUtf8(runSync(sources.wordFile(u"عقد"_qs, u""_qs, std::nullopt, false)).data());
  EXPECT_FALSE(plain.contains(u"الموضوع"_qs));
}

}  // namespace
}  // namespace corvel::testing
