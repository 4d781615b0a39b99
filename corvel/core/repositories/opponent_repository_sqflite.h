#pragma once
// The local "opponents" table holding whole opponent records (the JSON of the record in "data").
// Short rows that the case party pickers write read back as records with only a name, a kind and
// a national id.

#include <optional>

#include "corvel/core/database/models/opponent_collection.h"
#include "corvel/core/repositories/base_sqflite_repository.h"
#include "corvel/core/models/opponent_details_model.h"

namespace corvel {

class OpponentRepositorySqflite : public BaseSqfliteRepository<OpponentDetailsModel, OpponentCollection> {
 public:
  // The row whose server id is the text, or nothing. Failures reach the caller.
  std::optional<OpponentDetailsModel> getByServerId(const QString& serverId);

  // The negative local id of an opponent created offline, the same for the same temporary id.
  static qint64 localIdFor(const QString& tempServerId);

 protected:
  QString tableName() const override { return QStringLiteral("opponents"); }
  std::shared_ptr<const BaseSqfliteRepository<OpponentDetailsModel, OpponentCollection>> copy() const override {
    return std::make_shared<OpponentRepositorySqflite>(*this);
  }
  OpponentCollection fromModel(const OpponentDetailsModel& model) const override;
  OpponentDetailsModel toModel(const OpponentCollection& row) const override;
};

}  // namespace corvel
