#pragma once
// The server's answer to "may this version go on running?".

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct UpdateInfo {
  bool updateAvailable = false;
  // Never true unless updateAvailable is.
  bool forceUpdate = false;
  QString latestVersion;
  QString title;
  QString description;
  // Only an https address with a host.
  std::optional<QString> storeUrl;

  // Both flags false, empty texts, no address.
  static UpdateInfo none() { return {}; }
  // The flags count only as JSON booleans; the texts are not trimmed, the address is.
  static UpdateInfo fromJson(const Json& object);
  // The answer's "data" object when present and not null, else the answer itself.
  static UpdateInfo fromAnswer(const Json& answer);

  bool operator==(const UpdateInfo&) const = default;
};

}  // namespace corvel
