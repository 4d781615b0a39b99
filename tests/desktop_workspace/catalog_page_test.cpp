// The catalog page driven offscreen over a fake connection whose rows futures the test settles in
// any order: the dispatch of bodies, the composition, the row feed and its races, the generic
// records view with its dialogs, and the pending screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/catalog_page/catalog_page.h"
#include "desktop_workspace/src/catalog_page/catalog_rules.h"
#include "desktop_workspace/src/catalog_page/conversation_design.h"
#include "desktop_workspace/src/catalog_page/draft_form.h"
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"
#include "desktop_workspace/src/catalog_page/hub_cards.h"
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"
#include "desktop_workspace/src/catalog_page/records_view.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/document_prep_page/document_prep_design.h"
#include "desktop_workspace/src/employees_page/employees_design.h"
#include "desktop_workspace/src/office_pages/office_records_design.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"
#include "desktop_workspace/src/special_pages/special_page.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace catalog_page_test {

namespace dw = desktop_workspace;
using dw::CatalogBody;
using dw::Json;
using dw::ScreenLayout;
using panel_test_kit::HostAnswers;
using panel_test_kit::settle;
using panel_test_kit::ShownWindow;
using panel_test_kit::u;

// The order of the fields carries meaning: a row's name comes from the first field holding a
// usable value, and the lines on a card follow the same order. With a title of "null" the city
// becomes the name, and with a city of "null" the phone becomes the first line. Entries without a
// kind take the default one.
constexpr dw::FieldSpec kOfferFields[] = {
    {"title", u"العنوان"}, {"city", u"المدينة"}, {"phone", u"الهاتف", dw::FieldKind::phone},
    {"email", u"البريد", dw::FieldKind::email}, {"salary", u"الراتب"}, {"notes", u"ملاحظات", dw::FieldKind::multiline}};

// Builds a records screen that differs between tests only in its creation screen and id. Passing
// std::nullopt as `primary` describes a screen with no creation screen, which removes add, edit
// and delete. Both parameters are views, so callers pass string literals, whose characters outlive
// the returned spec.
dw::ScreenSpec offersSpec(std::optional<QStringView> primary = QStringView(u"jobEdit"), QStringView id = u"myOffers") {
  dw::ScreenSpec spec;
  spec.id = id;
  spec.title = u"عروضي";
  spec.section = u"المجتمع والتعاون";
  spec.icon = u"local_offer";
  spec.layout = ScreenLayout::records;
  spec.fields = kOfferFields;
  spec.primaryAction = primary;
  return spec;
}

// A connection whose readers hand out futures the test settles, counting every call.
struct FakeHost {
  // Answers are addressed by call number, counted separately for live and saved reads and across
  // all pages built from the same host. The first page's live read is number 0, and a second
  // page's read or a retry is number 1.
  HostAnswers<QList<Json>> live;
  HostAnswers<QList<Json>> saved;
  // Read when `config` runs, so a test has to change it before building the config; a page that
  // already exists keeps the reader it was given.
  bool withSaved = true;
  QStringList liveAsked;
  QStringList savedAsked;
  QStringList navigated;
  QStringList opened;

  // The callbacks capture `this`, so the host must stay in place and outlive the pages that use
  // them. The spec travels as a pointer and not as a copy, so it must also stay alive while a page
  // draws from it. Tests that show hub cards replace the two allowed screens set here.
  dw::CatalogPageConfig config(const dw::ScreenSpec* spec) {
    dw::CatalogPageConfig config;
    config.spec = spec;
    config.connection.allowedScreens = {QStringLiteral("jobEdit"), QStringLiteral("myOffers")};
    if (withSaved) {
      config.connection.savedScreenRows = [this](const QString& id) {
        savedAsked << id;
        return saved.next();
      };
    }
    config.screenRows = [this](const QString& id) {
      liveAsked << id;
      return live.next();
    };
    config.link = [this](const QString& target) { navigated << target; };
    // Returns an already finished future, so opening a link leaves nothing for the test to settle.
    config.openLink = [this](const QString& address) {
      opened << address;
      return dw::readyFuture();
    };
    return config;
  }
};

// Uses isVisibleTo(root) and not isVisible(), because several tests inspect pages that were never
// shown. A label counts when it would appear once `root` does, so labels under an explicitly
// hidden parent are left out.
QStringList visibleLabels(const QWidget* root) {
  QStringList texts;
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root) && !label->text().isEmpty()) texts << label->text();
  return texts;
}

// Reads the model and not painted output, so the result is the list after search filtering, in
// display order.
QStringList cardTitles(const dw::GenericRecordsView* view) {
  QStringList titles;
  for (int i = 0; i < view->recordsModel()->rowCount(); ++i) titles << view->recordsModel()->item(i).title;
  return titles;
}

