// A client's details, documents, deletion, logins and the detail writes, through the use cases
// where the screens call them.

#include <QRegularExpression>

#include "corvel/core/services/local_client_storage.h"
#include "corvel/core/services/local_key_value_storage.h"
#include "corvel/features/clients/data/client_details_repository.h"
#include "corvel/features/clients/data/client_write_checks.h"
#include "corvel/features/clients/data/corporate_client_details_data.h"
#include "corvel/features/clients/domain/usecases/client_accounts_usecases.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "tests/support/held_account_worker.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// The names of a multipart body's parts, in order.
QStringList partNames(const QByteArray& body) {
  QStringList names;
  // The lookbehind skips filename="...", which also ends in name=. A part with
  // name="document_file"; filename="a.pdf" thus gives document_file alone, once.
  static const QRegularExpression name(QStringLiteral("(?<!file)name=\"([^\"]+)\""));
  auto it = name.globalMatch(QString::fromUtf8(body));
  while (it.hasNext()) names << it.next().captured(1);
  return names;
}

// A successful result has no failure, and an empty text is returned for it. A test that expected a
// refusal then fails on the comparison instead of dereferencing null.
QString failureText(const FailureRef& failure) { return failure ? failure->message() : QString(); }

// Answers are looked up in a table by method and path when a request arrives, so a test can change
// a route's answer between two calls. The query isn't part of the key, and tests check it on the
// recorded request instead.
class ClientRecordsTest : public SyncTest {
 protected:
  // The latest answer set for a route is the one given, however often it was asked before.
  void SetUp() override {
    SyncTest::SetUp();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      // No entry for the route: the handler declines and gives no answer of its own.
      if (found == answers_.constEnd()) return std::nullopt;
      return CannedAnswer::json(found->first, found->second);
    };
  }
  // Inserting under an existing key replaces the earlier answer, which is what lets a later call
  // in the same test override it.
  void answer(const QString& method, const QString& path, int status, const Json& body) {
    answers_.insert(method + QLatin1Char(' ') + path, {status, body});
  }
  QHash<QString, std::pair<int, Json>> answers_;
  ClientsUseCases useCases_;
};

TEST_F(ClientRecordsTest, DetailsLiftInfoAndFallBackToTheStoredCopyOnlyWithoutAnAnswer) {
  // The name is given twice on purpose. The one inside info must win over the outer "قديم", while
  // info itself and the cases beside it stay in the result.
  answer("GET", "/api/company/info", 200,
                 Json{{"data", Json{{"name", "قديم"}, {"cases", Json::array({Json{{"id", 1}}})},
                                    {"info", Json{{"name", "شركة النور"}}}}}});
  const Json details = runSync(useCases_.details(ClientKind::company, "40")).data();
  EXPECT_EQ(details["name"], "شركة النور");
  EXPECT_TRUE(details.contains("info"));
  EXPECT_EQ(details["cases"].size(), 1u);
  const auto query = server_.requestsTo("/api/company/info").front().query;
  EXPECT_EQ(query.queryItemValue("id"), "40");
  EXPECT_EQ(query.queryItemValue("max_session_id"), "0");
  // The key holds the kind as well as the id, so company 40 and individual 40 can't read each
  // other's copy.
  EXPECT_TRUE(LocalKeyValueStorage::get("client_record:anonymous:company:40").is_object());

  // A malformed answer is a server error: the stored copy does not stand in.
  answer("GET", "/api/company/info", 200, Json{{"data", Json::array()}});
  // The status was 200, but data is a list instead of a map. The failure reports 422, and the copy
  // stored by the first read must not hide it.
  const auto malformed = runSync(useCases_.details(ClientKind::company, "40"));
  ASSERT_TRUE(malformed.isFailure());
  EXPECT_EQ(failureText(malformed.failure()), "تفاصيل غير صالحة");
  EXPECT_EQ(malformed.failure()->as<ServerFailure>()->statusCode(), 422);

  goOffline();
  // Still the name from the first read: the malformed answer in between has neither replaced nor
  // removed the stored copy.
  EXPECT_EQ(runSync(useCases_.details(ClientKind::company, "40")).data()["name"], "شركة النور");
  // The same id of the other kind has its own entry, and there is none.
  const auto other = runSync(useCases_.details(ClientKind::individual, "40"));
  ASSERT_TRUE(other.isFailure());
  // With no connection and no copy, the failure is a network one, unlike the server failure for a
  // malformed answer.
  EXPECT_NE(other.failure()->as<NetworkFailure>(), nullptr);
}

