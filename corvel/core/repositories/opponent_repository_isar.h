#pragma once
// The local "opponents" table in the short form of the opponents list: no full record is written.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class OpponentRepositoryIsar : public BaseSqfliteRepository<OpponentModel, OpponentCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("opponents"); }
  std::shared_ptr<const BaseSqfliteRepository<OpponentModel, OpponentCollection>> copy() const override {
    return std::make_shared<OpponentRepositoryIsar>(*this);
  }
  OpponentCollection fromModel(const OpponentModel& model) const override { return OpponentMapper::toCollection(model); }
  OpponentModel toModel(const OpponentCollection& row) const override { return OpponentCollectionMapper::toModel(row); }
};

}  // namespace corvel