// Goes through key events and not setText, so the field sees edits as a user would make them.
// Selecting everything before Backspace replaces any earlier query. Each UTF-16 unit is sent as
// text with an unknown key code, which works for Arabic as well as Latin letters.
void typeSearch(dw::ListSearchField* field, const QString& text) {
  field->input()->selectAll();
  QTest::keyClick(field->input(), Qt::Key_Backspace);
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field->input(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  settle();
}

// Sets only the title and city; the other fields of the spec stay missing from the row, which the
// view has to tolerate.
Json offer(const char* title, const char* city = "القاهرة") { return Json{{"title", title}, {"city", city}}; }

// --- Dispatch and composition ------------------------------------------------------------------------

struct DispatchCase {
  ScreenLayout layout;
  // Must be null-terminated, because the failure message converts it with QString::fromUtf16
  // without giving a length.
  const char16_t* id;
  CatalogBody body;
};

class CatalogDispatch : public ::testing::TestWithParam<DispatchCase> {};

// The id is added to the failure message so that a broken row of the table can be found without
// counting parameters.
TEST_P(CatalogDispatch, ChoosesTheBodyByLayoutThenId) {
  EXPECT_EQ(dw::catalogBodyFor(GetParam().layout, GetParam().id), GetParam().body) << QString::fromUtf16(GetParam().id).toStdString();
}

// Several ids appear under more than one layout to prove that the layout is decided first.
// "judicial" is the distributions screen under records but a plain conversation under
// conversation, and "documents" is pending under notice but the preparation screen under custom.
// "attendance" and "jobEdit" cover the fallbacks for ids without a design of their own.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogDispatch,
    ::testing::Values(DispatchCase{ScreenLayout::hub, u"daily", CatalogBody::dailyServices},
                      DispatchCase{ScreenLayout::hub, u"settings", CatalogBody::settings},
                      DispatchCase{ScreenLayout::hub, u"office", CatalogBody::none},
                      DispatchCase{ScreenLayout::records, u"judicial", CatalogBody::judicialDistributions},
                      DispatchCase{ScreenLayout::records, u"judicialAgendas", CatalogBody::judicialAgendas},
                      DispatchCase{ScreenLayout::records, u"activity", CatalogBody::activityTimeline},
                      DispatchCase{ScreenLayout::records, u"employees", CatalogBody::employees},
                      DispatchCase{ScreenLayout::records, u"clients", CatalogBody::officeRecords},
                      DispatchCase{ScreenLayout::records, u"sessions", CatalogBody::officeRecords},
                      DispatchCase{ScreenLayout::records, u"attendance", CatalogBody::genericRecords},
                      // A records design answers only to a records layout.
                      DispatchCase{ScreenLayout::form, u"clients", CatalogBody::draftForm},
                      DispatchCase{ScreenLayout::form, u"portfolio", CatalogBody::portfolio},
                      DispatchCase{ScreenLayout::form, u"employeeEdit", CatalogBody::employeeForm},
                      DispatchCase{ScreenLayout::form, u"caseCreate", CatalogBody::officeEntry},
                      DispatchCase{ScreenLayout::form, u"corporateClient", CatalogBody::officeEntry},
                      DispatchCase{ScreenLayout::form, u"jobEdit", CatalogBody::draftForm},
                      DispatchCase{ScreenLayout::conversation, u"judicial", CatalogBody::conversation},
                      DispatchCase{ScreenLayout::preferences, u"preferences", CatalogBody::preferences},
                      DispatchCase{ScreenLayout::notice, u"documents", CatalogBody::pending},
                      DispatchCase{ScreenLayout::custom, u"documents", CatalogBody::documentPrep},
                      DispatchCase{ScreenLayout::custom, u"settlement", CatalogBody::special}));

TEST(CatalogComposition, HeroAndCardsOnlyOutsideEmbeddedScreensAndNeverForDailyOrSettings) {
  // Each id must exist in the catalog, since the lookup result is dereferenced without a check.
  for (const char16_t* id : {u"clients", u"employees", u"clientEdit", u"caseCreate", u"documents", u"portfolio"}) {
    EXPECT_TRUE(dw::isEmbeddedCatalogId(id));
    EXPECT_EQ(dw::relatedCardsFor(*dw::screenById(id)).form, dw::RelatedCardsForm::none);
  }
  EXPECT_FALSE(dw::isEmbeddedCatalogId(u"judicial"));
  EXPECT_FALSE(dw::isEmbeddedCatalogId(u"employeeEdit"));
  // Guards the next expectation: the daily hub does have related ids, so getting no cards comes
  // from the composition rule and not from an empty list.
  ASSERT_FALSE(dw::screenById(u"daily")->relatedIds.empty());
  EXPECT_EQ(dw::relatedCardsFor(*dw::screenById(u"daily")).form, dw::RelatedCardsForm::none);
  EXPECT_EQ(dw::relatedCardsFor(*dw::screenById(u"office")).form, dw::RelatedCardsForm::office);
  const dw::RelatedCards forms = dw::relatedCardsFor(*dw::screenById(u"forms"));
  EXPECT_EQ(forms.featured, (QStringList{"settlement", "portfolio", "documents", "templates"}));
  EXPECT_FALSE(forms.large);
  EXPECT_TRUE(dw::relatedCardsFor(*dw::screenById(u"accounts")).large);

  FakeHost host;
  dw::CatalogPage embedded(host.config(dw::screenById(u"clients")));
  EXPECT_EQ(embedded.findChild<dw::PageHero*>(), nullptr);
  EXPECT_EQ(embedded.frame()->breadcrumb()->text(), dw::CatalogFrame::breadcrumbText(*dw::screenById(u"clients")));
  ASSERT_NE(embedded.findChild<dw::OfficeRecordsDesign*>(), nullptr);

  // Declared before the page that points at it, so that reverse destruction order removes the page
  // first.
  const dw::ScreenSpec spec = offersSpec();
  dw::CatalogPage generic(host.config(&spec));
  auto* hero = generic.findChild<dw::PageHero*>();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->titleLabel()->text(), u(u"عروضي"));
  EXPECT_TRUE(visibleLabels(hero).contains(u(u"مساحة منظّمة للوصول إلى بياناتك ومتابعة أعمالك.")));
}

