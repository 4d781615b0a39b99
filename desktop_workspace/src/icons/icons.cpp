#include "desktop_workspace/src/icons/icons.h"

#include <QColor>

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/tokens.h"

namespace desktop_workspace {
namespace {

struct ShortName {
  QStringView name;
  char32_t codepoint;
};

// Names the forms and buttons use beyond the screen catalog's table; the comment gives the font's
// own name where it differs.
constexpr ShortName kShortNames[] = {
    {u"abc", 0xeb94},
    {u"add", 0xe145},
    {u"cake", 0xe7e9},
    {u"calendar", 0xe935},        // calendar_today
    {u"chat", 0xe0b7},
    {u"check", 0xe5ca},
    {u"check_circle", 0xe86c},
    {u"clock", 0xe192},           // access_time
    {u"copy", 0xe14d},            // content_copy
    {u"delete", 0xe872},
    {u"delete_forever", 0xe92b},
    {u"download", 0xe2c4},        // file_download
    {u"event", 0xe878},
    {u"feedback", 0xe87f},
    {u"flag", 0xe153},
    {u"folder", 0xe2c7},
    {u"help", 0xe887},
    {u"image", 0xe3f4},
    {u"key", 0xe0da},             // vpn_key
    {u"notes", 0xe26c},
    {u"password", 0xe897},        // lock_outline
    {u"save", 0xe161},
    {u"schedule", 0xe8b5},
    {u"share", 0xe80d},
    {u"tag", 0xe9ef},
    {u"title", 0xe264},
    {u"undo", 0xe166},
    {u"upload", 0xe2c6},          // file_upload
    {u"wc", 0xe63d},
};

std::optional<MaterialIcon> iconNamed(QStringView name) {
  if (auto icon = materialIconNamed(name)) return icon;
  for (const ShortName& entry : kShortNames) {
    if (entry.name == name) return MaterialIcon{entry.codepoint};
  }
  return std::nullopt;
}

}  // namespace

QIcon namedIcon(const QString& name) {
  const std::optional<MaterialIcon> icon = iconNamed(name);
  // Buttons and field prefixes sit on light grounds and dark ones alike: the muted icon colour
  // reads on both.
  return icon ? iconOf(*icon, QColor::fromRgb(tokens::neutralIcon), 20) : QIcon();
}

}  // namespace desktop_workspace
