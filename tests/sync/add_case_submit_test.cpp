// Writing a case from the add-case holder against the test server and the real outbox: the create
// online, queued, refused and accepted without an id, its attachments, and the edit.

#include <QDirIterator>
#include <QFile>

#include "corvel/core/di/service_registry.h"
#include "corvel/core/repositories/general_case_repository.h"
#include "corvel/features/clients/data/client_write_repository.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "tests/database/account_store_fixture.h"
#include "tests/sync/sync_fixture.h"
#include "tests/support/json_test_helpers.h"

namespace corvel::testing {
namespace {

// Drives an AddCaseCubit through submitCase and checks the result where it shows: the requests the
// server recorded, the outbox entries, the stored case rows and the state the holder ends in. A
// test first fixes the outcome with a canned answer, a server handler, RecordServer or
// setOnline(false), then calls submit, and reads the state through submitted or errorOf. The
// fixture's writer notes its data in written_ and still writes a real file, so uploads and
// clean-up are checked on real bytes. Work left in the outbox goes out later, which is why the
// replay tests call settle or flush before looking again.
class AddCaseSubmitTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The factory captures the fixture, so it may use written_ whenever the writer is first
    // resolved. A holder given another registry does not pass through here and leaves written_
    // empty.
    writerRegistry_.registerLazySingleton<SettlementFileWriter>([this](di::Registry&) {
      auto writer = std::make_shared<SettlementFileWriter>();
      // Noting the data does not replace the write: the real builder still runs, since the tests
      // look for PDF bytes in the upload and for the file on disk.
      writer->saveToTemporaryFile = [this](const SettlementFileData& data) {
        written_ << data;
        return SettlementPdfBuilder::saveToTemporaryFile(data);
      };
      return writer;
    });
  }

  // A family settlement case whose request file is to be written, with two documents.
  std::unique_ptr<AddCaseCubit> settlementCase(di::Registry* registry) {
    auto holder = std::make_unique<AddCaseCubit>(nullptr, registry);
    holder->updateLawyer(QStringLiteral("أسرة"));
    holder->updateCaseLevel(QStringLiteral("settlement"));
    // This choice adds a third attachment, the settlement file, which goes after the two documents
    // below. A test that counts uploads or outbox entries relies on that.
    holder->selectSettlementAction(SettlementAction::writeFile);
    holder->titleController()->setText(QStringLiteral("نفقة"));
    // The subject and the date are filled in on purpose although a settlement case does not send
    // them: the online test expects both as empty strings in the body.
    holder->subjectController()->setText(QStringLiteral("لا يرسل"));
    holder->dateController()->setText(QStringLiteral("2026-12-01"));
    holder->caseNumberController()->setText(QStringLiteral("77"));
    holder->yearController()->setText(QStringLiteral("2026"));
    holder->updateSelectedFirstCaseNumber(QStringLiteral("77"));
    holder->updateSelectedFirstYear(QStringLiteral("2026"));
    holder->updateSelectedFirstCourtName(QStringLiteral("مكتب تسوية الجيزة"));
    holder->updateSelectedFirstCourtNumber(QStringLiteral("2"));
    // The id is a number here and text in the expected body (7 becomes "7"). The name is not sent
    // among the clients, but the offline row shows it.
    holder->updateSelectedClients({parse(R"({"id": 7, "name": "سارة", "type": "فرد", "role": "مدعية", "fees": "900"})")});
    holder->updateSelectedOpponents({parse(R"({"id": 3, "name": "كريم", "role": "مدعى عليه"})")});
    holder->settlementControllers()->firstParty().name()->setText(QStringLiteral("سارة"));
    holder->settlementControllers()->secondParty().address()->setText(QStringLiteral("الدقي"));
    // The spaces around the name must be trimmed before sending: the tests expect the bare word.
    addDocument(*holder, userFile(QStringLiteral("contract.pdf")), QStringLiteral(" عقد "));
    // An empty name falls back to the file's own name, so this document is expected as scan.pdf.
    addDocument(*holder, userFile(QStringLiteral("scan.pdf")), QString());
    return holder;
  }
  static void addDocument(AddCaseCubit& holder, const QString& path, const QString& name) {
    // The index of the new row addresses both the path and the name controller, so the row must
    // exist before either is set.
    const int row = holder.addDocumentRow();
    holder.setDocumentPath(row, path);
    holder.documentNameControllers()[row]->setText(name);
  }

