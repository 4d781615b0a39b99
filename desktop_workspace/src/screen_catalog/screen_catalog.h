#pragma once
// The fixed catalog of the workspace's screens: titles, sections (the breadcrumb), how the
// generic catalog page lays each one out, their fields, the screens they lead to and their main
// creation screen. A constant table: nothing is built at start-up.

#include <QStringView>
#include <optional>
#include <span>
#include <string_view>

namespace desktop_workspace {

enum class ScreenLayout { hub, records, form, conversation, preferences, notice, custom };

enum class FieldKind { text, multiline, date, number, email, phone, secret, choice };

struct FieldSpec {
  std::string_view key;  // the row map's key, exactly as the server writes it
  QStringView label;
  FieldKind kind = FieldKind::text;
  std::span<const QStringView> options;  // choices of a choice field
  bool required = false;
};

struct ScreenSpec {
  QStringView id;
  QStringView title;
  QStringView section;
  QStringView description;  // empty for most screens
  QStringView icon;         // an icon name, drawn by the design kit
  ScreenLayout layout = ScreenLayout::notice;
  std::span<const FieldSpec> fields;
  std::span<const QStringView> relatedIds;
  std::optional<QStringView> primaryAction;
  std::optional<QStringView> externalUrl;
  bool disabled = false;
};

// Every entry, in catalog order.
std::span<const ScreenSpec> screenCatalog();

// The entry with exactly this id, or nullptr. The frame's own pages ("home", "agenda",
// "worksheet", "library", "news") have none.
const ScreenSpec* screenById(QStringView id);

// The entry that hub pages show for the news bulletin, which the frame draws itself.
const ScreenSpec& newsScreen();

}  // namespace desktop_workspace
