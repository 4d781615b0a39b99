/*
 * Connects court and expert sessions to the rest of the application through the service registry.
 * One shared SessionsUseCases stands at the centre: the two list holders and the home page's
 * overdue counts all read and refresh through it, while the edit form is a separate function that
 * makes a page. The counts find it through the process's registry, whereas the list holders take
 * it from the registry that makes them.
 */
#include "corvel/app/di/sessions_injection.h"

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/cases/presentation/related_record_forms.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"
#include "corvel/core/repositories/session_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"
#include "corvel/features/sessions/presentation/pages/session_edit_page.h"
#include "corvel/features/sessions/presentation/pages/sessions_page.h"
#include "corvel/features/workspace/domain/local_action_required.h"

namespace corvel {

using di::Registry;

namespace {

// The home page's overdue counts read the stored sessions through the process's registry, looked
// up when a count runs.
void bindOverdueSessions() {
  // Starts from the set already bound and replaces just the sessions entries. Works and reports
  // are put into the same set by their own registration, and a set begun afresh here would lose
  // them.
  ActionRequiredSources sources = boundActionRequiredSources();
  sources.sessions.local = [] { return Registry::instance().get<SessionsUseCases>()->readLocalSessions(); };
  sources.sessions.refresh = [] { return Registry::instance().get<SessionsUseCases>()->refreshSessions(); };
  sources.sessions.row = [](const SessionModel& session) { return sessions_page::sessionRow(session); };
  bindActionRequiredSources(std::move(sources));
}

}  // namespace

void registerSessionRecordServices(Registry& registry) {
  // The binding may come before the use cases are registered, because its functions look them up
  // only when they run. No count may run until the registration below is done.
  bindOverdueSessions();
  registry.registerLazySingleton<SessionsUseCases>([](Registry&) {
    return std::make_shared<SessionsUseCases>(
        std::make_shared<SessionRecordsRepository>(std::make_shared<AddSessionRepository>(),
                                                   std::make_shared<SessionRepository>()),
        std::make_shared<ExpertSessionRecordsRepository>(std::make_shared<ExpertSessionsRepository>()),
        std::make_shared<PostponeForExpertReport>(std::make_shared<ExpertReportRepository>()));
  });
  registry.registerFactory<RecordsBoardCubit<ExpertSession>>([](Registry& r) {
    // The two loaders capture this pointer by value, so the use cases live at least as long as the
    // holder that calls them.
    std::shared_ptr<SessionsUseCases> sessions = r.get<SessionsUseCases>();
    return std::make_unique<RecordsBoardCubit<ExpertSession>>([sessions] { return sessions->localExpertSessions(); },
                                                              [sessions](StillWanted stillWanted) {
                                                                return sessions->refreshExpertSessions(std::move(stillWanted));
                                                              },
                                                              QSet<RefreshType>{RefreshType::session});
  });
  registry.registerFactory<RecordsBoardCubit<SessionModel>>([](Registry& r) {
    std::shared_ptr<SessionsUseCases> sessions = r.get<SessionsUseCases>();
    // Court sessions and expert sessions both name RefreshType::session, so one refresh signal of
    // that type concerns both lists.
    return std::make_unique<RecordsBoardCubit<SessionModel>>(
        [sessions] { return sessions->readLocalSessions(); },
        [sessions](StillWanted stillWanted) { return sessions->refreshSessions(std::move(stillWanted)); },
        QSet<RefreshType>{RefreshType::session});
  });
  registry.registerLazySingleton<SessionEditForm>([](Registry&) {
    auto form = std::make_shared<SessionEditForm>();
    form->make = [](const Json& row, bool dateEditable, RelatedFormDone done) -> QWidget* {
      // The page's flag has the opposite sense to the form's: dateEditable true is passed on as
      // false. No parent is given, so the caller has to place the widget in one or delete it.
      return new SessionEditPage(row, !dateEditable, std::move(done));
    };
    return form;
  });
}

}  // namespace corvel
