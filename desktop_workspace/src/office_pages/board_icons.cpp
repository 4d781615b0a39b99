/*
 * Turns two kinds of icon key into a glyph: an enum value goes through a switch, a text name
 * through a binary search of a sorted constant table. Both lookups end in the same description
 * glyph when nothing matches, so a caller needs no failure check. They keep no state and do not
 * depend on each other.
 */
#include "desktop_workspace/src/office_pages/board_icons.h"

#include <algorithm>
#include <iterator>

namespace desktop_workspace {

// The switch has no default label, which lets a compiler that checks enum switches point out an
// enumerator added without a case.
MaterialIcon boardIcon(BoardIcon icon) {
  switch (icon) {
    case BoardIcon::person:
      return icons::person;
    case BoardIcon::personOff:
      return icons::personOff;
    case BoardIcon::event:
      return icons::event;
    case BoardIcon::gavel:
      return icons::gavel;
    case BoardIcon::folderOpen:
      return icons::folderOpen;
    case BoardIcon::courtBuilding:
      return icons::accountBalance;
    case BoardIcon::taskDone:
      return icons::taskAlt;
    case BoardIcon::scales:
      return icons::balance;
    case BoardIcon::badge:
      // No constant in board_icons carries this glyph, so it is built from its code point, the
      // same one the name table lists under "badge".
      return MaterialIcon{0xea67};
    case BoardIcon::receipt:
      return MaterialIcon{0xe8b0};
    case BoardIcon::storefront:
      return MaterialIcon{0xea12};
    case BoardIcon::editNote:
      return MaterialIcon{0xe745};
    case BoardIcon::place:
      return MaterialIcon{0xe55f};
    case BoardIcon::notes:
      return icons::notes;
    case BoardIcon::dataset:
      return MaterialIcon{0xf8ee};
    case BoardIcon::business:
      return MaterialIcon{0xe0af};
    case BoardIcon::report:
      return MaterialIcon{0xe160};
    case BoardIcon::today:
      return board_icons::today;
    case BoardIcon::pendingActions:
      return MaterialIcon{0xf1bb};
  }
  // Reached only when the value matches none of the cases above.
  return board_icons::description;
}

namespace {

// One row of the name table. The name is a view of a string literal, which lives as long as the
// program, so the table can be constexpr and allocates nothing. UTF-16 is used because that is how
// QStringView holds its characters.
struct NamedIcon {
  std::u16string_view name;
  char32_t codepoint;
};

// The names the screen catalog uses, sorted by name.
constexpr NamedIcon kScreenIcons[] = {
    {u"account_balance", 0xe84f}, {u"account_balance_wallet", 0xe850}, {u"account_tree", 0xe97a},
    {u"add_business", 0xe729},    {u"admin_panel_settings", 0xef3d},   {u"alarm", 0xe855},
    {u"alarm_add", 0xe856},       {u"analytics", 0xef3e},              {u"article", 0xef42},
    {u"assignment", 0xe85d},      {u"auto_awesome", 0xe65f},           {u"badge", 0xea67},
    {u"balance", 0xeaf6},         {u"business", 0xe0af},               {u"create_new_folder", 0xe2cc},
    {u"credit_card", 0xe870},     {u"delete_outline", 0xe92e},         {u"description", 0xe873},
    {u"draw", 0xe746},            {u"edit_note", 0xe745},              {u"event_available", 0xe614},
    {u"event_note", 0xe616},      {u"fact_check", 0xf0c5},             {u"family_restroom", 0xf1a2},
    {u"folder_copy", 0xebbd},     {u"folder_open", 0xe2c8},            {u"gavel", 0xe90e},
    {u"group_add", 0xe7f0},       {u"groups", 0xf233},                 {u"handshake", 0xebcb},
    {u"help_outline", 0xe8fd},    {u"history", 0xe889},                {u"history_edu", 0xea3e},
    {u"how_to_reg", 0xe174},      {u"how_to_vote", 0xe175},            {u"language", 0xe894},
    {u"library_books", 0xe02f},   {u"lightbulb", 0xe0f0},              {u"list_alt", 0xe0ee},
    {u"local_offer", 0xe54e},     {u"local_police", 0xef56},           {u"location_on", 0xe0c8},
    {u"lock", 0xe897},            {u"mail_outline", 0xe0e1},           {u"manage_accounts", 0xf02e},
    {u"markunread_mailbox", 0xe89b}, {u"newspaper", 0xeb81},           {u"notifications", 0xe7f4},
    {u"notifications_active", 0xe7f7}, {u"palette", 0xe40a},           {u"payments", 0xef63},
    {u"people_outline", 0xe7fc},  {u"person_add", 0xe7fe},             {u"person_off", 0xe510},
    {u"person_outline", 0xe7ff},  {u"person_remove", 0xef66},          {u"phone", 0xe0cd},
    {u"picture_as_pdf", 0xe415},  {u"plagiarism", 0xea5a},             {u"post_add", 0xea20},
    {u"privacy_tip", 0xf0dc},     {u"psychology", 0xea4a},             {u"public", 0xe80b},
    {u"receipt_long", 0xef6e},    {u"report_problem", 0xe8b2},         {u"settings", 0xe8b8},
    {u"smart_toy", 0xf06c},       {u"store", 0xe8d1},                  {u"supervisor_account", 0xe8d3},
    {u"support_agent", 0xf0e2},   {u"today", 0xe8df},                  {u"verified_user", 0xe8e8},
    {u"work", 0xe8f9},            {u"work_outline", 0xe943},
};

}  // namespace

// Matches the whole name, case included. An empty name lands on the first row, fails the equality
// test and gets the description glyph.
MaterialIcon screenIcon(QStringView name) {
  // Borrows the caller's characters without copying them, so the key must not outlive this call.
  const std::u16string_view key(name.utf16(), std::size_t(name.size()));
  const auto* end = std::end(kScreenIcons);
  // Finds the first row whose name is not less than the key, which works only while the table
  // stays in code unit order. An underscore sorts before the lower-case letters, so "group_add"
  // comes before "groups".
  const auto* at = std::lower_bound(std::begin(kScreenIcons), end, key,
                                    [](const NamedIcon& icon, std::u16string_view wanted) { return icon.name < wanted; });
  // The search gives a position, not a match: "store_front" would stop at "supervisor_account",
  // and a name after "work_outline" gives the end. The end test must come first because that
  // position cannot be read.
  if (at != end && at->name == key) return MaterialIcon{at->codepoint};
  return board_icons::description;
}

}  // namespace desktop_workspace
