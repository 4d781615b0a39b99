#pragma once
// Whether a screen's texts can all be drawn from the two installed text families: a character
// neither has would show as an empty box.

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QWidget>
#include <algorithm>

namespace corvel::testing {

// Every text the widget and its children show or offer: labels, buttons, tooltips, hints,
// accessible names and the titles of windows.
inline QString shownTexts(const QWidget* root) {
  QStringList texts{root->windowTitle()};
  for (const QWidget* w : root->findChildren<QWidget*>()) texts << w->toolTip() << w->accessibleName();
  for (const QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) texts << button->text();
  for (const QLineEdit* field : root->findChildren<QLineEdit*>()) texts << field->placeholderText();
  for (const QAction* action : root->findChildren<QAction*>()) texts << action->text() << action->toolTip();
  return texts.join(QString());
}

// The characters of `text` that neither family covers, as "U+XXXX" codes; bidi isolates and line
// breaks are not drawn and are skipped.
inline QStringList uncoveredCharacters(const QString& text) {
  static const QList<QRawFont> fonts = [] {
    QList<QRawFont> loaded;
    for (const char* file : {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                             "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
      QFile face(QString::fromLatin1(file));
      if (face.open(QIODevice::ReadOnly)) loaded << QRawFont(face.readAll(), 14);
    }
    return loaded;
  }();
  QStringList missing;
  if (fonts.size() != 2) return {QStringLiteral("<text fonts not installed>")};
  for (const uint c : text.toUcs4()) {
    if (c == 0x2068 || c == 0x2069 || c == '\n') continue;
    if (std::none_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(c); }))
      missing << QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
  }
  missing.removeDuplicates();
  return missing;
}

}  // namespace corvel::testing
