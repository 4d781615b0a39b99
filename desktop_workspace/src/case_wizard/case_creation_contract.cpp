/*
 * Keeps one pending client row in a function-local static: storing replaces the row, taking
 * returns it and leaves the slot empty.
 */
#include "desktop_workspace/src/case_wizard/case_creation_contract.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace desktop_workspace::case_creation {

namespace {
std::optional<Json>& slot() {
  static std::optional<Json> pending;
  return pending;
}
}  // namespace

void setPendingClient(std::optional<Json> client) { slot() = std::move(client); }

std::optional<Json> takePendingClient() { return std::exchange(slot(), std::nullopt); }

}  // namespace desktop_workspace::case_creation
