/*
 * Drives the court choices of the request forms by publishing a changed copy of the state at each
 * step. Choosing a court first publishes the choice with its dependent list emptied, then loads
 * that list and publishes it. Each load carries a generation number, and its answer is used only
 * while the holder exists and that number is still the current one. Choosing again raises the
 * number, so whichever load started last is the one that ends the loading flag.
 */
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"

#include "corvel/core/async/owner_guard.h"
#include "corvel/features/delegation_note/presentation/cubit/court_name_matching.h"

namespace corvel {

CourtsPickerCubit::CourtsPickerCubit(std::shared_ptr<const GetCourts> getCourts,
                                     std::shared_ptr<const GetDepartments> getDepartments, QObject* parent)
    : SafeCubit(CourtsPickerState{}, parent), getCourts_(std::move(getCourts)), getDepartments_(std::move(getDepartments)) {}

CourtsPickerState CourtsPickerCubit::next() const {
  // Written as this->state() because the local variable hides the method's name.
  CourtsPickerState state = this->state();
  state.error.reset();
  return state;
}

QCoro::Task<void> CourtsPickerCubit::loadCourts() {
  const quint64 generation = ++courtsGeneration_;
  CourtsPickerState loading = next();
  loading.loadingCourts = true;
  publish(std::move(loading));
  const OwnerGuard owner(this);
  // The copy in the coroutine's frame keeps the use case alive during the wait, even if the holder
  // is destroyed.
  auto useCase = getCourts_;
  const ApiResult<QList<CourtModel>> result = co_await useCase->call(ApiMode::live);
  // The owner is tested first, since reading the counter of a destroyed holder would be invalid.
  // An outdated load leaves the loading flag alone because it belongs to the newer load.
  if (!owner || courtsGeneration_ != generation) co_return;
  // Built from the state as it is after the wait, so a choice published meanwhile is not
  // overwritten.
  CourtsPickerState done = next();
  done.loadingCourts = false;
  if (result.isSuccess()) {
    done.courts = result.data();
  } else {
    // The earlier courts stay in the list, so a failed reload shows its error beside them.
    done.error = result.failure()->message();
  }
  publish(std::move(done));
}

// Clears the old circuits in the same publish that sets the new court, so no observer sees the two
// mixed. The returned number must be handed to `loadDepartments`.
quint64 CourtsPickerCubit::beginCourt(const CourtModel& court) {
  const quint64 generation = ++departmentsGeneration_;
  CourtsPickerState selecting = next();
  selecting.selectedCourt = court;
  selecting.isOther = false;
  selecting.selectedDepartment.reset();
  selecting.departments.clear();
  selecting.loadingDepartments = true;
  publish(std::move(selecting));
  return generation;
}

// Does not raise the counter itself: `generation` must come from `beginCourt`, or the answer is
// dropped.
QCoro::Task<void> CourtsPickerCubit::loadDepartments(qint64 courtId, quint64 generation) {
  const OwnerGuard owner(this);
  auto useCase = getDepartments_;
  const ApiResult<QList<CourtDepartmentModel>> result = co_await useCase->call(courtId, ApiMode::live);
  if (!owner || departmentsGeneration_ != generation) co_return;
  CourtsPickerState done = next();
  done.loadingDepartments = false;
  if (result.isSuccess()) {
    done.departments = result.data();
  } else {
    done.error = result.failure()->message();
  }
  publish(std::move(done));
}

QCoro::Task<void> CourtsPickerCubit::selectCourt(CourtModel court) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the load
  const quint64 generation = beginCourt(court);
  co_await loadDepartments(court.id, generation);
}

void CourtsPickerCubit::selectOther() {
  // Makes a circuit load still under way outdated. That load will then not reset its flag, which
  // is why loadingDepartments is cleared below.
  ++departmentsGeneration_;
  CourtsPickerState other = next();
  other.isOther = true;
  other.selectedCourt.reset();
  other.selectedDepartment.reset();
  other.departments.clear();
  other.loadingDepartments = false;
  publish(std::move(other));
}

// Leaves the counter alone, so a running load still delivers, and does not check that the circuit
// is in the current list.
void CourtsPickerCubit::selectDepartment(CourtDepartmentModel department) {
  CourtsPickerState selected = next();
  selected.selectedDepartment = std::move(department);
  publish(std::move(selected));
}

QCoro::Task<void> CourtsPickerCubit::autoMatch(std::optional<QString> circuitHint, std::optional<QString> courtHint) {
  const OwnerGuard owner(this);
  // The list is also empty after a failed load, so another match tries again. If it is still empty
  // afterwards, `bestMatch` gets no names, returns -1, and the error stays in the state.
  if (state().courts.isEmpty()) {
    co_await loadCourts();
    if (!owner) co_return;
  }
  QStringList hints;
  for (const auto& hint : {circuitHint, courtHint}) {
    if (hint && !hint->trimmed().isEmpty()) hints.append(*hint);
  }
  if (hints.isEmpty()) co_return;

  QStringList courtNames;
  for (const CourtModel& court : state().courts) courtNames.append(court.name);
  const qsizetype courtIndex = court_matching::bestMatch(courtNames, hints);
  if (courtIndex < 0) co_return;
  // A copy, not a reference: `beginCourt` replaces the state that the list belongs to, and the id
  // is needed after that.
  const CourtModel court = state().courts.at(courtIndex);
  // Calls the two steps of `selectCourt` directly because the number is needed again after the
  // load.
  const quint64 generation = beginCourt(court);
  co_await loadDepartments(court.id, generation);
  // Another court chosen meanwhile (by the user, or by a later match) owns the circuit choice.
  if (!owner || departmentsGeneration_ != generation) co_return;

  QStringList departmentNames;
  for (const CourtDepartmentModel& department : state().departments) departmentNames.append(department.name);
  const qsizetype departmentIndex = court_matching::bestMatch(departmentNames, hints);
  // Without a fitting circuit the court stays selected and the user can pick the circuit. After a
  // failed load the list is empty, so this is skipped and the error is kept.
  if (departmentIndex >= 0) selectDepartment(state().departments.at(departmentIndex));
}

