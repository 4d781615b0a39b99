#pragma once
// How much open work is overdue, counted on the device from the account's stored sessions,
// administrative works and officer reports, so the home page has its figures without a
// connection. The server is asked only when a stored list is empty.
//
// The lists and their rows come from the sessions, works and reports features, bound here once
// those exist; a kind whose source is not bound has no count, like a kind the account may not
// open or whose counting failed.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "corvel/core/network/api_result.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/models/administrative_work_model.h"
#include "corvel/core/models/court_officer_report_model.h"
#include "corvel/core/models/session_model.h"
#include "desktop_workspace/src/contracts/agenda.h"

namespace corvel {

template <typename Model>
struct ActionRequiredSource {
  std::function<QCoro::Task<QList<Model>>()> local;               // the stored records
  std::function<QCoro::Task<ApiResult<QList<Model>>>()> refresh;  // reload from the server
  std::function<Json(const Model&)> row;                          // the record as an agenda row

  bool bound() const { return local && refresh && row; }
};

struct ActionRequiredSources {
  ActionRequiredSource<SessionModel> sessions;
  ActionRequiredSource<AdministrativeWorkModel> works;
  ActionRequiredSource<CourtOfficerReportModel> reports;
};

// The sources localActionRequired(date, allowed) uses; none are bound at first.
void bindActionRequiredSources(ActionRequiredSources sources);
const ActionRequiredSources& boundActionRequiredSources();

// Sessions, administrative works and officer reports open before `date`, each counted only when
// `allowed` holds its screen ("sessions", "tasks", "reports"); works and reports the account may
// not open are not counted. The three counts run at the same time. Never fails.
QCoro::Task<desktop_workspace::ActionRequiredSnapshot> localActionRequired(QDate date, QSet<QString> allowed);
QCoro::Task<desktop_workspace::ActionRequiredSnapshot> localActionRequired(QDate date, QSet<QString> allowed,
                                                                          ActionRequiredSources sources);

}  // namespace corvel
