#pragma once
// The result-returning layer over the legal writer's server client, for the writer page and the
// client screens. Nothing is raised to the caller: failures come back as ResultFailure.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/legal_templates_writing/data/repositories/legal_writer_repository.h"

namespace corvel {

class LegalWriterUseCases {
 public:
  explicit LegalWriterUseCases(std::shared_ptr<LegalWriterRepository> repository);

  QCoro::Task<ApiResult<OfficeDataModel>> officeData();
  // The mode lets the clients screen show its stored copy first.
  QCoro::Task<ApiResult<QList<SavedLegalDocument>>> clientDocuments(qint64 clientId, ApiMode mode = ApiMode::live);
  // A document id that is not a decimal integer fails before anything is sent.
  QCoro::Task<ApiResult<SavedLegalDocument>> savedDocument(QString documentId);
  QCoro::Task<ApiResult<void>> deleteSavedDocument(QString documentId);
  // Saved under the document name and today's date; the returned document is dropped.
  QCoro::Task<ApiResult<void>> saveToCase(std::optional<qint64> caseId, std::optional<qint64> clientId,
                                          QString documentName, QString content, std::optional<qint64> variantId);

  // The Word-compatible file: UTF-8 without a byte-order mark. Without a given sidebar flag the
  // category decides.
  static QByteArray wordFile(const std::optional<QString>& categoryName, const QString& documentName,
                             const QString& content, const std::optional<OfficeDataModel>& officeData,
                             std::optional<bool> subjectSidebar = std::nullopt);

  // The title a saved document gets: "<name> - yyyy-MM-dd" of the given day.
  static QString savedTitle(const QString& documentName, const QDate& day);

 private:
  std::shared_ptr<LegalWriterRepository> repository_;
};

}  // namespace corvel
