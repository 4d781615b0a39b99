/*
 * Maps the studio lanes to their display and screen names, and implements the client work sources
 * for the time before real ones are bound. Each unbound operation ignores its arguments and
 * returns the same completed failure through one helper, so callers handle it like any other
 * failed result and no request is sent.
 */
#include "corvel/features/clients/domain/client_work_sources.h"

#include "corvel/features/clients/domain/usecases/clients_usecases.h"

namespace corvel {

// Without a `default` case, compilers that warn about unhandled enum values can point at a newly
// added lane. The empty string is left for values outside the enum.
QString studioLaneName(StudioLane lane) {
  switch (lane) {
    case StudioLane::contractAnalysis:
      return QStringLiteral("تحليل عقود");
    case StudioLane::caseAnalysis:
      return QStringLiteral("تحليل قضايا");
    case StudioLane::contractDrafting:
      return QStringLiteral("كتابة عقود");
  }
  return {};
}

// These strings cannot be derived from the enumerators: `contractDrafting` gives
// "contractWriting".
QString studioLaneScreen(StudioLane lane) {
  switch (lane) {
    case StudioLane::contractAnalysis:
      return QStringLiteral("contractAnalysis");
    case StudioLane::caseAnalysis:
      return QStringLiteral("caseAnalysis");
    case StudioLane::contractDrafting:
      return QStringLiteral("contractWriting");
  }
  return {};
}

namespace {
// `T` selects only the result type, `void` included; the sentence stays the same.
template <typename T>
QCoro::Task<ApiResult<T>> unbound() {
  return refusedInput<T>(QString::fromUtf16(kClientWorkNotConnected));
}
}  // namespace

QCoro::Task<ApiResult<QList<SavedLegalDocument>>> UnboundClientWorkSources::clientDocuments(qint64, ApiMode) {
  return unbound<QList<SavedLegalDocument>>();
}
QCoro::Task<ApiResult<void>> UnboundClientWorkSources::deleteSavedDocument(QString) { return unbound<void>(); }
QCoro::Task<ApiResult<SavedLegalDocument>> UnboundClientWorkSources::savedDocument(QString) {
  return unbound<SavedLegalDocument>();
}
QCoro::Task<ApiResult<Json>> UnboundClientWorkSources::officeData() { return unbound<Json>(); }
QCoro::Task<ApiResult<QByteArray>> UnboundClientWorkSources::wordFile(QString, QString, std::optional<Json>, bool) {
  return unbound<QByteArray>();
}
QCoro::Task<ApiResult<QList<StudioJob>>> UnboundClientWorkSources::jobs(std::optional<qint64>, std::optional<qint64>,
                                                                        ApiMode) {
  return unbound<QList<StudioJob>>();
}

}  // namespace corvel
