/*
 * Fills one colour table per theme and hands out const references to them, together with the
 * colour arithmetic that painted elements share. Each table is built on its first request and
 * lives until the program ends, so callers may keep the reference. The signed-out table starts as
 * a copy of the light one, so a change to a light value reaches it unless it is overridden there.
 */
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {
namespace {

DesignTokens makeLightTokens() {
  DesignTokens t;
  t.brightness = Brightness::light;
  t.seed = 0xFF344D70;
  t.primary = 0xFF344D70;
  t.onPrimary = 0xFFFFFFFF;
  t.secondary = 0xFFA77D3B;
  t.surface = 0xFFFFFFFF;
  t.onSurface = 0xFF26364D;
  t.bodyText = 0xFF2B3340;
  t.pageBackground = 0xFFF5F4F1;
  t.divider = 0xFFDDE2E9;
  t.smallText = 0xFF677587;
  t.inputBorder = 0xFFDDE2E9;
  t.inputFocus = 0xFF344D70;
  t.inputFill = 0xFFFFFFFF;
  t.outlinedButtonBorder = 0xFFC2CBD7;
  t.outlinedButtonText = 0xFF344D70;
  t.error = 0xFFD32F2F;
  t.errorTint = 0xFFFDECEA;
  t.surfaceSheen = 0.40;
  // One hue at falling alpha, the last being 0x66, 102 of 255 or 40 %.
  t.heroOverlay = {0xFFF8F3E9, 0xEAF8F3E9, 0x66F8F3E9};
  return t;
}

DesignTokens makeDarkTokens() {
  DesignTokens t;
  t.name = ThemeName::dark;
  t.brightness = Brightness::dark;
  t.seed = 0xFFA77D3B;
  t.primary = 0xFFE0BD72;
  t.onPrimary = 0xFF101A2A;
  t.secondary = 0xFF83A8C2;
  t.surface = 0xFF17253A;
  t.onSurface = 0xFFF4F1EB;
  t.bodyText = 0xFFF4F1EB;
  t.pageBackground = 0xFF101A2A;
  t.divider = 0xFF3A485D;
  t.smallText = 0xFFB4BECC;
  t.inputBorder = 0xFF42526A;
  t.inputFocus = 0xFFE0BD72;
  t.inputFill = 0xFF17253A;
  t.outlinedButtonBorder = 0xFF5A6B82;
  t.outlinedButtonText = 0xFFE0BD72;
  t.error = 0xFFF2A5A0;
  t.errorTint = 0xFF3A2229;
  t.surfaceSheen = 0.025;
  t.heroOverlay = {0xF51A2B41, 0xDA1A2B41, 0x551A2B41};
  return t;
}

DesignTokens makeSignedOutTokens() {
  // The copied brightness stays light, so isDark() is false and dataColor takes the light column
  // before sign-in.
  DesignTokens t = makeLightTokens();
  t.name = ThemeName::signedOut;
  t.seed = 0xFF304B6D;
  t.primary = 0xFF304B6D;
  t.inputFocus = 0xFF304B6D;
  t.outlinedButtonText = 0xFF304B6D;
  t.pageBackground = 0xFFF4F3F0;
  return t;
}

// One row of the table below, which is indexed by the DataKind value: a new kind needs its row at
// the same position.
struct DataColors {
  QRgb light;
  QRgb dark;
};

// In DataKind order.
constexpr std::array<DataColors, 5> kDataColors = {{
    {0xFF1F3354, 0xFF8FA9CF},  // personal
    {0xFF6E1F2A, 0xFFC2606B},  // caseRef
    {0xFF2D5D86, 0xFF7FB0D8},  // date
    {0xFF2F6B4F, 0xFF6FBF94},  // decision
    {0xFF7A5230, 0xFFC49A6C},  // required
}};

}  // namespace

const DesignTokens& lightTokens() {
  static const DesignTokens tokens = makeLightTokens();
  return tokens;
}

const DesignTokens& darkTokens() {
  static const DesignTokens tokens = makeDarkTokens();
  return tokens;
}

const DesignTokens& signedOutTokens() {
  static const DesignTokens tokens = makeSignedOutTokens();
  return tokens;
}

const DesignTokens& tokensNamed(ThemeName name) {
  switch (name) {
    case ThemeName::dark:
      return darkTokens();
    case ThemeName::signedOut:
      return signedOutTokens();
    // Light leaves the switch instead of returning, so the final return also covers a value
    // outside the enum.
    case ThemeName::light:
      break;
  }
  return lightTokens();
}

// The alpha held in value is replaced, not multiplied: 0x88E8D5A7 at 0.5 comes out at alpha 0.5.
QColor withOpacity(QRgb value, qreal opacity) { return withOpacity(QColor::fromRgba(value), opacity); }

QColor withOpacity(const QColor& color, qreal opacity) {
  QColor c = color;
  c.setAlphaF(float(qBound<qreal>(0.0, opacity, 1.0)));
  return c;
}

// Mixes channel by channel and ignores the alpha of top; the result keeps that of base. White at
// 0.25 over black gives 0.25 in each channel, about 64 of 255.
QColor blendOver(const QColor& top, qreal opacity, const QColor& base) {
  const qreal a = qBound<qreal>(0.0, opacity, 1.0);
  return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)),
                          float(top.greenF() * a + base.greenF() * (1 - a)),
                          float(top.blueF() * a + base.blueF() * (1 - a)), base.alphaF());
}

// Unlike blendOver, the alpha moves toward target as well.
QColor mixToward(const QColor& color, const QColor& target, qreal amount) {
  const qreal t = qBound<qreal>(0.0, amount, 1.0);
  return QColor::fromRgbF(float(color.redF() + (target.redF() - color.redF()) * t),
                          float(color.greenF() + (target.greenF() - color.greenF()) * t),
                          float(color.blueF() + (target.blueF() - color.blueF()) * t),
                          float(color.alphaF() + (target.alphaF() - color.alphaF()) * t));
}

QColor dataColor(const DesignTokens& theme, DataKind kind) {
  const DataColors& pair = kDataColors[std::size_t(kind)];
  return QColor::fromRgba(theme.isDark() ? pair.dark : pair.light);
}

std::optional<DataKind> dataKindForIcon(MaterialIcon icon) {
  if (icon == icons::person || icon == icons::personOff) return DataKind::personal;
  if (icon == icons::folderOpen || icon == icons::accountBalance || icon == icons::balance) return DataKind::caseRef;
  if (icon == icons::event) return DataKind::date;
  if (icon == icons::taskAlt) return DataKind::decision;
  if (icon == icons::notes || icon == icons::checklist) return DataKind::required;
  return std::nullopt;
}

QColor fieldIconColor(const DesignTokens& theme, MaterialIcon icon) {
  if (auto kind = dataKindForIcon(icon)) return dataColor(theme, *kind);
  return QColor::fromRgba(tokens::neutralIcon);
}

}  // namespace desktop_workspace