TEST_F(ClientRecordsTest, CompanyReaderChecksOnlyWhatItKeeps) {
  // Each field is bent in its own way. A number becomes text (12345 to "12345", the director 7 to
  // "7"), null becomes an empty string, and a text in place of the phones list gives no phones.
  // Addresses and powers of attorney drop entries that aren't maps. The odd isUser and cases
  // values must not make the read fail.
  const Json details{{"info", Json{{"name", "النور"}, {"isUser", 1}, {"tax_card_number", 12345}, {"notes", nullptr},
                                   {"directors", Json::array({"أحمد", 7})}, {"phones", "none"},
                                   {"addresses", Json::array({Json{{"type", "مقر"}, {"address", "القاهرة"}}, 3})}}},
                     {"poa", Json::array({Json{{"type", "عام"}}, "x"})}, {"cases", 5}};
  const CorporateClientDetailsData data = CorporateClientDetailsData::fromJson(details);
  EXPECT_EQ(data.info.name, "النور");
  EXPECT_EQ(data.info.taxCardNumber, "12345");
  EXPECT_EQ(data.info.notes, "");
  EXPECT_EQ(data.info.directors, (QStringList{"أحمد", "7"}));
  EXPECT_TRUE(data.info.phones.isEmpty());
  ASSERT_EQ(data.info.addresses.size(), 1);
  EXPECT_EQ(data.info.addresses[0].address, "القاهرة");
  EXPECT_EQ(data.poas.size(), 1);
}

TEST_F(ClientRecordsTest, InputChecksRefuseWithoutSending) {
  // Both type and year are missing, and the expected message names the type, so the type is
  // checked before the year.
  PowerOfAttorney noTypeNoYear;
  noTypeNoYear.number = "5";
  // Type, number and year are filled in, so the only thing left to refuse is the "بصفته" attribute
  // without its customAttribute text.
  PowerOfAttorney inCapacityWithoutDetails;
  inCapacityWithoutDetails.type = "عام";
  inCapacityWithoutDetails.number = "5";
  inCapacityWithoutDetails.year = "2024";
  inCapacityWithoutDetails.poaAttribute = "بصفته";
  // The calls run while this list is being built. Inputs of blanks alone count as missing, so "
  // " and " " are refused like empty ones.
  const QList<std::pair<ApiResult<void>, QString>> cases{
      {runSync(useCases_.addPhone(ClientKind::individual, "7", "   ", "محمول")), "يرجى إدخال رقم الهاتف ونوعه"},
      {runSync(useCases_.addAddress(ClientKind::individual, "7", "القاهرة", " ")), "يرجى إدخال العنوان ونوعه"},
      {runSync(useCases_.addPoa(ClientKind::individual, "7", noTypeNoYear)), "يرجى إدخال نوع التوكيل"},
      {runSync(useCases_.addPoa(ClientKind::individual, "7", inCapacityWithoutDetails)), "يرجى إدخال تفاصيل الصفة"},
  };
  for (const auto& [result, message] : cases) {
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(failureText(result.failure()), message);
    // A refusal made on the device is a server failure in type but has no status code, which tells
    // it from an answer the server gave.
    EXPECT_FALSE(result.failure()->as<ServerFailure>()->statusCode().has_value());
  }
  EXPECT_EQ(failureText(runSync(useCases_.createAccount(ClientKind::individual, "7", " ")).failure()), "أدخل رقم الموبايل");
  EXPECT_EQ(failureText(runSync(useCases_.uploadDocument(ClientKind::individual, "7", " ", "/x")).failure()),
            "يرجى إدخال اسم المستند");
  // Covers all the calls above at once: not one of the refused inputs may reach the server.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClientRecordsTest, UploadSendsItsFieldsAndNeverReportsADoneUploadAsFailed) {
  const QString file = userFile("عقد.pdf");
  // The upload's own answer lists the documents. The "x" entry is no map and is dropped, leaving
  // the one row with id 3.
  answer("POST", "/api/add/client_doc", 200,
                 Json{{"success", true}, {"data", Json{{"document", Json::array({Json{{"id", 3}}, "x"})}}}});
  // Reading the client's details fails with 500. The document is already on the server by then, so
  // the upload must still count as done; reporting a failure would invite the user to send it
  // twice.
  answer("GET", "/api/clients/info", 500, Json{{"message", "down"}});
  const auto rows = runSync(useCases_.uploadDocument(ClientKind::individual, "7", " عقد ", file));
  ASSERT_TRUE(rows.isSuccess()) << failureText(rows.failure()).toStdString();
  ASSERT_EQ(rows.data().size(), 1);
  EXPECT_EQ(rows.data()[0]["id"], 3);
  const QByteArray body = server_.requestsTo("/api/add/client_doc").front().body;
  // The client id, the client type and the document name go out in both snake_case and camelCase,
  // and the name once more as title. Dropping one spelling breaks this exact, ordered comparison.
  EXPECT_EQ(partNames(body), (QStringList{"document_file", "client_id", "clientId", "client_type", "clientType",
                                          "document_name", "documentName", "title"}));
  // The name was passed as " عقد " with blanks round it and is sent trimmed.
  EXPECT_EQ(formField(body, "title"), "عقد");
  EXPECT_EQ(formField(body, "client_type"), "فرد");
}

