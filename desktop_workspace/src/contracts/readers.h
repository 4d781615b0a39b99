#pragma once
// Tolerant readers for the maps both packages exchange: server rows and local rows in which any
// key may be missing or hold a value of an unexpected type. None of them throws; a value that
// cannot be read is absent.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// The trimmed text form of a value; absent for null, for an empty text and for the text "null".
std::optional<QString> textValue(const Json& value);
// The text of a value read as an ISO 8601 date-time (see parseIsoDateTime).
std::optional<QDateTime> dateValue(const Json& value);
// A JSON integer as it is, else the text form read as a decimal or "0x" hexadecimal integer;
// absent beyond the signed 64-bit range, for reals (12.0), booleans and null.
std::optional<qint64> intValue(const Json& value);
// The object elements of an array, copied; an empty list for anything that is not an array.
std::vector<Json> objects(const Json& value);

// Year, zero-padded month and day of the local calendar day ("2025-01-05"). A zoned value is
// first brought to local time, so a UTC evening late in the day keys the day it is in Egypt.
QString dateKey(const QDateTime& date);
QString dateKey(const QDate& date);

// The Arabic name of an administrative work's type; other texts unchanged.
std::optional<QString> workTypeLabel(const std::optional<QString>& type);

// The member of an object under a key; a shared null when the value is not an object or has
// no such key, so that readers can be chained without checks.
const Json& member(const Json& object, std::string_view key);
bool hasMember(const Json& object, std::string_view key);

// textValue / dateValue of the first key that reads as present.
std::optional<QString> textOf(const Json& object, std::initializer_list<std::string_view> keys);
std::optional<QDateTime> dateOf(const Json& object, std::initializer_list<std::string_view> keys);

}  // namespace desktop_workspace
