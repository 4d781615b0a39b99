/*
 * Binds the shared repository base to the "cases" table, converting between case models and rows
 * through the entity mappers.
 */
#pragma once
// The local "cases" table.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class GeneralCaseRepository : public BaseSqfliteRepository<CaseModel, CaseCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("cases"); }
  // Must name this class: copying as the base would lose the table name and mapping.
  std::shared_ptr<const BaseSqfliteRepository<CaseModel, CaseCollection>> copy() const override {
    return std::make_shared<GeneralCaseRepository>(*this);
  }
  CaseCollection fromModel(const CaseModel& model) const override { return CaseModelMapper::toCollection(model); }
  CaseModel toModel(const CaseCollection& row) const override { return CaseCollectionMapper::toModel(row); }
};

}  // namespace corvel
