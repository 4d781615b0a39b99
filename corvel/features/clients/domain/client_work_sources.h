#pragma once
// What the clients screen's forms and studio tabs read from the legal writer and the legal
// studio: six operations behind one small interface in the registry, so that the tabs do not
// depend on those sections being part of the build. Until they bind it, every call fails with
// the not-connected sentence.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/features/legal_writer/data/models/saved_legal_document.h"

namespace corvel {

enum class StudioLane { contractAnalysis, caseAnalysis, contractDrafting };

struct StudioJob {
  qint64 id = 0;
  StudioLane lane = StudioLane::contractAnalysis;
  QString title;
  std::optional<QDateTime> createdAt;
};

QString studioLaneName(StudioLane lane);
QString studioLaneScreen(StudioLane lane);

class ClientWorkSources {
 public:
  virtual ~ClientWorkSources() = default;
  // The mode is handed to every request, so that a screen can show the stored answer first.
  virtual QCoro::Task<ApiResult<QList<SavedLegalDocument>>> clientDocuments(qint64 clientId, ApiMode mode) = 0;
  virtual QCoro::Task<ApiResult<void>> deleteSavedDocument(QString documentId) = 0;
  virtual QCoro::Task<ApiResult<SavedLegalDocument>> savedDocument(QString documentId) = 0;
  virtual QCoro::Task<ApiResult<Json>> officeData() = 0;
  virtual QCoro::Task<ApiResult<QByteArray>> wordFile(QString title, QString content, std::optional<Json> officeData,
                                                      bool subjectSidebar) = 0;
  // One of the two ids is given: a natural client's or a company's.
  virtual QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId,
                                                        std::optional<qint64> corporateClientId, ApiMode mode) = 0;
};

inline constexpr char16_t kClientWorkNotConnected[] = u"هذا القسم لم يُربط بعد";

// The binding until the legal writer and studio bind theirs.
class UnboundClientWorkSources final : public ClientWorkSources {
 public:
  QCoro::Task<ApiResult<QList<SavedLegalDocument>>> clientDocuments(qint64 clientId, ApiMode mode) override;
  QCoro::Task<ApiResult<void>> deleteSavedDocument(QString documentId) override;
  QCoro::Task<ApiResult<SavedLegalDocument>> savedDocument(QString documentId) override;
  QCoro::Task<ApiResult<Json>> officeData() override;
  QCoro::Task<ApiResult<QByteArray>> wordFile(QString title, QString content, std::optional<Json> officeData,
                                              bool subjectSidebar) override;
  QCoro::Task<ApiResult<QList<StudioJob>>> jobs(std::optional<qint64> clientId, std::optional<qint64> corporateClientId,
                                                ApiMode mode) override;
};

}  // namespace corvel
