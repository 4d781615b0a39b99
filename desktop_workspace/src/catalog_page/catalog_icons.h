/*
 * Binds names to glyph code points as inline constants, so the files that include it share one
 * definition of each icon.
 */
#pragma once
// The icons of the catalog page and its designs that the design kit's common set lacks, from the
// package's icon font.

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace::catalog_icons {

// The number alone selects the glyph. These values lie in Unicode's private use area (U+E000 to
// U+F8FF), so they mean something only in the icon font they were taken from, and must be checked
// again if that font is replaced.
inline constexpr MaterialIcon gridView{0xe9b0};
inline constexpr MaterialIcon viewList{0xe8ef};
inline constexpr MaterialIcon deleteOutline{0xe92e};
inline constexpr MaterialIcon warningAmber{0xf083};
inline constexpr MaterialIcon arrowBack{0xe5c4};
inline constexpr MaterialIcon factCheck{0xf0c5};
inline constexpr MaterialIcon calendarToday{0xe935};
inline constexpr MaterialIcon darkMode{0xe51c};
inline constexpr MaterialIcon textFields{0xe262};
inline constexpr MaterialIcon share{0xe80d};
// Carries the suffix because `public` is a C++ keyword.
inline constexpr MaterialIcon publicIcon{0xe80b};
// Like `send` below, also the name of a POSIX function; write it with its namespace to avoid a
// clash.
inline constexpr MaterialIcon link{0xe157};
inline constexpr MaterialIcon swapHoriz{0xe8d4};
inline constexpr MaterialIcon chevronLeft{0xe5cb};
inline constexpr MaterialIcon personOutline{0xe7ff};
inline constexpr MaterialIcon schedule{0xe8b5};
inline constexpr MaterialIcon add{0xe145};
inline constexpr MaterialIcon edit{0xe3c9};
// `delete` is a keyword too, hence the suffix; this is a different glyph from deleteOutline.
inline constexpr MaterialIcon deleteIcon{0xe872};
inline constexpr MaterialIcon history{0xe889};
inline constexpr MaterialIcon accountTree{0xe97a};
inline constexpr MaterialIcon gavel{0xe90e};
inline constexpr MaterialIcon newspaper{0xeb81};
inline constexpr MaterialIcon openInNew{0xe89e};
inline constexpr MaterialIcon logout{0xe9ba};
inline constexpr MaterialIcon lock{0xe897};
inline constexpr MaterialIcon business{0xe0af};
inline constexpr MaterialIcon wallet{0xe850};   // account_balance_wallet
inline constexpr MaterialIcon palette{0xe40a};
inline constexpr MaterialIcon info{0xe88e};
inline constexpr MaterialIcon privacy{0xe32a};  // security
inline constexpr MaterialIcon chat{0xe0b7};
inline constexpr MaterialIcon send{0xe163};
inline constexpr MaterialIcon playCircle{0xe1c4};
inline constexpr MaterialIcon camera{0xe3af};
inline constexpr MaterialIcon musicNote{0xe405};
inline constexpr MaterialIcon thumbUp{0xe8dc};
inline constexpr MaterialIcon arrowOutward{0xf8ce};

}  // namespace desktop_workspace::catalog_icons
