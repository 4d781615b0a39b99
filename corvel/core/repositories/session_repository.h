/*
 * Binds the shared repository base to the "sessions" table, with the entity mappers converting
 * models to rows and back.
 */
#pragma once
// The local "sessions" table.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class SessionRepository : public BaseSqfliteRepository<SessionModel, SessionCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("sessions"); }
  // Returns a separately owned copy of the concrete type, so calls through the base pointer still
  // reach these overrides.
  std::shared_ptr<const BaseSqfliteRepository<SessionModel, SessionCollection>> copy() const override {
    return std::make_shared<SessionRepository>(*this);
  }
  SessionCollection fromModel(const SessionModel& model) const override { return SessionMapper::toCollection(model); }
  SessionModel toModel(const SessionCollection& row) const override { return SessionCollectionMapper::toModel(row); }
};

}  // namespace corvel
