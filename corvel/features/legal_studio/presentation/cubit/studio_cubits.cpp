/*
 * Drives the studio page's state through three holders: each publishes a changed copy of its
 * state, waits for the use cases and publishes the answer. The work holder moves between picking,
 * working, fields and ready; beginWork enters working, and fail picks the step to return to. Its
 * idempotency key is made on the first attempt, kept after a failure so that a retry sends the
 * same one, and dropped on success or when files or fields change. An OwnerGuard taken before each
 * wait tells whether the holder still exists afterwards, so it must be tested before state() is
 * touched again.
 */
#include "corvel/features/legal_studio/presentation/cubit/studio_cubits.h"

#include <algorithm>
#include <utility>

#include "corvel/core/async/owner_guard.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"

namespace corvel::studio {

// --- The hub.

LegalStudioHubCubit::LegalStudioHubCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent)
    : SafeCubit(LegalStudioHubState{}, parent), useCases_(std::move(useCases)) {}

QCoro::Task<void> LegalStudioHubCubit::load() {
  const OwnerGuard owner(this);
  LegalStudioHubState loading;
  // The old configuration stays during a reload, so a page that already has one is not thrown back
  // to its spinner; the old failure is dropped.
  loading.config = state().config;
  loading.loading = true;
  publish(std::move(loading));
  // The studio keeps no copies, so both passes reach the server; the mode is not needed.
  auto loader = [useCases = useCases_](ApiMode) { return useCases->config(); };
  std::function<bool()> wanted = [owner] { return owner.alive(); };
  // Asked only while `wanted` holds.
  auto take = [this](const ApiResult<StudioConfig>& result) {
    // Built from an empty state: a failure therefore also removes the configuration, which turns
    // the page to its failure view.
    LegalStudioHubState next;
    if (result.isSuccess())
      next.config = result.data();
    else
      next.failure = result.failure();
    publish(std::move(next));
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

// --- The jobs list.

StudioJobsCubit::StudioJobsCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent)
    : SafeCubit(StudioJobsState{}, parent), useCases_(std::move(useCases)) {}

QCoro::Task<void> StudioJobsCubit::load() {
  const OwnerGuard owner(this);
  // The present list stays visible while the new one is read.
  publish(StudioJobsState{state().jobs, true});
  auto loader = [useCases = useCases_](ApiMode) { return useCases->jobs(); };
  std::function<bool()> wanted = [owner] { return owner.alive(); };
  auto take = [this](const ApiResult<QList<StudioJob>>& result) {
    // A failed reading is not shown: the list stays as it was.
    publish(StudioJobsState{result.isSuccess() ? result.data() : state().jobs, false});
  };
  co_await delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take));
}

QCoro::Task<bool> StudioJobsCubit::remove(qint64 id) {
  const OwnerGuard owner(this);
  const ApiResult<void> deleted = co_await useCases_->deleteJob(id);
  if (deleted.isFailure()) co_return false;
  // The server has already deleted the job, so the answer is true even when the holder is gone;
  // only the list update is skipped. The list is read after the wait, because a load may have
  // replaced it meanwhile.
  if (owner) {
    QList<StudioJob> kept = state().jobs;
    kept.removeIf([id](const StudioJob& job) { return job.id == id; });
    publish(StudioJobsState{std::move(kept), state().loading});
  }
  co_return true;
}

// --- One work.

QStringList StudioWorkState::missingRequired() const {
  QStringList labels;
  for (const StudioField& field : fields)
    if (field.required && field.isEmpty()) labels << field.label;
  return labels;
}

StudioWorkCubit::StudioWorkCubit(std::shared_ptr<LegalStudioUseCases> useCases, QObject* parent)
    : SafeCubit(StudioWorkState{}, parent), useCases_(std::move(useCases)) {}

// Enters the working phase and returns the key to send. A key left by a failed attempt is reused,
// so the server can recognise the repeated request as the same work.
QString StudioWorkCubit::beginWork(const QString& label) {
  StudioWorkState next = state();
  const QString key = next.idempotencyKey ? *next.idempotencyKey : LegalStudioUseCases::newIdempotencyKey();
  next.phase = StudioWorkPhase::working;
  next.busyLabel = label;
  next.uploadProgress = 0;
  next.idempotencyKey = key;
  next.failure = nullptr;
  publish(std::move(next));
  return key;
}

