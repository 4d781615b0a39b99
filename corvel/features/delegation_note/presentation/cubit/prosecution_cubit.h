#pragma once
// The two steps of a public-prosecution request: the data is sent and the server texts a code;
// the code typed by the user creates the request. The token of the first step is kept for the
// code step and for asking the code again.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "corvel/features/delegation_note/domain/usecases/delegation_usecases.h"

namespace corvel {

struct ProsecutionInitial {};
struct ProsecutionSending {};
struct ProsecutionOtpSent {};
struct ProsecutionVerifying {};
struct ProsecutionSuccess {
  CreateRequestResult result;
};
struct ProsecutionFailure {
  QString message;
};
using ProsecutionState = std::variant<ProsecutionInitial, ProsecutionSending, ProsecutionOtpSent, ProsecutionVerifying,
                                      ProsecutionSuccess, ProsecutionFailure>;

class ProsecutionCubit : public SafeCubit<ProsecutionState> {
 public:
  ProsecutionCubit(std::shared_ptr<const InitiateProsecution> initiate, std::shared_ptr<const VerifyProsecutionOtp> verify,
                   std::shared_ptr<const ResendProsecutionOtp> resend, QObject* parent = nullptr);

  QCoro::Task<void> initiate(ProsecutionInitiatePayload payload);
  // The code as the form trimmed it. Without a token from a first step nothing is sent.
  QCoro::Task<void> verify(QString code);
  // Silent: its outcome changes nothing.
  QCoro::Task<void> resend();

  const std::optional<QString>& token() const { return token_; }

 private:
  std::shared_ptr<const InitiateProsecution> initiate_;
  std::shared_ptr<const VerifyProsecutionOtp> verify_;
  std::shared_ptr<const ResendProsecutionOtp> resend_;
  std::optional<QString> token_;
};

}  // namespace corvel
