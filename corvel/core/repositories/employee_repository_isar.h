#pragma once
// The local "employees" table of the staff list. Failures reach the caller.

#include <QList>

#include "corvel/core/models/employee_model.h"

namespace corvel {

class EmployeeRepositoryIsar {
 public:
  // Every row in the order of the local id.
  QList<EmployeeModel> getAll();
  // Insert or replace by server id, all in one transaction; an empty list writes nothing.
  void saveAll(const QList<EmployeeModel>& employees);
  void clear();
};

}  // namespace corvel