// Chooses the step to return to from the job held. Without a job the user is back at the files; a
// job still awaiting fields returns to them; a finished contract whose rewriting failed shows its
// earlier text again.
void StudioWorkCubit::fail(FailureRef failure) {
  StudioWorkState next = state();
  if (!next.job)
    next.phase = StudioWorkPhase::picking;
  else if (next.job->status == StudioJobStatus::awaitingFields)
    next.phase = StudioWorkPhase::fields;
  else
    next.phase = StudioWorkPhase::ready;
  next.failure = std::move(failure);
  next.busyLabel.reset();
  publish(std::move(next));
}

void StudioWorkCubit::onUpload(qint64 sent, qint64 total) {
  // Without a positive total there is no share to work out, and zero would be a division by zero.
  if (total <= 0) return;
  StudioWorkState next = state();
  // For example, 512 of 2048 bytes gives 0.25 and the uploading label; 2048 of 2048 gives 1, and
  // the label changes to reading because the server now has the papers.
  next.uploadProgress = double(sent) / double(total);
  next.busyLabel = next.uploadProgress >= 1 ? kBusyReading : kBusyUploading;
  publish(std::move(next));
}

QCoro::Task<void> StudioWorkCubit::open(qint64 id) {
  StudioWorkState opening = state();
  opening.phase = StudioWorkPhase::working;
  opening.busyLabel = kBusyOpening;
  opening.uploadProgress = 0;
  opening.failure = nullptr;
  // Opening a stored job is a different work, so a key left from an earlier attempt must not be
  // carried into it.
  opening.idempotencyKey.reset();
  publish(std::move(opening));
  const OwnerGuard owner(this);
  const ApiResult<StudioJob> loaded = co_await useCases_->job(id);
  if (!owner) co_return;
  if (loaded.isFailure()) {
    fail(loaded.failure());
    co_return;
  }
  StudioWorkState next = state();
  const StudioJob& job = loaded.data();
  next.phase = job.status == StudioJobStatus::awaitingFields ? StudioWorkPhase::fields : StudioWorkPhase::ready;
  next.job = job;
  next.fields = job.fields;
  next.busyLabel.reset();
  next.failure = nullptr;
  publish(std::move(next));
}

void StudioWorkCubit::reset() { publish(StudioWorkState{}); }

void StudioWorkCubit::addFiles(const QStringList& picked, qint64 limit) {
  StudioWorkState next = state();
  for (const QString& path : picked) {
    // The limit is for the whole list, not for one pick: with a limit of 10 and 9 files held, a
    // pick of three new files adds only the first.
    if (next.files.size() >= limit) break;
    // Paths are compared as written: two names that differ only in case are two files here.
    if (!next.files.contains(path, Qt::CaseSensitive)) next.files.append(path);
  }
  next.failure = nullptr;
  // Changed papers make a different request, so the next attempt needs a new key.
  next.idempotencyKey.reset();
  publish(std::move(next));
}

void StudioWorkCubit::removeFileAt(qsizetype index) {
  if (index < 0 || index >= state().files.size()) return;
  StudioWorkState next = state();
  next.files.removeAt(index);
  next.idempotencyKey.reset();
  publish(std::move(next));
}

// newIndex names a gap in the list as it stands before the move. Taking out an earlier entry
// shifts the later gaps down by one: of four files, moving 0 to gap 3 lands on 2, while moving 2
// to gap 1 lands on 1. The clamp keeps a gap past the end at the last place.
void StudioWorkCubit::reorder(qsizetype oldIndex, qsizetype newIndex) {
  const qsizetype count = state().files.size();
  if (oldIndex < 0 || oldIndex >= count) return;
  const qsizetype target = std::clamp<qsizetype>(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, count - 1);
  StudioWorkState next = state();
  next.files.move(oldIndex, target);
  next.idempotencyKey.reset();
  publish(std::move(next));
}

