/*
 * Sends requests to the cooperation service and turns each outcome, good or bad, into an
 * ApiResult. A path that is absent ends the call before sending, an exception is mapped to a
 * failure, and an answer that arrives is judged by its "success" and "data". runAction and
 * submitForm both end in postData, so one PostRule decides for actions and creates alike. Form
 * files are read in full before the post begins.
 */
#include "corvel/features/delegation_note/data/delegation_frame.h"

#include <QFile>
#include <QMimeDatabase>
#include <algorithm>

#include "corvel/core/network/failures.h"
#include "corvel/core/utils/errors.h"
#include "corvel/features/delegation_note/data/delegation_api.h"

namespace corvel::delegation {

const QString kFetchFailed = QStringLiteral("فشل الجلب");
const QString kOperationFailed = QStringLiteral("فشل العملية");
const QString kInvalidAnswer = QStringLiteral("استجابة غير صالحة");

namespace {

const QString kMissingAttachment = QStringLiteral("الملف المرفق غير موجود: ");
const QString kUnreadableAttachment = QStringLiteral("تعذّرت قراءة الملف المرفق: ");

// Turns an answer judged a refusal into a failure. "errors" is kept only when asked for and when
// it is an object; a list or text there is dropped.
ApiResult<Json> refused(const Json& answer, const QString& fallback, bool keepErrors) {
  std::optional<Json> errors;
  if (keepErrors) {
    if (const Json* found = json::find(answer, "errors"); found && found->is_object()) errors = *found;
  }
  return ResultFailure{makeFailure<ServerFailure>(refusalMessage(answer, fallback), std::nullopt, std::move(errors))};
}

// Takes the pointer of a lookup directly: an absent key is of neither kind.
bool isKind(const Json* value, DataKind kind) {
  if (!value) return false;
  return kind == DataKind::object ? value->is_object() : value->is_array();
}

ApiResult<Json> failureOf(std::exception_ptr error) { return ResultFailure{mapExceptionToFailure(error)}; }

ApiResult<Json> noPath(const QString& fallback) { return ResultFailure{makeFailure<ServerFailure>(fallback)}; }

}  // namespace

QString refusalMessage(const Json& answer, const QString& fallback) {
  if (!answer.is_object()) return kInvalidAnswer;
  const Json* message = json::find(answer, "message");
  if (!message || message->is_null()) return fallback;
  return json::textForm(*message);
}

// The parameters are taken by value because a coroutine can outlive its caller's arguments while
// it is suspended.
QCoro::Task<ApiResult<Json>> readData(std::optional<QString> path, DataKind kind, QString fallback, ApiMode mode, Json query) {
  if (!path) co_return noPath(fallback);
  Json answer;
  std::exception_ptr error;
  try {
    ApiOptions options = ApiOptions().withQuery(std::move(query)).withMode(mode);
    const QString address = DelegationApi::url(*path);
    answer = co_await ApiHelper::get(address, std::move(options));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return failureOf(error);
  const Json* data = json::find(answer, "data");
  // All three conditions must hold. {"success": true, "data": []} passes when a list is asked for
  // and is refused when an object is. The data is copied out, since the pointer leads into the
  // local answer.
  if (answer.is_object() && isTrue(json::find(answer, "success")) && isKind(data, kind)) co_return ApiResult<Json>(Success<Json>{*data});
  co_return refused(answer, fallback, false);
}

// Judges in order: "success" first, then whether data matters at all, then its shape. Data that is
// neither an object nor an accepted absence is refused even though "success" was true.
QCoro::Task<ApiResult<Json>> postData(std::optional<QString> path, ApiBody body, QString fallback, PostRule rule) {
  if (!path) co_return noPath(fallback);
  Json answer;
  std::exception_ptr error;
  try {
    const QString address = DelegationApi::url(*path);
    answer = co_await ApiHelper::post(address, std::move(body));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return failureOf(error);
  if (!answer.is_object() || !isTrue(json::find(answer, "success"))) co_return refused(answer, fallback, rule.keepsErrors);
  // Whatever "data" the answer held is ignored here and null is given on.
  if (!rule.needsObjectData) co_return ApiResult<Json>(Success<Json>{Json()});
  const Json* data = json::find(answer, "data");
  if (data && data->is_object()) co_return ApiResult<Json>(Success<Json>{*data});
  // Only an absent or null "data" is let through; a list or a text still falls to the refusal
  // below.
  if (rule.acceptsMissingData && (!data || data->is_null())) co_return ApiResult<Json>(Success<Json>{Json()});
  co_return refused(answer, fallback, rule.keepsErrors);
}

QCoro::Task<ApiResult<bool>> runAction(std::optional<QString> path, QString fallback) {
  PostRule rule;
  rule.needsObjectData = false;
  ApiBody noBody = Json();
  const ApiResult<Json> judged = co_await postData(std::move(path), std::move(noBody), std::move(fallback), rule);
  // The converter runs only on success, so a failure from postData passes through unchanged.
  co_return convert<bool>(judged, [](const Json&) { return true; });
}

void DelegationForm::field(const QString& name, const QString& value) { fields_.append({name, value}); }

void DelegationForm::files(const QString& name, const QStringList& paths) {
  // An empty list adds no entry, so the form gets no part under that name.
  if (!paths.isEmpty()) files_.append({name, paths});
}

// Both separators count, whichever comes last: "C:\docs/a.pdf" gives "a.pdf". With neither, both
// searches give -1 and the whole text is kept.
QString partFileName(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return path.mid(cut + 1);
}

QByteArray partContentType(const QString& fileName) {
  static const QMimeDatabase database;
  // Matches on the extension alone, so the file's content has no say in the type. A name without a
  // known extension gets the general binary type below.
  const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return QByteArrayLiteral("application/octet-stream");
  return type.name().toUtf8();
}

MultipartForm DelegationForm::build() const {
  MultipartForm form;
  // Appended directly: the same name ("documents[]") repeats, and the form's setters would let a
  // later part replace an earlier one.
  for (const auto& [name, value] : fields_) form.parts.append(MultipartForm::Part{name, value.toUtf8(), std::nullopt, {}});
  for (const auto& [name, paths] : files_) {
    for (const QString& path : paths) {
      const QString fileName = partFileName(path);
      QFile file(path);
      if (!file.exists()) throw TracedError(kMissingAttachment + fileName);
      if (!file.open(QIODevice::ReadOnly)) throw TracedError(kUnreadableAttachment + fileName);
      QByteArray bytes = file.readAll();
      // readAll returns whatever it managed to read, so a failure midway shows only in the error
      // state. Without this check a cut-off file would be sent as if whole.
      if (file.error() != QFileDevice::NoError) throw TracedError(kUnreadableAttachment + fileName);
      form.parts.append(MultipartForm::Part{name, std::move(bytes), fileName, partContentType(fileName)});
    }
  }
  return form;
}

// Errors raised by build are caught here and become a failure, so a missing file is reported like
// any other refusal.
QCoro::Task<ApiResult<Json>> submitForm(std::optional<QString> path, DelegationForm form, QString fallback, PostRule rule) {
  if (!path) co_return noPath(fallback);
  std::optional<MultipartForm> built;
  std::exception_ptr error;
  try {
    built.emplace(form.build());
  } catch (...) {
    error = std::current_exception();
  }
  if (error) co_return failureOf(error);
  // The form is present at this point: either emplace succeeded or the error has already ended the
  // call.
  ApiBody body(std::move(*built));
  co_return co_await postData(std::move(path), std::move(body), std::move(fallback), rule);
}

}  // namespace corvel::delegation
