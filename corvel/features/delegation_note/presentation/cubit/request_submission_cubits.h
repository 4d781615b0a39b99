/*
 * Pairs each cubit with a std::variant of states that goes from initial through an in-progress
 * state to a result or a failure message, and back to in progress on the next call. A listener
 * tells the alternatives apart by type, which is why each cubit has structs of its own even where
 * the fields match.
 */
#pragma once
// Between the cooperation request forms and their use cases: sending a session request or a
// lawsuit, and loading the office's own sessions to fill a session request from.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct AddSessionRequestInitial {};
struct AddSessionRequestSubmitting {};
// CooperationRequestForm::answered reads `result` from a success type and `message` from a failure
// type, so these field names must stay.
struct AddSessionRequestSuccess {
  CreateRequestResult result;
};
struct AddSessionRequestFailure {
  QString message;
};
using AddSessionRequestState = std::variant<AddSessionRequestInitial, AddSessionRequestSubmitting,
                                            AddSessionRequestSuccess, AddSessionRequestFailure>;

class AddSessionRequestCubit : public SafeCubit<AddSessionRequestState> {
 public:
  explicit AddSessionRequestCubit(std::shared_ptr<const CreateSessionRequest> create, QObject* parent = nullptr);
  // The payload is taken by value so the coroutine owns it; a reference could dangle once the
  // caller returns.
  QCoro::Task<void> submit(SessionRequestPayload payload);

 private:
  std::shared_ptr<const CreateSessionRequest> create_;
};

struct AddLawsuitInitial {};
struct AddLawsuitSubmitting {};
struct AddLawsuitSuccess {
  CreateRequestResult result;
};
struct AddLawsuitFailure {
  QString message;
};
using AddLawsuitState = std::variant<AddLawsuitInitial, AddLawsuitSubmitting, AddLawsuitSuccess, AddLawsuitFailure>;

class AddLawsuitCubit : public SafeCubit<AddLawsuitState> {
 public:
  AddLawsuitCubit(std::shared_ptr<const CreateSignatureLawsuit> createSignature,
                  std::shared_ptr<const CreateCivilLawsuit> createCivil, QObject* parent = nullptr);
  QCoro::Task<void> submitCivil(LawsuitRequestPayload payload);
  QCoro::Task<void> submitSignature(LawsuitRequestPayload payload);

 private:
  void publishResult(const ApiResult<CreateRequestResult>& result);

  std::shared_ptr<const CreateSignatureLawsuit> createSignature_;
  std::shared_ptr<const CreateCivilLawsuit> createCivil_;
};

struct SessionPickerInitial {};
struct SessionPickerLoading {};
// An empty list from a successful call is a loaded state too, not an error.
struct SessionPickerLoaded {
  QList<SessionAutofillModel> sessions;
};
struct SessionPickerError {
  QString message;
};
using SessionPickerState = std::variant<SessionPickerInitial, SessionPickerLoading, SessionPickerLoaded, SessionPickerError>;

class SessionPickerCubit : public SafeCubit<SessionPickerState> {
 public:
  explicit SessionPickerCubit(std::shared_ptr<const GetSessionsForAutofill> getSessions, QObject* parent = nullptr);
  // Read afresh each time the list is opened; of overlapping loads only the latest publishes.
  QCoro::Task<void> load();

 private:
  std::shared_ptr<const GetSessionsForAutofill> getSessions_;
  // Number of the latest load started; a waiting load with a lower number stays silent.
  quint64 generation_ = 0;
};

}  // namespace corvel
