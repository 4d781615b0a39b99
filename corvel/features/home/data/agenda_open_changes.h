#pragma once
// The home page's agenda as the office left its records. Its day ("/events-by-date/<yyyy-MM-dd>")
// and its month ("/home/<year>/<month>") are the server's answers, read live or from their stored
// copies, while the office's changes of sessions, administrative works and officer reports may still
// wait in the outbox. Until the server answers such a change, the agenda shows the record as its
// local row has it, as every other copy of the record does: on the day the office moved it to, and
// nowhere once deleted; the day's counts and the month's per-day counts follow.
//
// The stored copies keep the server's own answers: the changes are laid over every answer handed
// out, never stored, so once the server takes a change its answers show as they come. An answer
// read while no such change is open is handed out untouched, without a look at the database.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/json_kit.h"

namespace corvel::agenda_open_changes {

// The answer of `reading`, a read of `path` (live or a stored copy), with the open changes laid
// over it when `path` is the agenda's day or month; any other answer as it came.
QCoro::Task<Json> laidOver(QString path, QCoro::Task<Json> reading);

}  // namespace corvel::agenda_open_changes
