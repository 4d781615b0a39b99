#pragma once
// The legal writer's server client: template categories, documents, variants, smart fill,
// rendering, the client and case lists of the linking step, and the documents saved against a
// client. Stateless; every call raises ApiException (transport and error answers) or
// JsonFormatError (an answer of the wrong shape).

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/api_helper.h"
#include "corvel/features/ai_writing/data/models/office_data_model.h"
#include "corvel/features/legal_templates_writing/data/models/lw_models.h"
#include "corvel/features/legal_writer/data/models/saved_legal_document.h"
#include "corvel/core/models/case_model.h"
#include "corvel/core/models/client_model.h"

namespace corvel {

class LegalWriterRepository {
 public:
  virtual ~LegalWriterRepository() = default;

  QCoro::Task<OfficeDataCheckModel> checkOfficeData();
  QCoro::Task<OfficeDataModel> getOfficeData();
  QCoro::Task<QList<LwCategoryModel>> getCategories();
  QCoro::Task<QList<LwDocumentModel>> getDocuments(qint64 categoryId);
  QCoro::Task<std::optional<LwVariantModel>> pickRandomVariant(qint64 documentId);
  QCoro::Task<LwSmartFillResult> smartFill(qint64 variantId, std::optional<qint64> clientId,
                                           std::optional<qint64> caseId);
  // mode: "filled" or "dotted". The empty text when the answer carries no content.
  QCoro::Task<QString> renderVariant(QString mode, qint64 variantId, std::optional<TextValues> values = std::nullopt,
                                     std::optional<qint64> clientId = std::nullopt,
                                     std::optional<qint64> caseId = std::nullopt);
  // The natural clients, then the companies; a failing company list counts as empty.
  QCoro::Task<QList<ClientModel>> getClients();
  // The cases whose "client_id" list names the client; nothing is asked for a blank id.
  QCoro::Task<QList<Case>> getClientCases(QString clientId);
  QCoro::Task<SavedLegalDocument> saveDocumentToCase(std::optional<qint64> caseId, QString title, QString content,
                                                     std::optional<qint64> variantId, std::optional<qint64> clientId);
  QCoro::Task<SavedLegalDocument> getSavedDocument(qint64 id);
  QCoro::Task<QList<SavedLegalDocument>> getClientDocuments(qint64 clientId, ApiMode mode = ApiMode::live);
  QCoro::Task<void> deleteSavedDocument(qint64 id);
};

}  // namespace corvel
