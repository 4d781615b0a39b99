/*
 * Turns a set of design tokens and metrics into a palette and a style sheet, and puts them on a
 * widget that heads a themed frame. makeTheme builds both from the same tokens; applyTheme sets
 * them and marks the widget with the theme's name. Widgets that paint themselves call tokensFor,
 * which climbs the parents to the nearest mark, so their colours match the sheet around them. The
 * application-wide style and font are set apart from this, by installApplicationLook.
 */
#include "desktop_workspace/src/design/theme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "desktop_workspace/src/design/base_style.h"
#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {
namespace {

// The dynamic property that marks a themed frame's top widget. applyTheme writes it as an int, and
// tokensFor and themedTopOf look for it.
const char kThemeProperty[] = "designTheme";

// The alpha goes out as a whole number from 0 to 255, which Qt style sheets accept, and not as the
// fraction of web CSS.
QString css(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
// fromRgba keeps the alpha of the value; QColor's constructor from a QRgb would drop it and make
// each token opaque.
QString css(QRgb value) { return css(QColor::fromRgba(value)); }
QString px(int value) { return QString::number(value) + QStringLiteral("px"); }

// Fills the @name@ slots of a rule template; a slot left unfilled is a bug caught by the tests'
// parse check, as the sheet would no longer parse.
QString fill(QString text, const QList<std::pair<const char*, QString>>& values) {
  // Names are matched with both @ signs, so the slot brandChip does not touch brandChipEdge. The
  // pairs are applied one after another to the whole text, so a value holding a later pair's slot
  // would be filled in turn. A pair whose slot is nowhere in the text does nothing. The text comes
  // in by value, which leaves the caller's template with its slots.
  for (const auto& [name, value] : values)
    text.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'), value);
  return text;
}

WorkspaceTheme makeTheme(const DesignTokens& tokens, const Metrics& metrics) {
  WorkspaceTheme theme;
  theme.tokens = tokens;
  theme.metrics = metrics;
  theme.palette = workspacePalette(tokens);
  theme.styleSheet = workspaceStyleSheet(tokens, metrics);
  return theme;
}

}  // namespace

// The Arabic family leads, and Qt turns to the next one for characters it lacks.
// workspaceStyleSheet writes the same two names out in its families slot, so a change here has to
// be made there too.
const QStringList& textFamilies() {
  static const QStringList families = {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans")};
  return families;
}

QFont textFont(int pixelSize, int weight) {
  QFont font;
  font.setFamilies(textFamilies());
  // QFont takes only pixel sizes above 0, so a size scaled down to nothing is held at 1.
  font.setPixelSize(qMax(1, pixelSize));
  font.setWeight(QFont::Weight(weight));
  return font;
}

void installApplicationLook() {
  QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
  QApplication::setStyle(makeBaseStyle());
  // These are 10 points, for widgets outside a themed frame; inside one, the sheet's QWidget rule
  // sets a size in pixels.
  QFont font(textFamilies().first(), 10);
  font.setFamilies(textFamilies());
  QApplication::setFont(font);
  iconFontFamily();
}

// Maps the tokens to Qt's colour roles, for what is drawn from the palette and not by a rule of
// the style sheet. Where both name a colour, such as the input fill or the selection, they use the
// same token and should be changed together.
QPalette workspacePalette(const DesignTokens& t) {
  const QColor page = rgba(t.pageBackground);
  const QColor surface = rgba(t.surface);
  const QColor title = rgba(t.onSurface);
  const QColor body = rgba(t.bodyText);
  const QColor primary = rgba(t.primary);
  const QColor small = rgba(t.smallText);
  const QColor divider = rgba(t.divider);

  QPalette p;
  p.setColor(QPalette::Window, page);
  p.setColor(QPalette::WindowText, title);
  p.setColor(QPalette::Base, rgba(t.inputFill));
  p.setColor(QPalette::AlternateBase, page);
  p.setColor(QPalette::Text, body);
  p.setColor(QPalette::Button, surface);
  p.setColor(QPalette::ButtonText, title);
  p.setColor(QPalette::BrightText, rgba(t.error));
  p.setColor(QPalette::Highlight, primary);
  p.setColor(QPalette::HighlightedText, rgba(t.onPrimary));
  p.setColor(QPalette::Link, primary);
  p.setColor(QPalette::LinkVisited, primary);
  p.setColor(QPalette::PlaceholderText, small);
  // A tooltip turns the colours round, with the title colour as ground and the surface colour as
  // text, just like the QToolTip rule in the sheet.
  p.setColor(QPalette::ToolTipBase, title);
  p.setColor(QPalette::ToolTipText, surface);
  p.setColor(QPalette::Light, surface);
  p.setColor(QPalette::Midlight, divider);
  p.setColor(QPalette::Mid, rgba(t.outlinedButtonBorder));
  p.setColor(QPalette::Dark, rgba(t.inputBorder));
  p.setColor(QPalette::Shadow, withOpacity(tokens::navy, 0.3));
  // setColor without a group sets the role in all groups, so the disabled colours have to come
  // after the calls above or they would be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, withOpacity(small, 0.7));
  return p;
}

// Works in two steps: the tokens and metrics become a list of named values, then fill puts them
// into a fixed template. Lengths are worked out here in pixels, so other metrics need a new sheet.
QString workspaceStyleSheet(const DesignTokens& t, const Metrics& m) {
  const QColor primary = rgba(t.primary);
  const QColor title = rgba(t.onSurface);
  // Hover and press darken a light ground and lighten a dark one.
  const QColor hover = t.isDark() ? primary.lighter(108) : primary.lighter(118);
  // In both themes hover brightens the primary colour and press dims it: lighter(118) multiplies
  // its HSV value by 1.18, darker(115) divides it by 1.15. The dark theme takes smaller steps.
  const QColor pressed = t.isDark() ? primary.darker(112) : primary.darker(115);
  // A filled button of the light theme stands slightly raised: the navy shadow's lower rim.
  const QString raise = t.isDark() ? QStringLiteral("0px") : px(qMax(1, m.px(2)));

  // One pair for each slot of the template below, as ready text: colours through css, lengths
  // through px. A new @name@ in the rules needs its pair here. Faint colours are made from a solid
  // one by withOpacity; those made from title or primary, such as disabledFill or hoverTint,
  // follow the theme, while those made from navy, gold, white or amber constants are the same in
  // each.
  const QList<std::pair<const char*, QString>> values = {
      {"families", QStringLiteral("\"Noto Sans Arabic\", \"Noto Sans\"")},
      {"large", px(m.largeTitle())},
      {"medium", px(m.mediumTitle())},
      {"body", px(m.body())},
      {"small", px(m.smallBody())},
      {"eyebrow", px(m.fontPixels(11))},
      {"heroLarge", px(m.fontPixels(26))},
      {"heroCompact", px(m.fontPixels(21))},
      {"gold", css(tokens::gold)},
      {"prominentText", px(m.fontPixels(17))},
      {"title", css(t.onSurface)},
      {"bodyText", css(t.bodyText)},
      {"smallText", css(t.smallText)},
      {"surface", css(t.surface)},
      {"page", css(t.pageBackground)},
      {"divider", css(t.divider)},
      {"primary", css(primary)},
      {"onPrimary", css(t.onPrimary)},
      {"hover", css(hover)},
      {"pressed", css(pressed)},
      {"raiseColor", css(withOpacity(tokens::navy, 0.22))},
      {"raise", raise},
      {"disabledFill", css(withOpacity(title, 0.12))},
      {"disabledText", css(withOpacity(title, 0.38))},
      {"hoverTint", css(withOpacity(primary, 0.08))},
      {"iconHover", css(withOpacity(title, 0.08))},
      {"inputFill", css(t.inputFill)},
      {"inputBorder", css(t.inputBorder)},
      {"inputFocus", css(t.inputFocus)},
      {"outlinedBorder", css(t.outlinedButtonBorder)},
      {"outlinedText", css(t.outlinedButtonText)},
      {"error", css(t.error)},
      {"errorTint", css(t.errorTint)},
      {"errorEdge", css(withOpacity(rgba(t.error), 0.45))},
      {"amber", css(tokens::testBadgeAmber)},
      {"amberTint", css(withOpacity(tokens::testBadgeAmber, 0.12))},
      {"white", css(tokens::white)},
      {"label", px(m.hint())},
      {"brandName", px(m.fontPixels(20))},
      {"brandHeadline", px(m.fontPixels(34))},
      {"brandLine", px(m.fontPixels(15))},
      {"brandLineText", css(withOpacity(tokens::white, 0.8))},
      {"brandGold", css(tokens::brandGold)},
      {"brandChip", css(withOpacity(tokens::white, 0.10))},
      {"brandChipEdge", css(withOpacity(tokens::white, 0.2))},
      {"brandChipRadius", px(m.px(16))},
      {"brandChipInsetV", px(m.px(6))},
      {"brandChipInsetH", px(m.px(12))},
      {"brandLogoRadius", px(m.px(10))},
      {"brandLogoInset", px(m.px(6))},
      {"black", css(tokens::appleBlack)},
      {"blackDim", css(withOpacity(tokens::appleBlack, 0.45))},
      {"blackHover", css(mixToward(rgba(tokens::appleBlack), rgba(tokens::white), 0.14))},
      {"whiteDim", css(withOpacity(tokens::white, 0.85))},
      {"goldTint", css(withOpacity(tokens::gold, 0.10))},
      {"goldEdge", css(withOpacity(tokens::gold, 0.35))},
      {"chatBotText", css(tokens::chatBotText)},
      {"slate", css(tokens::slate)},
      {"inputRadius", px(m.inputRadius())},
      {"inputInsetV", px(m.inputInsetV())},
      {"inputInsetH", px(m.inputInsetH())},
      {"buttonRadius", px(m.buttonRadius())},
      {"buttonInsetV", px(m.buttonInsetV())},
      {"buttonInsetH", px(m.buttonInsetH())},
      {"textButtonInsetV", px(m.px(8))},
      {"textButtonInsetH", px(m.px(12))},
      {"iconButtonInset", px(m.px(4))},
      {"iconButtonRadius", px(m.px(8))},
      {"boxRadius", px(m.inputRadius())},
      {"boxInsetV", px(m.px(10))},
      {"boxInsetH", px(m.px(12))},
      {"badgeRadius", px(m.px(12))},
      {"badgeInsetV", px(m.px(4))},
      {"badgeInsetH", px(m.px(10))},
      {"checkSpacing", px(m.px(8))},
      {"checkBox", px(m.px(18))},
      {"comboArrowBox", px(m.px(30))},
      {"arrow", px(m.px(16))},
      // The arrow is a picture drawn in the theme's small-text colour.
      {"chevron", t.isDark() ? QStringLiteral(":/desktop_workspace/assets/chevron-down-dark.png")
                             : QStringLiteral(":/desktop_workspace/assets/chevron-down-light.png")},
      {"scrollWidth", px(m.px(10))},
      {"scrollHandleRadius", px(m.px(5))},
      {"scrollHandleMin", px(m.px(32))},
      {"tipInsetV", px(m.px(6))},
      {"tipInsetH", px(m.px(9))},
      {"tipRadius", px(m.px(6))},
  };

  // The order of the rules counts, since of two equally specific ones the later wins. The QWidget
  // rule stands first so that the plain type rules can override it. The button variants follow the
  // general hover and pressed rules, which weigh as much as a variant's plain rule. The busy rule
  // follows the variants so that a disabled busy button keeps the primary fill whatever its
  // variant. Qt matches the bracketed properties when it polishes a widget, so changing one later,
  // such as variant, takes effect after the style is polished again.
  static const QString rules = QStringLiteral(R"(
QWidget { font-family: @families@; font-size: @body@; color: @bodyText@; }
QLabel[textStyle="largeTitle"] { font-size: @large@; font-weight: 700; color: @title@; }
QLabel[textStyle="mediumTitle"] { font-size: @medium@; font-weight: 700; color: @title@; }
QLabel[textStyle="body"] { font-size: @body@; color: @bodyText@; }
QLabel[textStyle="smallBody"] { font-size: @small@; color: @smallText@; }
QLabel[textStyle="eyebrow"] { font-size: @eyebrow@; font-weight: 700; color: @gold@; }
QLabel[textStyle="heroTitleLarge"] { font-size: @heroLarge@; font-weight: 800; color: @title@; }
QLabel[textStyle="heroTitleCompact"] { font-size: @heroCompact@; font-weight: 800; color: @title@; }
QLabel[textStyle="muted"] { font-size: @body@; color: @smallText@; }
QLabel[textStyle="fieldLabel"] { font-size: @label@; font-weight: 600; color: @title@; }
QLabel[textStyle="strong"] { font-size: @body@; font-weight: 700; color: @title@; }
QLabel[textStyle="strong"]:disabled { color: @disabledText@; }
QLabel[role="errorText"] { color: @error@; }
QFrame[role="errorBox"] { background-color: @errorTint@; border: 1px solid @errorEdge@; border-radius: @boxRadius@; padding: @boxInsetV@ @boxInsetH@; }
QFrame[role="errorBox"] QLabel { color: @error@; background: transparent; border: none; padding: 0px; }
QLabel[role="testBadge"], QFrame[role="testBadge"] { background-color: @amberTint@; color: @amber@; border-radius: @badgeRadius@; padding: @badgeInsetV@ @badgeInsetH@; font-size: @small@; font-weight: 600; }
QFrame[role="testBadge"] QLabel { color: @amber@; background: transparent; padding: 0px; }
QLabel[role="brandName"] { font-size: @brandName@; font-weight: 800; color: @white@; background: transparent; }
QLabel[role="brandHeadline"] { font-size: @brandHeadline@; font-weight: 800; color: @white@; background: transparent; }
QLabel[role="brandLine"] { font-size: @brandLine@; color: @brandLineText@; background: transparent; }
QLabel[role="brandLogo"] { background-color: @white@; border-radius: @brandLogoRadius@; padding: @brandLogoInset@; }
QFrame[role="brandBar"] { background-color: @brandGold@; border: none; }
QFrame[role="brandFeature"] { background-color: @brandChip@; border: 1px solid @brandChipEdge@; border-radius: @brandChipRadius@; padding: @brandChipInsetV@ @brandChipInsetH@; }
QFrame[role="brandFeature"] QLabel { color: @white@; background: transparent; border: none; padding: 0px; font-size: @small@; font-weight: 600; }
QFrame[role="browserWait"] { background-color: @goldTint@; border: 1px solid @goldEdge@; border-radius: @boxRadius@; padding: @boxInsetV@ @boxInsetH@; }
QFrame[role="browserWait"] QLabel { color: @title@; background: transparent; border: none; padding: 0px; }
QFrame[role="rule"] { background-color: @divider@; border: none; }
QLabel[role="chatUserText"] { color: @white@; background: transparent; }
QLabel[role="chatBotText"] { color: @chatBotText@; background: transparent; }
QLabel[role="slateText"] { color: @slate@; background: transparent; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
  background-color: @inputFill@; color: @title@; border: 1px solid @inputBorder@; border-radius: @inputRadius@;
  padding: @inputInsetV@ @inputInsetH@; selection-background-color: @primary@; selection-color: @onPrimary@;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 1px solid @inputFocus@; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { color: @smallText@; }
QComboBox::drop-down { border: none; background: transparent; }
QComboBox::down-arrow { image: url(@chevron@); width: @arrow@; height: @arrow@; }
QLineEdit[bare="true"] { background: transparent; border: none; border-radius: 0px; padding: 0px; }
QLineEdit[bare="true"]:focus { border: none; }
QLineEdit[bare="true"][prominent="true"] { font-size: @prominentText@; }

QPushButton {
  background-color: @primary@; color: @onPrimary@; border: none; border-bottom: @raise@ solid @raiseColor@;
  border-radius: @buttonRadius@; padding: @buttonInsetV@ @buttonInsetH@; font-weight: 600;
}
QPushButton:hover { background-color: @hover@; }
QPushButton:pressed { background-color: @pressed@; }
QPushButton:disabled { background-color: @disabledFill@; color: @disabledText@; border-bottom: none; }
QPushButton[variant="outlined"] { background-color: transparent; color: @outlinedText@; border: 1px solid @outlinedBorder@; }
QPushButton[variant="outlined"]:hover { background-color: @hoverTint@; }
QPushButton[variant="outlined"]:disabled { color: @disabledText@; border: 1px solid @disabledFill@; }
QPushButton[variant="text"] { background-color: transparent; color: @outlinedText@; border: none; padding: @textButtonInsetV@ @textButtonInsetH@; }
QPushButton[variant="text"]:hover { background-color: @hoverTint@; }
QPushButton[variant="text"]:disabled { color: @disabledText@; background-color: transparent; }
QPushButton[variant="chip"] { background-color: transparent; color: @bodyText@; border: 1px solid @divider@; border-radius: @badgeRadius@; padding: @badgeInsetV@ @badgeInsetH@; font-size: @small@; font-weight: 600; }
QPushButton[variant="chip"]:hover { background-color: @hoverTint@; }
QPushButton[variant="chip"]:checked { background-color: @primary@; color: @onPrimary@; border: 1px solid @primary@; }
QPushButton[variant="light"] { background-color: @white@; color: @title@; border: 1px solid @outlinedBorder@; }
QPushButton[variant="light"]:hover { background-color: @page@; }
QPushButton[variant="light"]:disabled { background-color: @white@; color: @disabledText@; border: 1px solid @divider@; }
QPushButton[variant="light"] QLabel { color: @title@; background: transparent; font-weight: 600; }
QPushButton[variant="light"] QLabel:disabled { color: @disabledText@; }
QPushButton[variant="dark"] { background-color: @black@; color: @white@; border: none; }
QPushButton[variant="dark"] QLabel { color: @white@; background: transparent; font-weight: 600; }
QPushButton[variant="dark"] QLabel:disabled { color: @whiteDim@; }
QPushButton[variant="dark"]:hover { background-color: @blackHover@; }
QPushButton[variant="dark"]:disabled { background-color: @blackDim@; color: @whiteDim@; }
QPushButton[busy="true"]:disabled { background-color: @primary@; color: @onPrimary@; }
QToolButton { background-color: transparent; border: none; border-radius: @iconButtonRadius@; padding: @iconButtonInset@; }
QToolButton:hover { background-color: @iconHover@; }

QCheckBox { spacing: @checkSpacing@; color: @bodyText@; }
QCheckBox::indicator { width: @checkBox@; height: @checkBox@; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: @scrollWidth@; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: @scrollWidth@; margin: 0px; }
QScrollBar::handle:vertical { background: @divider@; border-radius: @scrollHandleRadius@; min-height: @scrollHandleMin@; }
QScrollBar::handle:horizontal { background: @divider@; border-radius: @scrollHandleRadius@; min-width: @scrollHandleMin@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QToolTip { background-color: @title@; color: @surface@; border: none; border-radius: @tipRadius@; padding: @tipInsetV@ @tipInsetH@; font-size: @small@; }
QDialog, QMenu { background-color: @surface@; }
QMenu { border: 1px solid @divider@; }
)");
  // The template is built once and holds no theme; each call fills a copy.
  return fill(rules, values);
}

// The three themes differ in their tokens alone; the same metrics give the same sizes in each.
WorkspaceTheme workspaceTheme(const Metrics& metrics) { return makeTheme(lightTokens(), metrics); }
WorkspaceTheme workspaceDarkTheme(const Metrics& metrics) { return makeTheme(darkTokens(), metrics); }
WorkspaceTheme signedOutTheme(const Metrics& metrics) { return makeTheme(signedOutTokens(), metrics); }

void applyTheme(QWidget* top, const WorkspaceTheme& theme) {
  if (!top) return;
  // Without it, a widget under a style sheet takes the application's palette instead of its
  // parent's, and the frame's palette would stop at its top widget.
  QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
  // The mark has to be set before the style sheet. setStyleSheet sends StyleChange to the widgets
  // below, and one that then asks tokensFor for a colour, as StatePanel does for its retry icon,
  // would still find the old theme.
  top->setProperty(kThemeProperty, int(theme.tokens.name));
  top->setPalette(theme.palette);
  // A child widget does not fill its own ground by default, and the sheet gives a plain QWidget no
  // background, so this is what shows the palette's Window colour.
  top->setAutoFillBackground(true);
  top->setStyleSheet(theme.styleSheet);
  top->update();
}

// The nearest mark wins, so a frame inside another can have its own theme. The climb does not stop
// at windows: a dialog without a mark takes the theme of the widget it was opened from, if that is
// its parent. A null widget, or one with no mark above it, gets the light tokens. Nothing is
// cached, so a widget that is moved finds its new theme at the next call.
const DesignTokens& tokensFor(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant mark = w->property(kThemeProperty);
    if (mark.isValid()) return tokensNamed(ThemeName(mark.toInt()));
  }
  return lightTokens();
}

// Unlike tokensFor, this stops at the first window even if it has no mark, so for an unmarked
// dialog it gives the dialog itself and not the themed frame behind it.
QWidget* themedTopOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (w->property(kThemeProperty).isValid() || w->isWindow()) return w;
  // A widget without a parent counts as a window in Qt, so the loop runs out just for a null
  // argument.
  return nullptr;
}

}  // namespace desktop_workspace
