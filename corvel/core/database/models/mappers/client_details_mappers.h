#pragma once
// Conversions between the item models of a client's details and the rows they are kept in.
// The client id is the server id of the client whose details are stored; the user key names the
// signed-in account. `now` stamps the row (its creation, change and cache times); a list stored at
// once hands the same time to every row, and an unset one reads the clock.

#include <QDateTime>
#include <QString>

#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/client_document_collection.h"
#include "corvel/core/database/models/client_payment_collection.h"
#include "corvel/core/database/models/client_poa_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/models/client_detail_items.h"

namespace corvel {

struct ClientPOAMapper {
  static ClientPOACollection toPOACollection(const ClientPOA& poa, const QString& clientId, const QString& userKey,
                                                     const QDateTime& now = {});
};
struct ClientPOACollectionMapper {
  static ClientPOA toPOAModel(const ClientPOACollection& row);
};

struct ClientPaymentMapper {
  static ClientPaymentCollection toPaymentCollection(const ClientPayment& payment, const QString& clientId,
                                                     const QString& userKey, const QDateTime& now = {});
};
struct ClientPaymentCollectionMapper {
  static ClientPayment toPaymentModel(const ClientPaymentCollection& row);
};

struct ClientDocumentMapper {
  static ClientDocumentCollection toDocumentCollection(const ClientDocument& document, const QString& clientId,
                                                       const QString& userKey, const QDateTime& now = {});
};
struct ClientDocumentCollectionMapper {
  static ClientDocument toDocumentModel(const ClientDocumentCollection& row);
};

struct ClientSessionMapper {
  static SessionCollection toSessionCollection(const ClientSession& session, const QString& clientId);
};
struct ClientSessionCollectionMapper {
  static ClientSession toClientSessionModel(const SessionCollection& row);
};

struct ClientCaseMapper {
  static CaseCollection toCaseCollection(const ClientCase& clientCase, const QString& clientId);
};
struct ClientCaseCollectionMapper {
  static ClientCase toClientCaseModel(const CaseCollection& row);
};

}  // namespace corvel
