#pragma once
// Reading a query's rows in place, for callers that turn each row into a record of their own at
// once: the JSON object that sql::select builds for every row costs more than the query on a long
// list.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/utils/json_kit.h"

namespace corvel::sql {

// One row of a read in progress: the driver's values as they are. Valid only during the call that
// hands it over.
class RecordView {
 public:
  RecordView(const QSqlQuery& query, const std::vector<std::string>& names) : query_(&query), names_(names) {}
  // Values about to be written, seen as a read would give them back: only for texts (valid UTF-16,
  // not null) and nulls in TEXT columns, which the driver returns as they were bound. Both must
  // outlive the view.
  RecordView(const QVariantList& values, const std::vector<std::string>& names) : values_(&values), names_(names) {}
  // The column so named, -1 when there is none; of equal names the last, as select's objects keep.
  int indexOf(std::string_view column) const;
  QVariant value(int index) const { return query_ ? query_->value(index) : values_->value(index); }
  // The object select gives for this row.
  Json toJson() const;

 private:
  const QSqlQuery* query_ = nullptr;
  const QVariantList* values_ = nullptr;
  const std::vector<std::string>& names_;
};

// Runs a read and hands every row to `each` in turn; throws SqlError as select does.
void forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& args,
                const std::function<void(const RecordView&)>& each);

}  // namespace corvel::sql
