/*
 * Binds the shared repository base to the "court_officer_reports" table and hands the conversion
 * in both directions to the entity mappers.
 */
#pragma once
// The local "court_officer_reports" table.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class CourtOfficerReportRepositoryIsar
    : public BaseSqfliteRepository<CourtOfficerReportModel, CourtOfficerReportCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("court_officer_reports"); }
  // The copy is made from the concrete type and owned by the returned pointer, so it keeps this
  // table name and mapping independently of the original object's lifetime.
  std::shared_ptr<const BaseSqfliteRepository<CourtOfficerReportModel, CourtOfficerReportCollection>> copy() const override {
    return std::make_shared<CourtOfficerReportRepositoryIsar>(*this);
  }
  CourtOfficerReportCollection fromModel(const CourtOfficerReportModel& model) const override {
    return CourtOfficerReportMapper::toCollection(model);
  }
  CourtOfficerReportModel toModel(const CourtOfficerReportCollection& row) const override {
    return CourtOfficerReportCollectionMapper::toModel(row);
  }
};

}  // namespace corvel
