/*
 * Turns a workspace screen id into a page widget in two steps. A table first maps the id and its
 * filter to a PageSpec, a plain value that can be compared without building anything; a switch
 * over the spec's kind then constructs the widget. Framing comes last and depends on the spec, so
 * a host with its own frame can take the same page bare. The small functions at the top each set
 * one aspect of a spec and are nested to form the table's rows. Back actions are made from the
 * spec's hub and the workspace's open operation.
 */
#include "corvel/app/feature_pages.h"

#include <array>
#include <utility>

#include "corvel/app/legal_texts.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/ai_chat/presentation/pages/assistant_page.h"
#include "corvel/features/cases/presentation/pages/cases_page.h"
#include "corvel/features/community_feed/presentation/pages/community_page.h"
#include "corvel/features/clients/presentation/pages/clients_page.h"
#include "corvel/features/document_portfolio/presentation/document_portfolio_page.h"
#include "corvel/features/employees/presentation/pages/my_finance_page.h"
#include "corvel/features/government_platforms/presentation/pages/government_platforms_page.h"
#include "corvel/features/document_preparation/presentation/pages/document_preparation_page.h"
#include "corvel/features/employees/presentation/pages/employees_page.h"
#include "corvel/features/settlement_request/presentation/pages/settlement_page.h"
#include "corvel/features/legal_studio/presentation/pages/legal_studio_page.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/features/legal_templates_writing/presentation/pages/legal_writer_page.h"
#include "corvel/app/di/delegation_injection.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_page.h"
#include "corvel/features/notification_settings/presentation/pages/notification_settings_page.h"
#include "corvel/features/notifications/presentation/pages/notifications_page.h"
#include "corvel/features/opponents/presentation/pages/opponents_page.h"
#include "corvel/features/reminders/presentation/reminders_page.h"
#include "corvel/features/settings/presentation/account_pages.h"
#include "corvel/features/settings/presentation/legal_text_page.h"
#include "corvel/features/settings/presentation/office_profile_page.h"
#include "desktop_workspace/src/office_pages/office_records_model.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace corvel {

