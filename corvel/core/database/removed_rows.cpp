#include "corvel/core/database/removed_rows.h"

namespace corvel {

bool RemovedRows::covers(const Json& row) const {
  for (const auto& [column, values] : where_) {
    const auto it = row.find(column.toStdString());
    if (it == row.end() || it->is_null()) continue;
    if (values.contains(json::textForm(*it))) return true;
  }
  return false;
}

bool RemovedRows::covers(const QStringList& columns, const QVariantList& values) const {
  for (const auto& [column, removed] : where_) {
    const qsizetype at = columns.indexOf(column);
    if (at < 0 || at >= values.size() || values[at].isNull()) continue;
    if (removed.contains(values[at].toString())) return true;
  }
  return false;
}

namespace sql {

namespace {
thread_local LeaveOutRemoved* innermost = nullptr;
}

LeaveOutRemoved::LeaveOutRemoved(Source removed) : removed_(std::move(removed)), outer_(innermost) { innermost = this; }

LeaveOutRemoved::~LeaveOutRemoved() { innermost = outer_; }

RemovedRows removedFrom(const QString& table) {
  if (!innermost || !innermost->removed_) return {};
  return innermost->removed_(table);
}

}  // namespace sql

}  // namespace corvel
