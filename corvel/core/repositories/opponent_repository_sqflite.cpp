/*
 * Stores whole opponent records as JSON beside a few plain columns, and rebuilds them on reading.
 * When the JSON is missing or unusable, the columns alone give a reduced record. Records created
 * offline are keyed by their temporary id and get a stable negative local id in place of a server
 * number.
 */
#include "corvel/core/repositories/opponent_repository_sqflite.h"

#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/ids.h"

namespace corvel {

namespace {
const QString kTemporaryOpponentPrefix = QStringLiteral("tmp_");

// Gives nothing for absent, empty, malformed or non-object JSON, and when the model rejects it, so
// one bad row does not fail the read.
std::optional<OpponentDetailsModel> fullForm(const OpponentCollection& row, qint64 id) {
  if (!row.data || row.data->isEmpty()) return std::nullopt;
  try {
    auto decoded = json::parse(*row.data);
    if (!decoded || !decoded->is_object()) return std::nullopt;
    Json& map = *decoded;
    // Columns win over the JSON, which may hold older values; a null national id or type column
    // leaves the JSON's value in place.
    map["id"] = id;
    map["name"] = json::str(row.name);
    if (row.nationalId) map["nationalId"] = json::str(*row.nationalId);
    if (row.type) map["opponent_type"] = json::str(*row.type);
    return OpponentDetailsModel::fromJson(map);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace

std::optional<OpponentDetailsModel> OpponentRepositorySqflite::getByServerId(const QString& serverId) {
  const auto rows = sql::select(db(), QStringLiteral("SELECT * FROM opponents WHERE server_id = ? LIMIT 1"), {serverId});
  if (rows.empty()) return std::nullopt;
  return toModel(fromMap(rows.front()));
}

qint64 OpponentRepositorySqflite::localIdFor(const QString& tempServerId) {
  // The mask keeps 30 bits and the added 1 rules out zero: hash 0 gives -1, hash 0x3FFFFFFF gives
  // -1073741824. Different temporary ids can still share a result.
  return -(qint64(fnv1a32(tempServerId.toUtf8()) & 0x3FFFFFFFu) + 1);
}

OpponentCollection OpponentRepositorySqflite::fromModel(const OpponentDetailsModel& model) const {
  OpponentCollection row;
  row.serverId = model.tempServerId ? *model.tempServerId : QString::number(model.id);
  row.name = model.name;
  row.type = model.opponentType;
  row.nationalId = model.nationalId;
  row.data = json::dump(model.toJson());
  return row;
}

OpponentDetailsModel OpponentRepositorySqflite::toModel(const OpponentCollection& row) const {
  // A server id that is not a decimal number becomes 0; for temporary ids the last step then
  // replaces it with the local id.
  const qint64 id = json::parseDecimal(row.serverId).value_or(0);
  std::optional<OpponentDetailsModel> model = fullForm(row, id);
  if (!model) {
    model.emplace();
    model->id = id;
    model->name = row.name;
    model->nationalId = row.nationalId.value_or(QString());
    model->opponentType = row.type.value_or(QString());
  }
  if (row.serverId.startsWith(kTemporaryOpponentPrefix)) return model->withLocalId(localIdFor(row.serverId), row.serverId);
  return *model;
}

}  // namespace corvel