TEST_F(ClientRecordsTest, UploadFailures) {
  const QString file = userFile("صورة.png");
  answer("POST", "/api/add/client_doc", 200, Json{{"success", false}, {"message", "الملف كبير"}});
  struct Case {
    QString path;
    QString message;
  };
  // The first case is refused by the server in a 200 answer with success false, the second by the
  // device because the file is gone. Both must end as a server failure with 422, and the second
  // names the missing file.
  const QList<Case> cases{{file, "الملف كبير"}, {file + ".gone", "الملف المرفق غير موجود: صورة.png.gone"}};
  for (const Case& c : cases) {
    const auto result = runSync(useCases_.uploadDocument(ClientKind::company, "40", "صورة", c.path));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(failureText(result.failure()), c.message);
    EXPECT_EQ(result.failure()->as<ServerFailure>()->statusCode(), 422);
  }
  EXPECT_EQ(server_.requestsTo("/api/add/client_doc").size(), 1u);  // the missing file sent nothing
  // Without a login the upload gives the general error text and sends nothing. The record is
  // cleared first so that the earlier upload isn't counted.
  runSync(AuthStorageService::logout());
  server_.clearRequests();
  EXPECT_EQ(failureText(runSync(useCases_.uploadDocument(ClientKind::company, "40", "صورة", file)).failure()),
            "حدث خطأ غير متوقع أثناء رفع المستند");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClientRecordsTest, DeletesByKindAndConnection) {
  // A 404 means that the client is already gone from the server, which is what the deletion
  // wanted. It counts as success, and the local row is removed too.
  answer("DELETE", "/api/clients/7", 404, Json{{"message", "not found"}});
  sql::exec(db(), "INSERT INTO clients (server_id, name, phone, national_id, cached_at) VALUES ('7', 'أ', '', '', 'x')");
  EXPECT_TRUE(runSync(useCases_.remove(ClientKind::individual, "7")).isSuccess());
  EXPECT_TRUE(serverIds("clients").isEmpty());

  // A 200 answer with success false is a refusal. The local row must stay, or the device would
  // hide a client that the server still has.
  answer("DELETE", "/api/clients/8", 200, Json{{"success", false}});
  sql::exec(db(), "INSERT INTO clients (server_id, name, phone, national_id, cached_at) VALUES ('8', 'ب', '', '', 'x')");
  const auto refused = runSync(useCases_.remove(ClientKind::individual, "8"));
  EXPECT_EQ(failureText(refused.failure()), "فشل في حذف الموكل");
  EXPECT_EQ(serverIds("clients"), QStringList{"8"});

  // Offline, the company disappears from the local table at once and the deletion waits in the
  // queue. The queued endpoint has no /api prefix, and the id travels in the payload, not in the
  // path.
  goOffline();
  sql::exec(db(), "INSERT INTO corporate_clients (server_id, name, cached_at) VALUES ('40', 'ج', 'x')");
  EXPECT_TRUE(runSync(useCases_.remove(ClientKind::company, "40")).isSuccess());
  EXPECT_TRUE(serverIds("corporate_clients").isEmpty());
  const auto queued = entries();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(text(queued[0], "endpoint"), "/company/delete");
  EXPECT_EQ(text(queued[0], "http_method"), "DELETE");
  EXPECT_EQ(json::parse(text(queued[0], "payload_json"))->at("id"), "40");
}

