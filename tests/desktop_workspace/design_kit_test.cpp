/*
 * Checks what the design kit's widgets are built on: date labels, colours and icons by kind,
 * bundled fonts and pictures, theme style sheets and a card grid's height. The plain functions are
 * compared with literal tables. Where only rendering can tell, the tests polish or show a small
 * window and read fonts, palettes or grabbed pixels, with inkSpan() locating dark text in an
 * image. Tests in the DesignKit fixture run after the application look is installed; the plain
 * ones do not ask for that setup.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTextEdit>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/agenda.h"
#include "desktop_workspace/src/design/dates.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/lazy_card_grid.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/icons/icons.h"

namespace dw = desktop_workspace;

namespace design_kit_test {

class DesignKit : public ::testing::Test {
 protected:
  // Runs once before the fixture's first test. The tests below that look for drawn glyphs, or for
  // a resolved font family, depend on it.
  static void SetUpTestSuite() { dw::installApplicationLook(); }
};

// --- Date labels -------------------------------------------------------------------------------

struct DateCase {
  QDate date;
  // UTF-8 bytes, turned into a QString when compared.
  const char* full;
  const char* shortForm;
};

TEST(DateLabels, SpellWeekdayDayMonthAndYearWithWesternDigits) {
  // The single-digit days matter: the long form writes 7 while the short form pads it to 07. The
  // other rows cover a year's last and first day and a leap day.
  const DateCase cases[] = {
      {QDate(2025, 3, 7), "الجمعة، 7 مارس 2025", "07-03-2025"},
      {QDate(2025, 3, 3), "الاثنين، 3 مارس 2025", "03-03-2025"},
      {QDate(2025, 3, 9), "الأحد، 9 مارس 2025", "09-03-2025"},
      {QDate(2024, 12, 31), "الثلاثاء، 31 ديسمبر 2024", "31-12-2024"},
      {QDate(2026, 1, 1), "الخميس، 1 يناير 2026", "01-01-2026"},
      {QDate(2024, 2, 29), "الخميس، 29 فبراير 2024", "29-02-2024"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(dw::fullDate(c.date), QString::fromUtf8(c.full));
    EXPECT_EQ(dw::shortDate(c.date), QString::fromUtf8(c.shortForm));
  }
}

// Walks from the first of January until the month changes, which covers its 31 days and both ends
// of the month.
TEST(DateLabels, MonthLabelIsTheSameForEveryDayOfTheMonth) {
  for (QDate day(2026, 1, 1); day.month() == 1; day = day.addDays(1))
    EXPECT_EQ(dw::monthLabel(day), QStringLiteral("يناير 2026")) << day.day();
}

TEST(DateLabels, WeekStartsOnMonday) {
  const char* week[] = {"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"};
  // The base date is a Monday, so i = 0 expects the first name and i = 6 lands on the Sunday, the
  // last one.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dw::weekdayName(QDate(2025, 3, 3).addDays(i)), QString::fromUtf8(week[i]));
}

// A default QDate is invalid. The labels must come back empty rather than with placeholder numbers
// or a partial text.
TEST(DateLabels, InvalidDateGivesEmptyTexts) {
  EXPECT_TRUE(dw::fullDate(QDate()).isEmpty());
  EXPECT_TRUE(dw::shortDate(QDate()).isEmpty());
  EXPECT_TRUE(dw::monthLabel(QDate()).isEmpty());
}

// --- Data kinds ----------------------------------------------------------------------------------

TEST(DataKinds, IconsMapToTheirKindAndOthersToNone) {
  // Several icons may share one kind. The rows with nullopt make sure that an icon outside the
  // mapping is not given some default kind.
  const std::pair<dw::MaterialIcon, std::optional<dw::DataKind>> cases[] = {
      {dw::icons::person, dw::DataKind::personal},
      {dw::icons::personOff, dw::DataKind::personal},
      {dw::icons::folderOpen, dw::DataKind::caseRef},
      {dw::icons::accountBalance, dw::DataKind::caseRef},
      {dw::icons::balance, dw::DataKind::caseRef},
      {dw::icons::event, dw::DataKind::date},
      {dw::icons::taskAlt, dw::DataKind::decision},
      {dw::icons::notes, dw::DataKind::required},
      {dw::icons::checklist, dw::DataKind::required},
      {dw::icons::locationOn, std::nullopt},
      {dw::icons::gavel, std::nullopt},
      {dw::icons::eventAvailable, std::nullopt},
  };
  // On failure the codepoint is printed in hexadecimal, the form in which icon fonts are usually
  // listed.
  for (const auto& [icon, kind] : cases) EXPECT_EQ(dw::dataKindForIcon(icon), kind) << std::hex << uint(icon.codepoint);
}

TEST(DataKinds, ColourFollowsTheThemeAndUnkindedIconsAreGrey) {
  // The same kind has a different colour in the light and dark tokens, so callers must pass the
  // tokens of the theme being shown.
  EXPECT_EQ(dw::dataColor(dw::lightTokens(), dw::DataKind::caseRef).rgba(), 0xFF6E1F2Au);
  EXPECT_EQ(dw::dataColor(dw::darkTokens(), dw::DataKind::caseRef).rgba(), 0xFFC2606Bu);
  EXPECT_EQ(dw::dataColor(dw::signedOutTokens(), dw::DataKind::date).rgba(), 0xFF2D5D86u);
  for (const dw::DesignTokens* theme : {&dw::lightTokens(), &dw::darkTokens()}) {
    // The grey for icons without a kind is one fixed value, the same in both themes, while an icon
    // with a kind gets that kind's colour.
    EXPECT_EQ(dw::fieldIconColor(*theme, dw::icons::locationOn).rgba(), 0xFF677587u);
    EXPECT_EQ(dw::fieldIconColor(*theme, dw::icons::event), dw::dataColor(*theme, dw::DataKind::date));
  }
}

// --- Agenda kinds ---------------------------------------------------------------------------------

TEST(AgendaKinds, OnlyAdministrativeWorkChangesWithALinkedCase) {
  EXPECT_EQ(dw::taskColor(dw::TaskKind::administrative, true).rgba(), 0xFFC07A3Au);
  EXPECT_EQ(dw::taskColor(dw::TaskKind::administrative, false).rgba(), 0xFF9A6C42u);
  // Leaving out the second argument means no linked case.
  EXPECT_EQ(dw::taskColor(dw::TaskKind::administrative), dw::taskColor(dw::TaskKind::administrative, false));
  // Goes through the kit's own list of kinds, so a kind added there is held to the same rule
  // without a change here.
  for (dw::TaskKind kind : dw::kTaskKinds) {
    if (kind == dw::TaskKind::administrative) continue;
    EXPECT_EQ(dw::taskColor(kind, true), dw::taskColor(kind, false)) << dw::taskKindName(kind).toStdString();
  }
  EXPECT_EQ(dw::taskColor(dw::TaskKind::session).rgba(), 0xFF4A82B0u);
  EXPECT_EQ(dw::taskIcon(dw::TaskKind::expertSession), dw::icons::psychologyAlt);
}

// --- Icons and pictures ---------------------------------------------------------------------------

TEST_F(DesignKit, EveryNamedIconIsInTheBundledFont) {
  // The font is loaded straight from its resource and asked for each character. Drawing text
  // instead could hide a missing icon, because Qt may substitute a glyph from another font.
  QFile file(QStringLiteral(":/desktop_workspace/fonts/MaterialIcons-Regular.ttf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QRawFont font(file.readAll(), 24);
  ASSERT_TRUE(font.isValid());
  // The kit asks for the font by this name, so it must match the name stored in the font file.
  EXPECT_EQ(font.familyName(), dw::iconFontFamily());
  namespace i = dw::icons;
  // The list is kept by hand: an icon added to the kit is checked only once it is added here.
  for (dw::MaterialIcon icon : {i::gavel,          i::psychologyAlt, i::assignment,     i::markunreadMailbox,
                                i::alarm,          i::menuBook,      i::pictureAsPdf,   i::accountBalance,
                                i::eventAvailable, i::balance,       i::refresh,        i::search,
                                i::close,          i::person,        i::personOff,      i::folderOpen,
                                i::event,          i::taskAlt,       i::notes,          i::checklist,
                                i::locationOn,     i::phone,         i::lock,           i::group,
                                i::cloudOff,       i::science,       i::alternateEmail, i::visibility,
                                i::visibilityOff,  i::error,         i::errorOutline,   i::chevronLeft,
                                i::apple,          i::check,         i::inbox,          i::expandMore,
                                i::remove})
    EXPECT_TRUE(font.supportsCharacter(uint(icon.codepoint))) << std::hex << uint(icon.codepoint);
}

TEST_F(DesignKit, TheNamesButtonsAndFieldsAskForGiveDrawnIconsAndOthersNone) {
  for (const char* name : {"abc",   "add",   "arrow_forward", "cake", "calendar", "chat",     "check",  "check_circle",
                           "copy",  "delete", "delete_forever", "delete_outline", "download", "event",  "feedback",
                           "flag",  "folder", "gavel",  "help",  "image", "key",  "notes",  "password", "save",
                           "schedule", "share", "tag",  "upload", "wc"}) {
    // Names are looked up as text at run time, so a misspelt or dropped one shows up only as a
    // null icon, not as a build error.
    const QIcon icon = dw::namedIcon(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull()) << name;
    const QImage image = icon.pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Counts pixels that are more than half opaque. A non-null icon can still draw nothing, which
    // this catches.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, y).alpha() > 128;
    EXPECT_GT(inked, 10) << name << ": a glyph, not an empty square";
  }
  // An unknown name and a null string both give a null icon, so callers can test for it.
  EXPECT_TRUE(dw::namedIcon(QStringLiteral("no_such_icon")).isNull());
  EXPECT_TRUE(dw::namedIcon(QString()).isNull());
}

TEST_F(DesignKit, IconPixmapIsDrawnInItsColourOnTransparency) {
  const QColor colour(0xC0, 0x7A, 0x3A);
  const QImage image = dw::iconPixmap(dw::icons::gavel, colour, 48).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(48, 48));
  // Fully opaque pixels must have exactly the requested colour. Half-transparent edge pixels go
  // into neither count. Of the 2304 pixels, more than 230 must be opaque and more than 576 clear.
  int opaque = 0, clear = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor px = image.pixelColor(x, y);
      if (px.alpha() == 255) {
        ++opaque;
        EXPECT_EQ(px.rgb(), colour.rgb());
      } else if (px.alpha() == 0) {
        ++clear;
      }
    }
  // A glyph, not a filled square and not nothing.
  EXPECT_GT(opaque, 48 * 48 / 10);
  EXPECT_GT(clear, 48 * 48 / 4);
}

TEST(DesignAssets, BothPicturesAreBundled) {
  for (const char* asset : {dw::kLogoAsset, dw::kHeroAsset}) {
    const QPixmap& picture = dw::assetPixmap(asset);
    EXPECT_FALSE(picture.isNull()) << asset;
  }
  // Pins the hero picture as landscape, wider than it is high.
  EXPECT_GT(dw::assetPixmap(dw::kHeroAsset).width(), dw::assetPixmap(dw::kHeroAsset).height());
}

TEST(DesignAssets, LocalImageReadsAFileAndRefusesOthers) {
  const QString dir = QDir::tempPath() + QStringLiteral("/design_kit_local_image");
  // mkpath() also succeeds when the directory is already there, left by an earlier run.
  QDir().mkpath(dir);
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir + QStringLiteral("/a.png")));
  // Has an image's extension but plain text inside, so the extension alone must not make it pass
  // as a picture.
  QFile text(dir + QStringLiteral("/b.png"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  // Closing flushes the text to disk before localImage() opens the file.
  text.close();
  EXPECT_EQ(dw::localImage(dir + QStringLiteral("/a.png")).size(), QSize(30, 20));
  EXPECT_TRUE(dw::localImage(dir + QStringLiteral("/b.png")).isNull());
  EXPECT_TRUE(dw::localImage(dir + QStringLiteral("/missing.png")).isNull());
  QDir(dir).removeRecursively();
}

// --- Style sheet ----------------------------------------------------------------------------------

TEST(StyleSheet, EverySlotIsFilledAndTheTokensReachIt) {
  for (const dw::WorkspaceTheme& theme : {dw::workspaceTheme(), dw::workspaceDarkTheme(), dw::signedOutTheme()}) {
    // An '@' marks a slot of the sheet's template, so one left over means a value was never filled
    // in.
    EXPECT_FALSE(theme.styleSheet.contains(QLatin1Char('@')));
    const QColor focus = dw::rgba(theme.tokens.inputFocus);
    // Colours are written into the sheet as decimal channels with an alpha of 255; finding the
    // focus colour in that form proves that a token got there.
    EXPECT_TRUE(theme.styleSheet.contains(
        QStringLiteral("rgba(%1, %2, %3, 255)").arg(focus.red()).arg(focus.green()).arg(focus.blue())));
    // The palette carries the page colour as well, and it must agree with the tokens.
    EXPECT_EQ(theme.palette.color(QPalette::Window).rgba(), theme.tokens.pageBackground);
  }
  EXPECT_EQ(dw::signedOutTheme().palette.color(QPalette::Window).rgba(), 0xFFF4F3F0u);
  // These literals pin the signed-out theme itself; the loop above only compares each theme with
  // its own tokens.
  EXPECT_EQ(dw::signedOutTheme().tokens.seed, 0xFF304B6Du);
}

TEST_F(DesignKit, TextTakesTheNotoFamiliesAndTheTypeScale) {
  QWidget top;
  dw::applyTheme(&top, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&top);
  // The pixel size each style name must produce at the default scale.
  const std::pair<const char*, int> styles[] = {
      {"largeTitle", 22}, {"mediumTitle", 16}, {"body", 14}, {"smallBody", 12}};
  std::vector<QLabel*> labels;
  for (const auto& [style, size] : styles) {
    auto* label = new QLabel(QStringLiteral("نص"));
    label->setProperty("textStyle", QString::fromLatin1(style));
    layout->addWidget(label);
    labels.push_back(label);
  }
  top.ensurePolished();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The window is never shown, so each label is polished by hand to make the style sheet's font
    // take effect.
    labels[i]->ensurePolished();
    EXPECT_EQ(labels[i]->font().pixelSize(), styles[i].second) << styles[i].first;
    // families() is the list that was asked for, while QFontInfo below reports the font actually
    // found. Only the second check fails if the font is not installed.
    EXPECT_EQ(labels[i]->font().families(), dw::textFamilies()) << styles[i].first;
    EXPECT_EQ(QFontInfo(labels[i]->font()).family(), QStringLiteral("Noto Sans Arabic"));
  }
}

TEST_F(DesignKit, ThemeSwitchReachesTheWidgetsBelow) {
  QWidget top;
  auto* child = new QWidget(&top);
  auto* grandchild = new QCheckBox(child);
  // With no theme applied anywhere above it, a widget gets the light tokens.
  EXPECT_EQ(dw::tokensFor(grandchild).name, dw::ThemeName::light);
  dw::applyTheme(&top, dw::workspaceDarkTheme());
  // Nothing was set on the check box itself: the lookup finds the theme of an ancestor, here two
  // levels up.
  EXPECT_EQ(dw::tokensFor(grandchild).name, dw::ThemeName::dark);
  // Palette roles the style sheet does not set (a check box's box) come down from the top too.
  grandchild->ensurePolished();
  EXPECT_EQ(grandchild->palette().color(QPalette::Base).rgba(), dw::darkTokens().inputFill);
  EXPECT_EQ(grandchild->palette().color(QPalette::Highlight).rgba(), dw::darkTokens().primary);
  // A frame nested in another keeps its own.
  dw::applyTheme(child, dw::signedOutTheme());
  // The nearest themed ancestor wins, so the inner frame now decides for the check box while the
  // outer widget keeps the dark theme.
  EXPECT_EQ(dw::tokensFor(grandchild).name, dw::ThemeName::signedOut);
  EXPECT_EQ(dw::tokensFor(&top).name, dw::ThemeName::dark);
}

// The left and right edges of the dark ink inside a widget's border (-1 when there is none).
std::pair<int, int> inkSpan(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  // Without any ink these starting values come back unchanged, as the image width and -1. Callers
  // have to test `right` before they trust `left`.
  int left = image.width(), right = -1;
  // Skips 8 pixels on every side, so that a border is not taken for text.
  for (int y = 8; y < image.height() - 8; ++y)
    for (int x = 8; x < image.width() - 8; ++x)
      if (qGray(image.pixel(x, y)) < 90) {
        left = qMin(left, x);
        right = qMax(right, x);
      }
  return {left, right};
}

TEST_F(DesignKit, ChoiceFieldTextStandsAtTheRightOfARightToLeftField) {
  QWidget top;
  top.setLayoutDirection(Qt::RightToLeft);
  dw::applyTheme(&top, dw::workspaceTheme());
  auto* layout = new QVBoxLayout(&top);
  auto* combo = new QComboBox;
  combo->addItem(QStringLiteral("محكمة القاهرة"));
  layout->addWidget(combo);
  top.resize(500, 80);
  // The window is shown and its events processed so that the field has its real size and position
  // before it is grabbed.
  top.show();
  QApplication::processEvents();
  // Inside the border, the text is the only ink as dark as the title colour (the arrow is lighter).
  const auto [left, right] = inkSpan(combo);
  // Needed before the next check: with no text found, `left` would be the full width and would
  // pass it.
  ASSERT_GE(right, 0);
  // The leftmost ink lies in the right half, so the whole text does. The next line adds that it
  // ends within 40 pixels of the right edge.
  EXPECT_GT(left, combo->width() / 2);
  EXPECT_GT(right, combo->width() - 40);
}

// A plain text area would put an Arabic line at its left edge; every text area of a right-to-left
// window starts its lines at the right, Latin ones included.
TEST_F(DesignKit, TextAreasOfARightToLeftWindowWriteFromTheRight) {
  // The Latin text is the harder case: its own direction is left to right, so only the window's
  // direction can put it on the right.
  for (const QString& text : {QStringLiteral("قرار المحكمة"), QStringLiteral("Case 12")}) {
    // A new window for each text, destroyed with both its editors at the end of the round.
    QWidget top;
    top.setLayoutDirection(Qt::RightToLeft);
    dw::applyTheme(&top, dw::workspaceTheme());
    auto* layout = new QVBoxLayout(&top);
    auto* plain = new QPlainTextEdit(text);
    auto* rich = new QTextEdit;
    rich->setPlainText(text);
    layout->addWidget(plain);
    layout->addWidget(rich);
    top.resize(500, 300);
    top.show();
    QApplication::processEvents();
    // The two editors are separate classes, so both are cast to QWidget to go through the same
    // check.
    for (QWidget* area : {static_cast<QWidget*>(plain), static_cast<QWidget*>(rich)}) {
      const auto [left, right] = inkSpan(area);
      ASSERT_GE(right, 0) << area->metaObject()->className();
      EXPECT_GT(left, area->width() / 2) << area->metaObject()->className() << " " << text.toStdString();
    }
  }
}

TEST(LazyCardGrid, MeasuresItsCardsInTheFontItsStyleSheetGivesBeforeItIsShown) {
  QWidget page;
  page.setStyleSheet(QStringLiteral("QWidget { font-size: 31px; }"));
  // The height callback needs the grid, which does not exist yet. It captures this variable by
  // reference and must not be called before the assignment below.
  dw::LazyCardGrid* grid = nullptr;
  dw::LazyCardGrid::Cards cards;
  // Makes a card exactly one line of the grid's current font high, so the total height reveals
  // which font was used.
  cards.height = [&grid](int, int) { return QFontMetrics(grid->font()).height(); };
  cards.build = [](int, QWidget* parent) { return new QWidget(parent); };
  grid = new dw::LazyCardGrid(std::move(cards), 10, 6, &page);
  // The page is never shown, so nothing but the height request itself can bring in the style
  // sheet's font.
  grid->setCards({0, 1, 2});
  // The expected size is set by hand instead of trusting grid->font(), which may not be styled
  // yet. The total is three card heights plus the two gaps of 6 between them.
  QFont styled = grid->font();
  styled.setPixelSize(31);
  // Asked by a layout before any paint: the style sheet's font, not the default one.
  EXPECT_EQ(grid->heightForWidth(300), 3 * QFontMetrics(styled).height() + 2 * 6);
}

}  // namespace design_kit_test