TEST(CatalogComposition, ConversationAndCustomScreensDrawTheirDesignsUnbound) {
  FakeHost host;
  dw::CatalogPage assistant(host.config(dw::screenById(u"assistant")));
  auto* conversation = assistant.findChild<dw::ConversationDesign*>(QStringLiteral("conversation-design"));
  ASSERT_NE(conversation, nullptr);
  EXPECT_FALSE(conversation->bound()) << "the catalog draws the conversation in its preview mode";

  dw::CatalogPage settlement(host.config(dw::screenById(u"settlement")));
  auto* special = settlement.findChild<dw::SpecialPage*>(QStringLiteral("special-settlement"));
  ASSERT_NE(special, nullptr);
  auto* form = special->findChild<dw::SettlementDesign*>();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->generateCallback());
  // The same object name is looked up again as a StatePanel, so a placeholder panel drawn under
  // that name would fail the test even if the design were present too.
  EXPECT_EQ(settlement.findChild<dw::StatePanel*>(QStringLiteral("special-settlement")), nullptr);
  EXPECT_TRUE(host.liveAsked.isEmpty()) << "layouts other than records never read rows";
  EXPECT_TRUE(host.savedAsked.isEmpty());
}

TEST(CatalogComposition, DocumentsDrawsThePreparationScreenWithoutConversion) {
  FakeHost host;
  dw::CatalogPage page(host.config(dw::screenById(u"documents")));
  auto* prep = page.findChild<dw::DocumentPrepDesign*>(QStringLiteral("document-prep"));
  ASSERT_NE(prep, nullptr);
  EXPECT_EQ(page.findChild<dw::StatePanel*>(QStringLiteral("document-prep")), nullptr);
  EXPECT_TRUE(host.liveAsked.isEmpty());
}

// --- Row feed ------------------------------------------------------------------------------------------

class CatalogRowFeed : public ::testing::Test {
 protected:
  FakeHost host;
  dw::ScreenSpec spec = offersSpec();
  // Building the page starts both reads, so call 0 of `saved` and of `live` is already pending
  // when a test body begins. The member order matters: the initializer needs `host` and `spec`,
  // and the page is destroyed before them.
  std::unique_ptr<dw::CatalogPage> page = std::make_unique<dw::CatalogPage>(host.config(&spec));

  // Searches on every call, so it still finds the current view after a test replaces the page or
  // switches its screen. It must not be called once `page` has been reset.
  dw::GenericRecordsView* view() const { return page->findChild<dw::GenericRecordsView*>(); }
};

// Covers the normal order of answers. Saved rows end the loading state at once, and the live
// answer then wins even with no rows: the saved card disappears and the view turns empty, so stale
// rows do not outlive a successful read.
TEST_F(CatalogRowFeed, SavedRowsShowAtOnceAndTheLiveListReplacesThemEvenWhenEmpty) {
  ASSERT_EQ(host.savedAsked, QStringList{"myOffers"});
  ASSERT_EQ(host.liveAsked, QStringList{"myOffers"});
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::loading);
  host.saved.answer(0, QList<Json>{offer("محفوظ")});
  settle();
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"محفوظ")});
  host.live.answer(0, QList<Json>{});
  settle();
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::empty);
}

TEST_F(CatalogRowFeed, ALiveFailureAfterSavedRowsIsDropped) {
  host.live.fail(0, u(u"انقطع الاتصال"));  // the live answer comes first, and fails
  settle();
  // The failure is held back while the saved read is still open. Showing it now would flash an
  // error that the saved rows are about to replace.
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::loading);
  host.saved.answer(0, QList<Json>{offer("محفوظ")});
  settle();
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::records);
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"محفوظ")});
}

