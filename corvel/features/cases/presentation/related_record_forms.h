#pragma once
// The forms of a case's sessions, works and reports, and the saving of a session outcome, as the
// case file reaches them: each is registered by its own feature under its type here. A form
// calls `done` once, with whether it saved.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/cases/data/models/case_details_model.h"
#include "corvel/core/models/court_officer_report_model.h"

class QWidget;

namespace corvel {

using RelatedFormDone = std::function<void(bool saved)>;

struct SessionEditForm {
  std::function<QWidget*(const Json& sessionRow, bool dateEditable, RelatedFormDone done)> make;
};

// An expert session without an id opens the form to add a new one.
struct ExpertSessionForm {
  std::function<QWidget*(const ExpertSession& session, RelatedFormDone done)> make;
};

// Without a work row the form adds a new work.
struct TaskForm {
  std::function<QWidget*(const std::optional<Json>& workRow, RelatedFormDone done)> make;
};

// Without a report the form adds a new report.
struct ReportForm {
  std::function<QWidget*(const std::optional<CourtOfficerReportModel>& report, RelatedFormDone done)> make;
};

// Saves an investigation or settlement outcome of a session; answers the sentence to show and
// raises WorkspaceActionException with the message of a failure.
struct SessionOutcomeSaver {
  std::function<QCoro::Task<QString>(Json sessionRow, Json outcome)> save;
};

}  // namespace corvel
