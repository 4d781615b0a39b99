#pragma once
// What the library page and the reading view draw alike: the gold accent, the icons they use
// beyond the kit's, texts with marked matches and small buttons.

#include <QColor>
#include <QString>

#include "desktop_workspace/src/design/icons.h"

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace desktop_workspace {

inline const QColor libraryGold = QColor(0xA7, 0x7D, 0x3B);
inline const QColor commentaryBlue = QColor(0x3E, 0x7C, 0xB1);

namespace libraryIcons {
inline constexpr MaterialIcon bookmark{0xe866};
inline constexpr MaterialIcon bookmarkAdd{0xe867};  // the outlined bookmark
inline constexpr MaterialIcon bookmarks{0xe98b};
inline constexpr MaterialIcon copy{0xe14d};
inline constexpr MaterialIcon quote{0xe244};
inline constexpr MaterialIcon tune{0xe429};
inline constexpr MaterialIcon filterOff{0xeb32};
inline constexpr MaterialIcon sort{0xe164};
inline constexpr MaterialIcon gridView{0xe9b0};
inline constexpr MaterialIcon listView{0xe8ef};
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon findInPage{0xe880};
inline constexpr MaterialIcon textDecrease{0xeadd};
inline constexpr MaterialIcon textIncrease{0xeae2};
inline constexpr MaterialIcon openInNew{0xe89e};
inline constexpr MaterialIcon lightbulb{0xe0f0};
inline constexpr MaterialIcon calendar{0xe935};
inline constexpr MaterialIcon chevronRight{0xe5cc};
inline constexpr MaterialIcon arrowBack{0xe5c4};
inline constexpr MaterialIcon accountTree{0xe97a};
inline constexpr MaterialIcon category{0xe574};
inline constexpr MaterialIcon topic{0xf1c8};
inline constexpr MaterialIcon article{0xef42};
inline constexpr MaterialIcon folderOpen{0xe2c8};
inline constexpr MaterialIcon image{0xe3f4};
inline constexpr MaterialIcon hideImage{0xf022};
inline constexpr MaterialIcon listBulleted{0xe241};
}  // namespace libraryIcons

// The text as escaped rich text (line breaks kept) with each match of the query marked bold on
// the highlight colour. Nothing of the text itself is ever read as markup.
QString markedHtml(const QString& text, const QString& query, const QColor& highlight);
// A label that shows the text as given.
QLabel* plainLabel(const QString& text, const QString& textStyle = {}, QWidget* parent = nullptr);
// A flat icon button with a tooltip (its accessible name).
QToolButton* iconButton(MaterialIcon icon, const QColor& color, const QString& tooltip, int pixelSize = 20,
                        QWidget* parent = nullptr);
// A push button of the kit's variants ("" filled, "outlined", "text").
QPushButton* kitButton(const QString& text, const QString& variant, QWidget* parent = nullptr);

}  // namespace desktop_workspace
