#pragma once
// The lists a client's detail map carries for the client tabs, and the number a tab shows.

#include <QString>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/text_rules.h"

namespace desktop_workspace {

// The records of a tab ("القضايا", "المستندات", "التوكيلات", "الأعمال الإدارية", "المحضرين",
// "النماذج"): the first of the tab's keys that holds a list of maps only, less the records that
// may not be opened; nothing when no key holds such a list or the title is none of the six.
std::optional<std::vector<Json>> clientRelation(const Json& row, const QString& title);

// A record may be opened unless its `can_open` says otherwise.
bool clientRecordOpens(const Json& record);

// "القضايا": a usable `totalCases`; otherwise the number of the tab's records, or nothing.
std::optional<qint64> clientTabCount(const Json& row, const QString& title);

}  // namespace desktop_workspace
