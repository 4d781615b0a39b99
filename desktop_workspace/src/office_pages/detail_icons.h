/*
 * Names the glyphs once, so that pages ask for a meaning and a changed code point is changed in
 * one place. Each constant is a compile-time MaterialIcon that the pages hand to their icon and
 * button helpers; the detail header, for one, marks a finished stage with checkCircle and an open
 * one with schedule. Being inline, they can be included in many sources without duplicate
 * definitions. The compiler cannot tell whether the font has a glyph for a number, so a new one
 * has to be looked at on screen.
 */
#pragma once
// The icons of the detail panel and the case file, by meaning (code points of the icon font).

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace::detail_icons {

inline constexpr MaterialIcon contactPhone{0xe0cf};
inline constexpr MaterialIcon verified{0xef76};
inline constexpr MaterialIcon groups{0xf233};
inline constexpr MaterialIcon personSearch{0xf106};
inline constexpr MaterialIcon wallet{0xe850};
inline constexpr MaterialIcon handshake{0xebcb};
inline constexpr MaterialIcon police{0xef56};
inline constexpr MaterialIcon edit{0xe3c9};
// Carries the suffix because delete is a reserved word in C++.
inline constexpr MaterialIcon deleteIcon{0xe872};
inline constexpr MaterialIcon archive{0xe149};
inline constexpr MaterialIcon factCheck{0xf0c5};
inline constexpr MaterialIcon tree{0xe97a};
inline constexpr MaterialIcon receipt{0xe8b0};
inline constexpr MaterialIcon payments{0xef63};
inline constexpr MaterialIcon hourglass{0xe88b};
inline constexpr MaterialIcon arrowBack{0xe5c4};
inline constexpr MaterialIcon arrowForward{0xe5c8};
inline constexpr MaterialIcon add{0xe145};
inline constexpr MaterialIcon addCall{0xe0e8};
inline constexpr MaterialIcon addLocation{0xe567};
inline constexpr MaterialIcon stickyNote{0xf1fc};
inline constexpr MaterialIcon checkCircle{0xe86c};
inline constexpr MaterialIcon schedule{0xe8b5};
// Keep the namespace in front when using it: POSIX systems declare a global function called link,
// and a using directive could make the bare name ambiguous.
inline constexpr MaterialIcon link{0xe157};
inline constexpr MaterialIcon undo{0xe166};
inline constexpr MaterialIcon readMail{0xf18c};
inline constexpr MaterialIcon task{0xf075};
inline constexpr MaterialIcon save{0xe161};
inline constexpr MaterialIcon calendar{0xe935};
inline constexpr MaterialIcon eventBusy{0xe615};
inline constexpr MaterialIcon label{0xe892};
inline constexpr MaterialIcon place{0xe55f};
inline constexpr MaterialIcon category{0xe574};
inline constexpr MaterialIcon courthouse{0xe84f};
inline constexpr MaterialIcon doneAll{0xe877};
inline constexpr MaterialIcon warning{0xe002};
inline constexpr MaterialIcon business{0xe0af};
inline constexpr MaterialIcon chevronRight{0xe5cc};
inline constexpr MaterialIcon circle{0xef4a};
inline constexpr MaterialIcon info{0xe88e};
inline constexpr MaterialIcon manageAccounts{0xf02e};
inline constexpr MaterialIcon description{0xe873};
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon numbers{0xeac7};
inline constexpr MaterialIcon folder{0xe2c7};

}  // namespace desktop_workspace::detail_icons
