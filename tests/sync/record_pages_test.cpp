// What a record's form shows, its pages show: a client's profile and powers of attorney, and the
// works and sessions of a case's file, each given under the server's keys, under the keys of the
// application's own bodies (which an edit lays over the stored copies) and under the other
// spellings the record's reader takes. The pages are the real ones, built offscreen against a
// server on 127.0.0.1 and driven as a user would: every value the record holds must be on screen.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/elements.h"
#include "tests/sync/pages_fixture.h"

namespace corvel::testing::record_pages {
namespace {

namespace dw = desktop_workspace;

class RecordPages;

// The texts a user saw on the way to the record, and the form the way opened, if it opened one.
struct Seen {
  QStringList texts;
  QWidget* form = nullptr;
};

struct ShownRecord {
  std::string name;
  // Answers the record's reads and goes where a user sees it.
  std::function<Seen(RecordPages&)> look;
  // Every value the record's form shows, as the place shows it.
  QStringList shown;
  // For a form: the request its unchanged save sends, and what its body must carry.
  QString savedTo;
  Json carried;
};

void PrintTo(const ShownRecord& c, std::ostream* out) { *out << c.name; }

// A label's text as read, without the marks that isolate numbers from the text around them.
QString readable(QString text) {
  for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069), QChar(0x200E), QChar(0x200F)})
    text.remove(mark);
  return text.trimmed();
}

// The visible labels and lines under `root`; a tab's count with what its tooltip says it counts.
QStringList visibleTexts(QWidget* root) {
  QStringList texts;
  if (!root) return texts;
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(root->window())) continue;
    const QString text = readable(label->text());
    texts << text;
    if (label->objectName().startsWith(QStringLiteral("client-count-"))) texts << label->toolTip() + u' ' + text;
  }
  // Titles and pills paint their own text.
  for (dw::ClampedLabel* title : root->findChildren<dw::ClampedLabel*>())
    if (title->isVisibleTo(root->window())) texts << readable(title->text());
  for (dw::Tag* tag : root->findChildren<dw::Tag*>())
    if (tag->isVisibleTo(root->window())) texts << readable(tag->text());
  for (QLineEdit* line : root->findChildren<QLineEdit*>())
    if (line->isVisibleTo(root->window())) texts << line->text();
  return texts;
}

