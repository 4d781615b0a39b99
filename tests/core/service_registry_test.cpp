#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <optional>

#include "corvel/app/di/delegation_injection.h"
#include "corvel/app/di/injection.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/features/auth/presentation/auth_cubit.h"
#include "corvel/features/auth/presentation/login_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"

namespace corvel::di {

void PrintTo(const RegistrationInfo& info, std::ostream* os) {
  *os << info.type.toStdString() << " (" << static_cast<int>(info.lifetime) << ") " << info.parameter.toStdString();
}

namespace {

// Small services standing in for repositories, use cases and state holders.
struct Journal {
  QStringList built;
  QStringList destroyed;
};

struct Repository {
  explicit Repository(Journal* journal) : journal(journal) { journal->built << QStringLiteral("Repository"); }
  ~Repository() { journal->destroyed << QStringLiteral("Repository"); }
  Journal* journal;
};

struct UseCases {
  UseCases(Journal* journal, std::shared_ptr<Repository> repository) : journal(journal), repository(std::move(repository)) {
    journal->built << QStringLiteral("UseCases");
  }
  ~UseCases() { journal->destroyed << QStringLiteral("UseCases"); }
  Journal* journal;
  std::shared_ptr<Repository> repository;
};

struct Session {
  Session(Journal* journal, std::shared_ptr<UseCases> useCases) : journal(journal), useCases(std::move(useCases)) {
    journal->built << QStringLiteral("Session");
  }
  ~Session() { journal->destroyed << QStringLiteral("Session"); }
  Journal* journal;
  std::shared_ptr<UseCases> useCases;
};

struct ListHolder {
  explicit ListHolder(std::shared_ptr<Repository> repository) : repository(std::move(repository)) {}
  std::shared_ptr<Repository> repository;
};

struct SignInHolder {
  SignInHolder(std::shared_ptr<UseCases> useCases, std::optional<QString> notice)
      : useCases(std::move(useCases)), notice(std::move(notice)) {}
  std::shared_ptr<UseCases> useCases;
  std::optional<QString> notice;
};

struct Gateway {
  virtual ~Gateway() = default;
  virtual QString name() const = 0;
};
struct HttpGateway : Gateway {
  QString name() const override { return QStringLiteral("http"); }
};

struct CycleA {};
struct CycleB {};
struct CycleC {};

// The registry of a small office: a repository, use cases over it, a session holder over those,
// and state holders made per page.
void fillOffice(Registry& registry, Journal* journal) {
  registry.registerLazySingleton<Repository>([journal](Registry&) { return std::make_shared<Repository>(journal); });
  registry.registerLazySingleton<UseCases>(
      [journal](Registry& r) { return std::make_shared<UseCases>(journal, r.get<Repository>()); });
  registry.registerLazySingleton<Session>(
      [journal](Registry& r) { return std::make_shared<Session>(journal, r.get<UseCases>()); });
  registry.registerFactory<ListHolder>([](Registry& r) { return std::make_unique<ListHolder>(r.get<Repository>()); });
  registry.registerFactoryParam<SignInHolder, std::optional<QString>>(
      [](Registry& r, std::optional<QString> notice) {
        return std::make_unique<SignInHolder>(r.get<UseCases>(), std::move(notice));
      });
}

TEST(ServiceRegistry, LazySingletonIsBuiltAtFirstLookupThenShared) {
  Journal journal;
  Registry registry;
  fillOffice(registry, &journal);
  EXPECT_TRUE(journal.built.isEmpty()) << "registering must run no recipe";

  auto first = registry.get<Session>();
  EXPECT_EQ(journal.built, (QStringList{"Repository", "UseCases", "Session"}));
  EXPECT_EQ(registry.get<Session>(), first);
  EXPECT_EQ(journal.built.size(), 3);
}

TEST(ServiceRegistry, FactoriesGiveNewProductsAndCarryTheirParameter) {
  Journal journal;
  Registry registry;
  fillOffice(registry, &journal);

  auto one = registry.create<ListHolder>();
  auto two = registry.create<ListHolder>();
  ASSERT_TRUE(one && two);
  EXPECT_NE(one.get(), two.get());

  auto expired = registry.create<SignInHolder>(std::optional<QString>(QStringLiteral("انتهت الجلسة")));
  auto plain = registry.create<SignInHolder>(std::optional<QString>());
  EXPECT_EQ(expired->notice, QStringLiteral("انتهت الجلسة"));
  EXPECT_EQ(plain->notice, std::nullopt);
  EXPECT_NE(expired.get(), plain.get());
  EXPECT_EQ(expired->useCases, plain->useCases);
}

class SharedDependency : public ::testing::TestWithParam<bool> {};

TEST_P(SharedDependency, OneSingletonServesProductsLookedUpInEitherOrder) {
  Journal journal;
  Registry registry;
  fillOffice(registry, &journal);
  std::shared_ptr<Repository> viaHolder, viaUseCases;
  if (GetParam()) {
    viaHolder = registry.create<ListHolder>()->repository;
    viaUseCases = registry.get<UseCases>()->repository;
  } else {
    viaUseCases = registry.get<UseCases>()->repository;
    viaHolder = registry.create<ListHolder>()->repository;
  }
  EXPECT_EQ(viaHolder, viaUseCases);
  EXPECT_EQ(journal.built.count(QStringLiteral("Repository")), 1);
}

INSTANTIATE_TEST_SUITE_P(HolderFirstOrUseCasesFirst, SharedDependency, ::testing::Bool());

TEST(ServiceRegistry, InterfaceIsBuiltAsItsConcreteClass) {
  Registry registry;
  registry.registerLazySingleton<Gateway>([](Registry&) { return std::make_unique<HttpGateway>(); });
  auto gateway = registry.get<Gateway>();
  EXPECT_NE(dynamic_cast<HttpGateway*>(gateway.get()), nullptr);
  EXPECT_EQ(gateway->name(), QStringLiteral("http"));
}

struct MisuseCase {
  const char* name;
  std::function<void(Registry&)> misuse;
  QStringList messageParts;
};

void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }

class RegistryMisuse : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(RegistryMisuse, RaisesStateErrorNamingTheTypes) {
  Journal journal;
  Registry registry;
  fillOffice(registry, &journal);
  try {
    GetParam().misuse(registry);
    FAIL() << "no error raised";
  } catch (const StateError& error) {
    const QString message = QString::fromUtf8(error.what());
    for (const QString& part : GetParam().messageParts) EXPECT_TRUE(message.contains(part)) << message.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryMisuse,
    ::testing::Values(
        MisuseCase{"Unregistered", [](Registry& r) { r.get<Gateway>(); }, {"corvel::di::(anonymous namespace)::Gateway", "not registered"}},
        MisuseCase{"SingletonAsFactory", [](Registry& r) { r.create<Repository>(); },
                   {"Repository", "registered as a lazy singleton", "looked up as a factory"}},
        MisuseCase{"FactoryAsSingleton", [](Registry& r) { r.get<ListHolder>(); },
                   {"ListHolder", "registered as a factory", "looked up as a lazy singleton"}},
        MisuseCase{"ParameterMissing", [](Registry& r) { r.create<SignInHolder>(); },
                   {"SignInHolder", "a factory with one parameter"}},
        MisuseCase{"WrongParameterType", [](Registry& r) { r.create<SignInHolder>(QStringLiteral("x")); },
                   {"SignInHolder", "std::optional<QString>", "not QString"}},
        MisuseCase{"SecondRegistration",
                   [](Registry& r) { r.registerFactory<ListHolder>([](Registry&) { return std::make_unique<ListHolder>(nullptr); }); },
                   {"ListHolder", "already registered"}},
        MisuseCase{"RecipeGivesNothing",
                   [](Registry& r) {
                     r.registerLazySingleton<Gateway>([](Registry&) { return std::shared_ptr<Gateway>(); });
                     r.get<Gateway>();
                   },
                   {"Gateway", "gave no object"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceRegistry, CycleAmongRecipesRaisesWithTheChainAndLeavesTheRegistryUsable) {
  Registry registry;
  registry.registerLazySingleton<CycleA>([](Registry& r) {
    r.create<CycleB>();
    return std::make_shared<CycleA>();
  });
  registry.registerFactory<CycleB>([](Registry& r) {
    r.get<CycleC>();
    return std::make_unique<CycleB>();
  });
  registry.registerLazySingleton<CycleC>([](Registry& r) {
    r.get<CycleA>();
    return std::make_shared<CycleC>();
  });
  try {
    registry.get<CycleA>();
    FAIL() << "no error raised";
  } catch (const StateError& error) {
    const QString message = QString::fromUtf8(error.what());
    const QString ns = QStringLiteral("corvel::di::(anonymous namespace)::");
    EXPECT_TRUE(message.contains(ns + "CycleA -> " + ns + "CycleB -> " + ns + "CycleC -> " + ns + "CycleA"))
        << message.toStdString();
  }
  // The chain was unwound: an unrelated lookup after the failure works.
  registry.registerLazySingleton<Gateway>([](Registry&) { return std::make_shared<HttpGateway>(); });
  EXPECT_NE(registry.get<Gateway>(), nullptr);
}

TEST(ServiceRegistry, FailedRecipeReachesTheLookupAndIsRetriedNextTime) {
  Journal journal;
  Registry registry;
  int attempts = 0;
  registry.registerLazySingleton<Repository>([&](Registry&) {
    if (++attempts == 1) throw std::runtime_error("disk not ready");
    return std::make_shared<Repository>(&journal);
  });
  registry.registerLazySingleton<UseCases>(
      [&](Registry& r) { return std::make_shared<UseCases>(&journal, r.get<Repository>()); });

  EXPECT_THROW(registry.get<UseCases>(), std::runtime_error);
  EXPECT_TRUE(journal.built.isEmpty());
  auto useCases = registry.get<UseCases>();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(registry.get<UseCases>(), useCases);
  EXPECT_EQ(journal.built, (QStringList{"Repository", "UseCases"}));
}

TEST(ServiceRegistry, SingletonsAreDestroyedInReverseCreationOrder) {
  Journal journal;
  std::shared_ptr<Repository> stillHeld;
  {
    Registry registry;
    fillOffice(registry, &journal);
    registry.get<Session>();
    stillHeld = registry.get<Repository>();
  }
  // A service still held outside the registry outlives it.
  EXPECT_EQ(journal.destroyed, (QStringList{"Session", "UseCases"}));
  stillHeld.reset();
  EXPECT_EQ(journal.destroyed, (QStringList{"Session", "UseCases", "Repository"}));
}

TEST(ServiceRegistry, ListsRegistrationsInOrderWithLifetimes) {
  Journal journal;
  Registry registry;
  fillOffice(registry, &journal);
  const QString ns = QStringLiteral("corvel::di::(anonymous namespace)::");
  std::vector<RegistrationInfo> expected{
      {ns + "Repository", Lifetime::lazySingleton, {}},
      {ns + "UseCases", Lifetime::lazySingleton, {}},
      {ns + "Session", Lifetime::lazySingleton, {}},
      {ns + "ListHolder", Lifetime::factory, {}},
      {ns + "SignInHolder", Lifetime::factoryWithParameter, QStringLiteral("std::optional<QString>")},
  };
  EXPECT_EQ(registry.registrations(), expected);
}

// The cooperation services' rows, in their order: repositories, use cases, state holders.
std::vector<RegistrationInfo> cooperationRows() {
  std::vector<RegistrationInfo> rows;
  auto add = [&rows](const char* type, Lifetime lifetime) {
    rows.push_back({QStringLiteral("corvel::") + QString::fromLatin1(type), lifetime, {}});
  };
  for (const char* type : {"DelegationDashboardRepository", "DelegationServicesRepository", "CourtsRepository",
                           "ServiceRequestsRepository", "SessionAutofillRepository", "DelegationNotificationsRepository",
                           "LawsuitCourtsRepository", "ProsecutionRepository", "PaymentRepository", "JoinChatRepository",
                           "GetDashboardSummary", "GetPaymentConfig", "GetCourts", "GetDepartments", "GetMyRequests",
                           "GetRequestDetail", "CancelRequest", "CreateSessionRequest", "GetSessionsForAutofill",
                           "GetNotifications", "MarkNotificationRead", "MarkAllNotificationsRead",
                           "GetLawsuitPrimaryCourts", "GetLawsuitPartialCourts", "CreateSignatureLawsuit",
                           "CreateCivilLawsuit", "InitiateProsecution", "VerifyProsecutionOtp", "ResendProsecutionOtp",
                           "GetPaymentInfo", "SubmitManualProof", "InitiatePaymobPayment", "ConfirmPaymobPayment",
                           "GetJoinChatScript", "SubmitJoinRequest"})
    add(type, Lifetime::lazySingleton);
  for (const char* type : {"DelegationDashboardCubit", "MyRequestsCubit", "CourtsPickerCubit", "AddSessionRequestCubit",
                           "SessionPickerCubit", "DelegationNotificationsCubit", "LawsuitCourtsPickerCubit",
                           "AddLawsuitCubit", "JoinChatCubit", "ProsecutionCubit", "RequestDetailCubit", "PaymentCubit"})
    add(type, Lifetime::factory);
  return rows;
}

// The application's table. Each feature adds its rows here as it registers them.
TEST(SetupDependencies, RegistersTheTableOnAFreshRegistry) {
  Registry registry;
  setupDependencies(registry);
  // The archive, the session services, the frame's content source, the clients, the cases, the
  // worksheet, the cooperation services, then the content use cases.
  std::vector<RegistrationInfo> expected{
      {QStringLiteral("corvel::ArchiveUseCases"), Lifetime::lazySingleton, {}},
      {QStringLiteral("corvel::ArchivedItemsCubit"), Lifetime::factoryWithParameter, QStringLiteral("corvel::ArchiveKind")}};
  for (const char* type : {"corvel::AuthUseCases", "corvel::AuthRemoteDataSource", "corvel::AccountSync",
                           "corvel::AuthRepository", "corvel::RecentAccountsRepository", "corvel::AuthCubit"})
    expected.push_back({QString::fromLatin1(type), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::LoginCubit"), Lifetime::factoryWithParameter,
                      QStringLiteral("std::optional<QString>")});
  expected.push_back({QStringLiteral("corvel::PhoneRequirementUseCases"), Lifetime::lazySingleton, {}});
  for (const char* type : {"corvel::SettingsUseCases", "corvel::DisplaySettingsUseCases", "corvel::OfficeLogoUseCase",
                           "corvel::AppUpdateUseCases"})
    expected.push_back({QString::fromLatin1(type), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::ClientPortalUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::ClientPortalCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("desktop_workspace::DesktopRepository"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::WorkspaceUseCases"), Lifetime::factoryWithParameter,
                      QStringLiteral("corvel::SessionUser")});
  expected.push_back({QStringLiteral("corvel::ChangeWatchCubit"), Lifetime::factoryWithParameter,
                      QStringLiteral("std::shared_ptr<corvel::WorkspaceUseCases>")});
  expected.push_back({QStringLiteral("corvel::WorkspaceScreenTable"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::ClientsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::ClientAccountsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::NaturalClientsListCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::CorporateClientListCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::ClientFormCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::ClientWorkSources"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::CasesUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::CaseModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::AddCaseCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::OpponentsListRepository"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::OpponentsListCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::OpponentDetailsRepository"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::OpponentsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::OpponentFormCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::RemindersUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::ReminderModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::SessionsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::ExpertSession>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::SessionModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::SessionEditForm"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::AdministrativeWorksUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::AddAdministrativeWorkCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::AdministrativeWorkModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::TaskForm"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::CourtOfficerReportsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::CourtOfficerReportModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::ReportForm"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::SessionOutcomeSaver"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::ExpertSessionForm"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::EmployeesUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::EmployeeModel>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::WorksheetUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::NotificationsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::RecordsBoardCubit<corvel::NotificationEntity>"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::NotificationSettingsUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::NotificationSettingsCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::ActivityUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::EntityActivityTabBuilder"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::DocumentPortfolioUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::SettlementFileWriter"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::SettlementUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::DocumentPreparationUseCases"), Lifetime::lazySingleton, {}});
  for (const auto& row : cooperationRows()) expected.push_back(row);
  for (const char* type : {"corvel::AgendaUseCases", "corvel::NewsUseCases", "corvel::LibraryUseCases",
                           "corvel::JudicialUseCases", "corvel::CommunityFeedUseCases"})
    expected.push_back({QString::fromLatin1(type), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::LegalWriterRepository"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::LegalWriterUseCases"), Lifetime::lazySingleton, {}});
  expected.push_back({QStringLiteral("corvel::LegalWriterCubit"), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::studio::LegalStudioUseCases"), Lifetime::lazySingleton, {}});
  for (const char* type : {"corvel::studio::LegalStudioHubCubit", "corvel::studio::StudioJobsCubit",
                           "corvel::studio::StudioWorkCubit"})
    expected.push_back({QString::fromLatin1(type), Lifetime::factory, {}});
  expected.push_back({QStringLiteral("corvel::AssistantUseCases"), Lifetime::lazySingleton, {}});
  EXPECT_EQ(registry.registrations(), expected);
}

TEST(SetupDependencies, OneSessionHolderAndASignInHolderPerNotice) {
  Registry registry;
  setupDependencies(registry);
  auto session = registry.get<AuthCubit>();
  EXPECT_EQ(session, registry.get<AuthCubit>());
  EXPECT_TRUE(std::holds_alternative<AuthChecking>(session->state()));
  auto login = registry.create<LoginCubit>(std::optional<QString>(QStringLiteral("انتهت الجلسة")));
  ASSERT_NE(login->state().as<LoginIdle>(), nullptr);
  EXPECT_EQ(login->state().as<LoginIdle>()->message, QStringLiteral("انتهت الجلسة"));
  EXPECT_NE(login.get(), registry.create<LoginCubit>(std::optional<QString>()).get());
}

TEST(SetupDelegationDependencies, EveryHolderIsBuiltNewOverTheSharedUseCases) {
  Registry registry;
  setupDelegationDependencies(registry);
  EXPECT_EQ(registry.registrations(), cooperationRows());

  auto first = registry.create<PaymentCubit>();
  auto second = registry.create<PaymentCubit>();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(std::holds_alternative<PaymentInitial>(first->state()));
  EXPECT_TRUE(registry.create<DelegationDashboardCubit>());
  EXPECT_TRUE(registry.create<MyRequestsCubit>());
  EXPECT_TRUE(registry.create<CourtsPickerCubit>());
  EXPECT_TRUE(registry.create<AddSessionRequestCubit>());
  EXPECT_TRUE(registry.create<SessionPickerCubit>());
  EXPECT_TRUE(registry.create<DelegationNotificationsCubit>());
  EXPECT_TRUE(registry.create<LawsuitCourtsPickerCubit>());
  EXPECT_TRUE(registry.create<AddLawsuitCubit>());
  EXPECT_TRUE(registry.create<ProsecutionCubit>());
  auto chat = registry.create<JoinChatCubit>();
  ASSERT_TRUE(chat);
  EXPECT_TRUE(std::holds_alternative<JoinChatLoading>(chat->state()));
  EXPECT_EQ(registry.get<GetJoinChatScript>(), registry.get<GetJoinChatScript>());
  EXPECT_EQ(registry.get<GetPaymentInfo>(), registry.get<GetPaymentInfo>());
}

TEST(SetupDelegationDependencies, ARegistryHoldingThePaymentHolderIsLeftAlone) {
  Registry registry;
  registry.registerFactory<PaymentCubit>([](Registry&) {
    return std::make_unique<PaymentCubit>(nullptr, nullptr, nullptr, nullptr);
  });
  setupDelegationDependencies(registry);
  EXPECT_EQ(registry.registrations().size(), 1u);
}

TEST(SetupDependencies, SecondRunChangesNothing) {
  Registry registry;
  setupDependencies(registry);
  const auto first = registry.registrations();
  EXPECT_NO_THROW(setupDependencies(registry));
  EXPECT_NO_THROW(setupDelegationDependencies(registry));
  EXPECT_EQ(registry.registrations(), first);
}

TEST(SetupDependencies, TableGuardLooksAtTheFirstTypeItRegisters) {
  static Journal journal;
  const Rows rows[] = {
      [](Registry&) {},
      [](Registry& r) { r.registerLazySingleton<Repository>([](Registry&) { return std::make_shared<Repository>(&journal); }); },
      [](Registry& r) { r.registerFactory<ListHolder>([](Registry&) { return std::make_unique<ListHolder>(nullptr); }); },
  };
  Registry registry;
  EXPECT_FALSE(holdsFirstRowOf(registry, rows));
  registry.registerFactory<ListHolder>([](Registry&) { return std::make_unique<ListHolder>(nullptr); });
  EXPECT_FALSE(holdsFirstRowOf(registry, rows));
  for (Rows row : rows) {
    if (row != rows[2]) row(registry);
  }
  EXPECT_TRUE(holdsFirstRowOf(registry, rows));
}

TEST(SetupDependencies, CooperationServicesUseTheProcessRegistry) {
  EXPECT_EQ(&delegationRegistry(), &Registry::instance());
}

}  // namespace
}  // namespace corvel::di
