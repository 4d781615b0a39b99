/*
 * Picks a tab's records out of a client's detail map and counts them. The Arabic tab title selects
 * the candidate keys, the first key with a usable list wins, and records that may not be opened
 * are dropped before the list is returned or counted. The cases tab can take its number from a
 * stored total instead.
 */
#include "desktop_workspace/src/client_details/client_relation.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"

namespace desktop_workspace {
namespace {

std::vector<std::string_view> relationKeys(const QString& title) {
  if (title == u"القضايا") return {"cases"};
  if (title == u"المستندات") return {"document", "documents"};
  if (title == u"التوكيلات") return {std::begin(poa_keys::list), std::end(poa_keys::list)};
  if (title == u"الأعمال الإدارية") return {"administrative_orders", "administrativeOrders", "tasks"};
  if (title == u"المحضرين") return {"court_officer_reports", "courtOfficerReports"};
  if (title == u"النماذج") return {"legal_documents"};
  return {};
}

}  // namespace

bool clientRecordOpens(const Json& record) {
  const Json& flag = member(record, "can_open");
  // A null flag leaves the record open; otherwise only 1 or true does, so 0 or "yes" closes it.
  if (flag.is_null()) return true;
  const QString text = textForm(flag);
  return text == QLatin1String("1") || text == QLatin1String("true");
}

std::optional<std::vector<Json>> clientRelation(const Json& row, const QString& title) {
  for (std::string_view key : relationKeys(title)) {
    const Json& list = member(row, key);
    if (!list.is_array()) continue;
    bool allMaps = true;
    for (const Json& item : list) allMaps = allMaps && item.is_object();
    // An empty array passes this check and ends the search with zero records, which differs from
    // having no list at all.
    if (!allMaps) continue;
    std::vector<Json> records;
    for (const Json& item : list)
      if (clientRecordOpens(item)) records.push_back(item);
    return records;
  }
  return std::nullopt;
}

std::optional<qint64> clientTabCount(const Json& row, const QString& title) {
  if (title == u"القضايا") {
    const Json& total = member(row, "totalCases");
    // A negative total, such as -1, falls through to counting the records that open.
    if (total.is_number_integer() || total.is_string())
      if (auto count = intValue(total); count && *count >= 0) return count;
  }
  auto records = clientRelation(row, title);
  if (!records) return std::nullopt;
  return qint64(records->size());
}

}  // namespace desktop_workspace
