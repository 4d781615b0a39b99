/*
 * Gives the judicial screens compile-time names for glyphs of the icon font, so painters and
 * widgets pass a MaterialIcon by name and the raw code point is written in one place. Each
 * constant is inline, so including the header from several source files still yields one object
 * per icon. Code with a fixed meaning uses a constant directly, while code that walks over a
 * circuit's fields asks fieldIcon with the field's key.
 */
#pragma once
// The icons of the judicial screens, from the package's icon font (its filled style stands in for
// the outlined one).

#include <QStringView>

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace::judicial_icons {

inline constexpr MaterialIcon courthouse{0xe84f};  // account_balance
inline constexpr MaterialIcon balance{0xeaf6};
inline constexpr MaterialIcon tag{0xe9ef};
inline constexpr MaterialIcon accountTree{0xe97a};
inline constexpr MaterialIcon school{0xe80c};
inline constexpr MaterialIcon calendarMonth{0xebcc};
inline constexpr MaterialIcon timelapse{0xe422};
inline constexpr MaterialIcon locationOn{0xe0c8};
inline constexpr MaterialIcon personOutline{0xe7ff};
inline constexpr MaterialIcon peopleOutline{0xe7fc};
inline constexpr MaterialIcon editNote{0xe745};
inline constexpr MaterialIcon businessCenter{0xeb3f};
inline constexpr MaterialIcon numbers{0xeac7};
inline constexpr MaterialIcon category{0xe574};
inline constexpr MaterialIcon schedule{0xe8b5};
inline constexpr MaterialIcon noteAlt{0xf040};
inline constexpr MaterialIcon addTask{0xf23a};
inline constexpr MaterialIcon gavel{0xe90e};
inline constexpr MaterialIcon meetingRoom{0xeb4f};
inline constexpr MaterialIcon update{0xe923};
inline constexpr MaterialIcon infoOutline{0xe88f};
// Goes to the failed-load panel that JudicialScreen builds for its subclasses.
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon close{0xe5cd};
inline constexpr MaterialIcon chevronLeft{0xe5cb};
inline constexpr MaterialIcon arrowBack{0xe5c4};
inline constexpr MaterialIcon arrowForward{0xe5c8};
// Marks an agenda whose link leads to Telegram, and cloud below marks the Google Drive ones;
// agendaSource makes that choice from the link's host.
inline constexpr MaterialIcon send{0xe163};
inline constexpr MaterialIcon cloud{0xe2bd};
inline constexpr MaterialIcon noteAdd{0xe89c};
inline constexpr MaterialIcon title{0xe264};
inline constexpr MaterialIcon link{0xe157};

// The icon of a circuit field, by its key.
MaterialIcon fieldIcon(QStringView key);

}  // namespace desktop_workspace::judicial_icons
