// Client drafts, creates and updates, online and through the outbox.

#include <QRegularExpression>

#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing {
namespace {

// Returns the part names in the order the body holds them, repeats included, so callers can check
// sequence as well as presence.
QStringList formPartNames(const QByteArray& body) {
  QStringList names;
  // The lookbehind keeps filename="..." from matching as name="...". A file part headed
  // name="nationalIdImage"; filename="front.jpg" then gives nationalIdImage alone, not front.jpg
  // as a second name.
  static const QRegularExpression name(QStringLiteral("(?<!file)name=\"([^\"]+)\""));
  auto it = name.globalMatch(QString::fromUtf8(body));
  while (it.hasNext()) names << it.next().captured(1);
  return names;
}

QString messageOf(const FailureRef& failure) { return failure ? failure->message() : QStringLiteral("<none>"); }

// All the arguments are strings, so swapping two of them still compiles. The office goes to
// authentication and the attribute to poaAttribute.
PoaEntry poaRow(QString type, QString number, QString letter, QString year, QString office, QString attribute,
                QString custom = {}) {
  PoaEntry entry;
  entry.type = type;
  entry.number = number;
  entry.letter = letter;
  entry.year = year;
  entry.authentication = office;
  entry.poaAttribute = attribute;
  entry.customAttribute = custom;
  return entry;
}

// problem() returns one text at a time, so these cases fix the order of the checks: the name
// first, then the powers of attorney in list order.
TEST(ClientDraftTest, FirstProblemStopsTheSave) {
  const PoaEntry yearOnly = poaRow("", "", "", "2024", "", "بشخصه");
  const PoaEntry inCapacity = poaRow("عام", "1", "أ", "2024", "الجيزة", "بصفته");
  const PoaEntry inPerson = poaRow("عام", "1", "أ", "2024", "الجيزة", "بشخصه");
  const PoaEntry empty;
  struct Case {
    QString name;
    QList<PoaEntry> poas;
    std::optional<QString> problem;
  };
  // The blank name wins over the incomplete entry behind it. An entry with only a year lists each
  // missing part in one message. An entirely empty entry is skipped but still counted, so the
  // faulty one after it is reported as number 2. The attribute بصفته needs the custom text as
  // well, while بشخصه does not.
  const QList<Case> cases{
      {"   ", {yearOnly}, "اسم الموكل مطلوب"},
      {"أحمد", {yearOnly}, "يرجى إكمال بيانات التوكيل رقم 1: نوع التوكيل، الرقم، الحرف، مكتب التوثيق"},
      {"أحمد", {inCapacity}, "يرجى إكمال بيانات التوكيل رقم 1: الصفة"},
      {"أحمد", {inPerson}, std::nullopt},
      {"أحمد", {empty, inCapacity}, "يرجى إكمال بيانات التوكيل رقم 2: الصفة"},
      {"أحمد", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    IndividualClientDraft draft;
    draft.name = c.name;
    draft.nationalId = "abc";  // never checked
    draft.poas = c.poas;
    EXPECT_EQ(draft.problem(), c.problem) << c.name.toStdString();
  }
  // With nothing filled in, the name is reported first. Once it is set, the missing registration
  // number is reported ahead of the incomplete power of attorney.
  CompanyClientDraft company;
  EXPECT_EQ(company.problem(), "اسم الشركة مطلوب");
  company.companyName = "النور";
  company.poas = {yearOnly};
  EXPECT_EQ(company.problem(), "رقم السجل التجاري مطلوب");
}

class ClientWritesTest : public SyncTest {
 protected:
  // The spaces around the name and the phone are deliberate input: the tests expect "أحمد علي" in
  // the request and "0100" in the local row, so they fail if trimming is lost.
  IndividualClientDraft person(const QString& name = QStringLiteral("أحمد علي")) const {
    IndividualClientDraft draft;
    draft.name = QStringLiteral(" ") + name + QStringLiteral(" ");
    draft.nationalId = QStringLiteral("29901011234567");
    draft.gender = QStringLiteral("ذكر");
    draft.phones = {ContactEntry{QStringLiteral("محمول"), QStringLiteral(" 0100 ")}};
    return draft;
  }
  // Holds the two fields that problem() demands of a company, the name and the registration
  // number, so a save gets past validation.
  CompanyClientDraft company() const {
    CompanyClientDraft draft;
    draft.companyName = QStringLiteral("النور");
    draft.commercialRegistrationNumber = QStringLiteral("555");
    draft.companyStartDate = QStringLiteral("2020-01-01");
    draft.endDate = QStringLiteral("2030-01-01");
    return draft;
  }
  ClientsUseCases useCases_;
};

TEST_F(ClientWritesTest, OnlineNaturalCreateSendsItsPartsWithTheKey) {
  RecordServer records(server_, false);
  IndividualClientDraft draft = person();
  draft.frontIdImage = userFile("front.jpg", "jpeg");
  const auto result = runSync(useCases_.saveIndividual(draft));
  ASSERT_TRUE(result.isSuccess()) << messageOf(result.failure()).toStdString();
  EXPECT_TRUE(result.data().synced);
  const auto sent = server_.requestsTo("/api/createClientIndividual");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  // The list comparison covers order too. Several values travel under more than one spelling, such
  // as national_id, nationalId and national, so dropping or renaming one spelling fails here. The
  // image part comes last, after the text fields.
  EXPECT_EQ(formPartNames(sent[0].body),
            (QStringList{"clientType", "name", "national_id", "nationalId", "national", "nationality",
                         "passport_number", "passportNumber", "passPorNumber", "birth_date", "birthDate", "gender",
                         "jop", "job", "company", "workplace", "notes", "note", "phones", "addresses",
                         "createUserAccount", "nationalIdImage"}));
  EXPECT_EQ(formField(sent[0].body, "name"), "أحمد علي");
  EXPECT_EQ(formField(sent[0].body, "createUserAccount"), "false");
  // The local row carries the id from the server's answer, not a temporary one.
  EXPECT_EQ(serverIds("clients"), QStringList{"100"});
  // The national id is personal data, so no captured console line may contain it, whichever step
  // of the save wrote the line.
  for (const QString& line : ConsoleCapture::lines())
    EXPECT_FALSE(line.contains("29901011234567")) << line.toStdString();
}

TEST_F(ClientWritesTest, AcceptedAnswersAndRefusals) {
  struct Case {
    bool company;
    Json answer;
    QString failure;  // empty: saved
  };
  // Success may be told by success: true or by status: "success". A false in either field is a
  // refusal, with a text that depends on the kind of client.
  const QList<Case> cases{
      {false, Json{{"success", true}}, {}},
      {true, Json{{"status", "success"}, {"data", Json{{"id", 7}, {"name", "النور"}}}}, {}},
      {false, Json{{"success", false}}, "فشل في حفظ بيانات الموكل"},
      {true, Json{{"status", false}}, "فشل في حفظ بيانات الشركة"},
  };
  Json current;
  // The handler reads current through a reference, so each assignment in the loop changes what the
  // next request gets.
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, current);
  };
  const QString document = userFile("doc.pdf");
  for (const Case& c : cases) {
    current = c.answer;
    IndividualClientDraft natural = person();
    // The natural client carries a document, so the first case shows what happens to it when the
    // answer names no record: the save succeeds and failedDocuments is 1.
    natural.documents = {DocumentEntry{"عقد", document}};
    const auto result = c.company ? runSync(useCases_.saveCompany(company())) : runSync(useCases_.saveIndividual(natural));
    if (c.failure.isEmpty()) {
      ASSERT_TRUE(result.isSuccess()) << messageOf(result.failure()).toStdString();
      EXPECT_TRUE(result.data().synced);
      // Saved without a readable record: nothing to attach the documents to.
      if (!c.company) EXPECT_EQ(result.data().failedDocuments, 1);
    } else {
      EXPECT_EQ(messageOf(result.failure()), c.failure);
    }
  }
  // A refusal by the server is final for that save: it is not put in the outbox to be tried again.
  EXPECT_TRUE(entries().empty());
  // Of the two company answers only the accepted one has an id, so 7 is the single row expected.
  EXPECT_EQ(serverIds("corporate_clients"), QStringList{"7"});
}

