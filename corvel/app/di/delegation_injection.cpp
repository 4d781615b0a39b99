/*
 * Fills a registry with the delegation feature's objects in three layers: repositories, use cases
 * over them, and state holders over the use cases. Each layer goes through one template helper
 * that wraps the construction in a lambda, and the lambda looks up what its object needs only when
 * the registry calls it. A lookup of a holder thus pulls in its use cases, and these their
 * repositories. The entry point skips a registry that is already filled.
 */
#include "corvel/app/di/delegation_injection.h"

#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/delegation_list_cubits.h"
#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/payment_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/request_detail_cubit.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"

namespace corvel {

namespace {

using di::Registry;

// Repository is both the type registered and the type constructed, so it needs a constructor that
// can be called without arguments.
template <typename Repository>
void registerRepository(Registry& registry) {
  registry.registerLazySingleton<Repository>([](Registry&) { return std::make_shared<Repository>(); });
}

// A use case over the one repository it is built from.
template <typename UseCase, typename Repository>
void registerUseCase(Registry& registry) {
  // The repository is looked up in the registry handed to the lambda. Nothing is captured, so the
  // stored lambda holds no reference to the registry that was passed in for filling.
  registry.registerLazySingleton<UseCase>([](Registry& r) { return std::make_shared<UseCase>(r.get<Repository>()); });
}

// A new state holder at every lookup, over the registry's use cases; the page that asked closes it.
template <typename Holder, typename... UseCases>
void registerHolder(Registry& registry) {
  // The pack expands in the order written: ProsecutionCubit is made from the looked-up
  // InitiateProsecution, VerifyProsecutionOtp and ResendProsecutionOtp, in that order. The order
  // of the template arguments must therefore fit the holder's constructor.
  registry.registerFactory<Holder>([](Registry& r) { return std::make_unique<Holder>(r.get<UseCases>()...); });
}

// The repositories, each built from nothing.
void registerDelegationRepositories(Registry& registry) {
  registerRepository<DelegationDashboardRepository>(registry);
  registerRepository<DelegationServicesRepository>(registry);
  registerRepository<CourtsRepository>(registry);
  registerRepository<ServiceRequestsRepository>(registry);
  registerRepository<SessionAutofillRepository>(registry);
  registerRepository<DelegationNotificationsRepository>(registry);
  registerRepository<LawsuitCourtsRepository>(registry);
  registerRepository<ProsecutionRepository>(registry);
  registerRepository<PaymentRepository>(registry);
  registerRepository<JoinChatRepository>(registry);
}

// The use cases, each over one repository.
void registerDelegationUseCases(Registry& registry) {
  registerUseCase<GetDashboardSummary, DelegationDashboardRepository>(registry);
  registerUseCase<GetPaymentConfig, DelegationServicesRepository>(registry);
  registerUseCase<GetCourts, CourtsRepository>(registry);
  registerUseCase<GetDepartments, CourtsRepository>(registry);
  // The request list, detail, cancel and create use cases, and the two lawsuit ones further down,
  // name the same ServiceRequestsRepository and so work over its one registration.
  registerUseCase<GetMyRequests, ServiceRequestsRepository>(registry);
  registerUseCase<GetRequestDetail, ServiceRequestsRepository>(registry);
  registerUseCase<CancelRequest, ServiceRequestsRepository>(registry);
  registerUseCase<CreateSessionRequest, ServiceRequestsRepository>(registry);
  registerUseCase<GetSessionsForAutofill, SessionAutofillRepository>(registry);
  registerUseCase<GetNotifications, DelegationNotificationsRepository>(registry);
  registerUseCase<MarkNotificationRead, DelegationNotificationsRepository>(registry);
  registerUseCase<MarkAllNotificationsRead, DelegationNotificationsRepository>(registry);
  registerUseCase<GetLawsuitPrimaryCourts, LawsuitCourtsRepository>(registry);
  registerUseCase<GetLawsuitPartialCourts, LawsuitCourtsRepository>(registry);
  registerUseCase<CreateSignatureLawsuit, ServiceRequestsRepository>(registry);
  registerUseCase<CreateCivilLawsuit, ServiceRequestsRepository>(registry);
  registerUseCase<InitiateProsecution, ProsecutionRepository>(registry);
  registerUseCase<VerifyProsecutionOtp, ProsecutionRepository>(registry);
  registerUseCase<ResendProsecutionOtp, ProsecutionRepository>(registry);
  registerUseCase<GetPaymentInfo, PaymentRepository>(registry);
  registerUseCase<SubmitManualProof, PaymentRepository>(registry);
  registerUseCase<InitiatePaymobPayment, PaymentRepository>(registry);
  registerUseCase<ConfirmPaymobPayment, PaymentRepository>(registry);
  registerUseCase<GetJoinChatScript, JoinChatRepository>(registry);
  registerUseCase<SubmitJoinRequest, JoinChatRepository>(registry);
}

// The state holders, factories over the use cases.
void registerDelegationStateHolders(Registry& registry) {
  // After the holder come the use cases its constructor takes. Each of them needs its own
  // registration among the use cases above; the compiler does not check this, as the lookup
  // happens only when the holder is asked for.
  registerHolder<DelegationDashboardCubit, GetDashboardSummary>(registry);
  registerHolder<MyRequestsCubit, GetMyRequests>(registry);
  registerHolder<CourtsPickerCubit, GetCourts, GetDepartments>(registry);
  registerHolder<AddSessionRequestCubit, CreateSessionRequest>(registry);
  registerHolder<SessionPickerCubit, GetSessionsForAutofill>(registry);
  registerHolder<DelegationNotificationsCubit, GetNotifications, MarkNotificationRead, MarkAllNotificationsRead>(registry);
  registerHolder<LawsuitCourtsPickerCubit, GetLawsuitPrimaryCourts, GetLawsuitPartialCourts>(registry);
  registerHolder<AddLawsuitCubit, CreateSignatureLawsuit, CreateCivilLawsuit>(registry);
  registerHolder<JoinChatCubit, GetJoinChatScript, SubmitJoinRequest>(registry);
  registerHolder<ProsecutionCubit, InitiateProsecution, VerifyProsecutionOtp, ResendProsecutionOtp>(registry);
  registerHolder<RequestDetailCubit, GetRequestDetail, CancelRequest>(registry);
  // Registered last: its presence marks a filled registry.
  registerHolder<PaymentCubit, GetPaymentInfo, SubmitManualProof, InitiatePaymobPayment, ConfirmPaymobPayment>(registry);
}

}  // namespace

void setupDelegationDependencies(Registry& registry) {
  // The check is per registry: a second call on the same one changes nothing, while another
  // registry is filled in full. A fill that broke off before PaymentCubit leaves the mark unset,
  // so the next call starts again from the repositories. A holder registered after PaymentCubit
  // would not be covered by the mark.
  if (registry.isRegistered<PaymentCubit>()) return;
  registerDelegationRepositories(registry);
  registerDelegationUseCases(registry);
  registerDelegationStateHolders(registry);
}

}  // namespace corvel
