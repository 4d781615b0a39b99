#pragma once
// The write side of clients: creates that survive a missing connection, updates, and the
// documents that follow a create.

#include <QCoro/QCoroTask>
#include <QList>

#include "corvel/core/forms/entry_values.h"
#include "corvel/features/clients/domain/entities/client_draft.h"
#include "corvel/shared/models/add_client_model.h"
#include "corvel/shared/models/corporate_client_model.h"

namespace corvel {

struct ClientSaveResult {
  bool synced = false;       // the server took the write during this call
  int failedDocuments = 0;   // uploads that failed after the write
};

class ClientWriteRepository {
 public:
  // Every chosen file must exist, else ApiException 422 and nothing is sent or queued.
  QCoro::Task<ClientSaveResult> addIndividual(IndividualClientDraft draft) const;
  QCoro::Task<ClientSaveResult> addCompany(CompanyClientDraft draft) const;
  QCoro::Task<ClientSaveResult> updateIndividual(QString id, IndividualClientDraft draft) const;
  QCoro::Task<ClientSaveResult> updateCompany(QString id, CompanyClientDraft draft) const;

  // One at a time; a failed upload (a file gone meanwhile included) counts and the loop goes on.
  static QCoro::Task<int> uploadDocuments(QString clientId, QString clientType, QList<DocumentEntry> documents);

  static AddClientModel individualModel(const IndividualClientDraft& draft);
  static CorporateClientModel companyModel(const CompanyClientDraft& draft);
};

}  // namespace corvel
