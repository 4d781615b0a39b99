// What the office gave, it keeps: every edit form, opened from every place that opens it, saved
// without a change, sends back every value the record held. Each record is given once as the
// server's answers keep it and once as the application's own create and update bodies shape it;
// the pages are the real ones, against a server on 127.0.0.1.

#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "tests/support/json_test_helpers.h"
#include "tests/sync/sync_fixture.h"

namespace corvel::testing::form_round_trip {
namespace {

namespace dw = desktop_workspace;

class FormRoundTrip;

struct RoundTripCase {
  std::string name;
  // Answers what the opener reads, opens the form the way the application does and gives back the
  // widget that holds the form's save button.
  std::function<QWidget*(FormRoundTrip&)> open;
  // The request the save sends.
  QString path;
  // What its body must carry, key by key: a list or a map is compared with the JSON the body holds
  // (a form field carries it as JSON text).
  Json carried;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

// The fields of a multipart body, each as text.
Json multipartFields(const RecordedRequest& request) {
  Json fields = Json::object();
  const QByteArray type = request.header("Content-Type");
  const qsizetype at = type.indexOf("boundary=");
  if (at < 0) return fields;
  QByteArray boundary = type.mid(at + 9);
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray marker = "--" + boundary;
  qsizetype from = request.body.indexOf(marker);
  while (from >= 0) {
    const qsizetype start = from + marker.size();
    const qsizetype next = request.body.indexOf(marker, start);
    if (next < 0) break;
    const QByteArray part = request.body.mid(start, next - start);
    const qsizetype headEnd = part.indexOf("\r\n\r\n");
    const qsizetype nameAt = part.indexOf("name=\"");
    if (headEnd > 0 && nameAt > 0 && nameAt < headEnd) {
      const qsizetype nameStart = nameAt + 6;
      const QByteArray name = part.mid(nameStart, part.indexOf('"', nameStart) - nameStart);
      QByteArray value = part.mid(headEnd + 4);
      if (value.endsWith("\r\n")) value.chop(2);
      fields[name.toStdString()] = value.toStdString();
    }
    from = next;
  }
  return fields;
}

// The body's values: its JSON object, or its form fields.
Json bodyValues(const RecordedRequest& request) {
  const Json parsed = request.json();
  if (parsed.is_object()) return parsed;
  return multipartFields(request);
}

// A value as the body carries it, read the way the expected one is written.
Json asCarried(const Json& value, const Json& expected) {
  if (expected.is_structured() && value.is_string()) {
    const std::optional<Json> parsed = json::parse(value.get<std::string>());
    return parsed ? *parsed : value;
  }
  if (!expected.is_structured() && !value.is_structured() && !value.is_null()) return Json(json::textForm(value).toStdString());
  return value;
}

QDialog* shownDialog(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->objectName() == name && dialog->isVisible())
      return dialog;
  return nullptr;
}

class FormRoundTrip : public SyncTest, public ::testing::WithParamInterface<RoundTripCase> {
 public:
  void SetUp() override {
    SyncTest::SetUp();
    setupDependencies(di::Registry::instance());
    startOwnerSession();
    server_.handler = [this](const RecordedRequest& request) -> std::optional<CannedAnswer> {
      const auto found = answers_.constFind(request.method + QLatin1Char(' ') + request.path);
      if (found != answers_.constEnd()) return CannedAnswer::json(200, *found);
      // Every write is taken, in the words each feature's server reads.
      if (request.method != QLatin1String("GET"))
        return CannedAnswer::json(200, Json{{"status", true}, {"success", true}, {"message", "ok"}});
      return CannedAnswer::json(200, Json{{"status", true}, {"success", true}, {"data", Json::array()}});
    };
  }

  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages_.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SyncTest::TearDown();
  }

  void answer(const QString& method, const QString& path, const Json& body) {
    answers_.insert(method + QLatin1Char(' ') + QStringLiteral("/api") + path, body);
  }

  template <typename Page>
  Page* shown(std::unique_ptr<Page> page) {
    page->resize(1400, 900);
    page->show();
    Page* raw = page.get();
    pages_.push_back(std::move(page));
    return raw;
  }

  // The rows the page's board has now.
  static QList<Json> rowsOf(const RecordsBoardPage& page) {
    const QFuture<dw::RowList> future = page.currentRows();
    if (!future.isFinished() || future.isCanceled()) return {};
    try {
      const dw::RowList list = future.result();
      return list ? *list : QList<Json>();
    } catch (...) {
      return {};
    }
  }
  static Json rowWithId(const RecordsBoardPage& page, const QString& id) {
    Json found;
    waitUntil([&] {
      for (const Json& row : rowsOf(page))
        if (json::textForm(row["id"]) == id) found = row;
      return !found.is_null();
    });
    return found;
  }