TEST_F(CatalogRowFeed, AnEmptyOrFailingSavedReadLeavesTheLiveOutcome) {
  host.saved.answer(0, QList<Json>{});
  settle();
  // An empty saved copy says nothing about the real list, so the view keeps loading and does not
  // report an empty screen. Only the live outcome settles it.
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::loading);
  host.live.fail(0, u(u"انقطع الاتصال"));
  settle();
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::failed);
  auto* failed = view()->findChild<dw::StatePanel*>(QStringLiteral("catalog-records-failed"));
  EXPECT_FALSE(visibleLabels(failed).contains(u(u"انقطع الاتصال"))) << "the host's text is never shown";

  // Retry repeats both reads, which is why the answers below use number 1. This time the saved
  // read fails outright, and the live rows must still be shown.
  failed->retryButton()->click();
  settle();
  ASSERT_EQ(host.liveAsked.size(), 2);
  host.saved.fail(1, u(u"لا نسخة"));
  host.live.answer(1, QList<Json>{offer("حي")});
  settle();
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"حي")});
}

TEST_F(CatalogRowFeed, WithoutASavedReaderTheLiveRowsAreTheData) {
  host.withSaved = false;
  page = std::make_unique<dw::CatalogPage>(host.config(&spec));
  // Number 1, because the page built by the fixture already took live call 0. That earlier call is
  // left unanswered.
  host.live.answer(1, QList<Json>{offer("حي")});
  settle();
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"حي")});
}

// Call 0 belongs to the first screen and call 1 to the one it switches to. The late answer to live
// call 0 must neither replace the second screen's saved row nor count as its live answer, so live
// call 1 still replaces that row afterwards.
TEST_F(CatalogRowFeed, ALiveAnswerAfterAnIdSwitchIsDropped) {
  host.saved.answer(0, QList<Json>{offer("محفوظ")});
  settle();
  dw::ScreenSpec other = offersSpec(std::nullopt, u"jobApplications");
  page->update(host.config(&other));
  ASSERT_EQ(host.liveAsked, (QStringList{"myOffers", "jobApplications"}));
  host.saved.answer(1, QList<Json>{offer("متقدم")});
  settle();
  host.live.answer(0, QList<Json>{offer("قديم")});  // the first screen's answer, late
  settle();
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"متقدم")});
  host.live.answer(1, QList<Json>{offer("جديد")});
  settle();
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"جديد")});
}

TEST_F(CatalogRowFeed, AnIdSwitchClearsTheSearchAndKeepsTheViewMode) {
  host.saved.answer(0, QList<Json>{offer("أول"), offer("ثان")});
  settle();
  view()->listButton()->click();
  typeSearch(view()->searchField(), QStringLiteral("x"));
  // The query typed into the generic view is kept in the page's `judicialState`, so the page has
  // to clear it there as well as in the field when the id changes.
  EXPECT_EQ(page->judicialState().searchText, QStringLiteral("x"));
  EXPECT_FALSE(page->cardsMode());
  dw::ScreenSpec other = offersSpec(std::nullopt, u"jobApplications");
  page->update(host.config(&other));
  EXPECT_TRUE(page->judicialState().searchText.isEmpty());
  EXPECT_TRUE(view()->searchField()->text().isEmpty());
  EXPECT_TRUE(view()->listButton()->isChecked());
}

// The host still holds both promises after the page is gone, so settling them runs whatever
// continuations remain. The test passes by getting through `settle` without touching the destroyed
// page.
TEST_F(CatalogRowFeed, APageGoneBeforeTheAnswersIgnoresThem) {
  page.reset();
  host.saved.answer(0, QList<Json>{offer("محفوظ")});
  host.live.answer(0, QList<Json>{offer("حي")});
  settle();
  SUCCEED() << "no crash after the page was destroyed";
}

TEST(CatalogRowFeedDesigns, BoardAndJudicialScreensFollowTheSameRows) {
  FakeHost host;
  dw::CatalogPage page(host.config(dw::screenById(u"judicial")));
  auto* screen = page.findChild<dw::JudicialDistributionsScreen*>();
  ASSERT_NE(screen, nullptr);
  host.saved.answer(0, QList<Json>{Json{{"id", 1}, {"court_name", "محكمة طنطا"}, {"court_number", "2"}}});
  settle();
  EXPECT_NE(screen->view(), dw::JudicialDistributionsScreen::View::loading);
  // Taken after the saved rows have settled, so the growth checked below can only come from the
  // live answer. An empty live list must still advance the generation, or the screen would keep
  // the saved row.
  const quint64 before = page.rowsGeneration();
  host.live.answer(0, QList<Json>{});
  settle();
  EXPECT_GT(page.rowsGeneration(), before);
  EXPECT_EQ(screen->view(), dw::JudicialDistributionsScreen::View::empty);
}

// --- Generic records view ------------------------------------------------------------------------

