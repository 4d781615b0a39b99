/*
 * Keeps a single JSON value in a function-local static that one call fills and the next take
 * empties.
 */
#include "desktop_workspace/src/case_wizard/preset_client.h"

namespace desktop_workspace::case_creation {
namespace {
std::optional<Json>& slot() {
  static std::optional<Json> value;
  return value;
}
}  // namespace

void putPresetClient(Json client) { slot() = std::move(client); }

std::optional<Json> takePresetClient() {
  std::optional<Json> taken = std::move(slot());
  // A moved-from optional still counts as holding a value, so without this reset a second take
  // would return an emptied client instead of none.
  slot().reset();
  return taken;
}

}  // namespace desktop_workspace::case_creation