// The attachment check comes before both the request and the outbox, so a save with a missing file
// leaves no trace online or offline. The message names the file without its folder.
TEST_F(ClientWritesTest, MissingFilesRefuseBeforeAnything) {
  IndividualClientDraft draft = person();
  draft.documents = {DocumentEntry{"عقد", support_.filePath("picked/gone.pdf")}};
  const auto result = runSync(useCases_.saveIndividual(draft));
  EXPECT_EQ(messageOf(result.failure()), "الملف المرفق غير موجود: gone.pdf");
  goOffline();
  CompanyClientDraft offline = company();
  offline.contractImage = support_.filePath("picked/contract.png");
  EXPECT_EQ(messageOf(runSync(useCases_.saveCompany(offline)).failure()), "الملف المرفق غير موجود: contract.png");
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(entries().empty());
}

// Follows two offline creates from their temporary rows, through the outbox, to their server ids.
// The documents depend on the first create, because the client they belong to has no server id
// until it is answered.
TEST_F(ClientWritesTest, OfflineCreatesReachTheServerOnceWithTheirDocuments) {
  RecordServer records(server_, true);
  goOffline();
  IndividualClientDraft natural = person();
  natural.frontIdImage = userFile("card.jpg", "jpeg");
  natural.documents = {DocumentEntry{"عقد", userFile("a.pdf")}, DocumentEntry{"توكيل", userFile("b.pdf")}};
  const auto first = runSync(useCases_.saveIndividual(natural));
  ASSERT_TRUE(first.isSuccess()) << messageOf(first.failure()).toStdString();
  EXPECT_FALSE(first.data().synced);
  const auto second = runSync(useCases_.saveCompany(company()));
  ASSERT_TRUE(second.isSuccess());
  EXPECT_FALSE(second.data().synced);
  // The size is asserted before the rows below are indexed, since an empty list would make [0]
  // invalid.
  ASSERT_EQ(serverIds("clients").size(), 1);
  EXPECT_TRUE(serverIds("clients")[0].startsWith("tmp_"));
  EXPECT_TRUE(serverIds("corporate_clients")[0].startsWith("tmp_"));
  // The row can be listed while it waits: it holds the trimmed first phone and is marked pending.
  const auto pending = sql::select(db(), "SELECT phone, sync_status FROM clients");
  EXPECT_EQ(text(pending[0], "phone"), "0100");
  EXPECT_EQ(text(pending[0], "sync_status"), "pending");
  EXPECT_EQ(entries().size(), 4u);  // two creates, two documents

  settle();
  goOnline();
  flush();
  const auto creates = server_.requestsTo("/api/createClientIndividual");
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_TRUE(formPartNames(creates[0].body).contains("nationalIdImage"));
  EXPECT_EQ(server_.requestsTo("/api/crateClientCorporate").size(), 1u);
  const auto documents = server_.requestsTo("/api/add/client_doc");
  ASSERT_EQ(documents.size(), 2u);
  // These documents were queued while the client had a tmp_ id. Seeing 100 here proves that the id
  // from the create's answer replaced it before they were sent.
  for (const auto& document : documents) {
    EXPECT_EQ(formField(document.body, "client_id"), "100");
    EXPECT_TRUE(formPartNames(document.body).contains("document_file"));
  }
  // The temporary rows are replaced, not joined, by the server ones: each table still holds a
  // single id.
  EXPECT_EQ(serverIds("clients"), QStringList{"100"});
  EXPECT_EQ(serverIds("corporate_clients"), QStringList{"101"});
  EXPECT_TRUE(entries().empty());
}

