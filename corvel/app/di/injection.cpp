/*
 * Fills a service registry with recipes: lazy singletons for shared use cases and repositories,
 * and factories that build a fresh state holder for each request. setupDependencies walks a table
 * of registration functions, one per subsystem, after holdsFirstRowOf has checked that the
 * registry is not already filled. A recipe gets what it needs from the registry it is handed, at
 * the time it runs, so it may name a type whose row comes later in the table. For the same reason
 * services should be requested only once the whole table has been registered.
 */
#include "corvel/app/di/injection.h"

#include <QWidget>  // the tray's header needs the complete type

#include "corvel/core/archive/domain/archive_usecases.h"
#include "corvel/core/archive/presentation/archived_items_cubit.h"
#include "corvel/core/async/async_kit.h"
#include "corvel/app/di/delegation_injection.h"
#include "corvel/app/di/sessions_injection.h"
#include "corvel/app/di/works_reports_injection.h"
#include "corvel/app/di/session_forms_injection.h"
#include "corvel/app/feature_pages.h"
#include "corvel/app/feature_rows.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/repositories/cached_reader.h"
#include "corvel/core/services/desktop_tray.h"
#include "corvel/core/cubits/records_board_cubit.h"
#include "corvel/features/activity_logs/domain/usecases/owner_activity_usecases.h"
#include "corvel/features/ai_chat/domain/usecases/assistant_use_cases.h"
#include "corvel/features/activity_logs/presentation/entity_activity_tab.h"
#include "corvel/shared/activity/entity_activity_tab_builder.h"
#include "corvel/features/app_update/domain/app_update_use_cases.h"
#include "corvel/features/auth/data/account_sync.h"
#include "corvel/features/cases/domain/usecases/cases_usecases.h"
#include "corvel/features/cases/presentation/cubit/add_case_cubit.h"
#include "corvel/features/auth/data/auth_remote_data_source.h"
#include "corvel/features/auth/domain/phone_requirement_use_cases.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/login_cubit.h"
#include "corvel/features/client_portal/presentation/client_portal_cubit.h"
#include "corvel/features/clients/domain/usecases/client_accounts_usecases.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "corvel/features/clients/domain/client_work_sources.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/cubit/corporate_client_list_cubit.h"
#include "corvel/features/clients/presentation/cubit/natural_clients_list_cubit.h"
#include "corvel/core/services/local_employee_details_storage.h"
#include "corvel/core/services/local_employees_list_storage.h"
#include "corvel/features/employees/domain/usecases/employees_usecases.h"
#include "corvel/core/repositories/employee_repository_isar.h"
#include "corvel/features/legal_studio/domain/legal_studio_use_cases.h"
#include "corvel/features/legal_studio/presentation/cubit/studio_cubits.h"
#include "corvel/features/opponents/data/repositories/opponent_details_repository.h"
#include "corvel/features/opponents/data/repositories/opponents_list_repository.h"
#include "corvel/features/opponents/domain/usecases/opponents_usecases.h"
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"
#include "corvel/features/opponents/presentation/cubit/opponents_list_cubit.h"
#include "corvel/features/reminders/reminders_injection.h"
#include "corvel/features/community_feed/domain/community_feed_use_cases.h"
#include "corvel/features/document_portfolio/data/document_portfolio_pdf.h"
#include "corvel/features/settlement_request/data/settlement_pdf_builder.h"
#include "corvel/features/settlement_request/data/settlement_party_loader.h"
#include "corvel/features/settlement_request/data/settlement_preview_renderer.h"
#include "corvel/features/settlement_request/domain/settlement_usecases.h"
#include "corvel/features/document_preparation/domain/document_preparation_usecases.h"
#include "corvel/features/document_portfolio/domain/document_portfolio.h"
#include "corvel/features/home/data/agenda_open_changes.h"
#include "corvel/features/home/domain/agenda_use_cases.h"
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"
#include "corvel/features/legal_templates_writing/domain/writer_client_work_sources.h"
#include "corvel/features/legal_templates_writing/presentation/cubit/legal_writer_cubit.h"
#include "corvel/features/laws/domain/library_use_cases.h"
#include "corvel/features/news/domain/news_use_cases.h"
#include "corvel/features/notification_settings/presentation/cubit/notification_settings_cubit.h"
#include "corvel/features/notifications/domain/usecases/notifications_usecases.h"
#include "corvel/features/settings/domain/display_settings_use_cases.h"
#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "corvel/features/settings/domain/settings_use_cases.h"
#include "corvel/features/workspace/data/workspace_repository_impl.h"
#include "corvel/features/workspace/domain/workspace_use_cases.h"
#include "corvel/features/workspace/domain/worksheet_use_cases.h"
#include "corvel/features/workspace/presentation/change_watch_cubit.h"
#include "corvel/features/workspace/presentation/workspace_screen_table.h"
#include "desktop_workspace/src/repository/contract_desktop_repository.h"

