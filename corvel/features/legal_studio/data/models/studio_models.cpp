/*
 * Turns decoded JSON answers into studio records and maps the lane and track enumerations to keys,
 * titles and labels. The fromMap readers go through the helpers in read, so absence, null and
 * wrong kinds are treated alike across records. A job or configuration object is read from the top
 * and hands nested objects and lists to the smaller readers. An unknown lane drops a configuration
 * entry, but leaves a job on its default lane.
 */
#include "corvel/features/legal_studio/data/models/studio_models.h"

#include <cmath>
#include <string>

namespace corvel::studio {

namespace read {

namespace {
// Folds null into absent, so callers test one pointer. The pointer refers into map and is valid
// only while map stays alive and unchanged.
const Json* present(const Json& map, std::string_view key) {
  const Json* value = json::find(map, key);
  return (value && !value->is_null()) ? value : nullptr;
}

// Being noreturn, it can end a function such as integer without a return value. With "id" and "a
// number" the message reads: 'id' is not a number.
[[noreturn]] void unreadable(std::string_view key, const char* expected) {
  throw JsonFormatError("'" + std::string(key) + "' is not " + expected);
}
}  // namespace

QString text(const Json& map, std::string_view key) {
  const Json* value = present(map, key);
  return value ? json::textForm(*value) : QString();
}

std::optional<QString> trimmedText(const Json& map, std::string_view key) {
  const QString trimmed = text(map, key).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

qint64 integer(const Json& map, std::string_view key, qint64 fallback) {
  const Json* value = present(map, key);
  if (!value) return fallback;
  if (value->is_number_integer()) {
    // An unsigned value also counts as an integer here, so the upper bound is checked before the
    // conversion. 9223372036854775808 is refused instead of wrapping to a negative number.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
      unreadable(key, "a 64-bit integer");
    return value->get<qint64>();
  }
  if (value->is_number_float()) {
    // 3.9 becomes 3 and -3.9 becomes -3.
    const double truncated = std::trunc(value->get<double>());
    // 2^63 is exact as a double; anything at or beyond it (or NaN) has no 64-bit value.
    constexpr double kLimit = 9223372036854775808.0;
    // The condition is written as a negated range because comparisons with NaN are false, which
    // makes NaN fail too. Casting a double outside the range would be undefined behaviour. The
    // lower bound itself, -2^63, is accepted.
    if (!(truncated >= -kLimit && truncated < kLimit)) unreadable(key, "a 64-bit integer");
    return static_cast<qint64>(truncated);
  }
  // Reached by texts, booleans, lists and objects. A quoted "5" is refused, not parsed.
  unreadable(key, "a number");
}

bool flag(const Json& map, std::string_view key) {
  const Json* value = present(map, key);
  // Another kind is no error here: 1 and "true" both read as false.
  return value && value->is_boolean() && value->get<bool>();
}

std::optional<QString> enumText(const Json& map, std::string_view key) {
  const Json* value = present(map, key);
  if (!value) return std::nullopt;
  // Unlike text, this does not turn a number into text; a 3 here raises.
  if (!value->is_string()) unreadable(key, "a text");
  return json::toQString(value->get<std::string>());
}

Json object(const Json& map, std::string_view key) {
  const Json* value = present(map, key);
  if (!value) return Json::object();
  if (!value->is_object()) unreadable(key, "an object");
  return *value;
}

QList<Json> objectEntries(const Json& map, std::string_view key) {
  QList<Json> entries;
  const Json* value = present(map, key);
  if (!value) return entries;
  // Only the container's kind is strict. The list [{"id":1}, 5, null] gives one entry, while a
  // single object in place of the list raises.
  if (!value->is_array()) unreadable(key, "a list");
  for (const Json& entry : *value)
    if (entry.is_object()) entries.append(entry);
  return entries;
}

Json dataObject(const Json& data) {
  if (data.is_null()) return Json::object();
  if (!data.is_object()) throw JsonFormatError("'data' is not an object");
  return data;
}

}  // namespace read

QString analysisLaneKey(StudioAnalysisLane lane) {
  return lane == StudioAnalysisLane::contracts ? QStringLiteral("contracts") : QStringLiteral("cases");
}

// These spellings have to match the ones StudioJob::fromMap compares with.
QString jobLaneKey(StudioJobLane lane) {
  switch (lane) {
    case StudioJobLane::contractAnalysis:
      return QStringLiteral("contract_analysis");
    case StudioJobLane::caseAnalysis:
      return QStringLiteral("case_analysis");
    case StudioJobLane::contractDraft:
      return QStringLiteral("contract_draft");
  }
  return {};
}

QString jobLaneLabel(StudioJobLane lane) {
  switch (lane) {
    case StudioJobLane::contractAnalysis:
      return QStringLiteral("تحليل عقود");
    case StudioJobLane::caseAnalysis:
      return QStringLiteral("تحليل قضايا");
    case StudioJobLane::contractDraft:
      return QStringLiteral("كتابة عقود");
  }
  return {};
}

// Screen ids are camel case and differ from the job lane keys: contractWriting here corresponds to
// contract_draft there.
QString trackScreenId(StudioTrack track) {
  switch (track) {
    case StudioTrack::caseAnalysis:
      return QStringLiteral("caseAnalysis");
    case StudioTrack::contractAnalysis:
      return QStringLiteral("contractAnalysis");
    case StudioTrack::contractWriting:
      return QStringLiteral("contractWriting");
  }
  return {};
}

QString trackTitle(StudioTrack track) {
  switch (track) {
    case StudioTrack::caseAnalysis:
      return QStringLiteral("تحليل القضايا");
    case StudioTrack::contractAnalysis:
      return QStringLiteral("تحليل العقود");
    case StudioTrack::contractWriting:
      return QStringLiteral("كتابة العقود");
  }
  return {};
}

StudioTrack trackOfLane(StudioJobLane lane) {
  switch (lane) {
    case StudioJobLane::contractDraft:
      return StudioTrack::contractWriting;
    case StudioJobLane::contractAnalysis:
      return StudioTrack::contractAnalysis;
    // Shares the final return, which also serves a value outside the enumeration.
    case StudioJobLane::caseAnalysis:
      break;
  }
  return StudioTrack::caseAnalysis;
}

std::optional<StudioLaneInfo> StudioLaneInfo::fromMap(const Json& map) {
  const std::optional<QString> key = read::enumText(map, "lane");
  const bool ready = read::flag(map, "ready");
  // The name is not kept. Reading it puts it through the same conversion as a text that is kept.
  read::text(map, "name");
  // An absent key compares unequal to both names, so it ends in nullopt like an unknown one.
  if (key == QLatin1String("contracts")) return StudioLaneInfo{StudioAnalysisLane::contracts, ready};
  if (key == QLatin1String("cases")) return StudioLaneInfo{StudioAnalysisLane::cases, ready};
  return std::nullopt;
}

StudioContractTypeOption StudioContractTypeOption::fromMap(const Json& map) {
  StudioContractTypeOption option;
  option.id = read::integer(map, "id");
  option.name = read::text(map, "name");
  return option;
}

StudioLimits StudioLimits::fromMap(const Json& map) {
  StudioLimits limits;
  // Each limit falls back on its own: {"max_pages":10} gives 10 pages and 20971520 bytes.
  limits.maxPages = read::integer(map, "max_pages", kDefaultMaxPages);
  limits.maxFileBytes = read::integer(map, "max_file_bytes", kDefaultMaxFileBytes);
  return limits;
}

// A lane that is not listed counts as not ready. If it is listed twice, one ready entry is enough.
bool StudioConfig::laneReady(StudioAnalysisLane lane) const {
  for (const StudioLaneInfo& info : lanes)
    if (info.lane == lane && info.ready) return true;
  return false;
}

StudioConfig StudioConfig::fromMap(const Json& map) {
  StudioConfig config;
  for (const Json& entry : read::objectEntries(map, "lanes"))
    if (auto lane = StudioLaneInfo::fromMap(entry)) config.lanes.append(*lane);
  for (const Json& entry : read::objectEntries(map, "contract_types"))
    config.contractTypes.append(StudioContractTypeOption::fromMap(entry));
  // Without "limits" the reader gets an empty object, so both defaults apply.
  config.limits = StudioLimits::fromMap(read::object(map, "limits"));
  return config;
}

StudioField StudioField::fromMap(const Json& map) {
  StudioField field;
  field.key = read::text(map, "key");
  field.label = read::text(map, "label");
  // Kept with its white space, while isEmpty trims: a value of two spaces is stored as it is but
  // counts as empty.
  field.value = read::text(map, "value");
  field.required = read::flag(map, "required");
  field.hint = read::trimmedText(map, "hint");
  return field;
}

namespace {
// The keys a job carries that the studio does not keep; they are still checked for their kind.
void readPastJobKeys(const Json& map) {
  // The results are dropped, but a text under "client_id" still makes the whole job fail.
  for (std::string_view key : {"pages_count", "contract_type_id", "client_id", "corporate_client_id", "case_id"})
    read::integer(map, key);
  for (const Json& file : read::objectEntries(map, "files")) {
    read::text(file, "name");
    read::text(file, "mime");
    read::integer(file, "size");
  }
}
}  // namespace

StudioJob StudioJob::fromMap(const Json& map) {
  StudioJob job;
  job.id = read::integer(map, "id");
  // A lane that is absent or matches neither name below leaves the default, caseAnalysis. Status
  // works the same way and stays pending.
  const std::optional<QString> lane = read::enumText(map, "lane");
  if (lane == QLatin1String("contract_analysis"))
    job.lane = StudioJobLane::contractAnalysis;
  else if (lane == QLatin1String("contract_draft"))
    job.lane = StudioJobLane::contractDraft;
  const std::optional<QString> status = read::enumText(map, "status");
  if (status == QLatin1String("awaiting_fields"))
    job.status = StudioJobStatus::awaitingFields;
  else if (status == QLatin1String("ready"))
    job.status = StudioJobStatus::ready;
  else if (status == QLatin1String("failed"))
    job.status = StudioJobStatus::failed;
  job.title = read::text(map, "title");
  // An absent or null date leaves createdAt without a value.
  if (const Json* created = json::find(map, "created_at"); created && !created->is_null())
    job.createdAt = iso::parse(json::textForm(*created));
  for (const Json& entry : read::objectEntries(map, "fields")) job.fields.append(StudioField::fromMap(entry));
  job.text = read::text(map, "text");
  readPastJobKeys(map);
  return job;
}

// A missing "job" is read as an empty object and gives a job with id 0 and default values, not an
// error.
StudioTurn StudioTurn::fromMap(const Json& map) { return StudioTurn{StudioJob::fromMap(read::object(map, "job"))}; }

}  // namespace corvel::studio
