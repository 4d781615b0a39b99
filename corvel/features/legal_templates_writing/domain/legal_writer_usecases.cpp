/*
 * Runs the legal writer's server calls through guardApi, so callers read an ApiResult. Each call
 * is packed in a closure holding its own share of the repository, which is then moved into
 * guardApi and awaited. Document ids arrive as text and are checked first, so a bad one ends as a
 * failure with no request. The Word file is built from its arguments alone and needs neither the
 * repository nor a use-case object.
 */
#include "corvel/features/legal_templates_writing/domain/legal_writer_usecases.h"

#include "corvel/core/network/api_guard.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/path_segment.h"
#include "corvel/features/legal_templates_writing/domain/legal_document_html.h"

namespace corvel {

namespace {

ResultFailure notADocumentId(const QString& id) {
  return ResultFailure{makeFailure<UnknownFailure>(QStringLiteral("not a decimal document id: ") + id)};
}

}  // namespace

LegalWriterUseCases::LegalWriterUseCases(std::shared_ptr<LegalWriterRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<OfficeDataModel>> LegalWriterUseCases::officeData() {
  auto call = [repository = repository_] { return repository->getOfficeData(); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<ApiResult<QList<SavedLegalDocument>>> LegalWriterUseCases::clientDocuments(qint64 clientId, ApiMode mode) {
  auto call = [repository = repository_, clientId, mode] { return repository->getClientDocuments(clientId, mode); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<ApiResult<SavedLegalDocument>> LegalWriterUseCases::savedDocument(QString documentId) {
  // isServerId screens the text before decimalId reads it; a no from either leaves the id empty
  // and leads to the failure below.
  const std::optional<qint64> id = isServerId(documentId) ? lw::decimalId(documentId) : std::nullopt;
  if (!id) co_return notADocumentId(documentId);
  auto call = [repository = repository_, id = *id] { return repository->getSavedDocument(id); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<ApiResult<void>> LegalWriterUseCases::deleteSavedDocument(QString documentId) {
  const std::optional<qint64> id = isServerId(documentId) ? lw::decimalId(documentId) : std::nullopt;
  if (!id) co_return notADocumentId(documentId);
  auto call = [repository = repository_, id = *id] { return repository->deleteSavedDocument(id); };
  co_return co_await guardApi(std::move(call));
}

QCoro::Task<ApiResult<void>> LegalWriterUseCases::saveToCase(std::optional<qint64> caseId,
                                                             std::optional<qint64> clientId, QString documentName,
                                                             QString content, std::optional<qint64> variantId) {
  const QString title = savedTitle(documentName, appClock().today());
  // This closure is itself a coroutine, so its captures live in the closure object, not in the
  // coroutine frame: the closure must outlive the task it starts. Awaiting inside it is what turns
  // the repository's answer into void.
  auto call = [repository = repository_, caseId, clientId, title, content, variantId]() -> QCoro::Task<void> {
    co_await repository->saveDocumentToCase(caseId, title, content, variantId, clientId);
  };
  co_return co_await guardApi(std::move(call));
}

QByteArray LegalWriterUseCases::wordFile(const std::optional<QString>& categoryName, const QString& documentName,
                                         const QString& content, const std::optional<OfficeDataModel>& officeData,
                                         std::optional<bool> subjectSidebar) {
  // A given flag wins even when it is false; the category's answer is used for an absent flag
  // alone.
  const bool sidebar = subjectSidebar.value_or(LegalDocumentHtml::usesSubjectSidebar(categoryName));
  // The document name serves as both subject and title, and without office data the lawyer name is
  // empty.
  const QString text =
      LegalDocumentHtml::wordDocument(content, officeData ? officeData->name : QString(),
                                      LegalDocumentOffice::from(officeData), documentName, sidebar, documentName);
  return text.toUtf8();
}

// Month and day are zero-padded, so 5 March ends in "-03-05". Two saves of one name on the same
// day get the same title.
QString LegalWriterUseCases::savedTitle(const QString& documentName, const QDate& day) {
  return documentName + QStringLiteral(" - ") + day.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace corvel
