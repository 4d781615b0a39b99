#pragma once
// Icons come from the Material icon font shipped in the package's resources (filled style), drawn
// by code point into cached pixmaps: text rendering of a symbol font per paint would shape the
// glyph again on every frame.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QStringView>
#include <optional>

class QPainter;

namespace desktop_workspace {

struct MaterialIcon {
  char32_t codepoint = 0;
  friend constexpr bool operator==(MaterialIcon, MaterialIcon) = default;
};

namespace icons {
inline constexpr MaterialIcon gavel{0xe90e};
inline constexpr MaterialIcon psychologyAlt{0xf8ea};
inline constexpr MaterialIcon assignment{0xe85d};
inline constexpr MaterialIcon markunreadMailbox{0xe89b};
inline constexpr MaterialIcon alarm{0xe855};
inline constexpr MaterialIcon menuBook{0xea19};
inline constexpr MaterialIcon pictureAsPdf{0xe415};
inline constexpr MaterialIcon accountBalance{0xe84f};
inline constexpr MaterialIcon eventAvailable{0xe614};
inline constexpr MaterialIcon balance{0xeaf6};
inline constexpr MaterialIcon refresh{0xe5d5};
inline constexpr MaterialIcon search{0xe8b6};
inline constexpr MaterialIcon close{0xe5cd};
inline constexpr MaterialIcon person{0xe7fd};
inline constexpr MaterialIcon personOff{0xe510};
inline constexpr MaterialIcon folderOpen{0xe2c8};
inline constexpr MaterialIcon event{0xe878};
inline constexpr MaterialIcon taskAlt{0xe2e6};
inline constexpr MaterialIcon notes{0xe26c};
inline constexpr MaterialIcon checklist{0xe6b1};
inline constexpr MaterialIcon locationOn{0xe0c8};
inline constexpr MaterialIcon phone{0xe0cd};
inline constexpr MaterialIcon lock{0xe897};
inline constexpr MaterialIcon group{0xe7ef};
inline constexpr MaterialIcon cloudOff{0xe2c1};
inline constexpr MaterialIcon science{0xea4b};
inline constexpr MaterialIcon alternateEmail{0xe0e6};
inline constexpr MaterialIcon visibility{0xe8f4};
inline constexpr MaterialIcon visibilityOff{0xe8f5};
inline constexpr MaterialIcon error{0xe000};
inline constexpr MaterialIcon errorOutline{0xe001};
inline constexpr MaterialIcon chevronLeft{0xe5cb};
inline constexpr MaterialIcon chevronRight{0xe5cc};
inline constexpr MaterialIcon apple{0xea80};
inline constexpr MaterialIcon check{0xe5ca};
inline constexpr MaterialIcon inbox{0xe156};
inline constexpr MaterialIcon expandMore{0xe5cf};
inline constexpr MaterialIcon remove{0xe15b};
inline constexpr MaterialIcon home{0xe88a};
inline constexpr MaterialIcon workOutline{0xe943};
inline constexpr MaterialIcon eventNote{0xe616};
inline constexpr MaterialIcon manageAccounts{0xf02e};
inline constexpr MaterialIcon groups{0xf233};
inline constexpr MaterialIcon today{0xe8df};
inline constexpr MaterialIcon autoAwesome{0xe65f};
inline constexpr MaterialIcon localLibrary{0xe54b};
inline constexpr MaterialIcon description{0xe873};
inline constexpr MaterialIcon handshake{0xebcb};
inline constexpr MaterialIcon history{0xe889};
inline constexpr MaterialIcon notifications{0xe7f4};
inline constexpr MaterialIcon palette{0xe40a};
inline constexpr MaterialIcon settings{0xe8b8};
inline constexpr MaterialIcon logout{0xe9ba};
inline constexpr MaterialIcon shield{0xe9e0};
inline constexpr MaterialIcon menu{0xe5d2};
inline constexpr MaterialIcon arrowForward{0xe5c8};
inline constexpr MaterialIcon edit{0xe3c9};
inline constexpr MaterialIcon keyboardArrowUp{0xe316};
inline constexpr MaterialIcon keyboardArrowDown{0xe313};
inline constexpr MaterialIcon newspaper{0xeb81};
inline constexpr MaterialIcon send{0xe163};
inline constexpr MaterialIcon archive{0xe149};
inline constexpr MaterialIcon unarchive{0xe169};
// The home page's agenda cards and dialog.
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon schedule{0xe8b5};
inline constexpr MaterialIcon callSplit{0xe0b6};
inline constexpr MaterialIcon subdirectoryArrowLeft{0xe5d9};
inline constexpr MaterialIcon openInNew{0xe89e};
// The worksheet screen.
inline constexpr MaterialIcon filterList{0xe152};
inline constexpr MaterialIcon save{0xe161};
inline constexpr MaterialIcon add{0xe145};
inline constexpr MaterialIcon editCalendar{0xe742};
inline constexpr MaterialIcon share{0xe80d};
inline constexpr MaterialIcon personPin{0xe55a};
inline constexpr MaterialIcon personAddAlt{0xe7fe};
inline constexpr MaterialIcon notificationsNone{0xe7f5};
inline constexpr MaterialIcon notificationsActive{0xe7f7};
inline constexpr MaterialIcon cancel{0xe5c9};
inline constexpr MaterialIcon calendarToday{0xe935};
inline constexpr MaterialIcon placeOutlined{0xe55f};
}  // namespace icons

// The icon of a name as the screen catalog writes it ("work_outline"); absent for a name the
// table does not hold.
std::optional<MaterialIcon> materialIconNamed(QStringView name);

// The icon font's family, loaded from the resources on first use (empty when it cannot be loaded).
QString iconFontFamily();
QFont iconFont(int pixelSize);

// The icon as a transparent square of pixelSize logical pixels, in one colour.
QPixmap iconPixmap(MaterialIcon icon, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);
QIcon iconOf(MaterialIcon icon, const QColor& color, int pixelSize);
// Centres the icon in box, sized to the box's shorter side.
void paintIcon(QPainter& painter, const QRectF& box, MaterialIcon icon, const QColor& color);

// The four-colour "G" of the Google sign-in button, centred in box.
void paintGoogleMark(QPainter& painter, const QRectF& box);

}  // namespace desktop_workspace
