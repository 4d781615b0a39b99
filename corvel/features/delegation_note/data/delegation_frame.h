#pragma once
// What every cooperation repository shares: how an answer of the cooperation service is judged,
// the message of a refusal, the rules by which the models read the server's JSON, and the
// multipart forms with their file parts. The repositories hold nothing; each operation is one
// call of a judge below followed by a conversion, and none of them throws.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "corvel/core/network/api_result.h"
#include "corvel/core/network/failure_mapper.h"
#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::delegation {

// Refusal defaults of the reading repositories and of the acting ones.
extern const QString kFetchFailed;      // "فشل الجلب"
extern const QString kOperationFailed;  // "فشل العملية"
extern const QString kInvalidAnswer;    // "استجابة غير صالحة"

// The message of a refused answer: kInvalidAnswer when it is not an object, else the text form
// of its "message", else the repository's default.
QString refusalMessage(const Json& answer, const QString& fallback);

// Whether a value is exactly the JSON true (a 1 or a "true" text is a refusal).
bool isTrue(const Json* value);

enum class DataKind { object, list };

// Every call below takes its path as DelegationApi gives it: no path (an inserted value that cannot
// be a path segment) is refused with the call's default before anything is sent.

// GET on the cooperation service: success when the answer is an object, "success" is true and
// "data" is of the kind asked; gives "data". The mode decides whether stored copies answer.
QCoro::Task<ApiResult<Json>> readData(std::optional<QString> path, DataKind kind, QString fallback, ApiMode mode,
                                      Json query = Json());

// How a POST's answer is judged.
struct PostRule {
  // Actions look only at "success"; the others also need "data" to be an object.
  bool needsObjectData = true;
  // A "data" that is absent or null counts as success (given on as null): the server did store
  // what was sent, and a refusal would make the user send it again.
  bool acceptsMissingData = false;
  // A refused answer keeps its "errors" object in the failure.
  bool keepsErrors = false;
};

// POST on the cooperation service; gives "data" (null for an action or an accepted missing data).
QCoro::Task<ApiResult<Json>> postData(std::optional<QString> path, ApiBody body, QString fallback, PostRule rule);

// An action: POST with no body; success is Success(true).
QCoro::Task<ApiResult<bool>> runAction(std::optional<QString> path, QString fallback);

// A multipart form of the cooperation service, kept as an ordered description: text fields in
// the order given, then file parts list by list. Files are read whole when the form is built,
// before anything is sent.
class DelegationForm {
 public:
  void field(const QString& name, const QString& value);
  // One part named `name` (such as "documents[]") per path, in order.
  void files(const QString& name, const QStringList& paths);

  // Reads every file; a missing or unreadable one raises an error naming it.
  MultipartForm build() const;

 private:
  QList<std::pair<QString, QString>> fields_;
  QList<std::pair<QString, QStringList>> files_;
};

// The name of a file part: the text after the last "/" or "\" of its path.
QString partFileName(const QString& path);
// The content type of a file part, from its name's extension.
QByteArray partContentType(const QString& fileName);

// A create: builds the form (a file that cannot be read ends here, nothing sent), then posts it.
QCoro::Task<ApiResult<Json>> submitForm(std::optional<QString> path, DelegationForm form, QString fallback, PostRule rule);

// Turns the data of a judged answer into a model; a conversion that raises (a value of the wrong
// JSON kind) ends as a failure of its own.
template <typename T, typename Convert>
ApiResult<T> convert(const ApiResult<Json>& data, Convert&& toModel) {
  if (data.isFailure()) return ResultFailure{data.failure()};
  try {
    T value = toModel(data.data());
    return Success<T>{std::move(value)};
  } catch (...) {
    return ResultFailure{mapExceptionToFailure(std::current_exception())};
  }
}

// --- The reading rules of the cooperation models. A key is looked up in an object; an absent key
// and null are the same.
namespace read {

// A JSON integer as it is; anything else by its text form read as a decimal integer; 0 when that
// fails (so 5.0 and 2.5 read 0).
qint64 wholeNumber(const Json& object, std::string_view key);
std::optional<qint64> optWholeNumber(const Json& object, std::string_view key);
// The whole-number rule with a default other than 0.
qint64 wholeNumberOr(const Json& object, std::string_view key, qint64 fallback);
// The text form of the value (1500.0 is "1500.0"); the default when absent.
QString text(const Json& object, std::string_view key, const QString& fallback = QString());
std::optional<QString> optText(const Json& object, std::string_view key);
// A JSON number as a real number; anything else by its text form; absent when that fails.
std::optional<double> amount(const Json& object, std::string_view key);
// The amount rule with 0 for absent and unreadable.
double price(const Json& object, std::string_view key);
// True only for the JSON true.
bool flag(const Json& object, std::string_view key);

// A value required to be a list or an object; absent gives nullptr for a list (read as empty).
const Json* listAt(const Json& object, std::string_view key);  // raises JsonFormatError when not a list
const Json& asObject(const Json& value, std::string_view what);  // raises JsonFormatError when not an object

// A list of models, each element required to be an object.
template <typename T>
QList<T> objects(const Json& object, std::string_view key, const std::function<T(const Json&)>& fromJson) {
  QList<T> out;
  if (const Json* list = listAt(object, key)) {
    out.reserve(qsizetype(list->size()));
    for (const Json& element : *list) out.append(fromJson(asObject(element, key)));
  }
  return out;
}

// A list given whole as "data" (or as "items"), each element required to be an object.
template <typename T>
QList<T> objectList(const Json& list, std::string_view what, const std::function<T(const Json&)>& fromJson) {
  if (!list.is_array()) throw JsonFormatError("'" + std::string(what) + "' is not a list");
  QList<T> out;
  out.reserve(qsizetype(list.size()));
  for (const Json& element : list) out.append(fromJson(asObject(element, what)));
  return out;
}

// A list of the elements' text forms.
QStringList texts(const Json& object, std::string_view key);

}  // namespace read

}  // namespace corvel::delegation