TEST_F(ClientRecordsTest, DeletionImpactAndRequest) {
  // Counts may arrive as text or as numbers: "3" is read as 3. A count that is absent, here the
  // officer reports, is read as 0.
  answer("GET", "/api/clients/7/deletion-impact", 200, Json{{"data", Json{{"cases", "3"}, {"admin_works", 2}}}});
  const auto impact = runSync(useCases_.deletionImpact(ClientKind::individual, "7"));
  ASSERT_TRUE(impact.has_value());
  EXPECT_EQ(impact->cases, 3);
  EXPECT_EQ(impact->adminWorks, 2);
  EXPECT_EQ(impact->officerReports, 0);
  answer("GET", "/api/company/40/deletion-impact", 500, Json::object());
  // A failed request gives no impact at all instead of one full of zeros, which would read as
  // "nothing else is affected".
  EXPECT_FALSE(runSync(useCases_.deletionImpact(ClientKind::company, "40")).has_value());

  answer("POST", "/api/employee/delete-request", 200, Json{{"success", true}});
  // Here the id is a number, and it must stay one in the body, as entity_id is compared with 40
  // and not "40".
  EXPECT_TRUE(runSync(useCases_.requestDeletion(ClientKind::company, 40)).isSuccess());
  const Json body = server_.requestsTo("/api/employee/delete-request").front().json();
  EXPECT_EQ(body["entity_type"], "client_corporate");
  EXPECT_EQ(body["entity_id"], 40);
}

