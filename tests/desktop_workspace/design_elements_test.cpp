/*
 * Builds the design kit's widgets, shows them on a themed page and reads back their text,
 * geometry, state and grabbed pixels. The fixture's host() holds one page at a time: each call
 * replaces the page and destroys the element hosted before, so a test must finish with one element
 * before it hosts the next. The gallery test builds a whole page of elements under three themes
 * while WarningLog holds Qt's message handler, and the last test compares each size at scale 1.0
 * with the same size at 1.2.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/library.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/progress_line.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/desktop_workspace/design_gallery.h"
#include "tests/support/snapshot.h"

namespace dw = desktop_workspace;

namespace design_elements_test {

class Elements : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the look is in place before any widget is
  // created.
  static void SetUpTestSuite() { dw::installApplicationLook(); }

  // A right-to-left themed page holding `element`, laid out at the given width.
  QWidget* host(QWidget* element, int width, const dw::WorkspaceTheme& theme = dw::workspaceTheme()) {
    // Assigning a new page deletes the old one with its children. Pointers to a previously hosted
    // element dangle from here on.
    page_ = std::make_unique<QWidget>();
    page_->setLayoutDirection(Qt::RightToLeft);
    // The theme goes on before the element is added, so the element is styled as part of a themed
    // page from the start.
    dw::applyTheme(page_.get(), theme);
    auto* layout = new QVBoxLayout(page_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout reparents the element to the page, which then owns it. Callers pass a plain new
    // and never delete it.
    layout->addWidget(element);
    // The stretch takes the height left over from the 600 pixels, so the element is not pulled to
    // the full height of the page.
    layout->addStretch();
    page_->resize(width, 600);
    // isVisible() is true only when the ancestors are shown too, so the visibility checks in the
    // tests depend on this call.
    page_->show();
    return element;
  }

  // Freed with the fixture, after the test body. Locals of the body are gone by then.
  std::unique_ptr<QWidget> page_;
};

// Qt reports a style sheet it cannot parse, and a missing font family, only as a warning.
class WarningLog {
 public:
  WarningLog() {
    // The handler is a plain function with no user data, so it finds its log through this static
    // pointer. It is a single slot: only one log may exist at a time.
    active = this;
    // The lambda captures nothing, which is what lets it convert to a function pointer. Messages
    // are not passed on to the previous handler while the log lives.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type != QtDebugMsg && type != QtInfoMsg && active) active->lines << text;
    });
  }
  ~WarningLog() {
    // The old handler comes back before the pointer is cleared, so messages go to it again by the
    // time there is no log to receive them.
    qInstallMessageHandler(previous_);
    active = nullptr;
  }
  QStringList lines;

 private:
  static inline WarningLog* active = nullptr;
  QtMessageHandler previous_;
};

// --- State panel ---------------------------------------------------------------------------------

TEST_F(Elements, StatePanelShowsRetryOnlyWhenGiven) {
  // No callback is given here, so neither the accessor nor a search of the child widgets may find
  // a button.
  auto* quiet = new dw::StatePanel(QStringLiteral("لا توجد جلسات"), QStringLiteral("لا شيء اليوم"));
  host(quiet, 500);
  EXPECT_EQ(quiet->retryButton(), nullptr);
  EXPECT_TRUE(quiet->findChildren<QPushButton*>().isEmpty());
  EXPECT_EQ(quiet->findChild<QLabel*>(QStringLiteral("statePanelTitle"))->text(), QStringLiteral("لا توجد جلسات"));

  int retries = 0;
  auto* failing =
      new dw::StatePanel(QStringLiteral("تعذّر التحميل"), QStringLiteral("حاول مرة أخرى"), [&] { ++retries; });
  // This destroys `quiet`, whose checks are therefore all above.
  host(failing, 500);
  QPushButton* retry = failing->findChild<QPushButton*>(QStringLiteral("state-panel-retry"));
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), QStringLiteral("إعادة المحاولة"));
  EXPECT_FALSE(retry->icon().isNull());
  // The click is delivered synchronously, so the counter is already up to date on the next line.
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_EQ(retries, 1);
}

// --- List search field ---------------------------------------------------------------------------

TEST_F(Elements, SearchFieldClearButtonFollowsTheTextAndClearsOnce) {
  int changes = 0;
  auto* field = new dw::ListSearchField({}, QStringLiteral("ابحث"), [&] { ++changes; });
  host(field, 500);
  QToolButton* clear = field->findChild<QToolButton*>(QStringLiteral("list-search-clear"));
  ASSERT_NE(clear, nullptr);
  // The field starts empty, so there is nothing to clear yet.
  EXPECT_FALSE(clear->isVisible());
  EXPECT_EQ(clear->toolTip(), QStringLiteral("مسح البحث"));

  // One key press is sent per character, so four characters must report four changes.
  QTest::keyClicks(field->input(), QStringLiteral("2024"));
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(field->text(), QStringLiteral("2024"));
  EXPECT_TRUE(clear->isVisible());

  // Leaves "202": the fifth change, with text still there to clear.
  QTest::keyClick(field->input(), Qt::Key_Backspace);
  EXPECT_EQ(changes, 5);

  // Counting restarts so that the next check sees the clear button's effect alone: three
  // characters removed, one change reported.
  changes = 0;
  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(clear->isVisible());
}

TEST_F(Elements, SearchFieldStartsWithItsTextAndItsVariant) {
  auto* ordinary = new dw::ListSearchField(QStringLiteral("قضية"), QStringLiteral("ابحث"), {});
  auto* prominent = new dw::ListSearchField({}, QStringLiteral("ابحث"), {}, true);
  // host() takes a single element, so the two fields share a column inside one parent.
  auto* both = new QWidget;
  auto* column = new QVBoxLayout(both);
  column->addWidget(ordinary);
  column->addWidget(prominent);
  host(both, 600);
  // The initial text alone must bring up the button; nothing has been typed. The prominent field
  // starts empty and hides its own.
  EXPECT_TRUE(ordinary->clearButton()->isVisible());
  EXPECT_FALSE(prominent->clearButton()->isVisible());
  EXPECT_EQ(ordinary->radius(), 12);
  EXPECT_EQ(prominent->radius(), 16);
  EXPECT_EQ(prominent->input()->font().pixelSize(), 17);
  EXPECT_EQ(ordinary->input()->font().pixelSize(), 14);
  EXPECT_EQ(prominent->input()->layoutDirection(), Qt::RightToLeft);
  // The taller box of the prominent variant.
  EXPECT_GE(prominent->sizeHint().height() - ordinary->sizeHint().height(), 2 * (20 - 12));
}

// --- Page header ---------------------------------------------------------------------------------

struct HeroCase {
  // Width given to the page, which the hero must fill exactly.
  int width;
  // Whether the trailing element shares the row with the texts; if not, it stands below them.
  bool beside;
  int titlePixels;
};

// The widths sit around two separate turning points. The trailing element moves below the texts
// somewhere between 720 and 700, while the title drops from 26 to 21 pixels exactly between 621
// and 620. So 700 and 621 expect a stacked layout that still has the large title.
TEST_F(Elements, PageHeroChoosesItsLayoutByWidth) {
  const HeroCase cases[] = {{900, true, 26},  {720, true, 26},  {700, false, 26},
                            {621, false, 26}, {620, false, 21}, {600, false, 21}};
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.width);
    // A new button for each case, because the hero takes it and both go when the next case is
    // hosted.
    auto* trailing = new QPushButton(QStringLiteral("جلسة جديدة"));
    auto* hero = new dw::PageHero(QStringLiteral("الجلسات"), QStringLiteral("كل الجلسات"), QStringLiteral("جدول العمل"),
                                  trailing);
    host(hero, c.width);
    // Lets pending layout work finish, so the geometry read below is the settled one.
    QApplication::processEvents();
    EXPECT_EQ(hero->width(), c.width);
    EXPECT_EQ(hero->trailingBeside(), c.beside);
    // Polishing applies the style sheet's font; without it the label could still report an
    // unstyled one.
    hero->titleLabel()->ensurePolished();
    EXPECT_EQ(hero->titleLabel()->font().pixelSize(), c.titlePixels);
    EXPECT_EQ(hero->titleLabel()->font().weight(), QFont::ExtraBold);
    const QRect title = hero->titleLabel()->geometry();
    const QRect button = trailing->geometry();
    if (c.beside) {
      // Texts at the right, the trailing element at the end of the row (the left).
      EXPECT_LT(button.right(), title.left());
    } else {
      EXPECT_GE(button.top(), title.bottom());
      // QRect::right() is the last pixel inside the rectangle, so at width 700 the button must end
      // at 700 - 1 - 25 = 674.
      EXPECT_EQ(button.right(), hero->width() - 1 - 25);  // aligned to the right, inside the inset
    }
  }
}

TEST_F(Elements, PageHeroWithoutTrailingKeepsItsMinimumHeight) {
  auto* hero = new dw::PageHero(QStringLiteral("المكتبة"), QStringLiteral("نص"), QStringLiteral("أعلى"));
  host(hero, 800);
  QApplication::processEvents();
  // 800 is wide enough for a row, as the case at 720 shows, so the answer is false only because
  // there is no trailing element.
  EXPECT_FALSE(hero->trailingBeside());
  // A lower bound, not an exact height: the texts may need more room.
  EXPECT_GE(hero->height(), 152);
}

// --- Painting ------------------------------------------------------------------------------------

TEST_F(Elements, SurfaceIsLitFromItsTopRightCorner) {
  const QColor tint(0x34, 0x4D, 0x70);
  auto* filler = new QWidget;
  filler->setFixedSize(200, 120);
  auto* card = new dw::Surface(filler, std::nullopt, tint);
  host(card, 400);
  QApplication::processEvents();
  const QImage image = card->grab().toImage();
  // Samples are taken 6 pixels inside the card, away from its edge. Widget coordinates index the
  // image directly, which holds at a device pixel ratio of 1.
  const QRect inside = card->cardRect().adjusted(6, 6, -6, -6);
  const QColor topRight = image.pixelColor(inside.topRight());
  const QColor bottomLeft = image.pixelColor(inside.bottomLeft());
  // The light has faded out at this corner, leaving the plain tint within 3 levels.
  EXPECT_NEAR(bottomLeft.red(), tint.red(), 3);
  EXPECT_NEAR(bottomLeft.blue(), tint.blue(), 3);
  // White at 40% over the navy.
  EXPECT_NEAR(topRight.red(), qRound(0.4 * 255 + 0.6 * tint.red()), 6);
  // For this tint the mix gives red 102 + 31.2, about 133, and blue 102 + 67.2, about 169.
  EXPECT_NEAR(topRight.blue(), qRound(0.4 * 255 + 0.6 * tint.blue()), 6);
}

TEST_F(Elements, TagPutsItsIconBeforeTheTextOnTheRight) {
  const QColor colour(0x6E, 0x1F, 0x2A);
  auto* tag = new dw::Tag(QStringLiteral("قضية"), colour, dw::icons::folderOpen);
  auto* plain = new dw::Tag(QStringLiteral("قضية"), colour);
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->addWidget(tag);
  layout->addWidget(plain);
  host(row, 400);
  // Both tags carry the same text, so the difference is what the icon adds: 13 pixels of icon and
  // 4 of gap.
  EXPECT_EQ(tag->sizeHint().width() - plain->sizeHint().width(), 13 + 4);
  const QImage image = tag->grab().toImage();
  // The icon occupies the right end, just inside the 9-pixel inset.
  auto strongInColumns = [&](int from, int to) {
    // Counts pixels near the tag's own colour. Its red is 110, so 71 to 149 passes, and the limit
    // on green drops pale pixels that happen to have a similar red.
    int count = 0;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qAbs(image.pixelColor(x, y).red() - colour.red()) < 40 && image.pixelColor(x, y).green() < 120) ++count;
    return count;
  };
  const int w = image.width();
  // Columns w - 22 up to w - 9, the icon's 13 pixels. More than 10 strong pixels there means
  // something is drawn, without fixing its shape.
  EXPECT_GT(strongInColumns(w - 9 - 13, w - 9), 10);
}

// --- Library cover -------------------------------------------------------------------------------

TEST_F(Elements, LibraryCoverTakesItsSectionsAccentAndTitle) {
  auto* cover = new dw::LibraryCover(dw::LibraryKind::cassation);
  host(cover, 420);
  EXPECT_EQ(cover->height(), 112);
  EXPECT_EQ(cover->title(), QStringLiteral("أحكام النقض"));
  EXPECT_EQ(cover->textColor(), dw::libraryAccent(dw::LibraryKind::cassation));
  // The check above compares two results of the kit; this literal pins the colour itself, so a
  // changed accent cannot pass unnoticed.
  EXPECT_EQ(cover->textColor().rgba(), 0xFFAF7C25u);
  EXPECT_TRUE(cover->accessibleName().isEmpty());

  auto* dark = new dw::LibraryCover(dw::LibraryKind::cassation);
  // Destroys the light cover, which has been fully checked by now.
  host(dark, 420, dw::workspaceDarkTheme());
  // The accent moved 45% of the way to white.
  const QColor expected(qRound(0xAF + (255 - 0xAF) * 0.45), qRound(0x7C + (255 - 0x7C) * 0.45),
                        qRound(0x25 + (255 - 0x25) * 0.45));
  // The expected colour works out as 211, 183, 135, for example 175 + 80 * 0.45 = 211 for red. One
  // level of slack allows for a different rounding.
  EXPECT_NEAR(dark->textColor().red(), expected.red(), 1);
  EXPECT_NEAR(dark->textColor().green(), expected.green(), 1);
  EXPECT_NEAR(dark->textColor().blue(), expected.blue(), 1);
}

TEST_F(Elements, LibraryCoverTitleKeepsToTwoLines) {
  auto* cover = new dw::LibraryCover(dw::LibraryKind::administrative);  // "الأحكام الإدارية العليا"
  host(cover, 420);
  // With ample width the title stays whole on a single line, without an ellipsis.
  EXPECT_EQ(cover->titleLines(1000), QStringList{cover->title()});
  // At 45 pixels the title needs more than two lines, so the second has to be cut short.
  const QStringList narrow = cover->titleLines(45);
  ASSERT_EQ(narrow.size(), 2);
  // Qt writes the ellipsis as three dots when the first family lacks the ellipsis character.
  EXPECT_TRUE(narrow.last().endsWith(QChar(0x2026)) || narrow.last().endsWith(QStringLiteral("...")))
      << narrow.last().toStdString();
  // The first line must be an untouched beginning of the title; only the last may be shortened.
  EXPECT_TRUE(cover->title().startsWith(narrow.first()));
  // The book stays inside the banner, at its right end.
  EXPECT_TRUE(QRectF(cover->rect()).contains(cover->bookRect()));
  EXPECT_GT(cover->bookRect().left(), cover->width() / 2);
}

// --- Busy indicators -----------------------------------------------------------------------------

// Without a colour of its own a spinner turns in the theme's primary colour; a progress line lights
// its share from the start of a right-to-left page in that colour, over a track in the divider's.
TEST_F(Elements, BusyIndicatorsTakeTheColoursOfTheThemeTheyAreShownIn) {
  for (const dw::WorkspaceTheme& theme : {dw::workspaceTheme(), dw::workspaceDarkTheme()}) {
    SCOPED_TRACE(theme.isDark() ? "dark" : "light");
    auto* spinner = new dw::Spinner;
    host(spinner, 400, theme);
    EXPECT_EQ(spinner->color(), dw::rgba(theme.tokens.primary));

    // Hosting the line deletes the spinner, so the two are checked one after the other.
    auto* line = new dw::ProgressLine(6);
    host(line, 200, theme);
    // A quarter of 200 pixels lights x from 150 to 199. The samples at 190, 100 and 10 therefore
    // fall on the lit part, the track and the track.
    line->setShare(0.25);
    QApplication::processEvents();
    const QImage image = line->grab().toImage();
    const int middle = image.height() / 2;
    EXPECT_EQ(image.pixel(image.width() - 10, middle), theme.tokens.primary) << "the start, at the right";
    EXPECT_EQ(image.pixel(image.width() / 2, middle), theme.tokens.divider);
    EXPECT_EQ(image.pixel(10, middle), theme.tokens.divider);
  }
}

// A line without a share runs while it is shown, like a spinner: a page waiting on it is loading.
TEST_F(Elements, AProgressLineRunsOnlyWhileShownWithoutAShare) {
  auto* line = new dw::ProgressLine;
  // host() shows the page, and with no share set that alone must start the line.
  host(line, 200);
  EXPECT_TRUE(line->running());
  line->setShare(0.5);
  EXPECT_FALSE(line->running());
  // Removing the share makes the line run again, without a new show.
  line->setShare(std::nullopt);
  EXPECT_TRUE(line->running());
  line->hide();
  EXPECT_FALSE(line->running());
  // Clearing the share while hidden must not start it: both conditions are needed, and show()
  // below then supplies the missing one.
  line->setShare(std::nullopt);
  EXPECT_FALSE(line->running()) << "hidden";
  line->show();
  EXPECT_TRUE(line->running());
}

// --- Gallery and scale ---------------------------------------------------------------------------

TEST_F(Elements, GalleryBuildsInEveryThemeWithoutWarnings) {
  const std::pair<const char*, dw::WorkspaceTheme> themes[] = {
      {"light", dw::workspaceTheme()}, {"dark", dw::workspaceDarkTheme()}, {"signed-out", dw::signedOutTheme()}};
  for (const auto& [name, theme] : themes) {
    SCOPED_TRACE(name);
    // Declared before the gallery so that it catches messages from building, polishing and
    // painting, and still exists while the gallery is destroyed.
    WarningLog log;
    std::unique_ptr<QWidget> gallery(design_gallery::build(theme));
    // The full height the layout asks for, so the grab holds the page down to its last row.
    gallery->resize(1200, gallery->sizeHint().height());
    gallery->show();
    QApplication::processEvents();
    const QImage image = gallery->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // No element may rely on a QGraphicsEffect, at any depth of the tree.
    for (QWidget* w : gallery->findChildren<QWidget*>()) EXPECT_EQ(w->graphicsEffect(), nullptr);
    // Only messages that mention parsing or fonts fail the test; other warnings are let through.
    for (const QString& line : log.lines) {
      EXPECT_FALSE(line.contains(QStringLiteral("parse"), Qt::CaseInsensitive)) << line.toStdString();
      EXPECT_FALSE(line.contains(QStringLiteral("font"), Qt::CaseInsensitive)) << line.toStdString();
    }
    corvel::testing::saveSnapshot(gallery.get(), QStringLiteral("design-gallery-%1").arg(QString::fromLatin1(name)));
  }
}

// One row of the scale test. `measure` casts to the class that `make` returned, so the two must be
// changed together.
struct ScaledMeasure {
  const char* name;
  std::function<QWidget*(const dw::Metrics&)> make;
  std::function<int(QWidget*)> measure;
};

TEST_F(Elements, SizesGrowWithTheScale) {
  auto height = [](QWidget* w) { return w->sizeHint().height(); };
  auto width = [](QWidget* w) { return w->sizeHint().width(); };
  // Kit elements receive the metrics directly. The rows that ignore their argument use standard Qt
  // widgets, which can only grow through the style sheet of the theme built from the same metrics.
  const ScaledMeasure measures[] = {
      {"glyph side", [](const dw::Metrics& m) { return new dw::Glyph(dw::icons::gavel, Qt::blue, 60, m); },
       [](QWidget* w) { return static_cast<dw::Glyph*>(w)->tileRect().width(); }},
      {"glyph icon", [](const dw::Metrics& m) { return new dw::Glyph(dw::icons::gavel, Qt::blue, 60, m); },
       [](QWidget* w) { return static_cast<dw::Glyph*>(w)->iconSize(); }},
      {"surface inset",
       [](const dw::Metrics& m) {
         // The content keeps a fixed size at both scales, so only the card's own inset can change.
         auto* inner = new QWidget;
         inner->setFixedSize(100, 100);
         return new dw::Surface(inner, std::nullopt, std::nullopt, m);
       },
       [](QWidget* w) { return w->layout()->contentsMargins().right(); }},
      {"surface radius",
       [](const dw::Metrics& m) { return new dw::Surface(new QWidget, std::nullopt, std::nullopt, m); },
       [](QWidget* w) { return static_cast<dw::Surface*>(w)->radius(); }},
      {"tag width",
       [](const dw::Metrics& m) { return new dw::Tag(QStringLiteral("قضية"), Qt::red, dw::icons::event, m); }, width},
      {"tag height",
       [](const dw::Metrics& m) { return new dw::Tag(QStringLiteral("قضية"), Qt::red, dw::icons::event, m); }, height},
      {"search height",
       [](const dw::Metrics& m) { return new dw::ListSearchField({}, QStringLiteral("ابحث"), {}, false, m); }, height},
      {"hero minimum",
       [](const dw::Metrics& m) {
         return new dw::PageHero(QStringLiteral("ع"), QStringLiteral("ن"), QStringLiteral("ص"), nullptr, m);
       },
       [](QWidget* w) { return w->minimumHeight(); }},
      {"library cover", [](const dw::Metrics& m) { return new dw::LibraryCover(dw::LibraryKind::laws, m); },
       [](QWidget* w) { return w->height(); }},
      {"spinner", [](const dw::Metrics& m) { return new dw::Spinner(32, m); }, width},
      {"waiting box", [](const dw::Metrics& m) { return dw::waitingBox(200, m); }, [](QWidget* w) { return w->height(); }},
      {"progress line", [](const dw::Metrics& m) { return new dw::ProgressLine(20, m); }, height},
      {"input height", [](const dw::Metrics&) { return new QLineEdit(QStringLiteral("نص")); }, height},
      {"button height", [](const dw::Metrics&) { return new QPushButton(QStringLiteral("حفظ")); }, height},
      {"button width", [](const dw::Metrics&) { return new QPushButton(QStringLiteral("حفظ")); }, width},
      {"large title",
       [](const dw::Metrics&) {
         auto* label = new QLabel(QStringLiteral("عنوان"));
         label->setProperty("textStyle", QStringLiteral("largeTitle"));
         return label;
       },
       [](QWidget* w) { return w->font().pixelSize(); }},
  };
  // Each row is built and measured twice. The allowance is 2 pixels or 3% of the first size,
  // whichever is larger: 152 must become 182.4 within 4.56, while 14 must become 16.8 within 2.
  for (const ScaledMeasure& measure : measures) {
    SCOPED_TRACE(measure.name);
    int sizes[2] = {};
    const double scales[2] = {1.0, 1.2};
    for (int i = 0; i < 2; ++i) {
      const dw::Metrics metrics{scales[i], 1.0};
      QWidget* element = measure.make(metrics);
      // The second pass deletes the first element; only its measured number is kept.
      host(element, 900, dw::workspaceTheme(metrics));
      element->ensurePolished();
      sizes[i] = measure.measure(element);
    }
    // A size of 0 would stay 0 at both scales and pass the comparison below, so it is ruled out
    // first.
    ASSERT_GT(sizes[0], 0);
    // Every design value is rounded once to whole pixels, text heights come from the font.
    EXPECT_NEAR(sizes[1], sizes[0] * 1.2, qMax(2.0, sizes[0] * 0.03)) << sizes[0] << " -> " << sizes[1];
  }
}

}  // namespace design_elements_test
