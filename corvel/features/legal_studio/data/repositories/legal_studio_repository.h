#pragma once
// The legal studio's own server client. Uploads are large and the server's reading takes minutes,
// so it does not share the API client's short limits, refresh or stored copies: one request per
// call, a long transfer limit, and its own judgement of answers. Nothing is kept between calls.

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/features/legal_studio/data/models/studio_models.h"

class QNetworkAccessManager;

namespace corvel::studio {

// Receives (bytes sent, total bytes) while a form is sent.
using UploadProgress = std::function<void(qint64, qint64)>;

struct StudioClientSettings {
  static constexpr int kConnectMs = 30'000;
  static constexpr int kTransferMs = 240'000;
  int connectMs = kConnectMs;
  // No byte moving in either direction for this long ends the request.
  int transferMs = kTransferMs;
  // The API base address the paths are appended to; AppConfig::apiUri when not given.
  std::function<QString()> baseUrl;
  // The manager requests go through; one of the application's own when not given.
  QPointer<QNetworkAccessManager> manager;
};

// The sentences of the client's own failures.
extern const QString kStudioSessionEnded;     // 401
extern const QString kStudioConnectionLost;   // no answer: time-out or connection error
extern const QString kStudioRequestFailed;    // any other failure without a usable message
extern const QString kStudioUnexpected;       // an answer or a file that cannot be read

class LegalStudioRepository {
 public:
  // Without settings every request uses the application's (or those set for testing).
  explicit LegalStudioRepository(std::optional<StudioClientSettings> settings = std::nullopt);
  ~LegalStudioRepository();

  QCoro::Task<ApiResult<StudioConfig>> config();
  QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId, std::optional<qint64> corporateClientId);
  QCoro::Task<ApiResult<StudioJob>> job(qint64 id);
  QCoro::Task<ApiResult<StudioJob>> update(qint64 id, QString editedOutput);
  QCoro::Task<ApiResult<void>> deleteJob(qint64 id);
  QCoro::Task<ApiResult<StudioTurn>> analyze(QStringList files, StudioAnalysisLane lane, QString idempotencyKey,
                                             UploadProgress onProgress);
  QCoro::Task<ApiResult<StudioTurn>> startContract(qint64 contractTypeId, QStringList files, QString idempotencyKey,
                                                   UploadProgress onProgress);
  QCoro::Task<ApiResult<StudioTurn>> generate(qint64 jobId, QList<StudioField> fields, QString idempotencyKey);

  // The path of the jobs list with its client query.
  static QString jobsPath(std::optional<qint64> clientId, std::optional<qint64> corporateClientId);

  // Replaces the application's settings for repositories made without their own (tests only).
  static void setSettingsForTesting(std::optional<StudioClientSettings> settings);

 private:
  StudioClientSettings settings() const;

  std::optional<StudioClientSettings> settings_;
};

}  // namespace corvel::studio
