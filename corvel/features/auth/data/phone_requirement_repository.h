#pragma once
// The owner's phone number: the stored account entry's copy, the server's, and saving a new one.

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

#include "corvel/core/network/api_result.h"

namespace corvel {

class PhoneRequirementRepository {
 public:
  virtual ~PhoneRequirementRepository() = default;
  // Trimmed; empty without a stored entry or number.
  virtual QString storedPhone();
  // The server's number (empty when held empty or null); nullopt when the answer lacks the key.
  virtual QCoro::Task<ApiResult<std::optional<QString>>> serverPhone();
  // Into the stored account entry, only while an entry and a token exist.
  virtual QCoro::Task<void> remember(QString phone);
  virtual QCoro::Task<ApiResult<void>> save(QString phone);
};

}  // namespace corvel
