/*
 * Ties the shared table adapter to the administrative works by giving it a table name, the
 * conversions both ways and a copy for worker jobs; the reads and writes themselves run in the
 * base.
 */
#pragma once
// The local "administrative_works" table.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class AdministrativeWorkRepositoryIsar
    : public BaseSqfliteRepository<AdministrativeWorkModel, AdministrativeWorkCollection> {
 public:
  // Goes through the base so that the removal is noted for queued store jobs before the row is
  // deleted.
  bool deleteByWorkId(const QString& id) { return deleteByServerId(id); }

 protected:
  QString tableName() const override { return QStringLiteral("administrative_works"); }
  std::shared_ptr<const BaseSqfliteRepository<AdministrativeWorkModel, AdministrativeWorkCollection>> copy() const override {
    return std::make_shared<AdministrativeWorkRepositoryIsar>(*this);
  }
  AdministrativeWorkCollection fromModel(const AdministrativeWorkModel& model) const override {
    return AdministrativeWorkMapper::toCollection(model);
  }
  AdministrativeWorkModel toModel(const AdministrativeWorkCollection& row) const override {
    return AdministrativeWorkCollectionMapper::toModel(row);
  }
};

}  // namespace corvel