TEST(CatalogRecordRules, ColumnsSearchManagementAndNames) {
  // Pairs of widths pin both thresholds for cards: 629 gives one column and 630 two, 1079 still
  // two and 1080 three. Passing false gives a single column even at 1400.
  EXPECT_EQ(dw::recordColumns(629, true), 1);
  EXPECT_EQ(dw::recordColumns(630, true), 2);
  EXPECT_EQ(dw::recordColumns(1079, true), 2);
  EXPECT_EQ(dw::recordColumns(1080, true), 3);
  EXPECT_EQ(dw::recordColumns(1400, false), 1);

  const dw::ScreenSpec spec = offersSpec();
  // The row mixes the awkward values: the text "null" and an empty string both count as absent,
  // and the city carries outer spaces. The query " alex " is trimmed and compared without case, so
  // it finds "Alexandria", while the query "null" finds nothing although the raw title holds that
  // text.
  const Json row{{"title", "null"}, {"city", "  Alexandria "}, {"phone", ""}};
  EXPECT_TRUE(dw::recordMatches(spec, row, QStringLiteral(" alex ")));
  EXPECT_TRUE(dw::recordMatches(spec, row, QString()));
  EXPECT_FALSE(dw::recordMatches(spec, row, QStringLiteral("null")));
  // Without fields there is nothing to match against, so even the empty query rejects the row,
  // unlike the same query on the full spec above.
  dw::ScreenSpec bare = spec;
  bare.fields = {};
  EXPECT_FALSE(dw::recordMatches(bare, row, QString()));
  // The name skips the "null" title and takes the trimmed city. When no field has a usable value,
  // as with a title of one space, the screen's own title is used, so dialogs have a name to show.
  EXPECT_EQ(dw::recordName(spec, row), QStringLiteral("Alexandria"));
  EXPECT_EQ(dw::recordName(spec, Json{{"title", " "}}), u(u"عروضي"));

  // Management needs a creation screen, but having one is not enough: "cases" and "sessions" are
  // refused even with a primary action set.
  EXPECT_TRUE(dw::supportsManagement(spec));
  EXPECT_FALSE(dw::supportsManagement(offersSpec(std::nullopt)));
  EXPECT_FALSE(dw::supportsManagement(offersSpec(QStringView(u"caseCreate"), u"cases")));
  EXPECT_FALSE(dw::supportsManagement(offersSpec(QStringView(u"x"), u"sessions")));
}

class CatalogRecordsViewTest : public ::testing::Test {
 protected:
  FakeHost host;
  dw::ScreenSpec spec = offersSpec();
  // Declared before `window`, whose initializer takes this pointer.
  dw::CatalogPage* page = new dw::CatalogPage(host.config(&spec));
  ShownWindow window{page, 1300, 900};

  dw::GenericRecordsView* view() const { return page->findChild<dw::GenericRecordsView*>(); }
  // Empties the saved read first, so the given rows can only have come from the live one. It
  // addresses call 0 of both readers and therefore works once per page.
  void answer(QList<Json> rows) {
    host.saved.answer(0, QList<Json>{});
    host.live.answer(0, std::move(rows));
    settle();
  }
  // A dialog that was closed can remain a hidden child of the window until it is deleted, so only
  // a visible one counts. Returns null when none is open.
  QDialog* dialogNamed(const QString& name) const {
    for (QDialog* dialog : window.window->findChildren<QDialog*>(name))
      if (dialog->isVisible()) return dialog;
    return nullptr;
  }
};

TEST_F(CatalogRecordsViewTest, CardsFollowTheWidthAndModeAndShowOnlyPresentValues) {
  // Besides the title the row has four usable values, more than the compact limit of three lines,
  // and a city of "null" that must not use up a line. The phone is therefore the first line.
  answer({Json{{"title", "مكتب"}, {"city", "null"}, {"phone", "0100"}, {"email", "a@b.co"}, {"salary", "5000"},
               {"notes", "مساء"}}});
  EXPECT_EQ(view()->recordsView()->columns(), 3);
  EXPECT_EQ(view()->recordDelegate()->lineLimit(), 3) << "compact beside other cards";
  const auto& item = view()->recordsModel()->item(0);
  EXPECT_EQ(item.title, u(u"مكتب"));
  EXPECT_EQ(item.lines.first(), u(u"الهاتف: 0100")) << "an absent value takes no line";
  // 600 is below the two-column threshold of 630, so the card stands alone on its line and may
  // show four lines. Widening the window again checks that the layout recovers and is not fixed by
  // the first resize.
  window.window->resize(600, 900);
  settle();
  EXPECT_EQ(view()->recordsView()->columns(), 1);
  EXPECT_EQ(view()->recordDelegate()->lineLimit(), 4);
  window.window->resize(1300, 900);
  settle();
  EXPECT_EQ(view()->recordsView()->columns(), 3);
  // List mode overrides the width: the window is still 1300 wide, yet there is one column.
  view()->listButton()->click();
  EXPECT_EQ(view()->recordsView()->columns(), 1);
  EXPECT_TRUE(view()->listButton()->isChecked());
  EXPECT_FALSE(view()->gridButton()->isChecked());
}

TEST_F(CatalogRecordsViewTest, SearchFiltersByAnyFieldAndAnEmptyResultSaysSo) {
  answer({offer("مكتب الجيزة", "Giza"), offer("مكتب طنطا", "Tanta")});
  EXPECT_EQ(view()->recordsModel()->rowCount(), 2);
  typeSearch(view()->searchField(), QStringLiteral("TANTA"));
  EXPECT_EQ(cardTitles(view()), QStringList{u(u"مكتب طنطا")});
  // The Tanta row was second in the full list but has the key "record-0" here, so keys follow the
  // position among the filtered rows. They do not identify a row across searches.
  EXPECT_EQ(view()->recordsModel()->index(0).data(dw::CatalogRecordKeyRole).toString(), QStringLiteral("record-0"));
  typeSearch(view()->searchField(), QStringLiteral("zzz"));
  EXPECT_EQ(view()->view(), dw::GenericRecordsView::View::empty);
}