// The delete runs after the connection is back but before flush(), while the create and its
// document still wait. The server has not heard of the client, so neither a create, a document nor
// a delete may reach it.
TEST_F(ClientWritesTest, AClientDeletedBeforeItSyncsSendsNothing) {
  RecordServer records(server_, true);
  goOffline();
  IndividualClientDraft natural = person();
  natural.documents = {DocumentEntry{"عقد", userFile("a.pdf")}};
  ASSERT_TRUE(runSync(useCases_.saveIndividual(natural)).isSuccess());
  // value(0) gives an empty string on an empty list, where [0] would be invalid.
  const QString tempId = serverIds("clients").value(0);
  settle();
  goOnline();
  ASSERT_TRUE(runSync(useCases_.remove(ClientKind::individual, tempId)).isSuccess());
  flush();
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(serverIds("clients").isEmpty());
}

TEST_F(ClientWritesTest, UpdatesOnlineQueuedAndRefused) {
  // An update is accepted on the status alone; no record has to come back with it.
  Json current = Json{{"status", true}};
  server_.handler = [&current](const RecordedRequest&) -> std::optional<CannedAnswer> {
    return CannedAnswer::json(200, current);
  };
  IndividualClientDraft edit = person(QStringLiteral("اسم جديد"));
  // The second argument, the server id, turns the save into an update of that client.
  const auto online = runSync(useCases_.saveIndividual(edit, QStringLiteral("7")));
  ASSERT_TRUE(online.isSuccess()) << messageOf(online.failure()).toStdString();
  EXPECT_TRUE(online.data().synced);
  const auto sent = server_.requestsTo("/api/clients/update/7");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].header(kIdempotencyKeyHeader).isEmpty());
  // The draft has no notes, yet the part is sent empty, so that clearing a field reaches the
  // server.
  EXPECT_EQ(formField(sent[0].body, "notes"), "");
  EXPECT_TRUE(formPartNames(sent[0].body).contains("note"));

  // The same answer to a company update is accepted too, and an emptied field still goes out.
  CompanyClientDraft companyEdit = company();
  ASSERT_TRUE(runSync(useCases_.saveCompany(companyEdit, QStringLiteral("40"))).isSuccess());
  const QByteArray companyBody = server_.requestsTo("/api/company/update").front().body;
  // The company update has no id in its path, unlike /api/clients/update/7, so the id travels as
  // the first form part.
  EXPECT_EQ(formPartNames(companyBody).first(), "id");
  EXPECT_TRUE(formPartNames(companyBody).contains("notes"));

  // The server's own message "x" is not passed on; the user gets a fixed text for each kind of
  // client.
  current = Json{{"success", false}, {"message", "x"}};
  EXPECT_EQ(messageOf(runSync(useCases_.saveIndividual(edit, QStringLiteral("7"))).failure()),
            "فشل تحديث البيانات على السيرفر");
  EXPECT_EQ(messageOf(runSync(useCases_.saveCompany(companyEdit, QStringLiteral("40"))).failure()),
            "فشل في تحديث بيانات الشركة");
  // Neither the accepted updates nor the refused ones leave anything in the outbox.
  EXPECT_TRUE(entries().empty());

  // The handler would still answer with a refusal, so a successful result here shows that the
  // update was queued and not sent.
  goOffline();
  const auto queued = runSync(useCases_.saveIndividual(edit, QStringLiteral("7")));
  ASSERT_TRUE(queued.isSuccess());
  EXPECT_FALSE(queued.data().synced);
  const auto waiting = entries();
  ASSERT_EQ(waiting.size(), 1u);
  // The outbox stores the endpoint without the /api prefix that the server sees in the request
  // path.
  EXPECT_EQ(text(waiting[0], "endpoint"), "/clients/update/7");
  EXPECT_EQ(text(waiting[0], "op"), "update");
  EXPECT_EQ(text(waiting[0], "http_method"), "POST");
}

}  // namespace
}  // namespace corvel::testing
