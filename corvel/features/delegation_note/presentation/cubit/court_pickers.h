#pragma once
// The court choices of the cooperation request forms, from the service's own lists: a court and
// one of its circuits (or another court typed by the user) for a session request, and the level,
// primary and partial court, schedule type and case type of a lawsuit.
//
// Every update clears the error. An answer for a court that is no longer selected is dropped
// (each list counts its loads), so a list never shows the circuits of another court.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct CourtsPickerState {
  QList<CourtModel> courts;
  QList<CourtDepartmentModel> departments;  // the circuits of the selected court
  std::optional<CourtModel> selectedCourt;
  std::optional<CourtDepartmentModel> selectedDepartment;
  bool loadingCourts = false;
  bool loadingDepartments = false;
  std::optional<QString> error;
  bool isOther = false;  // the user types another court
};

class CourtsPickerCubit : public SafeCubit<CourtsPickerState> {
 public:
  CourtsPickerCubit(std::shared_ptr<const GetCourts> getCourts, std::shared_ptr<const GetDepartments> getDepartments,
                    QObject* parent = nullptr);

  QCoro::Task<void> loadCourts();
  QCoro::Task<void> selectCourt(CourtModel court);
  void selectOther();
  void selectDepartment(CourtDepartmentModel department);
  // Chooses the court and circuit that best match an office session's circuit and court names
  // (either may be absent), loading the courts first when none are loaded. Stops when its court
  // was replaced meanwhile, so it never pairs one court with another's circuit.
  QCoro::Task<void> autoMatch(std::optional<QString> circuitHint, std::optional<QString> courtHint);

 private:
  CourtsPickerState next() const;
  quint64 beginCourt(const CourtModel& court);
  QCoro::Task<void> loadDepartments(qint64 courtId, quint64 generation);

  std::shared_ptr<const GetCourts> getCourts_;
  std::shared_ptr<const GetDepartments> getDepartments_;
  quint64 courtsGeneration_ = 0;
  quint64 departmentsGeneration_ = 0;
};

struct LawsuitCourtsPickerState {
  QList<LawsuitPrimaryCourtModel> primaryCourts;
  QList<LawsuitPartialCourtModel> partialCourts;  // of the selected primary court
  std::optional<LawsuitPrimaryCourtModel> selectedPrimary;
  std::optional<LawsuitPartialCourtModel> selectedPartial;
  QString courtLevel = QStringLiteral("partial");  // "partial" or "full"
  std::optional<QString> scheduleType;
  std::optional<QString> caseType;
  bool loadingPrimary = false;
  bool loadingPartial = false;
  std::optional<QString> error;
};

class LawsuitCourtsPickerCubit : public SafeCubit<LawsuitCourtsPickerState> {
 public:
  LawsuitCourtsPickerCubit(std::shared_ptr<const GetLawsuitPrimaryCourts> getPrimary,
                           std::shared_ptr<const GetLawsuitPartialCourts> getPartial, QObject* parent = nullptr);

  QCoro::Task<void> loadPrimary();
  QCoro::Task<void> selectPrimary(LawsuitPrimaryCourtModel court);
  void selectPartial(LawsuitPartialCourtModel court);
  void selectScheduleType(QString key);
  void selectCaseType(QString key);
  // Clears the partial court, schedule and case type, and loads the selected primary court's
  // partial courts again, so the form is not left with a court and nothing under it.
  QCoro::Task<void> setCourtLevel(QString level);

 private:
  LawsuitCourtsPickerState next() const;
  QCoro::Task<void> loadPartial(qint64 primaryCourtId, quint64 generation);

  std::shared_ptr<const GetLawsuitPrimaryCourts> getPrimary_;
  std::shared_ptr<const GetLawsuitPartialCourts> getPartial_;
  quint64 primaryGeneration_ = 0;
  quint64 partialGeneration_ = 0;
};

}  // namespace corvel
