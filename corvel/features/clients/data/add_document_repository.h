#pragma once
// Uploads one document of a client.

#include <QCoro/QCoroTask>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class AddDocumentRepository {
 public:
  // The server's answer. Every failure raises ApiException 422: the server's message, or
  // "حدث خطأ غير متوقع أثناء رفع المستند" (no session included); a refusing answer too.
  static QCoro::Task<Json> addDocument(QString clientId, QString clientType, QString path, QString name);
  // The upload's text fields in the order the server reads them.
  static Json fields(const QString& clientId, const QString& clientType, const QString& name);
};

}  // namespace corvel