TEST_F(ClientRecordsTest, AccountCreationKeepsCredentialsOutOfTheConsole) {
  // The user id comes as the text "91" and must be read as the number 91.
  answer("POST", "/api/createUserAccount", 200,
                 Json{{"success", true}, {"login_email", "c40@office"}, {"password", "S3cret!"}, {"user_id", "91"}});
  const auto created = runSync(useCases_.createAccount(ClientKind::company, "40", "  0100 "));
  ASSERT_TRUE(created.isSuccess());
  EXPECT_EQ(created.data().login, "c40@office");
  EXPECT_EQ(created.data().password, "S3cret!");
  EXPECT_EQ(created.data().userId, 91);
  const Json body = server_.requestsTo("/api/createUserAccount").front().json();
  // Compares the whole body, so an extra field fails as well. The id "40" has become a number and
  // the phone "  0100 " has lost its blanks.
  EXPECT_EQ(body, (Json{{"client_id", 40}, {"phone", "0100"}, {"user_type", "شركة"}}));
  // The password appears in the answer and in the result, but no captured console line may contain
  // it. Logging the raw answer would break this.
  for (const QString& line : ConsoleCapture::lines()) EXPECT_FALSE(line.contains("S3cret!")) << line.toStdString();

  answer("POST", "/api/createUserAccount", 200, Json{{"success", false}});
  const auto refused = runSync(useCases_.createAccount(ClientKind::individual, "7", "0100"));
  EXPECT_EQ(failureText(refused.failure()), "فشل في إنشاء حساب المستخدم");
  EXPECT_EQ(refused.failure()->as<ServerFailure>()->statusCode(), 422);

  // From here on nothing may be sent. A client with a temporary id has no server record to attach
  // a login to, and without a connection the creation is refused at once.
  server_.clearRequests();
  EXPECT_EQ(failureText(runSync(useCases_.createAccount(ClientKind::individual, "tmp_3", "0100")).failure()),
            "الموكل لم يُرفع إلى الخادم بعد");
  goOffline();
  EXPECT_EQ(failureText(runSync(useCases_.createAccount(ClientKind::individual, "7", "0100")).failure()),
            "إنشاء حساب للموكل يحتاج اتصالاً بالإنترنت. تأكّد من الاتصال ثم حاول مرة أخرى.");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClientRecordsTest, LoginDelete) {
  ClientAccountsUseCases accounts;
  // Without client_id there is nothing to name to the server, so the call fails before a request
  // is made.
  const auto withoutId = runSync(accounts.deleteAccount(Json{{"user_type", "ClientCorporate"}}));
  EXPECT_EQ(failureText(withoutId.failure()), "فشل في حذف حساب المستخدم");
  EXPECT_TRUE(server_.requests().empty());
  answer("DELETE", "/api/company/delete-user", 200, Json{{"success", true}});
  EXPECT_TRUE(runSync(accounts.deleteAccount(Json{{"client_id", 40}, {"user_type", "ClientCorporate"}})).isSuccess());
  // The id was given as the number 40 but is sent as the text "40".
  EXPECT_EQ(server_.requestsTo("/api/company/delete-user").front().json()["id"], "40");
}

TEST_F(ClientRecordsTest, DetailWritesSendFormsAndReadRefusals) {
  const QString image = userFile("poa.jpg", "jpeg");
  answer("POST", "/api/add/poa", 200, Json{{"success", true}});
  // A company's power of attorney with every field set, so that each one shows up as a part under
  // poas[0]. The two attribute fields go out in both spellings, and the image comes last.
  PowerOfAttorney poa;
  poa.type = "عام";
  poa.number = "12";
  poa.letter = "أ";
  poa.year = "2024";
  poa.authentication = "الجيزة";
  poa.poaAttribute = "بصفته";
  poa.customAttribute = "مدير";
  poa.imagePath = image;
  ASSERT_TRUE(runSync(useCases_.addPoa(ClientKind::company, "40", poa)).isSuccess());
  const QByteArray body = server_.requestsTo("/api/add/poa").front().body;
  EXPECT_EQ(partNames(body),
            (QStringList{"client_id", "clientId", "client_type", "clientType", "poas[0][type]", "poas[0][number]",
                         "poas[0][letter]", "poas[0][year]", "poas[0][authentication]", "poas[0][poa_attribute]",
                         "poas[0][poaAttribute]", "poas[0][custom_attribute]", "poas[0][customAttribute]",
                         "poas[0][image]"}));

  // A missing image stops the whole write before anything is sent, so the server never gets a
  // power of attorney without its picture.
  poa.imagePath = image + ".gone";
  server_.clearRequests();
  EXPECT_EQ(failureText(runSync(useCases_.addPoa(ClientKind::company, "40", poa)).failure()),
            "الملف المرفق غير موجود: poa.jpg.gone");
  EXPECT_TRUE(server_.requests().empty());

  // This endpoint may report a refusal through status instead of success. With no message in the
  // answer, the general text is shown.
  answer("POST", "/api/add/address", 200, Json{{"status", "error"}});
  const auto refused = runSync(useCases_.addAddress(ClientKind::company, "40", " القاهرة ", "مقر"));
  EXPECT_EQ(failureText(refused.failure()), "تعذّر تنفيذ الطلب");
  const QByteArray address = server_.requestsTo("/api/add/address").front().body;
  EXPECT_EQ(formField(address, "client_id"), "40");
  EXPECT_EQ(formField(address, "client_type"), "شركة");
  EXPECT_EQ(formField(address, "address"), "القاهرة");
  // Here status is the boolean true, which must be read as success just as the text "error" is
  // read as a refusal.
  answer("POST", "/api/add/phone", 200, Json{{"status", true}, {"message", "ok"}});
  EXPECT_TRUE(runSync(useCases_.addPhone(ClientKind::individual, "7", "0100", "محمول")).isSuccess());
}

