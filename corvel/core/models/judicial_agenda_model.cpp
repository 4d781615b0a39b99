/*
 * Reads judicial agendas and the sync answer that carries them, and writes agendas back as JSON.
 * The sync reader first settles which of the two layouts it has, then takes the count, the agendas
 * and the deleted ids from there. Single bad agendas are skipped, so one of them does not cost the
 * rest of the answer.
 */
#include "corvel/core/models/judicial_agenda_model.h"

#include <QStringList>

#include "corvel/core/utils/console.h"

namespace corvel {

namespace {

// Only the JSON boolean true passes; 1 and "true" do not.
bool isTrue(const Json* value) { return value && *value == Json(true); }

}  // namespace

JudicialAgendaModel JudicialAgendaModel::fromJson(const Json& j) {
  JudicialAgendaModel m;
  m.id = json::idOrParse(json::first(j, {"id"}));
  m.name = json::text(j, {"name"});
  m.link = json::text(j, {"link"});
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
  j["created_at"] = json::orNull(createdAt);
  j["updated_at"] = json::orNull(updatedAt);
  return j;
}

JudicialAgendaSyncResponse JudicialAgendaSyncResponse::fromJson(const Json& j) {
  JudicialAgendaSyncResponse r;
  r.success = isTrue(json::find(j, "success")) || isTrue(json::find(j, "status"));
  const Json* data = json::find(j, "data");
  const bool nested = data && data->is_object();
  const Json* list = nullptr;
  if (data && data->is_array())
    list = data;
  else if (nested)
    list = json::find(*data, "agendas");
  // A nested "agendas" of another kind counts as no list.
  if (list && !list->is_array()) list = nullptr;

  const Json* count = json::find(j, "count");
  const Json* nestedCount = nested ? json::find(*data, "count") : nullptr;
  // The outer count wins, then the nested one, then the list's size. That size includes elements
  // skipped below: three listed with one skipped gives count 3 and two agendas.
  if (count && count->is_number_integer())
    r.count = json::toInt(*count).value_or(0);
  else if (nestedCount && nestedCount->is_number_integer())
    r.count = json::toInt(*nestedCount).value_or(0);
  else
    r.count = list ? qint64(list->size()) : 0;

  if (list) {
    r.data.reserve(qsizetype(list->size()));
    for (const Json& item : *list) {
      const Json* id = json::find(item, "id");
      // Elements without a positive integer id are dropped silently; "12" as text is dropped too.
      if (!id || !id->is_number_integer() || json::toInt(*id).value_or(0) <= 0) continue;
      // Caught per element, so a failed agenda is logged and the loop goes on.
      try {
        r.data << JudicialAgendaModel::fromJson(item);
      } catch (const std::exception& e) {
        consoleLine(QStringLiteral("⚠️ JudicialAgendas: Skipping invalid item: ") + QString::fromUtf8(e.what()));
      }
    }
  }

  const Json* deleted = json::find(j, "deleted_ids");
  // The nested key is tried only when the outer one is absent or null; an outer empty list stands.
  if ((!deleted || deleted->is_null()) && nested) deleted = json::find(*data, "deleted_ids");
  if (deleted && deleted->is_array()) {
    for (const Json& item : *deleted)
      if (auto id = json::listedId(item)) r.deleted << *id;
  }
  return r;
}

QString JudicialAgendaSyncResponse::toString() const {
  QStringList agendas;
  for (const auto& agenda : data) agendas << json::dump(agenda.toJson());
  QStringList ids;
  for (qint64 id : deleted) ids << QString::number(id);
  // The two joined texts go into one arg call, so a "%4" inside an agenda's link is not taken for
  // a placeholder.
  return QStringLiteral("JudicialAgendaSyncResponse(success: %1, count: %2, data: [%3], deleted: [%4])")
      .arg(success ? QStringLiteral("true") : QStringLiteral("false"))
      .arg(count)
      .arg(agendas.join(QStringLiteral(", ")), ids.join(QStringLiteral(", ")));
}

}  // namespace corvel
