#pragma once
// One degree of a case's chain of court degrees.

#include <QString>
#include <optional>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

struct CaseDegreeModel {
  std::optional<QString> courtDegreeType;
  std::optional<QString> date;
  std::optional<QString> year;

  static CaseDegreeModel fromJson(const Json& json);
  bool operator==(const CaseDegreeModel&) const = default;
};

}  // namespace corvel
