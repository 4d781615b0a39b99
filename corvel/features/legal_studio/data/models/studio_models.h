#pragma once
// The legal studio's records as the server announces them: the configuration (lanes, contract
// types, upload limits), stored jobs with their contract fields, and the answer of an upload or a
// generation. Every reader raises JsonFormatError when a key it reads holds a value of the wrong
// kind, so a malformed answer fails as a whole instead of showing half a record.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <string_view>

#include "corvel/core/navigation/page_arguments.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel::studio {

// The lane of an analysis upload and of a configuration entry.
enum class StudioAnalysisLane { contracts, cases };
QString analysisLaneKey(StudioAnalysisLane lane);

// The kind of a stored job.
enum class StudioJobLane { contractAnalysis, caseAnalysis, contractDraft };
QString jobLaneKey(StudioJobLane lane);
QString jobLaneLabel(StudioJobLane lane);

enum class StudioJobStatus { awaitingFields, ready, failed, pending };

// The three ways into the studio (the screen table's own enumeration).
using corvel::StudioTrack;
QString trackScreenId(StudioTrack track);
QString trackTitle(StudioTrack track);
// The track a stored job opens in.
StudioTrack trackOfLane(StudioJobLane lane);

struct StudioLaneInfo {
  StudioAnalysisLane lane = StudioAnalysisLane::cases;
  bool ready = false;
  // Absent when the entry names no lane the studio knows: such an entry is dropped.
  static std::optional<StudioLaneInfo> fromMap(const Json& map);
  bool operator==(const StudioLaneInfo&) const = default;
};

struct StudioContractTypeOption {
  qint64 id = 0;
  QString name;
  static StudioContractTypeOption fromMap(const Json& map);
  bool operator==(const StudioContractTypeOption&) const = default;
};

struct StudioLimits {
  static constexpr qint64 kDefaultMaxPages = 30;
  static constexpr qint64 kDefaultMaxFileBytes = 20971520;
  qint64 maxPages = kDefaultMaxPages;
  qint64 maxFileBytes = kDefaultMaxFileBytes;
  static StudioLimits fromMap(const Json& map);
  bool operator==(const StudioLimits&) const = default;
};

struct StudioConfig {
  QList<StudioLaneInfo> lanes;
  QList<StudioContractTypeOption> contractTypes;
  StudioLimits limits;

  // Whether the configuration lists this lane as open for uploads.
  bool laneReady(StudioAnalysisLane lane) const;
  static StudioConfig fromMap(const Json& map);
  bool operator==(const StudioConfig&) const = default;
};

struct StudioField {
  QString key;
  QString label;
  QString value;
  bool required = false;
  std::optional<QString> hint;

  bool isEmpty() const { return value.trimmed().isEmpty(); }
  StudioField withValue(const QString& next) const {
    StudioField copy = *this;
    copy.value = next;
    return copy;
  }
  static StudioField fromMap(const Json& map);
  bool operator==(const StudioField&) const = default;
};

struct StudioJob {
  qint64 id = 0;
  StudioJobLane lane = StudioJobLane::caseAnalysis;
  StudioJobStatus status = StudioJobStatus::pending;
  QString title;
  std::optional<QDateTime> createdAt;
  QList<StudioField> fields;
  QString text;

  static StudioJob fromMap(const Json& map);
};

struct StudioTurn {
  StudioJob job;
  static StudioTurn fromMap(const Json& map);
};

// The reading rules shared by the records; absent and null are the same.
namespace read {
// The value written as text; a number gives its decimal text; empty when absent.
QString text(const Json& map, std::string_view key);
// The text without surrounding white space; absent when that is empty.
std::optional<QString> trimmedText(const Json& map, std::string_view key);
// A JSON number truncated toward zero; the default when absent; JsonFormatError for any other
// kind and for a number outside 64 bits.
qint64 integer(const Json& map, std::string_view key, qint64 fallback = 0);
// True only for the JSON literal true.
bool flag(const Json& map, std::string_view key);
// A text naming an enumeration value; nullopt when absent; JsonFormatError for another kind.
std::optional<QString> enumText(const Json& map, std::string_view key);
// The object under the key; an empty object when absent; JsonFormatError for another kind.
Json object(const Json& map, std::string_view key);
// The object entries of the list under the key, in order; entries of other kinds are skipped;
// JsonFormatError when the value is not a list.
QList<Json> objectEntries(const Json& map, std::string_view key);
// "data" of an answer read as an object: absent or null give an empty object.
Json dataObject(const Json& data);
}  // namespace read

}  // namespace corvel::studio
