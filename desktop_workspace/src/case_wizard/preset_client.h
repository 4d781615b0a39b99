#pragma once
// The one-shot client for the next case wizard: a screen puts it just before it opens the wizard,
// and the wizard takes it (which empties the slot) when it is made.

#include <optional>

#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace::case_creation {

// {id, name, type}: the client's id as text, its name and "فرد" or "شركة". Replaces any earlier one.
void putPresetClient(Json client);
std::optional<Json> takePresetClient();

}  // namespace desktop_workspace::case_creation
