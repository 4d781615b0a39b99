#pragma once
// The administrative works offline ("administrative_works"). Nothing here raises: failures are
// printed.

#include "corvel/core/models/administrative_work_model.h"

namespace corvel {

class LocalAdministrativeWorksStorage {
 public:
  static void addOrUpdateWork(const AdministrativeWorkModel& work);
  static void removeWorkFromList(qint64 id);

  LocalAdministrativeWorksStorage() = delete;
};

}  // namespace corvel
