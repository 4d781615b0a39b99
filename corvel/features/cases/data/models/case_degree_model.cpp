/*
 * Reads one court degree, trimming each text and leaving the field unset when the value is absent
 * or blank: "  " gives nullopt, " 2021 " gives "2021".
 */
#include "corvel/features/cases/data/models/case_degree_model.h"

namespace corvel {

namespace {
std::optional<QString> degreeText(const Json& j, std::string_view key) {
  const auto t = json::optText(j, {key});
  if (!t) return std::nullopt;
  QString v = t->trimmed();
  if (v.isEmpty()) return std::nullopt;
  return v;
}
}  // namespace

CaseDegreeModel CaseDegreeModel::fromJson(const Json& j) {
  return CaseDegreeModel{degreeText(j, "court_degree_type"), degreeText(j, "date"), degreeText(j, "year")};
}

}  // namespace corvel
