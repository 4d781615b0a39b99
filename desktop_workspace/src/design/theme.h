#pragma once
// The light and dark themes: a palette and one style sheet, both made from the token table and
// the metrics. A theme is put once on the top of a frame; widgets choose their rules by object
// name or by the dynamic properties below and name no colour themselves.
//
// The sheet gives every widget the text families and the body size; a size set with setFont is
// overridden by it (weight and style are kept), so a widget asks for another size by textStyle.
// Qt does not pass a font set on the top widget down to children under a style sheet.
//
// Properties the style sheet reads:
//   textStyle = "largeTitle" | "mediumTitle" | "body" | "smallBody" | "eyebrow" | "heroTitleLarge"
//               | "heroTitleCompact" | "muted" | "fieldLabel" | "strong"             (QLabel)
//   variant   = "outlined" | "text" | "light" | "dark"                (QPushButton; none = filled)
//   busy      = true  (QPushButton: keeps its fill while disabled for work in progress)
//   role      = "errorBox" (QFrame), "errorText" (QLabel), "testBadge" (QFrame or QLabel),
//               "browserWait" | "rule" | "brandBar" | "brandFeature" (QFrame),
//               "brandName" | "brandHeadline" | "brandLine" | "brandLogo" (QLabel),
//               "chatUserText" | "chatBotText" | "slateText" (QLabel)
//   bare      = true  (QLineEdit drawn by its owner, without border, fill or inset)
//   prominent = true  (with bare: the large search text)

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/design/tokens.h"

class QWidget;

namespace desktop_workspace {

struct WorkspaceTheme {
  DesignTokens tokens;
  Metrics metrics;
  QPalette palette;
  QString styleSheet;

  bool isDark() const { return tokens.isDark(); }
};

WorkspaceTheme workspaceTheme(const Metrics& metrics = {});
WorkspaceTheme workspaceDarkTheme(const Metrics& metrics = {});
// The frame shown before sign-in.
WorkspaceTheme signedOutTheme(const Metrics& metrics = {});

QString workspaceStyleSheet(const DesignTokens& tokens, const Metrics& metrics);
QPalette workspacePalette(const DesignTokens& tokens);

// Puts the theme on the top widget of a frame: palette, style sheet, and the mark from which
// painted elements below it take their colours. Calling it again switches the whole frame.
void applyTheme(QWidget* top, const WorkspaceTheme& theme);
// The tokens of the theme a widget is shown in: the nearest theme applied above it, else light.
const DesignTokens& tokensFor(const QWidget* widget);
// The widget of the widget's window that carries the theme it is shown in, else that window: the
// parent of a dialog or an overlay opened from it. The application's window holds the themed
// frame but wears no theme itself: a dialog parented to the window would miss the style sheet and
// show the platform's frames, fields and buttons. (A dialog's own window inherits its parent's.)
QWidget* themedTopOf(QWidget* widget);

// The text families, in order; both come with fonts-noto-core. Naming a family that is not
// installed makes Qt build its font aliases at start-up, which is slow.
const QStringList& textFamilies();
QFont textFont(int pixelSize, int weight = QFont::Normal);

// The Fusion style, the application font and the icon font; once, before any window is shown.
void installApplicationLook();

}  // namespace desktop_workspace