LawsuitCourtsPickerCubit::LawsuitCourtsPickerCubit(std::shared_ptr<const GetLawsuitPrimaryCourts> getPrimary,
                                                   std::shared_ptr<const GetLawsuitPartialCourts> getPartial,
                                                   QObject* parent)
    : SafeCubit(LawsuitCourtsPickerState{}, parent), getPrimary_(std::move(getPrimary)), getPartial_(std::move(getPartial)) {}

LawsuitCourtsPickerState LawsuitCourtsPickerCubit::next() const {
  LawsuitCourtsPickerState state = this->state();
  state.error.reset();
  return state;
}

QCoro::Task<void> LawsuitCourtsPickerCubit::loadPrimary() {
  // Counted apart from the partial courts, so reloading this list does not drop a partial load
  // under way.
  const quint64 generation = ++primaryGeneration_;
  LawsuitCourtsPickerState loading = next();
  loading.loadingPrimary = true;
  publish(std::move(loading));
  const OwnerGuard owner(this);
  auto useCase = getPrimary_;
  const ApiResult<QList<LawsuitPrimaryCourtModel>> result = co_await useCase->call(ApiMode::live);
  if (!owner || primaryGeneration_ != generation) co_return;
  LawsuitCourtsPickerState done = next();
  done.loadingPrimary = false;
  if (result.isSuccess()) {
    done.primaryCourts = result.data();
  } else {
    done.error = result.failure()->message();
  }
  publish(std::move(done));
}

// The caller raises partialGeneration_ and publishes the loading state first; this only fetches
// and publishes the outcome.
QCoro::Task<void> LawsuitCourtsPickerCubit::loadPartial(qint64 primaryCourtId, quint64 generation) {
  const OwnerGuard owner(this);
  auto useCase = getPartial_;
  const ApiResult<QList<LawsuitPartialCourtModel>> result = co_await useCase->call(primaryCourtId, ApiMode::live);
  if (!owner || partialGeneration_ != generation) co_return;
  LawsuitCourtsPickerState done = next();
  done.loadingPartial = false;
  if (result.isSuccess()) {
    done.partialCourts = result.data();
  } else {
    done.error = result.failure()->message();
  }
  publish(std::move(done));
}

QCoro::Task<void> LawsuitCourtsPickerCubit::selectPrimary(LawsuitPrimaryCourtModel court) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the load
  const quint64 generation = ++partialGeneration_;
  // Read before `court` is moved into the state below.
  const qint64 courtId = court.id;
  LawsuitCourtsPickerState selecting = next();
  selecting.selectedPrimary = std::move(court);
  selecting.selectedPartial.reset();
  selecting.scheduleType.reset();
  selecting.caseType.reset();
  selecting.partialCourts.clear();
  selecting.loadingPartial = true;
  publish(std::move(selecting));
  co_await loadPartial(courtId, generation);
}

void LawsuitCourtsPickerCubit::selectPartial(LawsuitPartialCourtModel court) {
  LawsuitCourtsPickerState selected = next();
  selected.selectedPartial = std::move(court);
  // The schedule type goes with the partial court and is cleared, while the case type is kept.
  selected.scheduleType.reset();
  publish(std::move(selected));
}

void LawsuitCourtsPickerCubit::selectScheduleType(QString key) {
  LawsuitCourtsPickerState selected = next();
  selected.scheduleType = std::move(key);
  publish(std::move(selected));
}

void LawsuitCourtsPickerCubit::selectCaseType(QString key) {
  LawsuitCourtsPickerState selected = next();
  selected.caseType = std::move(key);
  publish(std::move(selected));
}

QCoro::Task<void> LawsuitCourtsPickerCubit::setCourtLevel(QString level) {
  const OwnerGuard owner(this);  // nothing of the holder is touched after the load
  // Raised even when no primary court is selected, so an answer requested under the earlier level
  // is dropped.
  const quint64 generation = ++partialGeneration_;
  LawsuitCourtsPickerState changed = next();
  changed.courtLevel = std::move(level);
  changed.selectedPartial.reset();
  changed.scheduleType.reset();
  changed.caseType.reset();
  changed.partialCourts.clear();
  // Taken before `changed` is moved into the publish. With no primary court there is nothing to
  // load, so the flag stays false and no request is made.
  const std::optional<qint64> primaryId =
      changed.selectedPrimary ? std::optional<qint64>(changed.selectedPrimary->id) : std::nullopt;
  changed.loadingPartial = primaryId.has_value();
  publish(std::move(changed));
  if (primaryId) co_await loadPartial(*primaryId, generation);
}

}  // namespace corvel
