/*
 * Binds the shared sessions use cases and the two boards fed by them. Registration only stores the
 * recipes; repositories are built when the use cases are first looked up, and each create() of a
 * board then takes the same instance. Run it once per registry, since a repeated type raises.
 */
#include "corvel/core/di/sessions_injection.h"

#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/sessions/data/repositories/expert_report_repository.h"
#include "corvel/features/sessions/data/repositories/expert_sessions_repository.h"
#include "corvel/features/sessions/data/repositories/session_records_repository.h"
#include "corvel/features/sessions/data/repositories/session_repository.h"
#include "corvel/features/sessions/data/repositories/sessions_repository.h"
#include "corvel/features/sessions/domain/usecases/sessions_usecases.h"

namespace corvel {

using di::Registry;

void registerSessionRecordServices(Registry& registry) {
  registry.registerLazySingleton<SessionsUseCases>([](Registry&) {
    return std::make_shared<SessionsUseCases>(
        std::make_shared<SessionRecordsRepository>(std::make_shared<AddSessionRepository>(),
                                                   std::make_shared<SessionRepository>()),
        std::make_shared<ExpertSessionRecordsRepository>(std::make_shared<ExpertSessionsRepository>()),
        std::make_shared<PostponeForExpertReport>(std::make_shared<ExpertReportRepository>()));
  });
  registry.registerFactory<RecordsBoardCubit<ExpertSession>>([](Registry& r) {
    // Looked up when the board is created, so the order of these registrations does not matter.
    // Both callbacks hold a share of the use cases, which keeps them alive as long as the
    // callbacks, even after the registry has dropped its own share.
    std::shared_ptr<SessionsUseCases> sessions = r.get<SessionsUseCases>();
    return std::make_unique<RecordsBoardCubit<ExpertSession>>([sessions] { return sessions->localExpertSessions(); },
                                                              [sessions] { return sessions->refreshExpertSessions(); },
                                                              QSet<RefreshType>{RefreshType::session});
  });
  registry.registerFactory<RecordsBoardCubit<SessionModel>>([](Registry& r) {
    std::shared_ptr<SessionsUseCases> sessions = r.get<SessionsUseCases>();
    return std::make_unique<RecordsBoardCubit<SessionModel>>(
        [sessions]() -> QCoro::Task<QList<SessionModel>> { co_return sessions->localSessions(); },
        [sessions] { return sessions->refreshSessions(); }, QSet<RefreshType>{RefreshType::session});
  });
}

}  // namespace corvel
