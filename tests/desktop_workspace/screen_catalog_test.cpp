/*
 * Checks the table of screens and the scrolling frame that shows one of them. The catalog tests
 * walk the whole table for rules that every entry keeps, then pin single entries, so adding,
 * moving or renaming a screen means changing the expectations here as well. The frame tests take
 * an entry from screenById, lay the frame out offscreen and measure it in pixels. They show the
 * frame and process events before reading any geometry, because the layout gives sizes only then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace dw = desktop_workspace;
using dw::ScreenLayout;

namespace {

// The positions checked here are anchors for the order: a new entry placed before one of them
// shifts its index as well as the total.
TEST(ScreenCatalog, HoldsSeventySixUniqueEntriesInOrder) {
  auto catalog = dw::screenCatalog();
  ASSERT_EQ(catalog.size(), 76u);
  EXPECT_EQ(catalog.front().id, u"office");
  EXPECT_EQ(catalog[1].id, u"clients");
  EXPECT_EQ(catalog[30].id, u"accounts");
  EXPECT_EQ(catalog[54].id, u"assistant");
  EXPECT_EQ(catalog.back().id, u"deleteAccount");

  // A section is plain text in each entry, so this set is what catches a misspelled or new section
  // name.
  const QSet<QString> sections{QStringLiteral("المكتب"), QStringLiteral("المعرفة والخدمات"),
                               QStringLiteral("المجتمع والتعاون"), QStringLiteral("المساعدات"),
                               QStringLiteral("الحساب والمتابعة")};
  QSet<QString> ids;
  for (const auto& screen : catalog) {
    EXPECT_TRUE(ids.insert(screen.id.toString()) != ids.end());
    EXPECT_FALSE(ids.contains(QString())) << "empty id";
    EXPECT_FALSE(screen.title.isEmpty()) << screen.id.toString().toStdString();
    EXPECT_FALSE(screen.icon.isEmpty()) << screen.id.toString().toStdString();
    EXPECT_TRUE(sections.contains(screen.section.toString())) << screen.id.toString().toStdString();
  }
  // A set keeps equal ids once, so reaching 76 means that no two entries share an id.
  EXPECT_EQ(ids.size(), 76);
}

TEST(ScreenCatalog, EveryLinkResolves) {
  for (const auto& screen : dw::screenCatalog()) {
    for (QStringView related : screen.relatedIds) {
      if (related == u"news") continue;  // the frame's own page, with its separate entry
      EXPECT_NE(dw::screenById(related), nullptr) << related.toString().toStdString();
    }
    // A primary action leads from a list of records to the form that edits or adds one, so both
    // ends have a fixed layout: records here, form at the target.
    if (screen.primaryAction) {
      const auto* target = dw::screenById(*screen.primaryAction);
      ASSERT_NE(target, nullptr) << screen.id.toString().toStdString();
      EXPECT_EQ(target->layout, ScreenLayout::form);
      EXPECT_EQ(screen.layout, ScreenLayout::records);
    }
    // A hub without related screens would lead nowhere.
    if (screen.layout == ScreenLayout::hub) EXPECT_FALSE(screen.relatedIds.empty());
    for (const auto& field : screen.fields) {
      EXPECT_FALSE(field.key.empty());
      // Holds in both directions: a choice needs options, and a field of another kind must not
      // carry any.
      EXPECT_EQ(field.kind == dw::FieldKind::choice, !field.options.empty()) << field.key;
    }
  }
}

TEST(ScreenCatalog, EntriesCarryTheirDetails) {
  const auto* clients = dw::screenById(u"clients");
  ASSERT_NE(clients, nullptr);
  EXPECT_EQ(clients->title, u"الموكلون");
  EXPECT_EQ(clients->layout, ScreenLayout::records);
  EXPECT_EQ(clients->primaryAction, QStringView(u"clientEdit"));
  // Related ids and fields are checked by position, so their order within an entry counts as part
  // of the contract.
  ASSERT_EQ(clients->relatedIds.size(), 5u);
  EXPECT_EQ(clients->relatedIds[3], u"clientDocuments");
  ASSERT_EQ(clients->fields.size(), 5u);
  EXPECT_EQ(clients->fields[3].key, "totalCases");
  EXPECT_EQ(clients->fields[3].kind, dw::FieldKind::number);

  const auto* poa = dw::screenById(u"poa");
  EXPECT_EQ(poa->fields[5].key, "poaAttribute");
  ASSERT_EQ(poa->fields[5].options.size(), 3u);
  EXPECT_EQ(poa->fields[5].options[2], u"بشخصه وصفته");

  const auto* password = dw::screenById(u"password");
  ASSERT_EQ(password->fields.size(), 3u);
  for (const auto& field : password->fields) EXPECT_EQ(field.kind, dw::FieldKind::secret);
  EXPECT_TRUE(dw::screenById(u"supportIdea")->fields[0].required);
  // Compared letter for letter, so the key has to keep exactly this spelling.
  EXPECT_EQ(dw::screenById(u"tasks")->fields[8].key, "is_dane");
  EXPECT_EQ(dw::screenById(u"sessions")->fields.size(), 23u);
  EXPECT_EQ(dw::screenById(u"office")->description, u"موكلوك وفريقك وأعمال مكتبك في مساحة واحدة.");
  // A description may be empty, unlike the title and icon, which the first test demands of every
  // entry.
  EXPECT_TRUE(dw::screenById(u"terms")->description.isEmpty());
  EXPECT_EQ(dw::screenById(u"office")->icon, u"work_outline");
  EXPECT_EQ(dw::screenById(u"clientEdit")->icon, u"person_outline");

  // Outside addresses only on the two notice screens that have one, and only https.
  int external = 0;
  for (const auto& screen : dw::screenCatalog()) {
    if (!screen.externalUrl) continue;
    ++external;
    EXPECT_EQ(screen.layout, ScreenLayout::notice);
    EXPECT_TRUE(screen.externalUrl->startsWith(u"https://")) << screen.externalUrl->toString().toStdString();
  }
  // Together with the two named lookups below, a count of two means that no other screen has an
  // outside address.
  EXPECT_EQ(external, 2);
  EXPECT_TRUE(dw::screenById(u"cooperation")->externalUrl.has_value());
  EXPECT_TRUE(dw::screenById(u"lawyerResources")->externalUrl.has_value());

  QStringList disabled;
  for (const auto& screen : dw::screenCatalog())
    if (screen.disabled) disabled << screen.id.toString();
  // The list is gathered in catalog order, so moving one of these screens past another changes it
  // even when the same ones are disabled.
  EXPECT_EQ(disabled, QStringList({QStringLiteral("jobs"), QStringLiteral("jobEdit"), QStringLiteral("myOffers"),
                                   QStringLiteral("jobApplications"), QStringLiteral("civilRequest")}));
}

// Ids match in full: a capital letter, a trailing blank or an empty text finds nothing. The result
// is then a null pointer, which callers have to check before use.
TEST(ScreenCatalog, LookupIsExactAndLeavesTheFramesOwnPagesOut) {
  for (const char16_t* id : {u"news", u"home", u"worksheet", u"worksheetSetup", u"agenda", u"library",
                             u"worksheetEmbedded", u"Clients", u"clients ", u""})
    EXPECT_EQ(dw::screenById(QStringView(id)), nullptr) << QString::fromUtf16(id).toStdString();
  // The news page has the same kind of entry but can be reached only through this function, since
  // the lookup above refuses its id.
  EXPECT_EQ(dw::newsScreen().id, u"news");
  EXPECT_EQ(dw::newsScreen().title, u"النشرة القانونية");
  EXPECT_EQ(dw::newsScreen().section, u"المكتب");
  EXPECT_EQ(dw::newsScreen().layout, ScreenLayout::records);
  EXPECT_TRUE(dw::newsScreen().fields.empty());
}

TEST(CatalogFrame, ShowsTheBreadcrumbAboveTheBodyAndScrollsOnlyVertically) {
  auto* body = new QLabel(QStringLiteral("محتوى الصفحة"));
  // Taller than the 400 pixel window, so the frame has to scroll vertically.
  body->setMinimumHeight(900);
  dw::CatalogFrame frame(*dw::screenById(u"clients"), body);
  frame.setLayoutDirection(Qt::RightToLeft);
  frame.resize(640, 400);
  // Geometry is read below, so the frame must be visible and its layout events processed first.
  frame.show();
  QApplication::processEvents();

  EXPECT_EQ(frame.breadcrumb()->text(), QStringLiteral("المكتب  /  الموكلون"));
  EXPECT_EQ(frame.breadcrumb()->property("textStyle").toString(), QStringLiteral("smallBody"));
  EXPECT_EQ(frame.body(), body);
  EXPECT_EQ(frame.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(frame.widgetResizable());

  auto* layout = qobject_cast<QVBoxLayout*>(frame.widget()->layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->contentsMargins(), QMargins(26, 26, 26, 26));
  // Breadcrumb, then 15, then the body stretched to the column's width, then 24 below it.
  const QRect crumb = frame.breadcrumb()->geometry();
  const QRect bodyRect = body->geometry();
  EXPECT_EQ(crumb.top(), 26);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // + 1 here and below.
  EXPECT_EQ(bodyRect.top() - (crumb.bottom() + 1), 15);
  EXPECT_EQ(bodyRect.width(), frame.viewport()->width() - 2 * 26);
  // The space under the body is the 24 gap plus the lower margin of 26, so 50 pixels in all.
  EXPECT_EQ(frame.widget()->height() - (bodyRect.bottom() + 1), 24 + 26);
  EXPECT_GT(frame.verticalScrollBar()->maximum(), 0);
}

// A board scrolls its own list, so it must reach the bottom of the window rather than stop at its
// preferred height with an empty band below it; a short page keeps its height.
TEST(CatalogFrame, AnExpandingBodyFillsTheWindowAndAShortBodyKeepsItsHeight) {
  for (const bool expanding : {true, false}) {
    auto* body = new QWidget;
    body->setMinimumHeight(120);
    // The vertical policy is the one difference between the two runs; the minimum height of 120 is
    // the same.
    if (expanding) body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    dw::CatalogFrame frame(*dw::screenById(u"clients"), body);
    frame.resize(640, 700);
    frame.show();
    QApplication::processEvents();
    // Measured on the scrolled column, not on the window, so it counts the gap and the margin
    // under the body.
    const int below = frame.widget()->height() - (body->geometry().bottom() + 1);
    if (expanding) {
      EXPECT_EQ(below, 24 + 26);
      EXPECT_EQ(frame.verticalScrollBar()->maximum(), 0);
    } else {
      // Of 700 pixels the top margin, the gap and the body take 26 + 15 + 120, which leaves 539
      // less the breadcrumb's height.
      EXPECT_GT(below, 300);
    }
  }
}

TEST(CatalogFrame, SizesFollowTheMetricsScale) {
  dw::Metrics metrics;
  metrics.scale = 1.2;
  dw::CatalogFrame frame(*dw::screenById(u"settings"), new QWidget, metrics);
  // 26 times 1.2 is 31.2, which becomes 31 whole pixels on every side.
  EXPECT_EQ(frame.widget()->layout()->contentsMargins(), QMargins(31, 31, 31, 31));
  EXPECT_EQ(frame.breadcrumb()->text(), QStringLiteral("الحساب والمتابعة  /  الإعدادات"));
}

}  // namespace
