/*
 * Checks how a screen id and an optional filter become a PageSpec, and what is then derived from
 * that spec. One parameterized table opens its screens with the same filter and compares whole
 * specs, so a dropped, replaced or parsed filter shows up as a field difference. The edge tests
 * cover unknown ids, a missing filter, spec equality, the breadcrumb frame and the back action. A
 * second table covers the parsing of a record id out of a filter, which the analysis and contract
 * screens depend on.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>
#include <memory>

#include "corvel/app/feature_pages.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace corvel {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the namespace of
// PageSpec and outside the unnamed one. The kind appears as its enum number and an absent optional
// as "-"; a spec for record 42 prints "record 42".
void PrintTo(const PageSpec& spec, std::ostream* os) {
  *os << "kind " << static_cast<int>(spec.kind) << ", filter " << spec.filter.value_or("-").toStdString() << ", form "
      << spec.openForm << ", record " << (spec.recordId ? std::to_string(*spec.recordId) : "-") << ", back "
      << spec.backTarget.value_or("-").toStdString() << ", framed " << spec.framed;
}

namespace {

struct TableCase {
  const char* id;
  PageSpec expected;
};

// Failures name the case by its screen id instead of dumping the bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.id; }

// Every screen is opened with the same filter, so the table shows which pages take it.
const QString kFilter = QStringLiteral("record:42");
// The two hub screens that framed pages return to; the table expects them as backTarget, and the
// back action passes them on as routes.
const QString kSettings = QStringLiteral("settings");
const QString kHelp = QStringLiteral("help");

class ScreenTable : public ::testing::TestWithParam<TableCase> {};

// The spec is asserted to exist before it is dereferenced, as a missing optional would make the
// later lines undefined.
TEST_P(ScreenTable, GivesThePageItsArgumentsAndFraming) {
  const QString id = QString::fromLatin1(GetParam().id);
  const auto spec = pageSpecFor(id, kFilter);
  ASSERT_TRUE(spec.has_value());
  EXPECT_EQ(*spec, GetParam().expected);
  // A framed page takes its breadcrumb from the catalog, which must hold its screen.
  if (spec->framed) EXPECT_NE(desktop_workspace::screenById(id), nullptr);
}

using K = PageKind;
using View = CooperationView;

// Fields left out of an initializer keep their defaults, so each entry also states what a page
// must not receive. "employees" is opened with "record:42" but expects no filter, while
// "clientAccount" expects its own filter "account" in place of the given one. "caseAnalysis" turns
// the same text into recordId 42 and keeps no filter. The closing lambda uses the id as the test
// name, so ids here must be unique and made of characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    AllScreens, ScreenTable,
    ::testing::Values(
        TableCase{"cases", {.kind = K::cases, .filter = kFilter}},
        TableCase{"caseCreate", {.kind = K::cases, .openForm = true}},
        TableCase{"clients", {.kind = K::clients, .filter = kFilter}},
        TableCase{"clientEdit", {.kind = K::clients, .clientForm = ClientForm::individual}},
        TableCase{"corporateClient", {.kind = K::clients, .clientForm = ClientForm::company}},
        TableCase{"clientAccount", {.kind = K::clients, .filter = QStringLiteral("account")}},
        TableCase{"opponents", {.kind = K::opponents, .filter = kFilter}},
        TableCase{"sessions", {.kind = K::sessions, .filter = kFilter}},
        TableCase{"opponentEdit", {.kind = K::opponents, .openForm = true}},
        TableCase{"tasks", {.kind = K::tasks, .filter = kFilter}},
        TableCase{"taskEdit", {.kind = K::tasks, .openForm = true}},
        TableCase{"reports", {.kind = K::reports, .filter = kFilter}},
        TableCase{"reportEdit", {.kind = K::reports, .openForm = true}},
        TableCase{"employees", {.kind = K::employees}},
        TableCase{"permissions", {.kind = K::employees}},
        TableCase{"employeeFinance", {.kind = K::employees}},
        TableCase{"staffAccounts", {.kind = K::employees}},
        TableCase{"employeeEdit", {.kind = K::employees, .openForm = true}},
        TableCase{"password", {.kind = K::password, .backTarget = kSettings, .framed = true}},
        TableCase{"officeProfile", {.kind = K::officeProfile, .backTarget = kSettings, .framed = true}},
        TableCase{"supportIdea", {.kind = K::support, .supportKind = SupportKind::idea, .backTarget = kHelp, .framed = true}},
        TableCase{"supportProblem",
                  {.kind = K::support, .supportKind = SupportKind::problem, .backTarget = kHelp, .framed = true}},
        TableCase{"privacy", {.kind = K::legalText, .legalText = LegalDocument::privacyPolicy, .framed = true}},
        TableCase{"terms", {.kind = K::legalText, .legalText = LegalDocument::termsOfUse, .framed = true}},
        TableCase{"deleteAccount", {.kind = K::deleteAccount, .backTarget = kSettings, .framed = true}},
        TableCase{"notifications", {.kind = K::notifications, .framed = true}},
        TableCase{"notificationSettings", {.kind = K::notificationSettings, .framed = true}},
        TableCase{"reminders", {.kind = K::reminders}},
        TableCase{"reminderEdit", {.kind = K::reminders, .openForm = true}},
        TableCase{"assistant", {.kind = K::assistant, .assistantMode = AssistantMode::office, .framed = true}},
        TableCase{"legalAssistant", {.kind = K::assistant, .assistantMode = AssistantMode::legal, .framed = true}},
        TableCase{"analysis", {.kind = K::legalStudio, .framed = true}},
        TableCase{"caseAnalysis",
                  {.kind = K::legalStudio, .studioTrack = StudioTrack::caseAnalysis, .recordId = 42, .framed = true}},
        TableCase{"contractAnalysis",
                  {.kind = K::legalStudio, .studioTrack = StudioTrack::contractAnalysis, .recordId = 42, .framed = true}},
        TableCase{"contractWriting",
                  {.kind = K::legalStudio, .studioTrack = StudioTrack::contractWriting, .recordId = 42, .framed = true}},
        TableCase{"templates", {.kind = K::legalWriter, .framed = true}},
        TableCase{"documents", {.kind = K::documentPreparation, .framed = true}},
        TableCase{"portfolio", {.kind = K::documentPortfolio, .framed = true}},
        TableCase{"settlement", {.kind = K::settlement, .framed = true}},
        TableCase{"cooperation", {.kind = K::cooperation, .cooperationView = View::services, .framed = true}},
        TableCase{"digitalEgypt", {.kind = K::cooperation, .cooperationView = View::services, .framed = true}},
        TableCase{"prosecution", {.kind = K::cooperation, .cooperationView = View::services, .framed = true}},
        TableCase{"cooperationPayment", {.kind = K::cooperation, .cooperationView = View::services, .framed = true}},
        TableCase{"cooperationRequests", {.kind = K::cooperation, .cooperationView = View::requests, .framed = true}},
        TableCase{"cooperationSession",
                  {.kind = K::cooperation,
                   .cooperationView = View::services,
                   .cooperationForm = CooperationForm::Session,
                   .framed = true}},
        TableCase{"signatureRequest",
                  {.kind = K::cooperation,
                   .cooperationView = View::services,
                   .cooperationForm = CooperationForm::Signature,
                   .framed = true}},
        TableCase{"civilRequest",
                  {.kind = K::cooperation,
                   .cooperationView = View::services,
                   .cooperationForm = CooperationForm::Civil,
                   .framed = true}},
        TableCase{"community", {.kind = K::community, .framed = true}},
        TableCase{"platforms", {.kind = K::governmentPlatforms, .framed = true}},
        TableCase{"myFinance", {.kind = K::myFinance, .framed = true}}),
    [](const auto& info) { return std::string(info.param.id); });

// Ids are matched exactly: a capital letter or a trailing space is enough to miss, and a null
// string misses too. Both the spec lookup and the page factory have to agree on this, the first
// with nullopt and the second with a null widget.
TEST(ScreenTableEdges, ScreensOutsideTheTableHaveNoPage) {
  for (const QString& id : {QStringLiteral("worksheet"), QStringLiteral("settings"), QString(), QStringLiteral("Cases"),
                            QStringLiteral("cases ")}) {
    EXPECT_EQ(pageSpecFor(id, kFilter), std::nullopt) << id.toStdString();
    EXPECT_EQ(featurePage(id, kFilter, [](const QString&) {}), nullptr) << id.toStdString();
  }
}

// A missing filter stays missing and does not turn into an empty string. For "caseAnalysis" it
// leaves recordId unset, yet the track and the frame are still chosen, because those depend on the
// screen id alone.
TEST(ScreenTableEdges, PagesTakingAFilterKeepItsAbsence) {
  EXPECT_EQ(pageSpecFor(QStringLiteral("cases"), std::nullopt), (PageSpec{.kind = PageKind::cases}));
  EXPECT_EQ(pageSpecFor(QStringLiteral("caseAnalysis"), std::nullopt),
            (PageSpec{.kind = PageKind::legalStudio, .studioTrack = StudioTrack::caseAnalysis, .framed = true}));
}

// "employees" and "staffAccounts" lead to the same page and neither keeps the filter, so their
// specs are equal although one call passes a filter and the other none.
TEST(ScreenTableEdges, SpecsOfTheSamePageCompareEqual) {
  // The workspace keeps the page it shows while the spec is unchanged.
  EXPECT_EQ(pageSpecFor(QStringLiteral("employees"), std::nullopt), pageSpecFor(QStringLiteral("staffAccounts"), kFilter));
  // "employeeEdit" has the same kind as "employees" and differs by openForm, so equality has to
  // look beyond the kind.
  EXPECT_NE(pageSpecFor(QStringLiteral("employees"), std::nullopt), pageSpecFor(QStringLiteral("employeeEdit"), std::nullopt));
  // The filter takes part in equality: moving from record 1 to record 2 on the same screen counts
  // as a new page.
  EXPECT_NE(pageSpecFor(QStringLiteral("cases"), QStringLiteral("record:1")),
            pageSpecFor(QStringLiteral("cases"), QStringLiteral("record:2")));
}

TEST(ScreenTableEdges, FramedPageStandsUnderTheBreadcrumbOfItsScreen) {
  auto* page = new QLabel(QStringLiteral("نص السياسة"));
  // The test holds the returned frame and reaches the label again through body(), which must be
  // the very widget passed in and not a wrapper around it.
  std::unique_ptr<QWidget> frame(framed(QStringLiteral("privacy"), page));
  // The cast gives null for any other widget type, so the assertion has to come before the
  // accessors.
  auto* catalogFrame = qobject_cast<desktop_workspace::CatalogFrame*>(frame.get());
  ASSERT_NE(catalogFrame, nullptr);
  EXPECT_EQ(catalogFrame->body(), page);
  EXPECT_EQ(catalogFrame->breadcrumb()->text(),
            desktop_workspace::CatalogFrame::breadcrumbText(*desktop_workspace::screenById(u"privacy")));
}

// Three screens are tried but two routes are expected: "password" opens "settings",
// "supportProblem" opens "help", and "terms" has no backTarget, so its action adds nothing. That
// action must still be callable.
TEST(ScreenTableEdges, BackActionsOpenTheirHubScreen) {
  QStringList opened;
  // The callback holds a reference to the list above, so the list has to outlive the actions that
  // are run with it.
  const OpenRoute open = [&](const QString& route) { opened << route; };
  for (const char* id : {"password", "supportProblem", "terms"}) {
    backActionOf(*pageSpecFor(QString::fromLatin1(id), std::nullopt), open)();
  }
  EXPECT_EQ(opened, (QStringList{"settings", "help"}));
  // A screen with a back target but an empty callback must also give an action that runs without
  // throwing.
  EXPECT_NO_THROW(backActionOf(*pageSpecFor(QStringLiteral("password"), std::nullopt), OpenRoute())());
}

// One filter text with the record id it should give; nullopt in expected means that no id may be
// read from it.
struct RecordIdCase {
  const char* name;
  std::optional<QString> filter;
  std::optional<qint64> expected;
};

void PrintTo(const RecordIdCase& c, std::ostream* os) { *os << c.name; }

class RecordIdOfFilter : public ::testing::TestWithParam<RecordIdCase> {};

// The filter is optional as well, so the parser is also called with no text at all.
TEST_P(RecordIdOfFilter, ReadsOnlyASignedDecimalAfterThePrefix) {
  EXPECT_EQ(recordIdOf(GetParam().filter), GetParam().expected);
}

// After "record:" the whole rest must be an optional sign and ASCII digits: "-7" and "+7" pass,
// while a lone sign, a space, "0x1F", Arabic-Indic digits or a trailing "@tab:notes" give no id.
// The range is that of a signed 64-bit integer: 9223372036854775807 is read as INT64_MAX, and one
// more gives nullopt, neither wrapping nor clamping.
INSTANTIATE_TEST_SUITE_P(
    Filters, RecordIdOfFilter,
    ::testing::Values(RecordIdCase{"Plain", QStringLiteral("record:42"), 42},
                      RecordIdCase{"WithTab", QStringLiteral("record:42@tab:notes"), std::nullopt},
                      RecordIdCase{"EmptyRest", QStringLiteral("record:"), std::nullopt},
                      RecordIdCase{"NoFilter", std::nullopt, std::nullopt},
                      RecordIdCase{"OtherPrefix", QStringLiteral("42"), std::nullopt},
                      RecordIdCase{"Negative", QStringLiteral("record:-7"), -7},
                      RecordIdCase{"Plus", QStringLiteral("record:+7"), 7},
                      RecordIdCase{"SignOnly", QStringLiteral("record:-"), std::nullopt},
                      RecordIdCase{"Blank", QStringLiteral("record: 7"), std::nullopt},
                      RecordIdCase{"Hex", QStringLiteral("record:0x1F"), std::nullopt},
                      RecordIdCase{"ArabicIndicDigits", QStringLiteral("record:٤٢"), std::nullopt},
                      RecordIdCase{"Largest", QStringLiteral("record:9223372036854775807"), INT64_MAX},
                      RecordIdCase{"Overflow", QStringLiteral("record:9223372036854775808"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvel
