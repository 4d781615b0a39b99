/*
 * Converts a saved document to and from JSON, accepting loosely typed numbers and flags on reading
 * but writing one fixed form. Every key is written, with null for an absent optional.
 */
#include "corvel/features/legal_writer/data/models/saved_legal_document.h"

#include <cmath>

namespace corvel {

namespace {
std::optional<qint64> legalDocInt(const Json* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number_integer()) return json::toInt(*v);
  if (v->is_number_float()) {
    // Fractions are cut toward zero, so 12.9 gives 12. The bounds stay just inside the 64-bit
    // range, because casting a larger double would be undefined.
    const double d = std::trunc(v->get<double>());
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return qint64(d);
  }
  return json::parseDecimal(json::textForm(*v));
}
}  // namespace

SavedLegalDocument SavedLegalDocument::fromJson(const Json& j) {
  SavedLegalDocument d;
  d.id = json::text(j, {"id"});
  // An unreadable case id becomes 0, while an unreadable variant id stays empty.
  d.caseId = legalDocInt(json::find(j, "case_id")).value_or(0);
  d.title = json::text(j, {"title"});
  d.variantId = legalDocInt(json::find(j, "variant_id"));
  d.content = json::optText(j, {"content"});
  d.createdAt = json::optText(j, {"created_at"});
  d.updatedAt = json::optText(j, {"updated_at"});
  const Json* s = json::find(j, "uses_subject_sidebar");
  // A missing or null flag means true; otherwise only true, the number 1 or the text "1" does.
  if (!s || s->is_null()) d.usesSubjectSidebar = true;
  else if (s->is_boolean()) d.usesSubjectSidebar = s->get<bool>();
  else if (s->is_number()) d.usesSubjectSidebar = s->get<double>() == 1.0;
  else d.usesSubjectSidebar = json::textForm(*s) == QLatin1String("1");
  return d;
}

Json SavedLegalDocument::toJson() const {
  Json j = Json::object();
  j["id"] = json::str(id);
  j["case_id"] = caseId;
  j["title"] = json::str(title);
  j["variant_id"] = json::orNull(variantId);
  j["content"] = json::orNull(content);
  j["created_at"] = json::orNull(createdAt);
  j["updated_at"] = json::orNull(updatedAt);
  j["uses_subject_sidebar"] = usesSubjectSidebar;
  return j;
}

}  // namespace corvel