TEST_F(CatalogRecordsViewTest, AddOpensThePrimaryActionAndDetailsLeadToEditAndDelete) {
  // The title is "null" on purpose: it must be missing from the details, and the delete question
  // has to fall back to the city as the name.
  answer({Json{{"title", "null"}, {"city", "الإسكندرية"}, {"email", "x@y.eg"}}});
  ASSERT_NE(view()->addButton(), nullptr);
  view()->addButton()->click();
  EXPECT_EQ(host.navigated, QStringList{"jobEdit"});

  view()->openDetails(0);
  QDialog* details = dialogNamed(QStringLiteral("catalog-details"));
  ASSERT_NE(details, nullptr);
  const QStringList shown = visibleLabels(details);
  EXPECT_TRUE(shown.contains(u(u"تفاصيل عروضي")));
  EXPECT_TRUE(shown.contains(u(u"الإسكندرية")));
  EXPECT_FALSE(shown.contains(u(u"العنوان"))) << "a \"null\" value is not shown";

  details->findChild<QPushButton*>(QStringLiteral("catalog-edit"))->click();
  settle();
  QDialog* edit = dialogNamed(QStringLiteral("catalog-edit-dialog"));
  ASSERT_NE(edit, nullptr);
  auto* form = edit->findChild<dw::DraftForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->lineField(u"email")->text(), QStringLiteral("x@y.eg"));
  // Leaves the edit dialog without saving so that the details can be opened afresh for the delete
  // path.
  edit->reject();
  settle();

  view()->openDetails(0);
  dialogNamed(QStringLiteral("catalog-details"))->findChild<QPushButton*>(QStringLiteral("catalog-delete"))->click();
  settle();
  QDialog* confirm = dialogNamed(QStringLiteral("catalog-delete-confirm"));
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(visibleLabels(confirm).contains(u(u"هل تريد حذف «الإسكندرية»؟")));
  confirm->findChild<QPushButton*>(QStringLiteral("catalog-delete-confirm-button"))->click();
  settle();
  // Confirming ends in a note that the deletion was not carried out, because writing is not
  // connected to the server. Comparing the whole list also proves that no other note appeared.
  EXPECT_EQ(window.notes(), QStringList{u(u"لم يُنفّذ الحذف: المسار الآمن للكتابة غير مربوط بالخادم بعد.")});
}

TEST(CatalogRecordsManagement, NoAddEditOrDeleteWithoutACreationScreenAndNoEditForAnUnknownOne) {
  FakeHost host;
  const dw::ScreenSpec bare = offersSpec(std::nullopt);
  auto* page = new dw::CatalogPage(host.config(&bare));
  ShownWindow window{page, 1000, 800};
  host.saved.answer(0, QList<Json>{offer("أ")});
  settle();
  auto* view = page->findChild<dw::GenericRecordsView*>();
  EXPECT_EQ(view->addButton(), nullptr);
  view->openDetails(0);
  ASSERT_NE(view->openDialog(), nullptr);
  EXPECT_EQ(view->openDialog()->findChild<QPushButton*>(QStringLiteral("catalog-edit")), nullptr);
  EXPECT_EQ(view->openDialog()->findChild<QPushButton*>(QStringLiteral("catalog-delete")), nullptr);
  view->openDialog()->reject();
  settle();

  // A primary action is set, so the edit button exists, but the catalog has no screen with that id
  // to supply a form. Clicking must close the details and open nothing. This page shares the host,
  // so its saved read is call 1.
  const dw::ScreenSpec unknown = offersSpec(QStringView(u"noSuchForm"));
  auto* other = new dw::CatalogPage(host.config(&unknown));
  ShownWindow second{other, 1000, 800};
  host.saved.answer(1, QList<Json>{offer("ب")});
  settle();
  auto* otherView = other->findChild<dw::GenericRecordsView*>();
  otherView->openDetails(0);
  otherView->openDialog()->findChild<QPushButton*>(QStringLiteral("catalog-edit"))->click();
  settle();
  EXPECT_EQ(otherView->openDialog(), nullptr) << "no form for a creation screen the catalog lacks";
}

// --- Pending screen ------------------------------------------------------------------------------------

