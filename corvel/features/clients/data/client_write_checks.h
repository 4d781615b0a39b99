#pragma once
// What every client write shares: whether the server took it, and a console line that never
// carries a field, a body or a credential (answers hold identity numbers and new passwords).

#include <QString>
#include <QStringList>

#include "corvel/core/utils/json_kit.h"

namespace corvel::client_writes {

// Raises ApiException 422 with the answer's message (else "تعذّر تنفيذ الطلب") when the answer
// says the write failed: "success" or "status" false, or "status" "error".
void requireNotRefused(const Json& answer);
// True when "success" or "status" is true or "success".
bool accepted(const Json& answer);
// Endpoint and outcome only.
void logOutcome(const QString& endpoint, const Json& answer);
// Raises ApiException 422 "الملف المرفق غير موجود: <name>" for the first path that is gone.
void requireFiles(const QStringList& paths);
// The signed-in user's id in decimal, or "anonymous".
QString userKey();

}  // namespace corvel::client_writes
