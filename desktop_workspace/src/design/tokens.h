#pragma once
// The one table of colours of the application. The style sheet, the palettes and every painted
// element read their colours from here; no widget names a colour of its own.

#include <QColor>
#include <array>
#include <optional>

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class Brightness { light, dark };
enum class ThemeName { light, dark, signedOut };

// The colours that differ between the themes.
struct DesignTokens {
  ThemeName name = ThemeName::light;
  Brightness brightness = Brightness::light;
  QRgb seed = 0;
  QRgb primary = 0;
  QRgb onPrimary = 0;  // text and icons on a filled button
  QRgb secondary = 0;
  QRgb surface = 0;
  QRgb onSurface = 0;  // titles
  QRgb bodyText = 0;
  QRgb pageBackground = 0;
  QRgb divider = 0;
  QRgb smallText = 0;  // small and hint text
  QRgb inputBorder = 0;
  QRgb inputFocus = 0;
  QRgb inputFill = 0;
  QRgb outlinedButtonBorder = 0;
  QRgb outlinedButtonText = 0;
  QRgb error = 0;
  QRgb errorTint = 0;                 // the ground of an error box
  double surfaceSheen = 0;            // opacity of the white that lightens a card's top corner
  std::array<QRgb, 3> heroOverlay{};  // page header wash, from the right edge to the left

  bool isDark() const { return brightness == Brightness::dark; }
};

const DesignTokens& lightTokens();
const DesignTokens& darkTokens();
// The frame shown before sign-in: the light tokens on its own seed and page background.
const DesignTokens& signedOutTokens();
const DesignTokens& tokensNamed(ThemeName name);

// Colours that are the same in every theme.
namespace tokens {
inline constexpr QRgb navy = 0xFF344D70;
inline constexpr QRgb gold = 0xFFA77D3B;
inline constexpr QRgb neutralIcon = 0xFF677587;  // icons without a data kind
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb searchShadow = 0xFF1D2D47;
inline constexpr std::array<qreal, 3> heroOverlayStops = {0.0, 0.55, 1.0};
// Agenda kinds.
inline constexpr QRgb taskSession = 0xFF4A82B0;
inline constexpr QRgb taskExpertSession = 0xFF6C6FB5;
inline constexpr QRgb taskAdministrativeLinked = 0xFFC07A3A;
inline constexpr QRgb taskAdministrative = 0xFF9A6C42;
inline constexpr QRgb taskReport = 0xFF5578A8;
inline constexpr QRgb taskReminder = 0xFF9A6EAE;
// Library sections: their cover accents.
inline constexpr QRgb libraryLaws = 0xFF344D70;
inline constexpr QRgb libraryCassation = 0xFFAF7C25;
inline constexpr QRgb libraryPdfs = 0xFFC75E66;
inline constexpr QRgb libraryConstitutional = 0xFF8363AD;
inline constexpr QRgb libraryDeadlines = 0xFF338D9E;
inline constexpr QRgb libraryAdministrative = 0xFFBE873E;
// Library covers.
inline constexpr QRgb coverPaper = 0xFFF5F0E6;
inline constexpr QRgb bookSpine = 0xFFDBCCAD;
inline constexpr QRgb bookPlateBorder = 0x88E8D5A7;
inline constexpr QRgb bookPlateIcon = 0xFFF0D8A5;
// Sign-in screen: the test badge, the brand panel over the cover image, the Google mark.
inline constexpr QRgb testBadgeAmber = 0xFFB7740F;
inline constexpr QRgb brandNavyTop = 0xC7182844;
inline constexpr QRgb brandNavyBottom = 0xF20E1828;
inline constexpr QRgb brandGold = 0xFFD6B06A;
inline constexpr QRgb appleBlack = 0xFF000000;
inline constexpr QRgb googleBlue = 0xFF4285F4;
inline constexpr QRgb googleGreen = 0xFF34A853;
inline constexpr QRgb googleYellow = 0xFFFBBC05;
inline constexpr QRgb googleRed = 0xFFEA4335;
// The workspace frame: the sidebar's navy column with its gold accents, the header's status
// actions, and the ground of a transient note that reports a failure.
inline constexpr QRgb sidebarTop = 0xFF1C2D48;
inline constexpr QRgb sidebarBottom = 0xFF0F1A2D;
inline constexpr QRgb sidebarSelected = 0xFF34557F;
inline constexpr QRgb sidebarText = 0xFFDCE4F0;
inline constexpr QRgb sidebarMuted = 0xFF8D9BB2;
inline constexpr QRgb goldLight = 0xFFEBD29C;
inline constexpr QRgb statusNavy = 0xFF22344F;
inline constexpr QRgb statusLit = 0xFFF6E7C3;
inline constexpr QRgb statusLitText = 0xFF2A2115;
inline constexpr QRgb amberDot = 0xFFF0A02C;
inline constexpr QRgb failureGround = 0xFFC63333;
// Chat bubbles: the user's on navy, the bot's on a light grey with a thin border and dark text,
// a recorded request on the success green (drawn at 12 %); muted options in slate.
inline constexpr QRgb chatBotBubble = 0xFFE9EDF4;
inline constexpr QRgb chatBotBorder = 0xFFDDE2E9;
inline constexpr QRgb chatBotText = 0xFF26364D;
inline constexpr QRgb chatSuccess = 0xFF4CAF50;
inline constexpr qreal chatSuccessOpacity = 0.12;
inline constexpr QRgb slate = 0xFF677587;
// The home page: the calendar's selected day and counts, done work, the AI tools accent.
inline constexpr QRgb goldPale = 0xFFDBC596;
inline constexpr QRgb doneGreen = 0xFF2F8F5B;
inline constexpr QRgb bronze = 0xFFAD7943;
}  // namespace tokens

inline QColor rgba(QRgb value) { return QColor::fromRgba(value); }
// The colour at the given opacity (0..1), keeping its hue.
QColor withOpacity(QRgb value, qreal opacity);
QColor withOpacity(const QColor& color, qreal opacity);
// `top` at `opacity` composed over the opaque `base`.
QColor blendOver(const QColor& top, qreal opacity, const QColor& base);
// `color` moved `amount` (0..1) of the way to `target`.
QColor mixToward(const QColor& color, const QColor& target, qreal amount);

// The kinds of data that fields and their icons are coloured by.
enum class DataKind { personal, caseRef, date, decision, required };

QColor dataColor(const DesignTokens& theme, DataKind kind);
std::optional<DataKind> dataKindForIcon(MaterialIcon icon);
// A field icon's colour: its data kind's, else the neutral grey.
QColor fieldIconColor(const DesignTokens& theme, MaterialIcon icon);

}  // namespace desktop_workspace