  // Runs the submission; the error it raised, or the empty text.
  static QString submit(AddCaseCubit& holder) {
    // An exception with an empty message becomes "<raised>", so an empty result does mean that
    // nothing was thrown. It does not mean success: a refused edit throws nothing and shows in the
    // state alone, so callers check that as well.
    try {
      runSync(holder.submitCase());
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what()).isEmpty() ? QStringLiteral("<raised>") : QString::fromUtf8(e.what());
    }
    return {};
  }
  static const AddCaseSubmitted& submitted(const AddCaseCubit& holder) {
    // Gives the function something to refer to when the state is another one: the expectation
    // fails, and the test goes on with default values instead of dereferencing null.
    static const AddCaseSubmitted none;
    // The result points into the holder's own state, so it must not be read after the holder is
    // destroyed or moves to another state.
    const auto* state = std::get_if<AddCaseSubmitted>(&holder.state());
    EXPECT_NE(state, nullptr) << "not submitted";
    return state ? *state : none;
  }
  // The settlement files still on the device, in the temporary folders of the support folder.
  QStringList settlementFilesLeft() const {
    QStringList left;
    // Searches the subfolders too, because the files lie in temporary folders below tmp and not
    // directly in it. A missing folder gives an empty list.
    QDirIterator it(support_.filePath(QStringLiteral("tmp")), {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) left << it.next();
    return left;
  }
  static QString errorOf(const AddCaseCubit& holder) {
    const auto* state = std::get_if<AddCaseError>(&holder.state());
    // The marker differs from any expected message, so a comparison fails readably when the holder
    // is not in the error state.
    return state ? state->message : QStringLiteral("<no error>");
  }
  // Every request to the path gets this answer from now on.
  void answerWith(const QString& path, CannedAnswer answer) {
    // Path and answer are captured by value because the handler outlives this call. It replaces
    // the handler set before, and other paths fall through to the canned answers.
    server_.handler = [path, answer](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      if (request.path == path) return answer;
      return std::nullopt;
    };
  }
  static QList<CaseModel> rows() { return GeneralCaseRepository().getAll(); }
  // A client saved while the device is offline: its temporary id.
  static QString clientMadeOffline() {
    IndividualClientDraft client;
    client.name = QStringLiteral("سارة");
    // The expectation confirms that the save stayed local; had it been synced, the id read below
    // would not be a temporary one.
    EXPECT_FALSE(runSync(ClientWriteRepository().addIndividual(client)).synced);
    return serverIds("clients").value(0);
  }
  static QStringList uploadedNames(const TestServer& server) {
    QStringList names;
    // The names come out in arrival order, so comparing the list checks the order of the uploads
    // as well as their number.
    for (const auto& request : server.requestsTo("/api/add/case_doc"))
      names << QString::fromUtf8(formField(request.body, "document_name"));
    return names;
  }

  di::Registry writerRegistry_;
  QList<SettlementFileData> written_;
};

