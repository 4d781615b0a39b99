/*
 * Binds the shared repository base to the "clients" table by supplying its name and the mapping
 * between model and row.
 */
#pragma once
// The local "clients" table of natural clients.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class ClientRepository : public BaseSqfliteRepository<ClientModel, ClientCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("clients"); }
  // Copies as the concrete type, so the overrides here survive in the copy; a derived class must
  // override this again.
  std::shared_ptr<const BaseSqfliteRepository<ClientModel, ClientCollection>> copy() const override {
    return std::make_shared<ClientRepository>(*this);
  }
  ClientCollection fromModel(const ClientModel& model) const override { return ClientMapper::toCollection(model); }
  ClientModel toModel(const ClientCollection& row) const override { return ClientCollectionMapper::toModel(row); }
};

}  // namespace corvel
