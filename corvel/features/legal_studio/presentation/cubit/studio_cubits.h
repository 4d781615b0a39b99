#pragma once
// The studio page's three state holders: the configuration the whole page depends on, the
// user's stored jobs, and the one work in progress (gathering papers, uploading, filling the
// contract's fields, reading and editing the result). Answers apply to the state current when
// they arrive; after close() they are dropped, but a running request is not stopped.

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <memory>
#include <optional>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/core/network/failures.h"
#include "corvel/features/legal_studio/data/models/studio_models.h"

namespace corvel::studio {

class LegalStudioUseCases;

struct LegalStudioHubState {
  std::optional<StudioConfig> config;
  bool loading = false;
  FailureRef failure;
};

class LegalStudioHubCubit : public SafeCubit<LegalStudioHubState> {
  Q_OBJECT
 public:
  explicit LegalStudioHubCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent = nullptr);
  QCoro::Task<void> load();

 private:
  std::shared_ptr<LegalStudioUseCases> useCases_;
};

struct StudioJobsState {
  QList<StudioJob> jobs;
  bool loading = false;
};

class StudioJobsCubit : public SafeCubit<StudioJobsState> {
  Q_OBJECT
 public:
  explicit StudioJobsCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent = nullptr);
  QCoro::Task<void> load();
  // True when the server deleted the job; the list then drops it.
  QCoro::Task<bool> remove(qint64 id);

 private:
  std::shared_ptr<LegalStudioUseCases> useCases_;
};

enum class StudioWorkPhase { picking, working, fields, ready };

inline const QString kBusyOpening = QStringLiteral("يفتح العمل…");
inline const QString kBusyUploading = QStringLiteral("يرفع الأوراق…");
inline const QString kBusyReading = QStringLiteral("يقرأ الأوراق…");
inline const QString kBusyWriting = QStringLiteral("يكتب العقد…");

struct StudioWorkState {
  StudioWorkPhase phase = StudioWorkPhase::picking;
  QStringList files;  // full paths, in page order
  std::optional<StudioJob> job;
  QList<StudioField> fields;
  double uploadProgress = 0;
  std::optional<QString> busyLabel;
  FailureRef failure;
  bool savingEdit = false;
  std::optional<QString> idempotencyKey;

  // The labels of the required fields left empty, in field order.
  QStringList missingRequired() const;
  bool canSubmitFiles() const { return !files.isEmpty() && phase == StudioWorkPhase::picking; }
};

class StudioWorkCubit : public SafeCubit<StudioWorkState> {
  Q_OBJECT
 public:
  explicit StudioWorkCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent = nullptr);

  QCoro::Task<void> open(qint64 id);
  void reset();
  void addFiles(const QStringList& picked, qint64 limit);
  void removeFileAt(qsizetype index);
  void reorder(qsizetype oldIndex, qsizetype newIndex);
  QCoro::Task<void> analyze(StudioAnalysisLane lane);
  QCoro::Task<void> startContract(qint64 contractTypeId);
  void setField(const QString& key, const QString& value);
  QCoro::Task<void> generate();
  void backToFields();
  QCoro::Task<bool> saveEdit(QString text);

 private:
  QString beginWork(const QString& label);
  void fail(FailureRef failure);
  void onUpload(qint64 sent, qint64 total);

  std::shared_ptr<LegalStudioUseCases> useCases_;
};

}  // namespace corvel::studio
