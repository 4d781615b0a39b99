#pragma once
// The clients screen's reading of the legal writer: its saved documents, their Word files and
// the office letterhead, through the writer's use cases; a client's studio jobs through the
// studio's use cases.

#include <memory>

#include "corvel/features/clients/domain/client_work_sources.h"
#include "corvel/features/legal_templates_writing/domain/legal_writer_usecases.h"

namespace corvel::studio {
class LegalStudioUseCases;
}

namespace corvel {

class WriterClientWorkSources : public ClientWorkSources {
 public:
  // Without the studio's use cases, the jobs answer that the section is not connected.
  explicit WriterClientWorkSources(std::shared_ptr<LegalWriterUseCases> writer,
                                   std::shared_ptr<studio::LegalStudioUseCases> studio = nullptr);

  QCoro::Task<ApiResult<QList<SavedLegalDocument>>> clientDocuments(qint64 clientId, ApiMode mode) override;
  QCoro::Task<ApiResult<void>> deleteSavedDocument(QString documentId) override;
  QCoro::Task<ApiResult<SavedLegalDocument>> savedDocument(QString documentId) override;
  // The letterhead in its server form (OfficeDataModel::toJson).
  QCoro::Task<ApiResult<Json>> officeData() override;
  // A letterhead that does not read is left off the file rather than failing it.
  QCoro::Task<ApiResult<QByteArray>> wordFile(QString title, QString content, std::optional<Json> officeData,
                                              bool subjectSidebar) override;
  QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId, std::optional<qint64> corporateClientId,
                                                ApiMode mode) override;

 private:
  std::shared_ptr<LegalWriterUseCases> writer_;
  std::shared_ptr<studio::LegalStudioUseCases> studio_;
  UnboundClientWorkSources unbound_;
};

}  // namespace corvel
