#pragma once
// Conversions between the feature models and the rows of the synced entity tables. A row holds
// fewer values than its model in several pairs; what a pair loses or fills in is decided here.

#include <optional>

#include "corvel/core/database/models/administrative_work_collection.h"
#include "corvel/core/database/models/case_collection.h"
#include "corvel/core/database/models/case_embedded.h"
#include "corvel/core/database/models/client_collection.h"
#include "corvel/core/database/models/client_with_cases_collection.h"
#include "corvel/core/database/models/corporate_client_collection.h"
#include "corvel/core/database/models/court_officer_report_collection.h"
#include "corvel/core/database/models/employee_collection.h"
#include "corvel/core/database/models/notification_collection.h"
#include "corvel/core/database/models/opponent_collection.h"
#include "corvel/core/database/models/session_collection.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/core/models/client_with_cases_model.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/core/models/employee_details_models.h"
#include "corvel/core/models/employee_model.h"
#include "corvel/core/models/notification_entity.h"
#include "corvel/core/models/opponent_model.h"
#include "corvel/core/models/session_model.h"
#include "corvel/core/models/case_model.h"
#include "corvel/core/models/client_corporate_model.h"
#include "corvel/core/models/client_model.h"

namespace corvel {

struct CaseModelMapper {
  static CaseCollection toCollection(const CaseModel& model);
};
struct CaseCollectionMapper {
  static CaseModel toModel(const CaseCollection& row);
};

struct SessionMapper {
  static SessionCollection toCollection(const SessionModel& model);
};
struct SessionCollectionMapper {
  static SessionModel toModel(const SessionCollection& row);
};

struct ClientMapper {
  static ClientCollection toCollection(const ClientModel& model);
};
struct ClientCollectionMapper {
  static ClientModel toModel(const ClientCollection& row);
};

struct CorporateClientMapper {
  static CorporateClientCollection toCollection(const ClientCorporate& model);
};
struct CorporateClientCollectionMapper {
  static ClientCorporate toModel(const CorporateClientCollection& row);
  // The negative local id of a corporate client made offline, the same for the same temporary id.
  static qint64 temporaryId(const QString& tempServerId);
};

struct OpponentMapper {
  static OpponentCollection toCollection(const OpponentModel& model);
};
struct OpponentCollectionMapper {
  static OpponentModel toModel(const OpponentCollection& row);
};

struct AdministrativeWorkMapper {
  static AdministrativeWorkCollection toCollection(const AdministrativeWorkModel& model);
};
struct AdministrativeWorkCollectionMapper {
  static AdministrativeWorkModel toModel(const AdministrativeWorkCollection& row);
};

struct CourtOfficerReportMapper {
  static CourtOfficerReportCollection toCollection(const CourtOfficerReportModel& model);
};
struct CourtOfficerReportCollectionMapper {
  static CourtOfficerReportModel toModel(const CourtOfficerReportCollection& row);
};

struct EmployeeMapper {
  static EmployeeCollection toCollection(const EmployeeModel& model);
};
struct EmployeeCollectionMapper {
  static EmployeeModel toModel(const EmployeeCollection& row);
  // Nothing when no details are stored or the stored text cannot be read.
  static std::optional<EmployeeDetailsData> toDetailsModel(const EmployeeCollection& row);
};

struct NotificationEntityMapper {
  static NotificationCollection toCollection(const NotificationEntity& entity, const QString& userId);
};
struct NotificationCollectionMapper {
  // Raises JsonFormatError when the stored data is not a JSON object of the expected kinds.
  static NotificationEntity toEntity(const NotificationCollection& row);
};

struct CaseModelCwcMapper {
  static CaseEmbedded toEmbedded(const ClientCaseEntry& model);
};
struct CaseEmbeddedMapper {
  static ClientCaseEntry toModel(const CaseEmbedded& embedded);
};
struct ClientWithCasesMapper {
  static ClientWithCasesCollection toCollection(const ClientWithCasesModel& model);
};
struct ClientWithCasesCollectionMapper {
  static ClientWithCasesModel toModel(const ClientWithCasesCollection& row);
};

namespace mapping {
// A completion text counts as done when present, not empty and not "0".
bool isDone(const std::optional<QString>& doneText);
// The completion text read back from a row: trimmed, and "تم" when nothing more was said.
QString doneText(const std::optional<QString>& doneDetails);
}  // namespace mapping

}  // namespace corvel
