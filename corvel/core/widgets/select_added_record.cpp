/*
 * Tells a newly added row from the earlier ones: `readKeys` collects the keys of the rows shown
 * when the form opened, and after a save `finishAdding` turns them into a test that passes for
 * rows whose key is not among them.
 */
#include "corvel/core/widgets/select_added_record.h"

namespace corvel {

QString SelectAddedRecord::key(const Json& row) {
  return json::text(row, {"record_type"}) + QLatin1Char('-') + json::text(row, {"id"});
}

namespace select_added_record {

// Holds nothing of the view: only the set it fills, which goes when the view goes.
QCoro::Task<void> readKeys(QCoro::Task<QList<Json>> rows, std::weak_ptr<QSet<QString>> known) {
  QSet<QString> keys;
  try {
    const QList<Json> current = co_await rows;
    for (const Json& row : current) keys.insert(SelectAddedRecord::key(row));
  } catch (...) {
    keys.clear();
  }
  if (const std::shared_ptr<QSet<QString>> set = known.lock()) *set = std::move(keys);
}

}  // namespace select_added_record

QCoro::Task<void> SelectAddedRecord::beginAdding(QCoro::Task<QList<Json>> rows) {
  adding_ = true;
  knownKeys_->clear();
  return select_added_record::readKeys(std::move(rows), knownKeys_);
}

void SelectAddedRecord::finishAdding(bool saved) {
  if (!adding_) return;
  adding_ = false;
  if (!saved) return;
  // The test takes its own copy, because the next `beginAdding` clears the shared set.
  selectionTest_ = [known = *knownKeys_](const Json& row) { return !known.contains(key(row)); };
  if (redraw_) redraw_();
}

}  // namespace corvel
