/*
 * Binds the shared repository base to the "corporate_clients" table, with its own row mapping and
 * list order.
 */
#pragma once
// The local "corporate_clients" table.

#include "corvel/core/database/models/mappers/entity_mappers.h"
#include "corvel/core/repositories/base_sqflite_repository.h"

namespace corvel {

class CorporateClientRepositoryIsar : public BaseSqfliteRepository<ClientCorporate, CorporateClientCollection> {
 protected:
  QString tableName() const override { return QStringLiteral("corporate_clients"); }
  std::shared_ptr<const BaseSqfliteRepository<ClientCorporate, CorporateClientCollection>> copy() const override {
    return std::make_shared<CorporateClientRepositoryIsar>(*this);
  }
  // Companies created offline first, then by server id as a number, highest first.
  QString listOrder() const override {
    // LIKE yields 1 or 0, so temporary ids lead under DESC. The cast compares numbers rather than
    // text: "10" comes before "9", which text order would reverse. Temporary ids all cast to 0, so
    // their order among themselves is not fixed here.
    return QStringLiteral("(server_id LIKE 'tmp_%') DESC, CAST(server_id AS INTEGER) DESC");
  }
  CorporateClientCollection fromModel(const ClientCorporate& model) const override {
    return CorporateClientMapper::toCollection(model);
  }
  ClientCorporate toModel(const CorporateClientCollection& row) const override {
    return CorporateClientCollectionMapper::toModel(row);
  }
};

}  // namespace corvel