namespace {

// Seven characters; recordIdOf cuts exactly this length off before it reads the number.
const QString kRecordPrefix = QStringLiteral("record:");

// Fields a recipe does not set keep their defaults. That matters for comparison: a field set
// needlessly would make two specs of the same page unequal, and the workspace would rebuild the
// page.
PageSpec page(PageKind kind) {
  PageSpec spec;
  spec.kind = kind;
  return spec;
}

// Spec helpers take the spec by value and return it, so calls can be nested. An absent filter is
// stored as absent, which differs from an empty one when specs are compared.
PageSpec withFilter(PageSpec spec, const std::optional<QString>& filter) {
  spec.filter = filter;
  return spec;
}

PageSpec withForm(PageSpec spec) {
  spec.openForm = true;
  return spec;
}

PageSpec inFrame(PageSpec spec) {
  spec.framed = true;
  return spec;
}

// A back target always brings the frame with it, but not the reverse: notifications, for one, are
// framed and have no target.
PageSpec backTo(PageSpec spec, const QString& hub) {
  spec.backTarget = hub;
  return inFrame(std::move(spec));
}

// With no form given the page opens on its list; with one, on the entry form of that kind of
// client.
PageSpec clientsPage(std::optional<ClientForm> form) {
  PageSpec spec = page(PageKind::clients);
  spec.clientForm = form;
  return spec;
}

PageSpec supportPage(SupportKind kind) {
  PageSpec spec = page(PageKind::support);
  spec.supportKind = kind;
  return backTo(std::move(spec), QStringLiteral("help"));
}

// Framed without a back target, unlike the support pages.
PageSpec legalTextPage(LegalDocument text) {
  PageSpec spec = page(PageKind::legalText);
  spec.legalText = text;
  return inFrame(std::move(spec));
}

PageSpec assistantPage(AssistantMode mode) {
  PageSpec spec = page(PageKind::assistant);
  spec.assistantMode = mode;
  return inFrame(std::move(spec));
}

// Both arguments may be absent: "analysis" passes neither, while the three track screens pass
// their track and whatever id the filter yields. "contractWriting" with "record:42" gives that
// track and id 42; with an unreadable filter it gives the track alone.
PageSpec studioPage(std::optional<StudioTrack> track, std::optional<qint64> recordId) {
  PageSpec spec = page(PageKind::legalStudio);
  spec.studioTrack = track;
  spec.recordId = recordId;
  return inFrame(std::move(spec));
}

// The view and the form are independent: "civilRequest" asks for the services view with the Civil
// form on it, "cooperationRequests" for the requests view with no form.
PageSpec cooperationPage(CooperationView view, std::optional<CooperationForm> form = std::nullopt) {
  PageSpec spec = page(PageKind::cooperation);
  spec.cooperationView = view;
  spec.cooperationForm = form;
  return inFrame(std::move(spec));
}

using SpecRecipe = PageSpec (*)(const std::optional<QString>& filter);

// One row of the screen table. The id points at a string literal, which lasts for the whole
// program. The recipe is a plain function pointer, so the lambda of a row must capture nothing;
// all it may depend on is the filter it is handed. A recipe that leaves its parameter unnamed
// drops the filter, as the entry form screens do.
struct TableRow {
  const char16_t* screenId;
  SpecRecipe spec;
};

// The screen table, first match wins.
const std::array kTable = {
    TableRow{u"cases", [](const auto& f) { return withFilter(page(PageKind::cases), f); }},
    TableRow{u"caseCreate", [](const auto&) { return withForm(page(PageKind::cases)); }},
    TableRow{u"clients", [](const auto& f) { return withFilter(clientsPage(std::nullopt), f); }},
    TableRow{u"clientEdit", [](const auto&) { return clientsPage(ClientForm::individual); }},
    TableRow{u"corporateClient", [](const auto&) { return clientsPage(ClientForm::company); }},
    TableRow{u"clientAccount",
             [](const auto&) { return withFilter(clientsPage(std::nullopt), desktop_workspace::kAccountFilter); }},
    TableRow{u"opponents", [](const auto& f) { return withFilter(page(PageKind::opponents), f); }},
    TableRow{u"sessions", [](const auto& f) { return withFilter(page(PageKind::sessions), f); }},
    TableRow{u"opponentEdit", [](const auto&) { return withForm(page(PageKind::opponents)); }},
    TableRow{u"tasks", [](const auto& f) { return withFilter(page(PageKind::tasks), f); }},
    TableRow{u"taskEdit", [](const auto&) { return withForm(page(PageKind::tasks)); }},
    TableRow{u"reports", [](const auto& f) { return withFilter(page(PageKind::reports), f); }},
    TableRow{u"reportEdit", [](const auto&) { return withForm(page(PageKind::reports)); }},
    TableRow{u"employees", [](const auto&) { return page(PageKind::employees); }},
    TableRow{u"permissions", [](const auto&) { return page(PageKind::employees); }},
    TableRow{u"employeeFinance", [](const auto&) { return page(PageKind::employees); }},
    TableRow{u"staffAccounts", [](const auto&) { return page(PageKind::employees); }},
    TableRow{u"employeeEdit", [](const auto&) { return withForm(page(PageKind::employees)); }},
    TableRow{u"password", [](const auto&) { return backTo(page(PageKind::password), QStringLiteral("settings")); }},
    TableRow{u"officeProfile", [](const auto&) { return backTo(page(PageKind::officeProfile), QStringLiteral("settings")); }},
    TableRow{u"supportIdea", [](const auto&) { return supportPage(SupportKind::idea); }},
    TableRow{u"supportProblem", [](const auto&) { return supportPage(SupportKind::problem); }},
    TableRow{u"privacy", [](const auto&) { return legalTextPage(LegalDocument::privacyPolicy); }},
    TableRow{u"terms", [](const auto&) { return legalTextPage(LegalDocument::termsOfUse); }},
    TableRow{u"deleteAccount", [](const auto&) { return backTo(page(PageKind::deleteAccount), QStringLiteral("settings")); }},
    TableRow{u"notifications", [](const auto&) { return inFrame(page(PageKind::notifications)); }},
    TableRow{u"notificationSettings", [](const auto&) { return inFrame(page(PageKind::notificationSettings)); }},
    TableRow{u"reminders", [](const auto&) { return page(PageKind::reminders); }},
    TableRow{u"reminderEdit", [](const auto&) { return withForm(page(PageKind::reminders)); }},
    TableRow{u"assistant", [](const auto&) { return assistantPage(AssistantMode::office); }},
    TableRow{u"legalAssistant", [](const auto&) { return assistantPage(AssistantMode::legal); }},
    TableRow{u"analysis", [](const auto&) { return studioPage(std::nullopt, std::nullopt); }},
    TableRow{u"caseAnalysis", [](const auto& f) { return studioPage(StudioTrack::caseAnalysis, recordIdOf(f)); }},
    TableRow{u"contractAnalysis", [](const auto& f) { return studioPage(StudioTrack::contractAnalysis, recordIdOf(f)); }},
    TableRow{u"contractWriting", [](const auto& f) { return studioPage(StudioTrack::contractWriting, recordIdOf(f)); }},
    TableRow{u"templates", [](const auto&) { return inFrame(page(PageKind::legalWriter)); }},
    TableRow{u"documents", [](const auto&) { return inFrame(page(PageKind::documentPreparation)); }},
    TableRow{u"portfolio", [](const auto&) { return inFrame(page(PageKind::documentPortfolio)); }},
    TableRow{u"settlement", [](const auto&) { return inFrame(page(PageKind::settlement)); }},
    TableRow{u"cooperation", [](const auto&) { return cooperationPage(CooperationView::services); }},
    TableRow{u"digitalEgypt", [](const auto&) { return cooperationPage(CooperationView::services); }},
    TableRow{u"prosecution", [](const auto&) { return cooperationPage(CooperationView::services); }},
    TableRow{u"cooperationPayment", [](const auto&) { return cooperationPage(CooperationView::services); }},
    TableRow{u"cooperationRequests", [](const auto&) { return cooperationPage(CooperationView::requests); }},
    TableRow{u"cooperationSession",
             [](const auto&) { return cooperationPage(CooperationView::services, CooperationForm::Session); }},
    TableRow{u"signatureRequest",
             [](const auto&) { return cooperationPage(CooperationView::services, CooperationForm::Signature); }},
    TableRow{u"civilRequest",
             [](const auto&) { return cooperationPage(CooperationView::services, CooperationForm::Civil); }},
    TableRow{u"community", [](const auto&) { return inFrame(page(PageKind::community)); }},
    TableRow{u"platforms", [](const auto&) { return inFrame(page(PageKind::governmentPlatforms)); }},
    TableRow{u"myFinance", [](const auto&) { return inFrame(page(PageKind::myFinance)); }},
};

// Builds the page of a spec. Each page adds its case as it becomes available; a kind without one
// builds nothing, and the workspace then treats the screen as one without a page of its own.
QWidget* buildPage(const PageSpec& spec, const OpenRoute& open) {
  // There is no default branch, so a compiler that checks switches over enums can report a kind
  // added without a case. Each page comes back without a parent and passes to the caller.
  switch (spec.kind) {
    case PageKind::cases:
      return new CasesPage(spec.openForm, spec.filter);
    case PageKind::clients:
      // An entry form wins over a filter: with a form set, the filter is left out even if the spec
      // carries one. The table's recipes never set both.
      return new ClientsPage(spec.clientForm, spec.clientForm ? std::nullopt : spec.filter);
    case PageKind::password:
      return new PasswordPage(backActionOf(spec, open), di::Registry::instance());
    case PageKind::officeProfile:
      return new OfficeProfilePage(backActionOf(spec, open), di::Registry::instance());
    case PageKind::deleteAccount:
      return new DeleteAccountPage(backActionOf(spec, open), di::Registry::instance());
    case PageKind::support:
      // An absent kind compares unequal to problem, so such a spec opens the idea form.
      return new SupportPage(spec.supportKind == SupportKind::problem, backActionOf(spec, open),
                             di::Registry::instance());
    case PageKind::legalText:
      // The fallbacks of value_or, here and in the cooperation and assistant cases, serve specs
      // made without the table; its own recipes fill these fields.
      return new LegalTextPage(legalText(spec.legalText.value_or(LegalDocument::privacyPolicy)));
    case PageKind::legalWriter:
      return new LegalWriterPage();
    case PageKind::cooperation:
      // Has to come before the page is constructed, because the page receives the same registry.
      // It runs at every build of a cooperation page, so it must stay repeatable.
      setupDelegationDependencies(di::Registry::instance());
      return new CooperationPage(spec.cooperationView.value_or(CooperationView::services), spec.cooperationForm,
                                 di::Registry::instance());
    case PageKind::opponents:
      return new OpponentsPage(spec.openForm, spec.filter);
    case PageKind::legalStudio:
      return new studio::LegalStudioPage(spec.studioTrack, spec.recordId);
    case PageKind::notifications:
      return new NotificationsPage;
    case PageKind::notificationSettings:
      return new NotificationSettingsPage;
    case PageKind::reminders:
      return new RemindersPage(spec.openForm);
    case PageKind::documentPortfolio:
      return new DocumentPortfolioPage(di::Registry::instance());
    case PageKind::settlement:
      return new SettlementPage(di::Registry::instance());
    case PageKind::documentPreparation:
      return new DocumentPreparationPage(di::Registry::instance());
    case PageKind::tasks:
      // Tasks and reports take the filter first and the form flag second, the other way round from
      // cases and opponents.
      return new TasksPage(spec.filter, spec.openForm);
    case PageKind::community:
      return new CommunityPage;
    case PageKind::governmentPlatforms:
      return new GovernmentPlatformsPage;
    case PageKind::myFinance:
      return new MyFinancePage;
    case PageKind::reports:
      return new ReportsPage(spec.filter, spec.openForm);
    case PageKind::assistant:
      return new AssistantPage(spec.assistantMode.value_or(AssistantMode::office));
    case PageKind::sessions:
      // Takes no form flag: no screen of the table opens a sessions form, so openForm would have
      // no effect here.
      return new SessionsPage(spec.filter);
    case PageKind::employees:
      return new EmployeesPage(spec.openForm);
  }
  // Reached only by a kind without a case. featurePage and unframedPage pass the null on to their
  // callers.
  return nullptr;
}

}  // namespace

