#pragma once
// The legal studio's one entry point: what its state holders call, and what other features (the
// clients' studio tab) use to list a client's jobs. A thin layer over the studio's own client;
// no operation throws.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/legal_studio/data/repositories/legal_studio_repository.h"

namespace corvel {
struct StudioJob;
}

namespace corvel::studio {

class LegalStudioUseCases {
 public:
  explicit LegalStudioUseCases(std::shared_ptr<LegalStudioRepository> repository);
  virtual ~LegalStudioUseCases() = default;

  QCoro::Task<ApiResult<StudioConfig>> config();
  QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId = std::nullopt,
                                                std::optional<qint64> corporateClientId = std::nullopt);
  QCoro::Task<ApiResult<StudioJob>> job(qint64 id);
  QCoro::Task<ApiResult<StudioJob>> saveEdit(qint64 id, QString text);
  QCoro::Task<ApiResult<void>> deleteJob(qint64 id);
  QCoro::Task<ApiResult<StudioTurn>> analyze(QStringList files, StudioAnalysisLane lane, QString idempotencyKey,
                                             UploadProgress onProgress);
  QCoro::Task<ApiResult<StudioTurn>> startContract(qint64 contractTypeId, QStringList files, QString idempotencyKey,
                                                   UploadProgress onProgress);
  QCoro::Task<ApiResult<StudioTurn>> generate(qint64 jobId, QList<StudioField> fields, QString idempotencyKey);

  // 16 bytes of the system's secure random source as 32 lowercase hexadecimal digits.
  static QString newIdempotencyKey();

 private:
  std::shared_ptr<LegalStudioRepository> repository_;
};

// A client's jobs as the clients screen's studio tab lists them: exactly one of the two ids is
// given (a natural client's or a company's).
QCoro::Task<ApiResult<QList<corvel::StudioJob>>> clientStudioJobs(std::shared_ptr<LegalStudioUseCases> useCases,
                                                                   std::optional<qint64> clientId,
                                                                   std::optional<qint64> corporateClientId);

}  // namespace corvel::studio