TEST(CatalogPendingScreen, TextsByDisabledAndLinkAndTheOpenButton) {
  // The spec is changed step by step to show which text wins: with neither flag nor link the path
  // is unfinished, a link puts the screen's title in the heading, and `disabled` then overrides
  // the link text. The page below is built from the last state, with both set.
  dw::ScreenSpec spec;
  spec.id = u"tool";
  spec.title = u"أداة";
  spec.layout = ScreenLayout::notice;
  EXPECT_EQ(dw::pendingTextsFor(spec).title, u(u"هذا المسار لم يكتمل بعد"));
  EXPECT_FALSE(dw::pendingTextsFor(spec).offersLink);
  spec.externalUrl = QStringView(u"https://example.org/tool");
  EXPECT_EQ(dw::pendingTextsFor(spec).title, u(u"أداة — رابط خارجي"));
  spec.disabled = true;
  EXPECT_EQ(dw::pendingTextsFor(spec).title, u(u"غير مفعّل في التطبيق حاليًا"));
  EXPECT_EQ(dw::pendingTextsFor(spec).message, u(u"يظهر هنا تلقائيًا عند تفعيله في التطبيق."));

  FakeHost host;
  dw::CatalogPage page(host.config(&spec));
  // The object name ends in the screen's id, here "tool".
  auto* open = page.findChild<QPushButton*>(QStringLiteral("open-external-tool"));
  ASSERT_NE(open, nullptr) << "a disabled screen with a link still offers it";
  EXPECT_EQ(open->text(), u(u"فتح أداة"));
  open->click();
  EXPECT_EQ(host.opened, QStringList{"https://example.org/tool"});
}

}  // namespace catalog_page_test

// --- Hub cards -------------------------------------------------------------------------------------

namespace catalog_page_test {

// The prefix "destination-" has 12 characters, so "destination-jobs" yields "jobs". Ids come in
// the order findChildren returns the widgets, and callers compare that order too.
QStringList destinations(const QWidget* root) {
  QStringList ids;
  for (const QWidget* widget : root->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^destination-"))))
    ids << widget->objectName().mid(12);
  return ids;
}

TEST(HubCardRules, SourcesColumnsAndDefaults) {
  // With only "jobs" allowed, the generic source keeps "jobs" alone. The community source ignores
  // the allowed set and keeps three, dropping only the id that the catalog does not know.
  constexpr QStringView related[] = {u"news", u"clients", u"noSuchScreen", u"jobs"};
  const QSet<QString> allowed{QStringLiteral("jobs")};
  const auto ids = [](const QList<const dw::ScreenSpec*>& specs) {
    QStringList found;
    for (const auto* spec : specs) found << spec->id.toString();
    return found;
  };
  EXPECT_EQ(ids(dw::hubCardSpecs(related, allowed, dw::CardSource::generic)), QStringList{"jobs"});
  EXPECT_EQ(ids(dw::hubCardSpecs(related, allowed, dw::CardSource::community)), (QStringList{"news", "clients", "jobs"}));
  EXPECT_EQ(dw::hubCardSpecs(related, {QStringLiteral("news")}, dw::CardSource::generic).first()->title, u(u"النشرة القانونية"));
  // The same input gives the generic source one card, so the office source applies a restriction
  // beyond the allowed set.
  EXPECT_TRUE(dw::hubCardSpecs(related, {QStringLiteral("news")}, dw::CardSource::office).isEmpty());

  // One column below 600, two from 600 and three at 1080. Setting either flag holds the 1080 case
  // at two.
  EXPECT_EQ(dw::hubCardColumns(599, false, false), 1);
  EXPECT_EQ(dw::hubCardColumns(600, false, false), 2);
  EXPECT_EQ(dw::hubCardColumns(1080, false, false), 3);
  EXPECT_EQ(dw::hubCardColumns(1080, true, false), 2);
  EXPECT_EQ(dw::hubCardColumns(1080, false, true), 2);
  EXPECT_EQ(dw::hubDefaultDescription(ScreenLayout::conversation), u(u"مساحة المحادثة والكتابة"));
  EXPECT_EQ(dw::hubDefaultDescription(ScreenLayout::notice), u(u"متابعة نطاق التصميم والربط"));

  const auto office = dw::hubCardSpecs(dw::screenById(u"office")->relatedIds,
                                       {"clients", "opponents", "cases", "sessions", "tasks", "reports"}, dw::CardSource::office);
  // The mosaic needs both a width of 900 and the full set of office cards: 899 is too narrow, and
  // dropping the first card rules it out even at 1400.
  EXPECT_TRUE(dw::officeMosaic(900, office));
  EXPECT_FALSE(dw::officeMosaic(899, office));
  EXPECT_FALSE(dw::officeMosaic(1400, office.mid(1)));
  // Checks that each picture name resolves to a real image, so a missing or misspelled resource
  // fails here and not as a blank card.
  for (const auto* spec : office) EXPECT_FALSE(dw::hubPicture(dw::officePicture(spec->id).picture).isNull());
  for (const char16_t* id : {u"lawyerResources", u"news", u"platforms", u"jobs"})
    EXPECT_FALSE(dw::hubPicture(dw::communityPicture(id).picture).isNull());
}

TEST(HubCardsInPage, FormsHubFeaturesItsServicesAndCardsNavigate) {
  FakeHost host;
  dw::CatalogPageConfig config = host.config(dw::screenById(u"forms"));
  // Generic cards are filtered by this set, and the host's default one contains none of the four
  // services.
  config.connection.allowedScreens = {"settlement", "portfolio", "documents", "templates"};
  auto* page = new dw::CatalogPage(config);
  ShownWindow window{page, 1400, 1000};
  auto* cards = page->findChild<dw::GenericHubCards*>();
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(destinations(cards), (QStringList{"settlement", "portfolio", "documents", "templates"}));
  EXPECT_EQ(cards->columns(), 2);
  auto* documents = cards->findChild<QWidget*>(QStringLiteral("destination-documents"));
  const auto tags = documents->findChildren<dw::Tag*>();
  EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [](const dw::Tag* tag) { return tag->text() == u(u"خدمة مميزة"); }));
  EXPECT_EQ(documents->height(), 190) << "a featured card";
  QTest::mouseClick(documents, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(host.navigated, QStringList{"documents"});
  EXPECT_TRUE(host.liveAsked.isEmpty());
}

TEST(HubCardsInPage, DisabledCardsShowDeferredAndStillOpenAndDeniedIdsAreLeftOut) {
  FakeHost host;
  dw::CatalogPageConfig config = host.config(dw::screenById(u"community"));
  // An empty set would remove every generic card, which makes the four community cards below proof
  // that this hub is not filtered.
  config.connection.allowedScreens = {};
  auto* community = new dw::CatalogPage(config);
  ShownWindow window{community, 900, 1000};
  auto* cards = community->findChild<dw::CommunityHubCards*>();
  ASSERT_NE(cards, nullptr);
  EXPECT_EQ(destinations(cards), (QStringList{"lawyerResources", "news", "platforms", "jobs"}))
      << "community cards are not filtered";
  EXPECT_EQ(cards->columns(), 2);
  EXPECT_EQ(cards->pictureHeight(), 165);
  window.window->resize(700, 1000);
  settle();
  EXPECT_EQ(cards->columns(), 1);
  EXPECT_EQ(cards->pictureHeight(), 210) << "a card alone on its line has the taller picture";

  // `relatedIds` refers to this array, so it has to live as long as the hub spec is in use. "jobs"
  // is denied and "jobEdit" allowed, which separates a card that is left out from one that is
  // shown as deferred.
  constexpr QStringView related[] = {u"jobs", u"jobEdit"};
  dw::ScreenSpec hub;
  hub.id = u"talent";
  hub.title = u"مواهب";
  hub.layout = ScreenLayout::hub;
  hub.relatedIds = related;
  config = host.config(&hub);
  config.connection.allowedScreens = {"jobEdit"};
  auto* page = new dw::CatalogPage(config);
  ShownWindow second{page, 900, 1000};
  QWidget* jobEdit = page->findChild<QWidget*>(QStringLiteral("destination-jobEdit"));
  ASSERT_NE(jobEdit, nullptr);
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("destination-jobs")), nullptr);
  EXPECT_NE(jobEdit->findChild<QWidget*>(QStringLiteral("card-deferred")), nullptr);
  EXPECT_EQ(jobEdit->findChild<QWidget*>(QStringLiteral("card-arrow")), nullptr);
  // The deferred mark replaces the arrow but does not block the card: a click still navigates.
  QTest::mouseClick(jobEdit, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(host.navigated, QStringList{"jobEdit"});
}