  template <typename T>
  static T settled(QFuture<T> future) {
    waitUntil([&] { return future.isFinished(); });
    return future.result();
  }

  // The case file of case 12 as the cases board shows it: the list row with the details over it.
  Json caseFile(const Json& details) {
    answer("GET", "/cases", Json{{"data", Json::array({Json{{"id", 12}, {"case_title", "دعوى ريع"}}})}});
    answer("GET", "/cases/details", Json{{"data", details}});
    cases_ = shown(std::make_unique<CasesPage>(false, std::nullopt));
    waitUntil([&] { return !cases_->starting() && cases_->board(); });
    return settled(cases_->details(rowWithId(*cases_, QStringLiteral("12"))));
  }
  // Opens the related record's form from the case file, as its edit button does.
  QWidget* editFromCaseFile(const QString& kind, const Json& item) {
    const std::optional<dw::OfficeRecordActions> actions = cases_->boardConfig().actions;
    if (!actions || !actions->editRelated) {
      ADD_FAILURE() << "the case file offers no edit";
      return nullptr;
    }
    actions->editRelated(cases_->board(), kind, item);
    QDialog* dialog = nullptr;
    waitUntil([&] { return (dialog = shownDialog(QStringLiteral("case-related-form"))) != nullptr; });
    return dialog;
  }

