#pragma once
// The text rules that both packages share: how a JSON value prints, how a real number prints,
// and how the server's ISO 8601 times read. The application's json_kit forwards here, so the
// two packages can never disagree on a date or on "3.0".

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace desktop_workspace {

using Json = nlohmann::ordered_json;

// Shortest text of a real number that still shows it is one: 3.0, 0.1, 1e+21, 1.5e-7.
QString doubleText(double value);

// The text form the server's code prints: text as is, null as "null", true as "true", 1500 as
// "1500", 1500.0 as "1500.0", lists as "[a, b]" and maps as "{k: v}".
QString textForm(const Json& value);

// Reads an ISO 8601 date-time: a year of four to six digits (optionally signed), month and day
// with optional "-", then optionally "T" or a blank and a time (minutes, seconds, a "." or ","
// fraction, each optional), then optionally "Z"/"z" or an offset, itself optionally after a
// blank. A zoned value comes back as local time; one without a zone is a local time.
// nullopt when the text does not match or names no real calendar day or time.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

// A local wall-clock time that always exists: a time that daylight saving skips (Egypt moves
// its clocks at midnight) is moved forward by the length of the gap.
QDateTime localDateTime(const QDate& date, const QTime& time);

// A wall-clock time the user chose: one that daylight saving skips becomes the first moment after
// the jump (00:30 becomes 01:00 when 00:00 jumps to 01:00), never an invalid moment.
QDateTime firstValidLocalMoment(const QDate& date, const QTime& time);

}  // namespace desktop_workspace