TEST_F(ClientRecordsTest, OlderDetailsReadLocalFirstElseWaitsForTheServer) {
  answer("GET", "/api/clint/info", 200, Json{{"success", true}, {"data", Json{{"info", Json{{"name", "سعيد"}}}}}});
  // Nothing is stored for client 7 yet, so this call has to wait for the server. Its answer is
  // what the next call finds on the device.
  EXPECT_EQ(runSync(ClientDetailsRepository::getClientDetails("7")).info.name, "سعيد");
  EXPECT_EQ(server_.requestsTo("/api/clint/info").size(), 1u);

  // Stored now: answered from the device, refreshed behind it.
  answer("GET", "/api/clint/info", 200, Json{{"success", true}, {"data", Json{{"info", Json{{"name", "سعيد حسن"}}}}}});
  EXPECT_EQ(runSync(ClientDetailsRepository::getClientDetails("7")).info.name, "سعيد");
  // Waits for the request made in the background. Besides proving the refresh, this keeps it from
  // picking up the malformed answer set next.
  waitUntil([&] { return server_.requestsTo("/api/clint/info").size() == 2; });

  // Json("[]") is a JSON text, not an empty list. Client 8 is used because client 7 has a stored
  // copy, which would be returned in place of the error.
  answer("GET", "/api/clint/info", 200, Json("[]"));
  EXPECT_EQ(apiErrorOf(ClientDetailsRepository::getClientDetails("8")).message(), "صيغة البيانات المرجعة غير صحيحة");
}

TEST_F(ClientRecordsTest, OlderDetailsOpenedWhileTheWorkerWritesWaitBehindItWithoutStoppingTheWindow) {
  answer("GET", "/api/clint/info", 200,
         Json{{"success", true},
              {"data", Json{{"info", Json{{"name", "سعيد"}}}, {"cases", Json::array({Json{{"id", 31}, {"case_title", "إيجار"}}})}}}});
  HeldAccountWorker worker;
  // launch returns without waiting for the result, so the read can be watched while the worker
  // still holds the lock.
  auto opened = launch(ClientDetailsRepository::getClientDetails("7"));
  const HeldOutcome held = releasedFromTheWindow(worker, [] { return true; }, [&] { return opened->done; }, 100);
  // The worker is let go by a timer on the window's own thread. If the read blocked that thread,
  // the timer couldn't tick and the release would have to come some other way.
  EXPECT_TRUE(held.releasedByTicks) << "released by the ticking timer";
  // The read must truly have waited for the lock. Finishing while it was held would mean that this
  // test exercised no waiting at all.
  EXPECT_FALSE(held.doneWhileHeld);
  EXPECT_LT(held.stallMs, 1000) << "the window's thread waited for the file's lock";
  ASSERT_FALSE(opened->error);
  EXPECT_EQ(opened->value->info.name, "سعيد");
  // Reads the record back from local storage to show that the write went through after the wait,
  // with the cases list put together again beside the info.
  const auto stored = LocalClientStorage::getClientDetails(client_writes::userKey(), "7");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("data").at("info").at("name"), "سعيد");
  ASSERT_EQ(stored->at("data").at("cases").size(), 1u) << "the lists spread into their tables";
}

}  // namespace
}  // namespace corvel::testing
