#pragma once
// Checked JSON reads of the workspace content (day agenda, worksheet, client portal): every good
// answer is stored, and the stored one is given again when no answer arrives.

#include <QCoro/QCoroTask>
#include <QString>

#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class CachedReader {
 public:
  // GET, check, store and give the answer. Without an answer (ApiException without status) the
  // stored answer is given instead when there is one; an answer of the server, even an error, is
  // never hidden behind an older stored one.
  static QCoro::Task<Json> read(QString path, Json query = Json::object(), ApiMode mode = ApiMode::live);
  // The stored answer; StateError "لا توجد نسخة محفوظة" when there is none.
  static QCoro::Task<Json> saved(QString path, Json query = Json::object());
  // POST "/worksheets" and check the answer.
  static QCoro::Task<Json> send(Json body, ApiMode mode = ApiMode::live);
  // The answer as an object, or ApiException: a refusal inside a 2xx answer ("success" false,
  // "status" false or "error") is 422, an answer that is not an object 500.
  static Json checked(const Json& value);
  static Json checked(Json&& value);  // the same without a copy of a large answer

  CachedReader() = delete;
};

}  // namespace corvel
