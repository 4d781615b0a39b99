#pragma once
// The artwork of the board's icons: the icons named by meaning in the record rules, the buttons'
// icons, and the icon a screen of the catalog names.

#include <QStringView>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/office_pages/record_rules.h"

namespace desktop_workspace {

namespace board_icons {
inline constexpr MaterialIcon personAdd{0xe7fe};
inline constexpr MaterialIcon addBusiness{0xe729};
inline constexpr MaterialIcon manageAccounts{0xf02e};
inline constexpr MaterialIcon groupAdd{0xe7f0};
inline constexpr MaterialIcon addTask{0xf23a};
inline constexpr MaterialIcon noteAdd{0xe89c};
inline constexpr MaterialIcon postAdd{0xea20};
inline constexpr MaterialIcon inventory{0xe179};
inline constexpr MaterialIcon searchOff{0xea76};
inline constexpr MaterialIcon info{0xe88e};
inline constexpr MaterialIcon today{0xe8df};
inline constexpr MaterialIcon description{0xe873};
}  // namespace board_icons

MaterialIcon boardIcon(BoardIcon icon);

// The icon a catalog entry names ("account_balance"); a page icon for a name it does not know.
MaterialIcon screenIcon(QStringView name);

}  // namespace desktop_workspace