// Checks the text by hand before converting it, because toLongLong alone is more lenient: it
// ignores surrounding spaces, for instance. "record:42" gives 42, "record:-5" gives -5, and
// "record: 42" gives nothing.
std::optional<qint64> recordIdOf(const std::optional<QString>& filter) {
  if (!filter || !filter->startsWith(kRecordPrefix)) return std::nullopt;
  // A view into the filter's own text, valid here because the filter outlives the call.
  const QStringView rest = QStringView(*filter).mid(kRecordPrefix.size());
  // Index of the first digit: 1 after a sign, otherwise 0.
  const qsizetype digitsFrom = (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) ? 1 : 0;
  // Catches both "record:", where the sizes are 0 and 0, and a lone sign as in "record:+", where
  // they are 1 and 1.
  if (rest.size() == digitsFrom) return std::nullopt;
  // Accepts only the ASCII digits 0 to 9. In "record:42:x" the second colon ends the check with no
  // id, so a longer reference is never cut down to its number.
  for (qsizetype i = digitsFrom; i < rest.size(); ++i) {
    if (rest[i] < u'0' || rest[i] > u'9') return std::nullopt;
  }
  bool ok = false;
  // The digits are known to be good by now, so only the range can fail: 9223372036854775807 passes
  // and 9223372036854775808 gives nothing.
  const qint64 value = rest.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

std::function<void()> backActionOf(const PageSpec& spec, const OpenRoute& open) {
  // Gives back a function that does nothing instead of an empty std::function, which would throw
  // when called. Pages can thus call their back action without testing it.
  if (!spec.backTarget || !open) return [] {};
  // Copies both the open operation and the target. The action runs when the user goes back, long
  // after the local spec in featurePage is gone, so references would dangle.
  return [open, target = *spec.backTarget] { open(target); };
}

// Falls back to the bare page when the catalog does not know the id, so the caller still has a
// widget to show. The page must not be null.
QWidget* framed(const QString& screenId, QWidget* page) {
  const desktop_workspace::ScreenSpec* screen = desktop_workspace::screenById(screenId);
  // Every framed screen of the table has a catalog entry (the table's tests hold it to that).
  if (!screen) return page;
  return new desktop_workspace::CatalogFrame(*screen, page);
}

// Builds no widget, so the workspace can call it just to compare specs. "employees",
// "permissions", "employeeFinance" and "staffAccounts" all give the same spec, and moving between
// them therefore keeps the page that is open.
std::optional<PageSpec> pageSpecFor(const QString& screenId, const std::optional<QString>& filter) {
  for (const TableRow& row : kTable) {
    // The comparison is exact and case-sensitive: "Cases" finds no row.
    if (screenId == QStringView(row.screenId)) return row.spec(filter);
  }
  return std::nullopt;
}

// Ignores the spec's framed flag but still gives the page its back action. Null means either that
// the id is outside the table or that its kind builds nothing.
QWidget* unframedPage(const QString& screenId, const std::optional<QString>& filter, const OpenRoute& open) {
  const std::optional<PageSpec> spec = pageSpecFor(screenId, filter);
  return spec ? buildPage(*spec, open) : nullptr;
}

// Goes round the table and its specs: the back action is the caller's own function, not one that
// opens the settings hub as the "password" screen does.
QWidget* portalPasswordPage(std::function<void()> onBack) {
  return new PasswordPage(std::move(onBack), di::Registry::instance());
}

// For "caseAnalysis" with "record:42" the spec holds the case analysis track, id 42 and the framed
// flag; the studio page is built from it and then wrapped. For "cases" the flag is off and the
// page is returned as built.
QWidget* featurePage(const QString& screenId, const std::optional<QString>& filter, const OpenRoute& open) {
  const std::optional<PageSpec> spec = pageSpecFor(screenId, filter);
  if (!spec) return nullptr;
  QWidget* built = buildPage(*spec, open);
  // Tested before framing, so that a frame is never put around a missing page.
  if (!built) return nullptr;
  return spec->framed ? framed(screenId, built) : built;
}

}  // namespace corvel