QCoro::Task<void> StudioWorkCubit::analyze(StudioAnalysisLane lane) {
  if (state().files.isEmpty()) co_return;
  const QString key = beginWork(kBusyUploading);
  const OwnerGuard owner(this);
  // The upload may still report after the holder is gone, so the guard is copied into the callback
  // and tested on each report.
  UploadProgress progress = [owner, this](qint64 sent, qint64 total) {
    if (owner) onUpload(sent, total);
  };
  const QStringList files = state().files;
  const ApiResult<StudioTurn> answer = co_await useCases_->analyze(files, lane, key, std::move(progress));
  if (!owner) co_return;
  if (answer.isFailure()) {
    fail(answer.failure());
    co_return;
  }
  StudioWorkState next = state();
  next.phase = StudioWorkPhase::ready;
  next.job = answer.data().job;
  next.busyLabel.reset();
  next.failure = nullptr;
  next.idempotencyKey.reset();
  publish(std::move(next));
}

QCoro::Task<void> StudioWorkCubit::startContract(qint64 contractTypeId) {
  if (state().files.isEmpty()) co_return;
  const QString key = beginWork(kBusyUploading);
  const OwnerGuard owner(this);
  UploadProgress progress = [owner, this](qint64 sent, qint64 total) {
    if (owner) onUpload(sent, total);
  };
  const QStringList files = state().files;
  const ApiResult<StudioTurn> answer =
      co_await useCases_->startContract(contractTypeId, files, key, std::move(progress));
  if (!owner) co_return;
  if (answer.isFailure()) {
    fail(answer.failure());
    co_return;
  }
  StudioWorkState next = state();
  const StudioJob& job = answer.data().job;
  // The server decides the next step: a job with fields to fill leads to them, another status goes
  // straight to the result.
  next.phase = job.status == StudioJobStatus::awaitingFields ? StudioWorkPhase::fields : StudioWorkPhase::ready;
  next.job = job;
  next.fields = job.fields;
  next.busyLabel.reset();
  next.failure = nullptr;
  next.idempotencyKey.reset();
  publish(std::move(next));
}

void StudioWorkCubit::setField(const QString& key, const QString& value) {
  StudioWorkState next = state();
  // Each field with this key takes the value, which is why the page can show one box for a
  // repeated key.
  for (StudioField& field : next.fields)
    if (field.key == key) field = field.withValue(value);
  next.idempotencyKey.reset();
  publish(std::move(next));
}

QCoro::Task<void> StudioWorkCubit::generate() {
  if (!state().job) co_return;
  const qint64 jobId = state().job->id;
  const QString key = beginWork(kBusyWriting);
  const OwnerGuard owner(this);
  const QList<StudioField> fields = state().fields;
  const ApiResult<StudioTurn> answer = co_await useCases_->generate(jobId, fields, key);
  if (!owner) co_return;
  if (answer.isFailure()) {
    fail(answer.failure());
    co_return;
  }
  StudioWorkState next = state();
  next.phase = StudioWorkPhase::ready;
  next.job = answer.data().job;
  // The answer's fields replace the typed ones, so going back to the fields starts from what the
  // server holds.
  next.fields = next.job->fields;
  next.busyLabel.reset();
  next.failure = nullptr;
  next.idempotencyKey.reset();
  publish(std::move(next));
}

void StudioWorkCubit::backToFields() {
  // Only a contract draft has fields to return to; for an analysis or without a job the call does
  // nothing.
  if (!state().job || state().job->lane != StudioJobLane::contractDraft) return;
  StudioWorkState next = state();
  next.phase = StudioWorkPhase::fields;
  next.failure = nullptr;
  publish(std::move(next));
}

QCoro::Task<bool> StudioWorkCubit::saveEdit(QString text) {
  if (!state().job) co_return false;
  const qint64 jobId = state().job->id;
  StudioWorkState saving = state();
  // Saving has its own flag and leaves the phase alone, so the editor stays on screen while the
  // request runs.
  saving.savingEdit = true;
  saving.failure = nullptr;
  publish(std::move(saving));
  const OwnerGuard owner(this);
  const ApiResult<StudioJob> answer = co_await useCases_->saveEdit(jobId, std::move(text));
  // The text may be saved although the holder is gone, so the caller still gets the true outcome.
  if (!owner) co_return answer.isSuccess();
  StudioWorkState next = state();
  next.savingEdit = false;
  if (answer.isSuccess())
    next.job = answer.data();
  else
    next.failure = answer.failure();
  publish(std::move(next));
  co_return answer.isSuccess();
}

}  // namespace corvel::studio