TEST(HubCardsInPage, OfficeMosaicFallsBackToTheGridAndDailyShowsItsTwoTiles) {
  FakeHost host;
  dw::CatalogPageConfig config = host.config(dw::screenById(u"office"));
  config.connection.allowedScreens = {"clients", "opponents", "cases", "sessions", "tasks", "reports"};
  auto* office = new dw::CatalogPage(config);
  ShownWindow window{office, 1300, 1200};
  auto* tiles = office->findChild<dw::OfficeHubTiles*>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_TRUE(tiles->mosaic());
  // Below 900 the tiles leave the mosaic for the grid. The same six destinations must remain in
  // the same order, so resizing changes only the arrangement.
  window.window->resize(800, 1200);
  settle();
  EXPECT_FALSE(tiles->mosaic());
  EXPECT_EQ(destinations(tiles), (QStringList{"clients", "opponents", "cases", "sessions", "tasks", "reports"}));

  dw::CatalogPageConfig daily = host.config(dw::screenById(u"daily"));
  daily.connection.allowedScreens = {"judicial", "judicialAgendas"};
  auto* dailyPage = new dw::CatalogPage(daily);
  ShownWindow dailyWindow{dailyPage, 1300, 1000};
  EXPECT_EQ(dailyPage->findChild<dw::GenericHubCards*>(), nullptr) << "no related cards on the daily hub";
  auto* services = dailyPage->findChild<dw::DailyServiceTiles*>();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->columns(), 2);
  // One click goes to the action button and one to a tile itself. The exact list shows that each
  // navigates once, so the button's click does not also trigger the tile around it.
  services->findChild<QPushButton*>(QStringLiteral("daily-action-judicialAgendas"))->click();
  QTest::mouseClick(services->findChild<QWidget*>(QStringLiteral("destination-judicial")), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(host.navigated, (QStringList{"judicialAgendas", "judicial"}));
}

}  // namespace catalog_page_test
