/*
 * Converts a judicial agenda from and to JSON, with the same six keys both ways.
 */
#include "corvel/features/judicial_agendas/data/models/judicial_agenda_model.h"

namespace corvel {

JudicialAgendaModel JudicialAgendaModel::fromJson(const Json& j) {
  JudicialAgendaModel m;
  m.id = json::idOrParse(json::first(j, {"id"}));
  m.name = json::text(j, {"name"});
  m.link = json::text(j, {"link"});
  // The fallback matches the struct's own default type.
  m.type = json::text(j, {"type"}, QStringLiteral("عام"));
  m.createdAt = json::optText(j, {"created_at"});
  m.updatedAt = json::optText(j, {"updated_at"});
  return m;
}

Json JudicialAgendaModel::toJson() const {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = json::str(name);
  j["link"] = json::str(link);
  j["type"] = json::str(type);
  // An unset date is written as null, so its key is present in every output.
  j["created_at"] = json::orNull(createdAt);
  j["updated_at"] = json::orNull(updatedAt);
  return j;
}

}  // namespace corvel