TEST_F(AddCaseSubmitTest, OnlineCreateSendsTheBodyThenUploadsEveryFileInOrder) {
  // The id 501 in the answer's case list is the one the uploads, the submitted state and the
  // stored row must carry below.
  server_.onJson("POST", "/api/cases", 200,
                 parse(R"({"success": true, "cases": [{"id": 501, "case_title": "نفقة", "status": "نشطة"}]})"));
  server_.onJson("POST", "/api/add/case_doc", 200, parse(R"({"success": true})"));
  auto holder = settlementCase(&writerRegistry_);
  EXPECT_EQ(submit(*holder), QString());

  const auto creates = server_.requestsTo("/api/cases");
  // Stops the test here on a wrong count, since the next lines index the first request.
  ASSERT_EQ(creates.size(), 1u);
  // Compared as text, so a changed type fails as surely as a changed value: the ids must be "7"
  // and "3", not numbers. The case number 77 and the year 2026 are expected inside
  // court_degrees.first.
  EXPECT_EQ(creates[0].body.toStdString(),
            dump(parse(R"({"title": "نفقة", "subject": "", "date": "", "case_type": "", "case_level": "settlement",
      "details": "", "notes": "", "lawyer": "أسرة", "clients": [{"id": "7", "role": "مدعية", "fees": "900", "type": "فرد"}],
      "opponents": [{"id": "3", "role": "مدعى عليه"}], "first_court_name": "مكتب تسوية الجيزة", "first_court_number": "2",
      "court_degrees": {"first": {"date": "77", "year": "2026", "court_id": null, "type": null,
                                  "court_name": "مكتب تسوية الجيزة", "court_number": "2"}}})")));
  EXPECT_FALSE(creates[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(uploadedNames(server_),
            (QStringList{QStringLiteral("عقد"), QStringLiteral("scan.pdf"), QStringLiteral("ملف التسوية")}));
  // The uploads can start only after the create is answered, because they need the id it returned.
  for (const auto& upload : server_.requestsTo("/api/add/case_doc")) EXPECT_EQ(formField(upload.body, "case_id"), "501");

  ASSERT_EQ(written_.size(), 1);
  EXPECT_EQ(written_[0].first.name, QStringLiteral("سارة"));
  const AddCaseSubmitted& done = submitted(*holder);
  EXPECT_EQ(done.caseId, QStringLiteral("501"));
  EXPECT_TRUE(done.synced);
  EXPECT_EQ(done.failedUploads, 0);
  // The upload sent the file's bytes; the file stays for printing while the answer is held, and goes with it.
  ASSERT_TRUE(done.settlementFilePath);
  // The settlement file is uploaded last, so the last request is the one that must hold the PDF
  // header.
  EXPECT_TRUE(server_.requestsTo("/api/add/case_doc").back().body.contains("%PDF-1."));
  EXPECT_EQ(settlementFilesLeft(), QStringList{*done.settlementFilePath});
  // Destroying the holder removes the temporary file. The reference taken above points into the
  // holder's state and must not be used from here on.
  holder.reset();
  EXPECT_EQ(settlementFilesLeft(), QStringList());
  ASSERT_EQ(rows().size(), 1);
  EXPECT_EQ(rows()[0].id, QStringLiteral("501"));
  // A create answered online leaves nothing in the outbox, so no replay can send it a second time.
  EXPECT_TRUE(entries().empty());
}

TEST_F(AddCaseSubmitTest, OfflineCreateKeepsATemporaryRowAndQueuesTheCaseWithItsFiles) {
  setOnline(false);
  auto holder = settlementCase(&writerRegistry_);
  // This path names a file that does not exist. The case is still saved; the document is counted
  // as failed and never queued.
  addDocument(*holder, support_.filePath(QStringLiteral("picked/gone.pdf")), QStringLiteral("مفقود"));
  EXPECT_EQ(submit(*holder), QString());
  // Lets work started by the submission run first, so that the empty request list below also
  // covers a replay begun in the background.
  settle();

  EXPECT_TRUE(server_.requests().empty());
  ASSERT_EQ(rows().size(), 1);
  const CaseModel row = rows()[0];
  EXPECT_TRUE(OutboxService::isGeneratedTempId(row.id)) << row.id.toStdString();
  EXPECT_EQ(row.status, QStringLiteral("نشطة"));
  EXPECT_EQ(row.caseTitle, QStringLiteral("نفقة"));
  EXPECT_EQ(row.client, QStringLiteral("سارة"));
  // The row's opponent subject comes from the opponent's role, not from the name.
  EXPECT_EQ(row.opponentSubject, QStringLiteral("مدعى عليه"));
  EXPECT_EQ(row.courtDegreeType, QStringLiteral("settlement"));

  const auto queued = entries();
  // One entry for the case, two for the documents and one for the settlement file; the missing
  // document has none.
  ASSERT_EQ(queued.size(), 4u);
  EXPECT_EQ(text(queued[0], "endpoint"), QStringLiteral("/cases"));
  // The entry carries the same temporary id as the local row, which is the link between the two.
  EXPECT_EQ(text(queued[0], "temp_server_id"), row.id);
  QStringList names;
  // Starts at 1 because entry 0 is the case. The documents are queued behind it and name its
  // temporary id, as the server has not given one yet.
  for (size_t i = 1; i < queued.size(); ++i) {
    EXPECT_EQ(text(queued[i], "entity_type"), QStringLiteral("case_document"));
    const Json payload = *json::parse(text(queued[i], "payload_json"));
    EXPECT_EQ(json::textForm(payload["case_id"]), row.id);
    names << json::textForm(payload["document_name"]);
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("عقد"), QStringLiteral("scan.pdf"), QStringLiteral("ملف التسوية")}));

  const AddCaseSubmitted& done = submitted(*holder);
  // The state gives no case id even though the local row has a temporary one.
  EXPECT_FALSE(done.caseId);
  EXPECT_FALSE(done.synced);
  EXPECT_EQ(done.failedUploads, 1);  // the file gone before saving
  ASSERT_TRUE(done.settlementFilePath);
  // The outbox keeps its own copy; the temporary file goes with the answer.
  const Json files = *json::parse(text(queued[3], "files_json"));
  ASSERT_EQ(files.size(), 1u);
  const QString copy = json::textForm(files[0]["path"]);
  // The two paths must differ: the temporary file is deleted with the holder, while the queued
  // upload still needs its bytes. Both are compared before the reset, as the state goes with the
  // holder.
  EXPECT_NE(copy, *done.settlementFilePath);
  holder.reset();
  EXPECT_EQ(settlementFilesLeft(), QStringList());
  EXPECT_TRUE(QFile::exists(copy));
}

// The server does not know a temporary id: a case for a client still in the outbox is never
// tried online. It waits behind the client and goes out with the client's server id.
TEST_F(AddCaseSubmitTest, ACaseForAClientStillInTheOutboxWaitsBehindItAndGoesOutWithItsServerId) {
  RecordServer records(server_, true);
  setOnline(false);
  // The client has to be saved while offline; made online, it would not be waiting in the outbox
  // and the case would have nothing to wait for.
  const QString clientTemp = clientMadeOffline();
  ASSERT_TRUE(OutboxService::isGeneratedTempId(clientTemp));
  setOnline(true);
  server_.holdAnswers(true);  // the client's replay, started by the case's queueing, waits here

  AddCaseCubit holder(nullptr, &writerRegistry_);
  holder.updateLawyer(QStringLiteral("مدني"));
  holder.updateCaseLevel(QStringLiteral("first"));
  holder.titleController()->setText(QStringLiteral("تعويض"));
  Json party = parse(R"({"name": "سارة", "type": "فرد", "role": "مدعية"})");
  // The temporary id is generated at run time, so it is put into the party after the literal is
  // parsed.
  party["id"] = clientTemp.toStdString();
  holder.updateSelectedClients({party});
  holder.updateSelectedOpponents({parse(R"({"id": 3, "name": "كريم", "role": "مدعى عليه"})")});
  EXPECT_EQ(submit(holder), QString());
  // The device is online at this point, so the missing request shows that the temporary client id,
  // and not the connection, kept the case back.
  EXPECT_TRUE(server_.requestsTo("/api/cases").empty());
  const AddCaseSubmitted& done = submitted(holder);
  EXPECT_FALSE(done.synced);
  EXPECT_EQ(savedCaseMessage(done), QStringLiteral("تم حفظ القضية محلياً وسترفع تلقائياً عند عودة الاتصال"));
  // The case was queued after the client, so it is the last entry. Pending with no attempts shows
  // that it is waiting and has not been tried and failed.
  const Json queued = entries().back();
  EXPECT_EQ(text(queued, "status"), "pending");
  EXPECT_EQ(queued["attempts"], 0);

  // Holding ends before the release; otherwise the answers to the requests that follow, the case's
  // among them, would be kept back in turn.
  server_.holdAnswers(false);
  server_.releaseHeld();
  settle();
  flush();
  QStringList paths;
  for (const auto& request : server_.requests()) {
    paths << request.path;
    EXPECT_FALSE(request.body.contains("tmp_")) << request.path.toStdString();
  }
  // The order matters: the case can name the client's server id only once the client's create has
  // been answered.
  EXPECT_EQ(paths, (QStringList{"/api/createClientIndividual", "/api/cases"}));
  // The first record takes id 100, and the queued case body must have been rewritten from the
  // temporary id to "100".
  EXPECT_EQ(server_.requestsTo("/api/cases").front().json()["clients"][0]["id"], "100");
  EXPECT_TRUE(entries().empty());
  ASSERT_EQ(rows().size(), 1);
  EXPECT_EQ(rows()[0].clientId, QStringLiteral("100"));
}

// A client, an opponent and a case that names both, all made offline, are replayed: afterwards no
// column of any table, and no id inside a JSON text, still holds a temporary id.
TEST_F(AddCaseSubmitTest, AfterTheReplayOfRecordsMadeOfflineNoTableHoldsATemporaryId) {
  RecordServer records(server_, true);
  setOnline(false);
  const QString clientTemp = clientMadeOffline();
  AddOpponentModel opponent;
  opponent.name = QStringLiteral("كريم");
  opponent.title = QStringLiteral("مدعى عليه");
  // Saved without an id, so this is a create, and it gets a temporary id as the client did.
  ASSERT_TRUE(runSync(OpponentsUseCases::save(opponent, std::nullopt)).isSuccess());
  const QString opponentTemp = serverIds("opponents").value(0);
  ASSERT_TRUE(OutboxService::isGeneratedTempId(clientTemp));
  ASSERT_TRUE(OutboxService::isGeneratedTempId(opponentTemp));

  AddCaseCubit holder(nullptr, &writerRegistry_);
  holder.updateLawyer(QStringLiteral("مدني"));
  holder.updateCaseLevel(QStringLiteral("first"));
  holder.titleController()->setText(QStringLiteral("تعويض"));
  holder.updateSelectedClients({Json{{"id", clientTemp.toStdString()}, {"name", "سارة"}, {"role", "مدعية"}}});
  holder.updateSelectedOpponents({Json{{"id", opponentTemp.toStdString()}, {"name", "كريم"}, {"role", "مدعى عليه"}}});
  EXPECT_EQ(submit(holder), QString());
  ASSERT_EQ(rows().size(), 1);
  EXPECT_EQ(rows()[0].opponentId, opponentTemp);
  // A session already stored for the case names both parties inside its JSON lists.
  const std::string caseTemp = rows()[0].id.toStdString();
  // Written straight into the table, so it adds no outbox entry. It places temporary ids in plain
  // columns and inside JSON text, two forms the replay has to replace.
  sql::insert(db(), QStringLiteral("sessions"),
              with(seedSession(QStringLiteral("s1")),
                   Json{{"case_id", caseTemp}, {"client_id", clientTemp.toStdString()},
                        {"opponent_id", opponentTemp.toStdString()},
                        {"clients_json", json::dump(Json::array({Json{{"id", clientTemp.toStdString()}}})).toStdString()},
                        {"opponents_json", json::dump(Json::array({Json{{"id", opponentTemp.toStdString()}}})).toStdString()}}));

  setOnline(true);
  flush();
  ASSERT_TRUE(entries().empty());
  // Client, opponent and case make three; the session was never queued.
  EXPECT_EQ(records.appliedTotal(), 3);
  for (const auto& request : server_.requests()) EXPECT_FALSE(request.body.contains("tmp_")) << request.path.toStdString();

  // These tables are left out of the scan, so the check covers the remaining ones. The last
  // belongs to SQLite itself and holds its autoincrement counters.
  const QSet<QString> outboxTables{"pending_mutations", "id_mappings", "sqlite_sequence"};
  int columnsRead = 0;
  for (const Json& t : sql::select(db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
    const QString table = json::textForm(t["name"]);
    if (outboxTables.contains(table)) continue;
    for (const QString& column : sql::columns(db(), table)) {
      ++columnsRead;
      // Searching for the text anywhere in the value finds an id buried in a JSON list, and the
      // cast lets one query serve columns of every type. With instr the underscore is a plain
      // character, while LIKE would take it as a wildcard.
      const auto held = sql::select(
          db(), QStringLiteral("SELECT %2 FROM %1 WHERE instr(CAST(%2 AS TEXT), 'tmp_') > 0").arg(table, column));
      // The message is built only when the expectation fails, so front() is not called on an empty
      // result.
      EXPECT_TRUE(held.empty()) << table.toStdString() << "." << column.toStdString() << " still holds "
                                << json::textForm(held.front()[column.toStdString()]).toStdString();
    }
  }
  // Without this, a scan that found no columns would pass without having checked anything.
  EXPECT_GT(columnsRead, 0);
  // The client took 100, the opponent 101 and the case 102.
  ASSERT_EQ(rows().size(), 1);
  EXPECT_EQ(rows()[0].id, QStringLiteral("102"));
  EXPECT_EQ(rows()[0].clientId, QStringLiteral("100"));
  EXPECT_EQ(rows()[0].opponentId, QStringLiteral("101"));
  const Json session = sql::select(db(), QStringLiteral("SELECT * FROM sessions")).front();
  EXPECT_EQ(text(session, "case_id"), QStringLiteral("102"));
  // The new id must be stored as text inside the list, just as the temporary one was: "101" in
  // quotes.
  EXPECT_EQ(text(session, "opponents_json"), QStringLiteral(R"([{"id":"101"}])"));
}

TEST_F(AddCaseSubmitTest, ARefusedCreateIsAnErrorWithNothingKept) {
  struct Refusal {
    int status;
    const char* answer;
  };
  // Three of the four refusals come with a 200 or 201 status, so the body decides there; the 500
  // covers refusal by status.
  for (const Refusal& refusal : {Refusal{200, R"({"success": false, "message": "القضية موجودة"})"},
                                 Refusal{200, R"({"status": false})"}, Refusal{201, R"({"status": "error"})"},
                                 Refusal{500, R"({"message": "خطأ"})"}}) {
    answerWith("/api/cases", CannedAnswer::json(refusal.status, parse(refusal.answer)));
    auto holder = settlementCase(&writerRegistry_);
    // A refused create both throws and sets the error state, unlike a refused edit, which sets the
    // state alone.
    EXPECT_FALSE(submit(*holder).isEmpty()) << refusal.answer;
    // The message is the same for the four answers: the server's own text is not shown here, and
    // the check after the loop keeps it out of the console too.
    EXPECT_EQ(errorOf(*holder), QStringLiteral("حدث خطأ أثناء حفظ القضية")) << refusal.answer;
    settle();
    EXPECT_TRUE(rows().isEmpty());
    // A refusal is an answer, not a lost connection, so the create must not be queued for another
    // try.
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(server_.requestsTo("/api/add/case_doc").empty());
  }
  for (const QString& line : ConsoleCapture::lines()) EXPECT_FALSE(line.contains(QStringLiteral("القضية موجودة")));
  EXPECT_TRUE(console_.printed(QStringLiteral("❌ Error submitting case: refused by the server")));
}

TEST_F(AddCaseSubmitTest, AttachmentsThatDidNotReachTheCaseAreCounted) {
  // Accepted without a case list: no id to attach the two documents to. With no writer registered
  // the case is written without its settlement file.
  server_.onJson("POST", "/api/cases", 200, parse(R"({"success": true, "data": {"id": 5}})"));
  // With no writer to resolve, the settlement file is neither written nor counted as failed. That
  // leaves the two documents, hence 2 below and not 3.
  di::Registry empty;
  auto withoutId = settlementCase(&empty);
  EXPECT_EQ(submit(*withoutId), QString());
  EXPECT_TRUE(server_.requestsTo("/api/add/case_doc").empty());
  EXPECT_TRUE(submitted(*withoutId).synced);
  // The answer does hold an id, 5, but under data; only an id from the case list would count.
  EXPECT_FALSE(submitted(*withoutId).caseId);
  EXPECT_EQ(submitted(*withoutId).failedUploads, 2);
  EXPECT_FALSE(submitted(*withoutId).settlementFilePath);
  EXPECT_TRUE(written_.isEmpty());

  // One refused upload is counted and the next one still goes.
  int uploads = 0;
  // The handler is consulted before the canned answers, so this create gets a case list although
  // the earlier answer without one is still registered.
  server_.handler = [&uploads](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/cases"))
      return CannedAnswer::json(200, parse(R"({"success": true, "cases": [{"id": 9}]})"));
    if (request.path != QLatin1String("/api/add/case_doc")) return std::nullopt;
    // The counter rises with each upload: the first gets a 500, the second and third succeed.
    // Three names and one failure show that the refused file was not sent again.
    return ++uploads == 1 ? CannedAnswer::json(500, parse(R"({"message": "x"})"))
                          : CannedAnswer::json(200, parse(R"({"success": true})"));
  };
  auto holder = settlementCase(&writerRegistry_);
  EXPECT_EQ(submit(*holder), QString());
  EXPECT_EQ(uploadedNames(server_),
            (QStringList{QStringLiteral("عقد"), QStringLiteral("scan.pdf"), QStringLiteral("ملف التسوية")}));
  EXPECT_EQ(submitted(*holder).caseId, QStringLiteral("9"));
  EXPECT_EQ(submitted(*holder).failedUploads, 1);
}

TEST_F(AddCaseSubmitTest, APageClosedDuringTheCreateLeavesItToFinishUnseen) {
  server_.handler = [](const RecordedRequest& request) -> std::optional<CannedAnswer> {
    if (request.path == QLatin1String("/api/cases"))
      return CannedAnswer::json(200, parse(R"({"success": true, "cases": [{"id": 61}]})"), 400);
    return CannedAnswer::json(200, parse(R"({"success": true})"));
  };
  auto holder = settlementCase(&writerRegistry_);
  // The spy must exist before the launch, or the change to Submitting could be missed and the
  // count below would be 0.
  QSignalSpy states(holder.get(), &StateHolder::stateChanged);
  auto outcome = launch(holder->submitCase());
  // Closing waits until the server has the request. Its answer is 400 ms away, so the close falls
  // in the middle of the create.
  waitUntil([this] { return !server_.requestsTo("/api/cases").empty(); });
  holder->close();  // frees the controllers while the create is on its way
  waitUntil([&outcome] { return outcome->done; });
  EXPECT_FALSE(outcome->error);
  // The names were typed into controllers that are gone by now, so the submission must have taken
  // what it needs before the first wait.
  EXPECT_EQ(uploadedNames(server_),
            (QStringList{QStringLiteral("عقد"), QStringLiteral("scan.pdf"), QStringLiteral("ملف التسوية")}));
  EXPECT_EQ(rows().value(0).id, QStringLiteral("61"));
  EXPECT_EQ(states.count(), 1);  // Submitting only
  EXPECT_TRUE(std::holds_alternative<AddCaseSubmitting>(holder->state()));
}

TEST_F(AddCaseSubmitTest, ACreateWhoseAnswerTimedOutIsReplayedUnderTheSameKey) {
  RecordServer records(server_, true);
  // The answer's delay of 1500 is longer than either timeout set below, so the server applies the
  // case while the client gives up waiting.
  records.delays.insert(1, 1500);
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  auto holder = settlementCase(nullptr);
  // Drops the two documents, which leaves the create as the request under test.
  holder->documents.clear();
  EXPECT_EQ(submit(*holder), QString());
  EXPECT_FALSE(submitted(*holder).synced);

  // The normal timeouts return before the replay, so that it is not cut off as the first try was.
  ApiHelper::setTimeoutsForTesting(std::nullopt);
  flush();
  EXPECT_EQ(server_.requestsTo("/api/cases").size(), 1u);  // its first back-off is not over
  // Moves the test's clock past the back-off without real waiting; the same flush that sent
  // nothing before now sends the create.
  clock_.advanceMs(5000);
  flush();
  const auto creates = server_.requestsTo("/api/cases");
  ASSERT_EQ(creates.size(), 2u);
  const QByteArray key = creates[0].header(kIdempotencyKeyHeader);
  // Checked before the comparison, because two absent headers would be equal as well.
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(creates[1].header(kIdempotencyKeyHeader), key);
  // The server received the create twice and applied it once: the shared key is what prevents a
  // second case.
  EXPECT_EQ(records.applied(key), 1);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(rows().value(0).id, QStringLiteral("100"));  // the temporary row took the server's id
}

// Runs the same submission in edit mode against a stored case 40 with an old title, number and
// year. The new values wait in the holder, so a test tells from the stored row whether the edit
// was applied: after an accepted, queued or unanswered edit it shows them, after a refused one it
// does not.
class AddCaseEditTest : public AddCaseSubmitTest {
 protected:
  void SetUp() override {
    AddCaseSubmitTest::SetUp();
    CaseModel stored;
    stored.id = QStringLiteral("40");
    stored.caseTitle = QStringLiteral("قديم");
    stored.caseNumber = QStringLiteral("1");
    stored.year = QStringLiteral("2020");
    // Saved straight through the repository, so the tests can expect an outbox that holds nothing
    // but what the edit itself adds.
    GeneralCaseRepository().save(stored);
    holder_.isEditMode = true;
    holder_.editingCaseId = QStringLiteral("40");
    holder_.updateCaseLevel(QStringLiteral("first"));
    holder_.titleController()->setText(QStringLiteral("جديد"));
    holder_.updateSelectedFirstCaseNumber(QStringLiteral("88"));
    holder_.updateSelectedFirstYear(QStringLiteral("2025"));
  }
  // Reads the row afresh on each call. With no row it gives a default case, whose title fails the
  // comparisons instead of stopping the test.
  CaseModel stored() const { return rows().value(0); }

  AddCaseCubit holder_;
};

TEST_F(AddCaseEditTest, ARefusedEditChangesNothingLocally) {
  // The first answer has no message and must give the fallback text; the second must show the
  // server's own words. The same holder is submitted twice, so an error does not block another
  // try.
  for (const char* answer : {R"({"success": false})", R"({"success": false, "message": "غير مسموح"})"}) {
    answerWith("/api/cases/edit", CannedAnswer::json(200, parse(answer)));
    // Nothing is thrown for a refused edit, so the error has to be read from the state.
    EXPECT_EQ(submit(holder_), QString());
    EXPECT_EQ(errorOf(holder_), json::textForm(parse(answer).value("message", Json("فشل في تعديل القضية"))));
    EXPECT_EQ(stored().caseTitle, QStringLiteral("قديم"));
    EXPECT_TRUE(entries().empty());
  }
}

TEST_F(AddCaseEditTest, AnAcceptedEditIsSentWithItsKeyAndApplied) {
  server_.onJson("POST", "/api/cases/edit", 200, parse(R"({"success": true})"));
  EXPECT_EQ(submit(holder_), QString());
  const auto sent = server_.requestsTo("/api/cases/edit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json()["id"], "40");
  // The key goes with the first online try too, so that a later replay of the same edit can be
  // recognised.
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  EXPECT_EQ(submitted(holder_).caseId, QStringLiteral("40"));
  EXPECT_TRUE(submitted(holder_).synced);
  EXPECT_EQ(stored().caseTitle, QStringLiteral("جديد"));
  EXPECT_EQ(stored().caseNumber, QStringLiteral("88"));
  EXPECT_EQ(stored().year, QStringLiteral("2025"));
}

TEST_F(AddCaseEditTest, AnOfflineEditIsQueuedAndAppliedAtOnce) {
  setOnline(false);
  EXPECT_EQ(submit(holder_), QString());
  EXPECT_TRUE(server_.requests().empty());
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(entries()[0], "endpoint"), QStringLiteral("/cases/edit"));
  EXPECT_EQ(text(entries()[0], "op"), QStringLiteral("update"));
  // Unlike an offline create, an offline edit reports its case id, because the server already
  // knows the case.
  EXPECT_EQ(submitted(holder_).caseId, QStringLiteral("40"));
  EXPECT_FALSE(submitted(holder_).synced);
  // The local row changes without waiting for the server; the queued entry carries the edit there
  // later.
  EXPECT_EQ(stored().caseTitle, QStringLiteral("جديد"));
  EXPECT_EQ(stored().caseNumber, QStringLiteral("88"));
  EXPECT_EQ(stored().year, QStringLiteral("2025"));
}

TEST_F(AddCaseEditTest, AnEditLeftWithoutAnswerIsQueuedUnderTheKeyItWasSentWith) {
  // The delay of 1500 outlasts both timeouts set below, so the edit reaches the server but its
  // success is never seen.
  answerWith("/api/cases/edit", CannedAnswer::json(200, parse(R"({"success": true})"), 1500));
  ApiHelper::setTimeoutsForTesting(std::make_pair(1000, 200));
  EXPECT_EQ(submit(holder_), QString());
  settle();  // the replay started by the queued edit goes unanswered too
  const auto sent = server_.requestsTo("/api/cases/edit");
  // An empty list would let the loop below pass without comparing a single key.
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(entries().size(), 1u);
  // The entry's local_uuid must be the key already sent. With a new one, the server could not tell
  // the replay from a second edit.
  for (const auto& request : sent)
    EXPECT_EQ(request.header(kIdempotencyKeyHeader), text(entries()[0], "local_uuid").toUtf8());
  EXPECT_FALSE(submitted(holder_).synced);
  EXPECT_EQ(stored().caseTitle, QStringLiteral("جديد"));
}

}  // namespace
}  // namespace corvel::testing