namespace corvel {

namespace {

using di::Registry;

// One function per subsystem, called in the table's order: each feature adds its own rows to
// its own function. No recipe runs while registering, so the order changes nothing at run time.

// Application core: the archive.
void registerCoreServices(Registry& registry) {
  // This is the row the guard in setupDependencies looks for. Registering the archive use cases on
  // their own beforehand, for instance in a small test setup, would make the guard take the
  // registry as filled, and none of the other rows would be added.
  registry.registerLazySingleton<ArchiveUseCases>([](Registry&) {
    return std::make_shared<ArchiveUseCases>(std::make_shared<ArchiveRepository>(archiveSyncPort()));
  });
  // The caller names the kind when it asks for the holder. Each request builds a new holder for
  // that one kind, while all of them work over the same shared use cases.
  registry.registerFactoryParam<ArchivedItemsCubit, ArchiveKind>([](Registry& r, ArchiveKind kind) {
    return std::make_unique<ArchivedItemsCubit>(r.get<ArchiveUseCases>(), kind);
  });
}

// Sign-in, session and account settings.
void registerSessionServices(Registry& registry) {
  // Both repositories have their rows further down. That works because they are looked up when the
  // use cases are first requested, not while this row is added.
  registry.registerLazySingleton<AuthUseCases>([](Registry& r) {
    return std::make_shared<AuthUseCases>(r.get<AuthRepository>(), r.get<RecentAccountsRepository>());
  });
  registry.registerLazySingleton<AuthRemoteDataSource>([](Registry&) { return std::make_shared<AuthRemoteDataSource>(); });
  // Registered under the AccountSync type, so the repository below depends on that type alone;
  // replacing the outbox implementation means changing this row only.
  registry.registerLazySingleton<AccountSync>([](Registry&) { return std::make_shared<OutboxAccountSync>(); });
  registry.registerLazySingleton<AuthRepository>([](Registry& r) {
    // The tray is reached inside the callback, so building the repository does not touch it; the
    // window is shown only when the social sign-in source calls back.
    auto social = std::make_shared<SocialSignInDataSource>([] { DesktopTray::instance().showWindow(); });
    return std::make_shared<AuthRepositoryImpl>(r.get<AuthRemoteDataSource>(), std::move(social), r.get<AccountSync>());
  });
  registry.registerLazySingleton<RecentAccountsRepository>(
      [](Registry&) { return std::make_shared<RecentAccountsRepositoryImpl>(); });
  // This has to stay a singleton. The assistant's use cases attach their sign-out clearing to the
  // AuthCubit they get from the registry; with a factory they would listen to a holder of their
  // own and miss the sign-out made through another one.
  registry.registerLazySingleton<AuthCubit>([](Registry& r) { return std::make_shared<AuthCubit>(r.get<AuthUseCases>()); });
  // The notice is optional: a caller with nothing to tell passes an empty value, and it is moved
  // on to the new holder as it is.
  registry.registerFactoryParam<LoginCubit, std::optional<QString>>([](Registry& r, std::optional<QString> notice) {
    return std::make_unique<LoginCubit>(r.get<AuthUseCases>(), std::move(notice));
  });
  registry.registerLazySingleton<PhoneRequirementUseCases>([](Registry&) {
    return std::make_shared<PhoneRequirementUseCases>(std::make_shared<PhoneRequirementRepository>());
  });
  // The one settings repository lives in the use cases; the office logo holder borrows it.
  registry.registerLazySingleton<SettingsUseCases>([](Registry&) {
    return std::make_shared<SettingsUseCases>(std::make_shared<const AccountSettingsRepository>());
  });
  registry.registerLazySingleton<DisplaySettingsUseCases>([](Registry&) { return std::make_shared<DisplaySettingsUseCases>(); });
  // Requesting the logo holder first also builds the settings use cases, since the repository is
  // taken from them. Making a second AccountSettingsRepository here would break the rule of one
  // settings repository.
  registry.registerLazySingleton<OfficeLogoUseCase>(
      [](Registry& r) { return std::make_shared<OfficeLogoUseCase>(r.get<SettingsUseCases>()->repository()); });
  registry.registerLazySingleton<AppUpdateUseCases>(
      [](Registry&) { return std::make_shared<AppUpdateUseCases>(std::make_shared<const AppUpdateRepository>()); });
  registry.registerLazySingleton<ClientPortalUseCases>([](Registry&) {
    return std::make_shared<ClientPortalUseCases>(
        std::make_shared<const ClientPortalRepository>(std::make_shared<const SystemClock>()));
  });
  registry.registerFactory<ClientPortalCubit>(
      [](Registry& r) { return std::make_unique<ClientPortalCubit>(r.get<ClientPortalUseCases>()); });
}

// Workspace frame and host bridge: the content source over the cached reader's live reads, with its
// stored copies as the saved reader.
void registerWorkspaceServices(Registry& registry) {
  // Registered under the repository's interface and shared by the agenda, news and library use
  // cases. The three callbacks are, in order, the live read, the saved read and the judgement of
  // an error, so the repository itself needs no knowledge of CachedReader or of the open changes.
  registry.registerLazySingleton<desktop_workspace::DesktopRepository>([](Registry&) {
    // The agenda's day and month, live and stored, show the office's open changes over the server's answer.
    return std::make_shared<desktop_workspace::ContractDesktopRepository>(
        [](const QString& path, const Json& query) {
          // The reader's result passes through the open changes before it becomes a future, so
          // whoever waits on the future sees the merged answer and not the bare one from the
          // server.
          return async::toFuture(agenda_open_changes::laidOver(path, CachedReader::read(path, query)));
        },
        [](const QString& path, const Json& query) {
          // The same laying over is applied to the stored copy. Without it a change still waiting
          // for upload would show in the live answer but be missing from the saved one.
          return async::toFuture(agenda_open_changes::laidOver(path, CachedReader::saved(path, query)));
        },
        [](std::exception_ptr error) { return refusedToAccount(error); });
  });
  // A new pair for each workspace screen: its change watch keeps its own watermarks.
  registry.registerFactoryParam<WorkspaceUseCases, SessionUser>([](Registry&, SessionUser user) {
    // The user's role and name are read here, in a statement of their own, because the next one
    // moves the user away. Folded into a single call, the order in which the arguments are
    // evaluated would not be fixed, and the source could be built from an emptied user.
    auto source = std::make_shared<ChangeWatchDataSource>(user.isOwner(), user.name);
    return std::make_unique<WorkspaceUseCases>(std::make_shared<WorkspaceRepositoryImpl>(std::move(source)),
                                               std::move(user));
  });
  // The use cases come in as a parameter and are not looked up, because a lookup would build
  // another pair with fresh watermarks. The screen passes the instance it got from the factory
  // above, so both work over the same change watch.
  registry.registerFactoryParam<ChangeWatchCubit, std::shared_ptr<WorkspaceUseCases>>(
      [](Registry&, std::shared_ptr<WorkspaceUseCases> useCases) {
        return std::make_unique<ChangeWatchCubit>(std::move(useCases));
      });
  // The application's own pages and plain-list rows, which the workspace screen asks for by id.
  registry.registerLazySingleton<WorkspaceScreenTable>([](Registry&) {
    // The table is filled by position, so the page function, the live rows and the saved rows must
    // keep the order of the struct's members.
    return std::make_shared<WorkspaceScreenTable>(WorkspaceScreenTable{featurePage, featureRows, featureSavedRows});
  });
}

// Clients: the use cases are shared; every clients screen gets its own pair of list holders.
void registerClientServices(Registry& registry) {
  registry.registerLazySingleton<ClientsUseCases>([](Registry&) { return std::make_shared<ClientsUseCases>(); });
  registry.registerLazySingleton<ClientAccountsUseCases>(
      [](Registry&) { return std::make_shared<ClientAccountsUseCases>(); });
  registry.registerFactory<NaturalClientsListCubit>(
      [](Registry&) { return std::make_unique<NaturalClientsListCubit>(); });
  registry.registerFactory<CorporateClientListCubit>(
      [](Registry&) { return std::make_unique<CorporateClientListCubit>(); });
  // Each form gets a holder of its own, but they all go through the one shared ClientsUseCases,
  // unlike the two list holders above, which take nothing from the registry.
  registry.registerFactory<ClientFormCubit>(
      [](Registry& r) { return std::make_unique<ClientFormCubit>(r.get<ClientsUseCases>()); });
  // The legal writer's documents and the studio's jobs.
  registry.registerLazySingleton<ClientWorkSources>([](Registry& r) -> std::shared_ptr<ClientWorkSources> {
    // The first request for these sources also builds the writer's and the studio's use cases,
    // with their repositories. Both are registered by later functions of the table, so the request
    // must come after setupDependencies has finished.
    return std::make_shared<WriterClientWorkSources>(r.get<LegalWriterUseCases>(), r.get<studio::LegalStudioUseCases>());
  });
}

// Cases and opponents: the use cases are shared; every cases screen gets its own board holder.
void registerCaseServices(Registry& registry) {
  registry.registerLazySingleton<CasesUseCases>([](Registry&) { return std::make_shared<CasesUseCases>(); });
  // The model is part of the registered type, so the boards for cases, employees and notifications
  // are three separate rows that do not collide.
  registry.registerFactory<RecordsBoardCubit<CaseModel>>([](Registry& r) {
    // The callbacks capture this shared pointer by value, so a board that is still reading keeps
    // the use cases alive. The board gets a local read, a refresh and the mark of the stored
    // cases; the other two boards are built without a mark. It also names caseEntity as a refresh
    // it answers to.
    std::shared_ptr<CasesUseCases> cases = r.get<CasesUseCases>();
    return std::make_unique<RecordsBoardCubit<CaseModel>>(
        [cases] { return cases->readMarkedLocalCases(); },
        [cases](StillWanted stillWanted) { return cases->refreshMarkedCases(std::move(stillWanted)); },
        [cases] { return cases->storedCasesMark(); }, QSet<RefreshType>{RefreshType::caseEntity});
  });
  registry.registerFactory<AddCaseCubit>([](Registry&) { return std::make_unique<AddCaseCubit>(); });
  registry.registerLazySingleton<OpponentsListRepository>(
      [](Registry&) { return std::make_shared<OpponentsListRepository>(); });
  registry.registerFactory<OpponentsListCubit>(
      [](Registry& r) { return std::make_unique<OpponentsListCubit>(r.get<OpponentsListRepository>()); });
  // Built over the same list repository that the opponents list holders use, so the details and
  // the lists do not work through separate instances.
  registry.registerLazySingleton<OpponentDetailsRepository>(
      [](Registry& r) { return std::make_shared<OpponentDetailsRepository>(r.get<OpponentsListRepository>()); });
  // The end of a chain: asking for these use cases builds the details repository, which in turn
  // builds the list repository, unless an earlier request has already done so.
  registry.registerLazySingleton<OpponentsUseCases>(
      [](Registry& r) { return std::make_shared<OpponentsUseCases>(r.get<OpponentDetailsRepository>()); });
  registry.registerFactory<OpponentFormCubit>([](Registry&) { return std::make_unique<OpponentFormCubit>(); });
}

// Sessions, office tasks, officer reports and reminders.
void registerAgendaRecordServices(Registry& registry) {
  // These four functions write their rows into this same registry. A type registered by one of
  // them must not be given a row here as well, since a type is to be registered only once.
  registerReminderServices(registry);
  registerSessionRecordServices(registry);
  registerWorkAndReportServices(registry);
  registerSessionFormServices(registry);
}

// Employees and permissions.
void registerEmployeeServices(Registry& registry) {
  // The list storage, its database repository and the details storage are made inside this recipe
  // and cannot be requested by themselves. The undo for a refused employee change builds the same
  // chain by hand in refused_writes.cpp, so a change to these constructors has to be made in both
  // places.
  registry.registerLazySingleton<EmployeesUseCases>([](Registry&) {
    return std::make_shared<EmployeesUseCases>(std::make_shared<EmployeeRecordsRepository>(
        std::make_shared<const LocalEmployeesListStorage>(std::make_shared<EmployeeRepositoryIsar>()),
        std::make_shared<const LocalEmployeeDetailsStorage>()));
  });
  // The set of refresh types is empty, as it is for the notifications board, so a refresh aimed at
  // one kind of record does not reload this board by itself.
  registry.registerFactory<RecordsBoardCubit<EmployeeModel>>([](Registry& r) {
    std::shared_ptr<EmployeesUseCases> employees = r.get<EmployeesUseCases>();
    return std::make_unique<RecordsBoardCubit<EmployeeModel>>(
        [employees] { return employees->localEmployees(); },
        [employees](StillWanted stillWanted) { return employees->refreshEmployees(std::move(stillWanted)); },
        QSet<RefreshType>{});
  });
}

// Home, agenda, worksheet and notifications.
void registerHomeServices(Registry& registry) {
  registry.registerLazySingleton<WorksheetUseCases>([](Registry&) {
    return std::make_shared<WorksheetUseCases>(std::make_shared<const WorksheetRecordsRepository>());
  });
  // The records repository wraps the plain notifications repository. Both are made here, so other
  // code reaches them only through the use cases.
  registry.registerLazySingleton<NotificationsUseCases>([](Registry&) {
    return std::make_shared<NotificationsUseCases>(
        std::make_shared<NotificationRecordsRepository>(std::make_shared<NotificationsRepositoryImpl>()));
  });
  // Reloads by itself only when everything is refreshed.
  registry.registerFactory<RecordsBoardCubit<NotificationEntity>>([](Registry& r) {
    // As with the cases board, both callbacks hold the use cases by shared pointer, so they stay
    // valid for as long as the board keeps them.
    std::shared_ptr<NotificationsUseCases> notifications = r.get<NotificationsUseCases>();
    return std::make_unique<RecordsBoardCubit<NotificationEntity>>([notifications] { return notifications->local(); },
                                                                   [notifications](StillWanted stillWanted) {
                                                                     return notifications->refresh(std::move(stillWanted));
                                                                   },
                                                                   QSet<RefreshType>{});
  });
  registry.registerLazySingleton<NotificationSettingsUseCases>([](Registry&) {
    return std::make_shared<NotificationSettingsUseCases>(std::make_shared<NotificationSettingsRepository>());
  });
  registry.registerFactory<NotificationSettingsCubit>(
      [](Registry& r) { return std::make_unique<NotificationSettingsCubit>(r.get<NotificationSettingsUseCases>()); });
  // Registered under the base type: whoever asks for ActivityUseCases gets the owner's version
  // without naming it.
  registry.registerLazySingleton<ActivityUseCases>([](Registry&) -> std::shared_ptr<ActivityUseCases> {
    return std::make_shared<OwnerActivityUseCases>(std::make_shared<const ActivityRecordsRepository>());
  });
  // The builder is declared among the shared code, and its function slot is filled here with the
  // activity feature's own tab. Code that needs such a tab asks for the builder and does not have
  // to include the feature.
  registry.registerLazySingleton<EntityActivityTabBuilder>([](Registry&) {
    auto builder = std::make_shared<EntityActivityTabBuilder>();
    // The slot must be set before the builder is returned, because the one instance is shared and
    // nothing in this table sets it later.
    builder->make = [](std::function<QString(const Json&)> entityTypeOf) {
      return entityActivityTab(std::move(entityTypeOf));
    };
    return builder;
  });
}

// Documents and generated PDF files.
void registerDocumentServices(Registry& registry) {
  // The logo is looked up at each build, so a portfolio prints the office's current one. The
  // registry outlives every service it holds.
  registry.registerLazySingleton<DocumentPortfolioUseCases>([](Registry& r) {
    // The build function outlives this recipe, so it keeps a pointer to the registry. The logo
    // holder is therefore requested, and if need be created, at the first PDF build and not when
    // the portfolio use cases are made.
    Registry* owner = &r;
    return std::make_shared<DocumentPortfolioUseCases>([owner](DocumentPortfolio portfolio) {
      return DocumentPortfolioPdf::build(std::move(portfolio), owner->get<OfficeLogoUseCase>()->logo());
    });
  });
  // Works like the activity tab builder: the writer carries a function slot, and only this recipe
  // ties it to the PDF builder.
  registry.registerLazySingleton<SettlementFileWriter>([](Registry&) {
    auto writer = std::make_shared<SettlementFileWriter>();
    writer->saveToTemporaryFile = [](const SettlementFileData& data) {
      return SettlementPdfBuilder::saveToTemporaryFile(data);
    };
    return writer;
  });
  // The callbacks are matched by position: build the file, load a client, load an opponent, render
  // the preview. The two loaders both take just an id, so exchanging them may well compile and yet
  // fill one party's place with the other's data.
  registry.registerLazySingleton<SettlementUseCases>([](Registry&) {
    return std::make_shared<SettlementUseCases>(
        [](const SettlementFileData& data) { return SettlementPdfBuilder::build(data); },
        [](QString id) { return SettlementPartyLoader::loadClient(std::move(id)); },
        [](QString id) { return SettlementPartyLoader::loadOpponent(std::move(id)); },
        [](const SettlementFileData& data, bool dispute) { return SettlementPreviewRenderer::page(data, dispute); });
  });
  registry.registerLazySingleton<DocumentPreparationUseCases>(
      [](Registry&) { return std::make_shared<DocumentPreparationUseCases>(); });
}

// Cooperation services, between the documents and the content services.
void registerCooperationServices(Registry& registry) { setupDelegationDependencies(registry); }

// Catalog, legal library, news and reference content. The judicial use cases hold their two
// repositories; neither is registered by itself.
void registerContentServices(Registry& registry) {
  // Agenda, news and library all read through the one DesktopRepository, so the laying over of
  // open changes configured there applies to whatever the agenda reads through it.
  registry.registerLazySingleton<AgendaUseCases>([](Registry& r) {
    return std::make_shared<AgendaUseCases>(r.get<desktop_workspace::DesktopRepository>());
  });
  registry.registerLazySingleton<NewsUseCases>([](Registry& r) {
    return std::make_shared<NewsUseCases>(r.get<desktop_workspace::DesktopRepository>());
  });
  registry.registerLazySingleton<LibraryUseCases>([](Registry& r) {
    return std::make_shared<LibraryUseCases>(r.get<desktop_workspace::DesktopRepository>());
  });
  // Both repositories are handed over as unique pointers, so the use cases are their sole owner
  // and nothing else can share them.
  registry.registerLazySingleton<JudicialUseCases>([](Registry&) {
    return std::make_shared<JudicialUseCases>(std::make_unique<JudicialDistributionsRepository>(),
                                              std::make_unique<JudicialAgendasRepository>());
  });
  registry.registerLazySingleton<CommunityFeedUseCases>([](Registry&) { return std::make_shared<CommunityFeedUseCases>(); });
}

// Legal writer and AI services.
void registerWriterServices(Registry& registry) {
  // Registered by itself because two kinds of user need the same instance: the use cases and every
  // writer holder.
  registry.registerLazySingleton<LegalWriterRepository>(
      [](Registry&) { return std::make_shared<LegalWriterRepository>(); });
  registry.registerLazySingleton<LegalWriterUseCases>(
      [](Registry& r) { return std::make_shared<LegalWriterUseCases>(r.get<LegalWriterRepository>()); });
  // The holder works directly on the repository and not through LegalWriterUseCases. A rule added
  // to the use cases alone would therefore not reach the writer's pages.
  registry.registerFactory<LegalWriterCubit>(
      [](Registry& r) { return std::make_unique<LegalWriterCubit>(r.get<LegalWriterRepository>()); });
}

// The legal studio: one client and use cases for the process, new holders for every studio page.
void registerStudioServices(Registry& registry) {
  using namespace studio;
  // Inside this function the name means studio::LegalStudioUseCases, the same type that the client
  // work sources ask for with its full name.
  registry.registerLazySingleton<LegalStudioUseCases>([](Registry&) {
    return std::make_shared<LegalStudioUseCases>(std::make_shared<LegalStudioRepository>());
  });
  // This holder and the two after it are new for every request but share the single use cases
  // object, and through it one repository.
  registry.registerFactory<LegalStudioHubCubit>(
      [](Registry& r) { return std::make_unique<LegalStudioHubCubit>(r.get<LegalStudioUseCases>()); });
  registry.registerFactory<StudioJobsCubit>(
      [](Registry& r) { return std::make_unique<StudioJobsCubit>(r.get<LegalStudioUseCases>()); });
  registry.registerFactory<StudioWorkCubit>(
      [](Registry& r) { return std::make_unique<StudioWorkCubit>(r.get<LegalStudioUseCases>()); });
}

// The AI assistant: one set of use cases for the process, whose history cache goes with the
// account that filled it.
void registerAssistantServices(Registry& registry) {
  registry.registerLazySingleton<AssistantUseCases>([](Registry& r) {
    auto useCases = std::make_shared<AssistantUseCases>(
        std::make_shared<AssistantRecordsRepository>(std::make_shared<AiConversationRepository>()));
    // The clearing is attached while the use cases are being built, so no history cache can exist
    // without it. This also creates the AuthCubit if nobody has requested it yet. The pointer used
    // here is temporary; the cubit lives on because the registry keeps its singleton.
    useCases->clearOnSignOut(*r.get<AuthCubit>());
    return useCases;
  });
}

}  // namespace

namespace di {

// Finds the first type the rows would register by running them on an empty registry, then asks
// whether the given registry has that type. Only this one type is compared: a registry holding
// later types but not the first counts as not filled.
bool holdsFirstRowOf(const Registry& registry, std::span<const Rows> rows) {
  // Registering runs no recipe, so a scratch registry tells cheaply which type comes first.
  Registry probe;
  for (Rows row : rows) {
    // A rows function can run twice during set-up, once here and once on the real registry, so it
    // must do nothing but register. With the table below only registerCoreServices runs on the
    // probe, since it already yields a type.
    row(probe);
    // A function that registers nothing leaves the probe empty, and the loop goes on to the next.
    // If the first of two functions adds no row and the second adds the archive's use cases, the
    // answer depends on the archive's use cases.
    if (auto first = probe.firstRegistered()) return registry.isRegistered(*first);
  }
  // Reached when there are no rows or none of them registered a type. There is nothing to find
  // then, and the caller goes on to fill the registry.
  return false;
}

}  // namespace di

// Safe to call repeatedly on one registry, because a filled one is recognised before any row is
// added. Another registry passed in is judged and filled independently of the process's own.
void setupDependencies(Registry& registry) {
  // A new subsystem needs its function listed here, or its types stay unknown to the registry. The
  // mark is worked out from the table and not written down: if another function is put first, the
  // first type it registers becomes the mark.
  static constexpr di::Rows table[] = {
      registerCoreServices,     registerSessionServices,
      registerWorkspaceServices, registerClientServices,
      registerCaseServices,     registerAgendaRecordServices,
      registerEmployeeServices, registerHomeServices,
      registerDocumentServices, registerCooperationServices,
      registerContentServices,  registerWriterServices,
      registerStudioServices,   registerAssistantServices,
  };
  // The first type of the table (the archive's use cases) marks a filled registry.
  if (di::holdsFirstRowOf(registry, table)) return;
  // Only now is the real registry written to; the check above worked on a scratch one.
  for (di::Rows row : table) row(registry);
}

}  // namespace corvel
