/*
 * Connects administrative works and court officer reports to the rest of the application through
 * the service registry. Each side has one shared use case object, which serves both its list
 * holder and the home page's overdue counts, and a form function through which the case file opens
 * the entry page. The holder for adding a work stands apart and goes straight to a repository of
 * its own.
 */
#include "corvel/app/di/works_reports_injection.h"

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/administrative_works/data/repositories/administrative_work_records_repository.h"
#include "corvel/features/administrative_works/domain/usecases/administrative_works_usecases.h"
#include "corvel/features/administrative_works/presentation/cubit/add_administrative_work_cubit.h"
#include "corvel/features/administrative_works/presentation/pages/task_form_page.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/court_officer_reports/data/repositories/court_officer_report_records_repository.h"
#include "corvel/features/court_officer_reports/domain/usecases/court_officer_reports_usecases.h"
#include "corvel/features/court_officer_reports/presentation/pages/report_form_page.h"
#include "corvel/features/court_officer_reports/presentation/pages/reports_page.h"
#include "corvel/features/administrative_works/presentation/pages/tasks_page.h"
#include "corvel/features/workspace/domain/local_action_required.h"

namespace corvel {

using di::Registry;

namespace {

// The home page's overdue counts read the stored works and reports through the process's
// registry, looked up when a count runs.
void bindOverdueSources() {
  // Works and reports are replaced in a copy of the set already bound, which is then bound again
  // as a whole. The sessions entries, filled by the sessions' registration, pass through
  // untouched, so the two registrations can run in either order.
  ActionRequiredSources sources = boundActionRequiredSources();
  sources.works.local = [] { return Registry::instance().get<AdministrativeWorksUseCases>()->readLocalWorks(); };
  sources.works.refresh = [] { return Registry::instance().get<AdministrativeWorksUseCases>()->refreshWorks(); };
  sources.works.row = [](const AdministrativeWorkModel& work) { return tasks_page::workRow(work); };
  sources.reports.local = [] { return Registry::instance().get<CourtOfficerReportsUseCases>()->localReports(); };
  sources.reports.refresh = [] { return Registry::instance().get<CourtOfficerReportsUseCases>()->refreshReports(); };
  sources.reports.row = [](const CourtOfficerReportModel& report) { return reports_page::reportRow(report); };
  bindActionRequiredSources(std::move(sources));
}

}  // namespace

void registerWorkAndReportServices(Registry& registry) {
  // Nothing is looked up here: the bound functions ask the registry when a count runs, which must
  // be after the registrations below.
  bindOverdueSources();
  registry.registerLazySingleton<AdministrativeWorksUseCases>([](Registry&) {
    return std::make_shared<AdministrativeWorksUseCases>(std::make_shared<AdministrativeWorkRecordsRepository>(
        std::make_shared<AdministrativeWorkRepositoryIsar>(), std::make_shared<AddAdministrativeWorkRepository>()));
  });
  registry.registerFactory<AddAdministrativeWorkCubit>([](Registry&) {
    // Every holder gets a new repository, separate from the one inside the use cases above, so no
    // state kept in one repository object reaches the other.
    return std::make_unique<AddAdministrativeWorkCubit>(std::make_shared<AddAdministrativeWorkRepository>());
  });
  registry.registerFactory<RecordsBoardCubit<AdministrativeWorkModel>>([](Registry& r) {
    // Each list holder is new but the use cases are shared. Captured by value in both loaders,
    // they stay alive while the holder can still call them.
    std::shared_ptr<AdministrativeWorksUseCases> works = r.get<AdministrativeWorksUseCases>();
    return std::make_unique<RecordsBoardCubit<AdministrativeWorkModel>>(
        [works] { return works->readLocalWorks(); },
        [works](StillWanted stillWanted) { return works->refreshWorks(std::move(stillWanted)); },
        QSet<RefreshType>{RefreshType::administrativeWork});
  });
  registry.registerLazySingleton<TaskForm>([](Registry&) {
    auto form = std::make_shared<TaskForm>();
    // An absent row is passed on as it is, so the page itself tells a call with a row from one
    // without. The widget is made without a parent and belongs to the caller.
    form->make = [](const std::optional<Json>& row, RelatedFormDone done) -> QWidget* {
      return new TaskFormPage(row, std::move(done));
    };
    return form;
  });
  registry.registerLazySingleton<CourtOfficerReportsUseCases>([](Registry&) {
    return std::make_shared<CourtOfficerReportsUseCases>(std::make_shared<CourtOfficerReportRecordsRepository>());
  });
  registry.registerFactory<RecordsBoardCubit<CourtOfficerReportModel>>([](Registry& r) {
    // Same arrangement as for the works: a new holder over the shared use cases, with the local
    // read and the server refresh as two separate functions.
    std::shared_ptr<CourtOfficerReportsUseCases> reports = r.get<CourtOfficerReportsUseCases>();
    return std::make_unique<RecordsBoardCubit<CourtOfficerReportModel>>(
        [reports] { return reports->localReports(); },
        [reports](StillWanted stillWanted) { return reports->refreshReports(std::move(stillWanted)); },
        QSet<RefreshType>{RefreshType::courtOfficerReport});
  });
  registry.registerLazySingleton<ReportForm>([](Registry&) {
    auto form = std::make_shared<ReportForm>();
    // Takes the typed report, where the task form above takes a Json row, so a caller holding a
    // row has to turn it into a model first.
    form->make = [](const std::optional<CourtOfficerReportModel>& report, RelatedFormDone done) -> QWidget* {
      return new ReportFormPage(report, std::move(done));
    };
    return form;
  });
}

}  // namespace corvel