  QHash<QString, Json> answers_;
  std::vector<std::unique_ptr<QWidget>> pages_;
  CasesPage* cases_ = nullptr;
};

TEST_P(FormRoundTrip, AnUnchangedSaveSendsBackEveryValueTheRecordHeld) {
  const RoundTripCase& c = GetParam();
  QWidget* form = c.open(*this);
  ASSERT_NE(form, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* save = form->findChild<QPushButton*>(QStringLiteral("entry-form-save"));
  ASSERT_NE(save, nullptr);
  save->click();
  try {
    waitUntil([&] { return !server_.requestsTo(c.path).empty(); });
  } catch (const std::runtime_error&) {
    FAIL() << "the save sent nothing to " << c.path.toStdString() << ": a required field was shown empty?";
  }
  const Json body = bodyValues(server_.requestsTo(c.path).front());
  for (auto it = c.carried.begin(); it != c.carried.end(); ++it) {
    SCOPED_TRACE(it.key());
    const Json* sent = json::find(body, it.key());
    ASSERT_NE(sent, nullptr) << body.dump();
    EXPECT_EQ(asCarried(*sent, it.value()), it.value()) << body.dump();
  }
}

// --- Clients --------------------------------------------------------------------------------------

// A person's details: the identity under "info", the powers of attorney beside it.
Json personDetails(const Json& phones, const Json& poa) {
  return Json{{"id", 7},
              {"info", Json{{"name", "سعيد عبد الله"},
                            {"national_id", "29001011234567"},
                            {"nationality", "مصري"},
                            {"birth_date", "1990-01-01"},
                            {"gender", "ذكر"},
                            {"passport_number", "A123"},
                            {"job", "مهندس"},
                            {"company", "شركة النيل"},
                            {"notes", "عميل قديم"},
                            {"phones", phones},
                            {"addresses", Json::array({Json{{"type", "منزل"}, {"address", "شارع التحرير"}}})}}},
              {"poa", poa}};
}

Json companyDetails(const Json& info, const Json& poas, const char* poaKey) {
  Json details{{"id", 40}, {"info", info}};
  details[poaKey] = poas;
  return details;
}

Json companyInfo(const char* endKey, const Json& phones) {
  Json info{{"name", "النور للتجارة"},
            {"commercial_registration_number", "5501"},
            {"company_star", "2010-05-01"},
            {"unifiedNumber", "77"},
            {"tax_card_number", "300-200"},
            {"company_activity", "توريدات"},
            {"notes", "فرع الجيزة"},
            {"contract", "عقد تأسيس"},
            {"law", "159"},
            {"directors", Json::array({"منى السيد"})},
            {"phones", phones},
            {"addresses", Json::array({Json{{"type", "عمل"}, {"address", "المعادي"}}})}};
  info[endKey] = "2030-05-01";
  return info;
}

// The phones as the body sends them, whichever shape they were read from.
const Json kSentPhones = Json::array({Json{{"type", "موبايل"}, {"number", "01550526517"}},
                                      Json{{"type", "عمل"}, {"number", "0233445566"}}});
const Json kServerPhones = Json::array({Json{{"type", "موبايل"}, {"phone", "01550526517"}},
                                        Json{{"type", "عمل"}, {"phone", "0233445566"}}});

const Json kServerPoa = Json::array({Json{{"type", "عام"},
                                          {"POA_Number", "1234"},
                                          {"File_Reference_Letter", "أ"},
                                          {"POA_Year", "2023"},
                                          {"Authentication_Office", "توثيق الجيزة"},
                                          {"poaAttribute", "بشخصه"},
                                          {"customAttribute", ""}}});
const Json kBodyPoa = Json::array({Json{{"type", "عام"},
                                        {"number", "1234"},
                                        {"letter", "أ"},
                                        {"year", "2023"},
                                        {"authentication", "توثيق الجيزة"},
                                        {"poaAttribute", "بشخصه"},
                                        {"customAttribute", ""}}});

Json personCarried() {
  return Json{{"name", "سعيد عبد الله"},
              {"national_id", "29001011234567"},
              {"nationality", "مصري"},
              {"birth_date", "1990-01-01"},
              {"gender", "ذكر"},
              {"passport_number", "A123"},
              {"job", "مهندس"},
              {"company", "شركة النيل"},
              {"notes", "عميل قديم"},
              {"phones", kSentPhones},
              {"addresses", Json::array({Json{{"type", "منزل"}, {"address", "شارع التحرير"}}})},
              {"powerOfAttorneys", kBodyPoa}};
}

Json companyCarried() {
  return Json{{"name", "النور للتجارة"},
              {"commercial_registration_number", "5501"},
              {"company_star", "2010-05-01"},
              {"company_stare", "2030-05-01"},
              {"unifiedNumber", "77"},
              {"tax_card_number", "300-200"},
              {"company_activity", "توريدات"},
              {"notes", "فرع الجيزة"},
              {"contract", "عقد تأسيس"},
              {"law", "159"},
              {"directors", Json::array({"منى السيد"})},
              {"phones", kSentPhones},
              {"addresses", Json::array({Json{{"type", "عمل"}, {"address", "المعادي"}}})},
              {"powerOfAttorneys", kBodyPoa}};
}

// The client's form from the clients board: a bare row asks for the details first; a row the
// detail panel already filled opens at once.
std::function<QWidget*(FormRoundTrip&)> clientForm(const char* kind, Json details, bool filledByThePanel) {
  return [kind, details, filledByThePanel](FormRoundTrip& t) -> QWidget* {
    const bool company = std::string_view(kind) == "company";
    const QString id = company ? QStringLiteral("40") : QStringLiteral("7");
    t.answer("GET", company ? QStringLiteral("/company/info") : QStringLiteral("/clients/info"), Json{{"data", details}});
    auto* page = t.shown(std::make_unique<ClientsPage>(std::nullopt, std::nullopt));
    waitUntil([&] { return !page->starting(); });
    Json row{{"id", json::toStd(id)}, {"name", "—"}, {"record_type", kind}};
    if (filledByThePanel) row = FormRoundTrip::settled(page->details(row));
    page->openEdit(row);
    const QString name = (company ? QStringLiteral("company-form-") : QStringLiteral("client-form-")) + id;
    QWidget* form = nullptr;
    waitUntil([&] { return (form = page->findChild<QWidget*>(name)) != nullptr; });
    return form;
  };
}

// --- Sessions and works ---------------------------------------------------------------------------

// A court session as the sessions list answers it, and as the case's details keep it.
const Json kListedSession{{"id", 41},
                          {"session_title", "مرافعة ختامية"},
                          {"case_id", "12"},
                          {"case_title", "دعوى ريع"},
                          {"session_date", "2026-12-20"},
                          {"session_time", "10:30"},
                          {"requirements", "مذكرة دفاع"},
                          {"notes", "الحضور مبكرًا"}};
const Json kCaseFileSession{{"id", 41},
                            {"type", "جلسة محكمة"},
                            {"agenda", "مرافعة ختامية"},
                            {"date", "2026-12-20"},
                            {"time", "10:30"},
                            {"status", "مجدولة"},
                            {"requirements", "مذكرة دفاع"},
                            {"notes", "الحضور مبكرًا"}};
const Json kSessionCarried{{"id", "41"},
                           {"session_title", "مرافعة ختامية"},
                           {"session_date", "2026-12-20"},
                           {"session_time", "10:30"},
                           {"requirements", "مذكرة دفاع"},
                           {"notes", "الحضور مبكرًا"}};

QWidget* sessionFromTheBoard(FormRoundTrip& t) {
  t.answer("GET", "/sessions", Json{{"data", Json::array({kListedSession})}});
  auto* page = t.shown(std::make_unique<SessionsPage>(std::nullopt));
  waitUntil([&] { return !page->starting(); });
  page->edit(FormRoundTrip::rowWithId(*page, QStringLiteral("41")));
  return page->openForm();
}

QWidget* sessionFromTheCaseFile(FormRoundTrip& t) {
  const Json file = t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"sessions", Json::array({kCaseFileSession})}});
  return t.editFromCaseFile(QStringLiteral("session"), file["sessions"][0]);
}