class RecordPages : public PagesTest, public ::testing::WithParamInterface<ShownRecord> {
 public:
  // Presses the detail panel's tab of that title, once the live details are in.
  void openTab(const QString& title) {
    QAbstractButton* tab = nullptr;
    waitUntil([&] {
      for (auto* chip : pages_.back()->findChildren<QAbstractButton*>())
        if (chip->objectName().startsWith(QStringLiteral("office-tab-")) && chip->text() == title && chip->isVisible())
          tab = chip;
      return tab != nullptr;
    });
    QTest::mouseClick(tab, Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  template <typename T = QAbstractButton>
  T* waitFor(const QString& name) {
    T* found = nullptr;
    waitUntil([&] { return (found = pages_.back()->findChild<T*>(name)) != nullptr && found->isVisible(); });
    return found;
  }

};

TEST_P(RecordPages, EveryValueTheFormShowsIsOnThePage) {
  const ShownRecord& c = GetParam();
  Seen seen;
  try {
    seen = c.look(*this);
  } catch (const std::runtime_error&) {
    FAIL() << "the way to the record never showed what it waits for (a card, a button, a value)";
  }
  for (const QString& value : c.shown)
    EXPECT_TRUE(seen.texts.contains(value)) << "not shown: " << value.toStdString() << "\nshown: "
                                            << seen.texts.join(QStringLiteral(" | ")).toStdString();
  if (c.savedTo.isEmpty()) return;
  ASSERT_NE(seen.form, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  seen.form->findChild<QPushButton*>(QStringLiteral("entry-form-save"))->click();
  std::optional<RecordedRequest> write;
  try {
    waitUntil([&] {
      for (const RecordedRequest& request : server_.requestsTo(c.savedTo))
        if (request.method != QLatin1String("GET")) write = request;
      return write.has_value();
    });
  } catch (const std::runtime_error&) {
    FAIL() << "the unchanged save sent nothing: " << visibleTexts(seen.form).join(QStringLiteral(" | ")).toStdString();
  }
  const Json body = write->json();
  for (auto it = c.carried.begin(); it != c.carried.end(); ++it)
    EXPECT_EQ(body.value(it.key(), Json()), it.value()) << it.key() << " in " << body.dump();
}

// --- Clients --------------------------------------------------------------------------------------

// The client's details on the board: its profile, then its powers of attorney.
std::function<Seen(RecordPages&)> clientDetails(const char* kind, Json details) {
  return [kind, details](RecordPages& t) {
    const bool company = std::string_view(kind) == "company";
    const Json listed = Json::array({Json{{"id", company ? 40 : 7}, {"name", "—"}}});
    t.answer("GET", "/clients", Json{{"data", company ? Json::array() : listed}});
    t.answer("GET", "/getCompanyList", Json{{"data", company ? listed : Json::array()}});
    t.answer("GET", company ? QStringLiteral("/company/info") : QStringLiteral("/clients/info"), Json{{"data", details}});
    auto* page = t.shown(std::make_unique<ClientsPage>(std::nullopt, std::nullopt));
    Seen seen;
    waitUntil([&] { return page->findChild<QLabel*>(QStringLiteral("client-value-name")) != nullptr; });
    waitUntil([&] { return readable(page->findChild<QLabel*>(QStringLiteral("client-value-name"))->text()) != u"—"; });
    seen.texts << visibleTexts(page);
    t.openTab(QStringLiteral("التوكيلات"));
    t.waitFor<QWidget>(QStringLiteral("client-poa-0"));
    seen.texts << visibleTexts(page);
    return seen;
  };
}

Json personInfo(const char* nationalId, const char* nationality, const char* birthDate, const char* passport,
                const char* job) {
  return Json{{"name", "سعيد عبد الله"}, {nationalId, "29001011234567"}, {nationality, "مصري"},
              {birthDate, "1990-01-01"},  {passport, "A123"},              {job, "مهندس"}};
}

const QStringList kPersonShown{QStringLiteral("سعيد عبد الله"), QStringLiteral("29001011234567"), QStringLiteral("مصري"),
                               QStringLiteral("1990-01-01"), QStringLiteral("A123"), QStringLiteral("مهندس")};

Json companyInfo(const char* endKey) {
  Json info{{"name", "النور للتجارة"}, {"commercial_registration_number", "5501"}, {"company_star", "2010-05-01"}};
  info[endKey] = "2030-05-01";
  return info;
}

const QStringList kCompanyShown{QStringLiteral("النور للتجارة"), QStringLiteral("5501"), QStringLiteral("2010-05-01"),
                                QStringLiteral("2030-05-01")};

// Two powers of attorney, each under its own spelling of the reader's keys.
Json powers(const std::array<const char*, 5>& first, const std::array<const char*, 5>& second) {
  Json list = Json::array();
  int n = 0;
  for (const auto& keys : {first, second}) {
    ++n;
    list.push_back(Json{{keys[0], std::to_string(1230 + n)},
                        {keys[1], "أ"},
                        {keys[2], "2023"},
                        {keys[3], "توثيق الجيزة " + std::to_string(n)},
                        {keys[4], "خاص"}});
  }
  return list;
}

// The two cards as they read, and the count of the tab that lists them.
QStringList powersShown() {
  return {QStringLiteral("عدد التوكيلات 2"),         QStringLiteral("توكيل رقم 1231 / أ لسنة 2023"),
          QStringLiteral("توكيل رقم 1232 / أ لسنة 2023"), QStringLiteral("توثيق الجيزة 1"),
          QStringLiteral("توثيق الجيزة 2"),             QStringLiteral("خاص")};
}

const std::array<const char*, 5> kServerPowerKeys{"POA_Number", "File_Reference_Letter", "POA_Year",
                                                  "Authentication_Office", "type"};
const std::array<const char*, 5> kBodyPowerKeys{"number", "letter", "year", "authentication", "type"};
const std::array<const char*, 5> kSnakePowerKeys{"poa_number", "file_reference_letter", "poa_year",
                                                 "authentication_office", "poa_type"};
const std::array<const char*, 5> kCamelPowerKeys{"poaNumber", "fileReferenceLetter", "poaYear", "authenticationOffice",
                                                 "type"};

ShownRecord person(std::string name, Json info, const char* powersKey, Json powerList) {
  Json details{{"id", 7}, {"info", std::move(info)}};
  details[powersKey] = std::move(powerList);
  return {std::move(name), clientDetails("individual", std::move(details)), kPersonShown + powersShown(), {}, {}};
}

ShownRecord company(std::string name, const char* endKey, const char* powersKey, Json powerList) {
  Json details{{"id", 40}, {"info", companyInfo(endKey)}};
  details[powersKey] = std::move(powerList);
  return {std::move(name), clientDetails("company", std::move(details)), kCompanyShown + powersShown(), {}, {}};
}

// --- The case file --------------------------------------------------------------------------------

// Case 12's file on the cases board, with `details` as the server answers them, on the tab `tab`.
void showCaseFile(RecordPages& t, const Json& details, const QString& tab) {
  t.answer("GET", "/cases", Json{{"data", Json::array({Json{{"id", 12}, {"case_title", "دعوى ريع"}}})}});
  t.answer("GET", "/cases/details", Json{{"data", details}});
  auto* page = t.shown(std::make_unique<CasesPage>(false, std::nullopt));
  waitUntil([&] { return !page->starting() && page->board(); });
  t.openTab(tab);
}

// A work as the case's details keep it.
const Json kCaseFileWork{{"id", 5},
                         {"title", "استخراج شهادة"},
                         {"description", "محكمة الجيزة"},
                         {"type", "extraction"},
                         {"requirements", "صورة البطاقة"},
                         {"dueDate", "2026-12-22"},
                         {"status", "قيد التنفيذ"}};
const QStringList kWorkShown{QStringLiteral("استخراج شهادة"), QStringLiteral("محكمة الجيزة"), QStringLiteral("استخراج"),
                             QStringLiteral("صورة البطاقة"), QStringLiteral("2026-12-22")};

Json caseWithWork() { return Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"tasks", Json::array({kCaseFileWork})}}; }

Seen workCard(RecordPages& t) {
  showCaseFile(t, caseWithWork(), QStringLiteral("الأعمال الإدارية"));
  return {visibleTexts(t.waitFor<QWidget>(QStringLiteral("case-task-5"))), nullptr};
}

// The work's completion, asked from its card.
Seen workCompletion(RecordPages& t) {
  showCaseFile(t, caseWithWork(), QStringLiteral("الأعمال الإدارية"));
  t.waitFor(QStringLiteral("case-task-status-5"))->click();
  QDialog* dialog = nullptr;
  waitUntil([&] { return (dialog = shownDialog(QStringLiteral("task-status-dialog"))) != nullptr; });
  return {visibleTexts(dialog->findChild<QWidget*>(QStringLiteral("task-status-summary"))), nullptr};
}

// A court session as the case's details keep it, with no agenda: its stored row is named by its type.
const Json kUnnamedSession{{"id", 41},
                           {"type", "جلسة مرافعة"},
                           {"agenda", ""},
                           {"date", "2026-12-20"},
                           {"time", "10:30"},
                           {"status", "مجدولة"},
                           {"requirements", "مذكرة دفاع"}};

Seen sessionForm(RecordPages& t) {
  showCaseFile(t, Json{{"id", 12}, {"case_title", "دعوى ريع"}, {"sessions", Json::array({kUnnamedSession})}},
               QStringLiteral("الجلسات"));
  Seen seen;
  t.waitFor(QStringLiteral("related-edit-session-41"))->click();
  QDialog* dialog = nullptr;
  waitUntil([&] { return (dialog = shownDialog(QStringLiteral("case-related-form"))) != nullptr; });
  seen.form = dialog;
  for (QLineEdit* line : dialog->findChildren<QLineEdit*>()) seen.texts << line->text();
  return seen;
}

std::vector<ShownRecord> records() {
  return {
      person("PersonAsTheServerKeepsIt",
             personInfo("national_id", "nationality", "birth_date", "passport_number", "job"), "poa",
             powers(kServerPowerKeys, kBodyPowerKeys)),
      person("PersonUnderTheCamelCaseKeys", personInfo("nationalId", "national", "birthDate", "passportNumber", "job"),
             "powerOfAttorneys", powers(kCamelPowerKeys, kSnakePowerKeys)),
      person("PersonUnderTheOlderSpellings",
             personInfo("national_id", "nationality", "birth_date", "passPorNumber", "jop"), "poas",
             powers(kSnakePowerKeys, kServerPowerKeys)),
      person("PersonWithTheOtherPassportSpelling",
             personInfo("nationalId", "national", "birthDate", "pass_port_number", "job"), "poa",
             powers(kBodyPowerKeys, kCamelPowerKeys)),
      company("CompanyAsTheServerKeepsIt", "date_end", "poas", powers(kServerPowerKeys, kSnakePowerKeys)),
      company("CompanyAsTheApplicationSentIt", "company_stare", "powerOfAttorneys", powers(kBodyPowerKeys, kBodyPowerKeys)),
      {"WorkCardInTheCaseFile", workCard, kWorkShown, {}, {}},
      {"WorkCompletionFromTheCaseFile", workCompletion, {QStringLiteral("مكان التنفيذ: محكمة الجيزة"), QStringLiteral("تاريخ العمل: 2026-12-22")}, {}, {}},
      {"SessionWithoutAgendaInTheCaseFile",
       sessionForm,
       {QStringLiteral("جلسة مرافعة"), QStringLiteral("2026-12-20")},
       QStringLiteral("/api/sessions/edit"),
       Json{{"session_title", "جلسة مرافعة"}, {"session_date", "2026-12-20"}, {"requirements", "مذكرة دفاع"}}},
  };
}

INSTANTIATE_TEST_SUITE_P(EveryShape, RecordPages, ::testing::ValuesIn(records()),
                         [](const ::testing::TestParamInfo<ShownRecord>& info) { return info.param.name; });

}  // namespace
}  // namespace corvel::testing::record_pages
