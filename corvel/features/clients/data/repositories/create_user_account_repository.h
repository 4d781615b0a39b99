#pragma once
// Creates a client's portal login. Logins are never created offline and never queued.

#include <QCoro/QCoroTask>

#include "corvel/features/clients/data/models/create_user_account_model.h"

namespace corvel {

class CreateUserAccountRepository {
 public:
  // Never raises: every failure is an unsuccessful outcome with a message for the user.
  static QCoro::Task<ApiResponse> createUserAccount(CreateUserAccountModel model, QString userType);
};

}  // namespace corvel