// A work as the works list answers it, and as the case's details keep it.
const Json kListedWork{{"id", 5},
                       {"administrative_work_name", "استخراج شهادة"},
                       {"execution_place", "محكمة الجيزة"},
                       {"work_type", "extraction"},
                       {"requirements", "صورة البطاقة"},
                       {"work_date", "2026-12-22 09:00"},
                       {"notes", "عاجل"},
                       {"client_id", 7},
                       {"client_name", "سعيد عبد الله"},
                       {"case_id", 12},
                       {"case_title", "دعوى ريع"}};
const Json kCaseFileWork{{"id", 5},
                         {"title", "استخراج شهادة"},
                         {"description", "محكمة الجيزة"},
                         {"type", "extraction"},
                         {"requirements", "صورة البطاقة"},
                         {"dueDate", "2026-12-22"},
                         {"notes", "عاجل"},
                         {"status", "قيد التنفيذ"},
                         {"client_name", "سعيد عبد الله"}};
const Json kWorkCarried{{"administrative_work_name", "استخراج شهادة"},
                        {"execution_place", "محكمة الجيزة"},
                        {"work_type", "extraction"},
                        {"requirements", "صورة البطاقة"},
                        {"work_date", "2026-12-22"},
                        {"notes", "عاجل"}};

QWidget* workFromTheBoard(FormRoundTrip& t) {
  t.answer("GET", "/administrative-orders", Json{{"data", Json::array({kListedWork})}});
  auto* page = t.shown(std::make_unique<TasksPage>(std::nullopt, false));
  waitUntil([&] { return !page->starting(); });
  page->openEdit(FormRoundTrip::rowWithId(*page, QStringLiteral("5")));
  return page->form();
}

QWidget* workFromTheCaseFile(FormRoundTrip& t) {
  Json fromCaseFile = kCaseFileWork;
  const Json file = t.caseFile(Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"tasks", Json::array({fromCaseFile})}});
  return t.editFromCaseFile(QStringLiteral("task"), file["tasks"][0]);
}

std::vector<RoundTripCase> cases() {
  std::vector<RoundTripCase> all;
  const auto add = [&all](std::string name, std::function<QWidget*(FormRoundTrip&)> open, const char* path, Json carried) {
    all.push_back({std::move(name), std::move(open), QString::fromLatin1(path), std::move(carried)});
  };
  add("PersonAsTheServerKeepsIt", clientForm("individual", personDetails(kServerPhones, kServerPoa), false),
      "/api/clients/update/7", personCarried());
  add("PersonAsTheApplicationSentIt", clientForm("individual", personDetails(kSentPhones, kBodyPoa), false),
      "/api/clients/update/7", personCarried());
  add("PersonFilledByTheDetailPanel", clientForm("individual", personDetails(kSentPhones, kBodyPoa), true),
      "/api/clients/update/7", personCarried());
  add("CompanyAsTheServerKeepsIt",
      clientForm("company", companyDetails(companyInfo("date_end", kServerPhones), kServerPoa, "poa"), false),
      "/api/company/update", companyCarried());
  add("CompanyAsTheApplicationSentIt",
      clientForm("company", companyDetails(companyInfo("company_stare", kSentPhones), kBodyPoa, "powerOfAttorneys"), false),
      "/api/company/update", companyCarried());
  add("CompanyFilledByTheDetailPanel",
      clientForm("company", companyDetails(companyInfo("company_stare", kSentPhones), kBodyPoa, "powerOfAttorneys"), true),
      "/api/company/update", companyCarried());
  add("SessionFromTheSessionsBoard", sessionFromTheBoard, "/api/sessions/edit", kSessionCarried);
  add("SessionFromTheCaseFile", sessionFromTheCaseFile, "/api/sessions/edit", kSessionCarried);
  add("WorkFromTheWorksBoard", workFromTheBoard, "/api/administrative-orders/update/5", kWorkCarried);
  add("WorkFromTheCaseFile", workFromTheCaseFile, "/api/administrative-orders/update/5", kWorkCarried);
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryFormEveryWayIn, FormRoundTrip, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvel::testing::form_round_trip
