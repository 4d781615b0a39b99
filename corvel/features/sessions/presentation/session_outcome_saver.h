#pragma once
// Saves what the outcome panel collected for an investigation-stage or settlement session, for
// the sessions screen and the case file. No view watches the state holders used: each save
// makes its own, fills it from the panel's map, saves once and closes it.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/sessions/presentation/cubit/investigation_outcome_cubit.h"

namespace corvel::session_outcome_saver {

// row: the session's row ("id", "case_id"); data: the panel's map, "kind" "settlement" for a
// settlement session, anything else an investigation-stage one. Answers the sentence to show;
// raises WorkspaceActionException with the message of whatever stopped the save.
QCoro::Task<QString> saveSessionOutcome(Json row, Json data);

// The same with the next investigation session added through `addNextSession` (tests).
QCoro::Task<QString> saveSessionOutcome(Json row, Json data, NextSessionAdder addNextSession);

}  // namespace corvel::session_outcome_saver
