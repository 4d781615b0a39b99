#pragma once
// What the employees feature's server calls share: how an answer counts as done, the three
// forms of refusal, and a console line that never carries a body (add and account answers hold
// passwords, employee rows national ids).

#include <QString>
#include <QStringList>

#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::employee_server {

// A map whose "success" is the boolean true.
bool succeeded(const Json& answer);
// ApiException 422 with the answer's "message" (its text form) when it has one, else the default.
[[noreturn]] void failFormA(const Json& answer, const QString& defaultText);
// Only a map whose "success" is not true is refused, with a plain error (not an ApiException)
// carrying its "message" or the default; any other answer counts as done.
void requireFormC(const Json& answer, const QString& defaultText);
// Refused whatever it says: "success" or "status" false, or "status" "error".
bool refusedOutright(const Json& answer);
// Endpoint and outcome only.
void logOutcome(const QString& endpoint, const Json& answer);
// The write's idempotency key, when it has one.
ApiOptions keyedOptions(const QString& idempotencyKey);
// The signed-in user's id in decimal, or "anonymous".
QString userKey();
// Raises ApiException 422 "الملف المرفق غير موجود: <name>" for the first path that is gone.
void requireFiles(const QStringList& paths);

}  // namespace corvel::employee_server
