/*
 * Adapts the legal writer and the studio to the interface the clients screen reads. Document calls
 * hand back the writer's own task unchanged, while the letterhead is converted to JSON on the way
 * out and read back from JSON when a Word file is built. Studio jobs depend on an optional
 * collaborator, with a stand-by source answering when it is null.
 */
#include "corvel/features/legal_templates_writing/domain/writer_client_work_sources.h"

#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"

namespace corvel {

WriterClientWorkSources::WriterClientWorkSources(std::shared_ptr<LegalWriterUseCases> writer,
                                                 std::shared_ptr<studio::LegalStudioUseCases> studio)
    : writer_(std::move(writer)), studio_(std::move(studio)) {}

QCoro::Task<ApiResult<QList<SavedLegalDocument>>> WriterClientWorkSources::clientDocuments(qint64 clientId,
                                                                                          ApiMode mode) {
  return writer_->clientDocuments(clientId, mode);
}

QCoro::Task<ApiResult<void>> WriterClientWorkSources::deleteSavedDocument(QString documentId) {
  return writer_->deleteSavedDocument(std::move(documentId));
}

QCoro::Task<ApiResult<SavedLegalDocument>> WriterClientWorkSources::savedDocument(QString documentId) {
  return writer_->savedDocument(std::move(documentId));
}

QCoro::Task<ApiResult<Json>> WriterClientWorkSources::officeData() {
  // The local share keeps the use cases alive while the call is suspended, even if this object
  // goes away; no member is read after the await.
  const std::shared_ptr<LegalWriterUseCases> writer = writer_;
  const ApiResult<OfficeDataModel> office = co_await writer->officeData();
  // The failure is wrapped again because the two results differ in their success type.
  if (office.isFailure()) co_return ResultFailure{office.failure()};
  Json letterhead = office.data().toJson();
  co_return Success<Json>{std::move(letterhead)};
}

QCoro::Task<ApiResult<QByteArray>> WriterClientWorkSources::wordFile(QString title, QString content,
                                                                     std::optional<Json> officeData,
                                                                     bool subjectSidebar) {
  std::optional<OfficeDataModel> office;
  if (officeData) {
    // JsonFormatError alone is absorbed here; it leaves the office empty, and the file is then
    // built without a letterhead.
    try {
      office = OfficeDataModel::fromKeptJson(*officeData);
    } catch (const JsonFormatError&) {
      office.reset();
    }
  }
  // No category is passed because the sidebar flag is always given here, so the category cannot
  // decide the layout.
  QByteArray bytes = LegalWriterUseCases::wordFile(std::nullopt, title, content, office, subjectSidebar);
  co_return Success<QByteArray>{std::move(bytes)};
}

QCoro::Task<ApiResult<QList<StudioJob>>> WriterClientWorkSources::jobs(std::optional<qint64> clientId,
                                                                       std::optional<qint64> corporateClientId,
                                                                       ApiMode mode) {
  // The studio keeps no copies: both passes of a stored-first reading ask the server.
  if (!studio_) return unbound_.jobs(clientId, corporateClientId, mode);
  // The mode is not passed on: the helper takes the two client ids only.
  return studio::clientStudioJobs(studio_, clientId, corporateClientId);
}

}  // namespace corvel
