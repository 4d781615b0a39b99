/*
 * Hands the studio's operations straight to the repository, makes the random keys that mark one
 * piece of work, and translates a client's jobs into the row type of the clients feature. File
 * lists, fields and keys are taken by value and moved on, so the forwarding itself adds no further
 * copy. Two types named StudioJob meet here: the studio's own, and the one in the outer corvel
 * namespace that clientStudioJobs fills row by row.
 */
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"

#include <QRandomGenerator>
#include <array>

#include "corvel/features/clients/domain/client_work_sources.h"

namespace corvel::studio {

LegalStudioUseCases::LegalStudioUseCases(std::shared_ptr<LegalStudioRepository> repository)
    : repository_(std::move(repository)) {}

QCoro::Task<ApiResult<StudioConfig>> LegalStudioUseCases::config() { return repository_->config(); }

QCoro::Task<ApiResult<QList<StudioJob>>> LegalStudioUseCases::jobs(std::optional<qint64> clientId,
                                                                   std::optional<qint64> corporateClientId) {
  return repository_->jobs(clientId, corporateClientId);
}

QCoro::Task<ApiResult<StudioJob>> LegalStudioUseCases::job(qint64 id) { return repository_->job(id); }

QCoro::Task<ApiResult<StudioJob>> LegalStudioUseCases::saveEdit(qint64 id, QString text) {
  return repository_->update(id, std::move(text));
}

QCoro::Task<ApiResult<void>> LegalStudioUseCases::deleteJob(qint64 id) { return repository_->deleteJob(id); }

QCoro::Task<ApiResult<StudioTurn>> LegalStudioUseCases::analyze(QStringList files, StudioAnalysisLane lane,
                                                                QString idempotencyKey, UploadProgress onProgress) {
  return repository_->analyze(std::move(files), lane, std::move(idempotencyKey), std::move(onProgress));
}

QCoro::Task<ApiResult<StudioTurn>> LegalStudioUseCases::startContract(qint64 contractTypeId, QStringList files,
                                                                      QString idempotencyKey,
                                                                      UploadProgress onProgress) {
  return repository_->startContract(contractTypeId, std::move(files), std::move(idempotencyKey),
                                    std::move(onProgress));
}

QCoro::Task<ApiResult<StudioTurn>> LegalStudioUseCases::generate(qint64 jobId, QList<StudioField> fields,
                                                                 QString idempotencyKey) {
  return repository_->generate(jobId, std::move(fields), std::move(idempotencyKey));
}

QString LegalStudioUseCases::newIdempotencyKey() {
  std::array<quint32, 4> words{};
  // fillRange counts in words, not bytes: 4 words of 4 bytes each give 16 bytes, and toHex writes
  // two digits for each byte.
  QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
  return QString::fromLatin1(bytes.toHex());
}

namespace {
// There is no default case, so a compiler can warn when a lane is added and not handled.
// caseAnalysis breaks out to the last return, which also answers for a value outside the enum.
corvel::StudioLane clientLaneOf(StudioJobLane lane) {
  switch (lane) {
    case StudioJobLane::contractAnalysis:
      return corvel::StudioLane::contractAnalysis;
    case StudioJobLane::contractDraft:
      return corvel::StudioLane::contractDrafting;
    case StudioJobLane::caseAnalysis:
      break;
  }
  return corvel::StudioLane::caseAnalysis;
}
}  // namespace

// The coroutine owns its shared pointer to the use cases, so they outlive the wait even when the
// caller drops its own.
QCoro::Task<ApiResult<QList<corvel::StudioJob>>> clientStudioJobs(std::shared_ptr<LegalStudioUseCases> useCases,
                                                                   std::optional<qint64> clientId,
                                                                   std::optional<qint64> corporateClientId) {
  const ApiResult<QList<StudioJob>> listed = co_await useCases->jobs(clientId, corporateClientId);
  if (listed.isFailure()) {
    // The two results differ in their data type, so a failure cannot be returned as it is; it is
    // wrapped again with the same reason inside.
    ApiResult<QList<corvel::StudioJob>> failed(ResultFailure{listed.failure()});
    co_return failed;
  }
  QList<corvel::StudioJob> rows;
  rows.reserve(listed.data().size());
  // Rows keep the order of the listing.
  for (const StudioJob& job : listed.data()) {
    corvel::StudioJob row;
    row.id = job.id;
    row.lane = clientLaneOf(job.lane);
    row.title = job.title;
    row.createdAt = job.createdAt;
    rows.append(row);
  }
  ApiResult<QList<corvel::StudioJob>> done(Success<QList<corvel::StudioJob>>{std::move(rows)});
  co_return done;
}

}  // namespace corvel::studio
