/*
 * Turns an icon's textual name into its code point by binary search in a constant table. The table
 * is compiled in, so a lookup loads nothing and needs no set-up. Unknown names come back as an
 * absent value, which leaves the choice of a substitute to the caller.
 */
#include "desktop_workspace/src/design/icons.h"

#include <algorithm>
#include <iterator>

namespace desktop_workspace {
namespace {

// The name views a string literal, which lives as long as the program, so an entry owns no memory.
struct NamedIcon {
  QStringView name;
  char32_t codepoint;
};

// Sorted by name for a binary search; the code points are those of the icon font in the resources.
constexpr NamedIcon kNamedIcons[] = {
    {u"account_balance", 0xe84f},
    {u"account_balance_wallet", 0xe850},
    {u"account_tree", 0xe97a},
    {u"add_business", 0xe729},
    {u"admin_panel_settings", 0xef3d},
    {u"alarm", 0xe855},
    {u"alarm_add", 0xe856},
    {u"analytics", 0xef3e},
    {u"arrow_forward", 0xe5c8},
    {u"article", 0xef42},
    {u"assignment", 0xe85d},
    {u"assignment_add", 0xe85d},  // newer than the font: the plain assignment icon
    {u"auto_awesome", 0xe65f},
    {u"badge", 0xea67},
    {u"balance", 0xeaf6},
    {u"business", 0xe0af},
    {u"create_new_folder", 0xe2cc},
    {u"credit_card", 0xe870},
    {u"delete_outline", 0xe92e},
    {u"description", 0xe873},
    {u"draw", 0xe746},
    {u"edit", 0xe3c9},
    {u"edit_note", 0xe745},
    {u"event_available", 0xe614},
    {u"event_note", 0xe616},
    {u"fact_check", 0xf0c5},
    {u"family_restroom", 0xf1a2},
    {u"folder_copy", 0xebbd},
    {u"folder_open", 0xe2c8},
    {u"gavel", 0xe90e},
    {u"group_add", 0xe7f0},
    {u"groups", 0xf233},
    {u"handshake", 0xebcb},
    {u"help_outline", 0xe8fd},
    {u"history", 0xe889},
    {u"history_edu", 0xea3e},
    {u"home", 0xe88a},
    {u"how_to_reg", 0xe174},
    {u"how_to_vote", 0xe175},
    {u"keyboard_arrow_down", 0xe313},
    {u"keyboard_arrow_up", 0xe316},
    {u"language", 0xe894},
    {u"library_books", 0xe02f},
    {u"lightbulb", 0xe0f0},
    {u"list_alt", 0xe0ee},
    {u"local_library", 0xe54b},
    {u"local_offer", 0xe54e},
    {u"local_police", 0xef56},
    {u"location_on", 0xe0c8},
    {u"lock", 0xe897},
    {u"logout", 0xe9ba},
    {u"mail_outline", 0xe0e1},
    {u"manage_accounts", 0xf02e},
    {u"markunread_mailbox", 0xe89b},
    {u"menu", 0xe5d2},
    {u"newspaper", 0xeb81},
    {u"notifications", 0xe7f4},
    {u"notifications_active", 0xe7f7},
    {u"palette", 0xe40a},
    {u"payments", 0xef63},
    {u"people_outline", 0xe7fc},
    {u"person", 0xe7fd},
    {u"person_add", 0xe7fe},
    {u"person_off", 0xe510},
    {u"person_outline", 0xe7ff},
    {u"person_remove", 0xef66},
    {u"phone", 0xe0cd},
    {u"picture_as_pdf", 0xe415},
    {u"plagiarism", 0xea5a},
    {u"post_add", 0xea20},
    {u"privacy_tip", 0xf0dc},
    {u"psychology", 0xea4a},
    {u"public", 0xe80b},
    {u"receipt_long", 0xef6e},
    {u"refresh", 0xe5d5},
    {u"report_problem", 0xe8b2},
    {u"settings", 0xe8b8},
    {u"shield", 0xe9e0},
    {u"smart_toy", 0xf06c},
    {u"store", 0xe8d1},
    {u"supervisor_account", 0xe8d3},
    {u"support_agent", 0xf0e2},
    {u"today", 0xe8df},
    {u"verified_user", 0xe8e8},
    {u"work", 0xe8f9},
    {u"work_outline", 0xe943},
};

}  // namespace

// The match is exact and case-sensitive: "Gavel" is not found, nor is an empty name.
std::optional<MaterialIcon> materialIconNamed(QStringView name) {
  const auto* end = std::end(kNamedIcons);
  // The search relies on the table's order being the one this comparison uses, by UTF-16 code
  // unit. An underscore sorts before the lowercase letters, so "group_add" stands before "groups",
  // and a name stands before its own extensions, as "alarm" before "alarm_add". An entry put in
  // the wrong place can make itself or others unfindable.
  const auto* found = std::lower_bound(std::begin(kNamedIcons), end, name,
                                       [](const NamedIcon& icon, QStringView key) { return icon.name < key; });
  // lower_bound yields the first name not less than the key, which need not be equal: "group"
  // lands on "group_add" and is rejected here. A key after the last name yields end, which must be
  // tested before it is dereferenced.
  if (found == end || found->name != name) return std::nullopt;
  return MaterialIcon{found->codepoint};
}

}  // namespace desktop_workspace
