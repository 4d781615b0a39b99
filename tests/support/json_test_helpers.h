#pragma once
// Short forms for tests that build JSON from text and compare written JSON as text.

#include <string>

#include "corvel/core/utils/json_kit.h"

namespace corvel::testing {

inline Json parse(const char* text) { return Json::parse(text); }
inline std::string dump(const Json& value) { return json::dump(value).toStdString(); }

}  // namespace corvel::testing
