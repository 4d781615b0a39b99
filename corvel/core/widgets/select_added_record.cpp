#include "corvel/core/widgets/select_added_record.h"

namespace corvel {

QString SelectAddedRecord::key(const Json& row) {
  return json::text(row, {"record_type"}) + QLatin1Char('-') + json::text(row, {"id"});
}

QCoro::Task<void> SelectAddedRecord::beginAdding(QCoro::Task<QList<Json>> rows) {
  adding_ = true;
  knownKeys_.clear();
  const std::weak_ptr<int> life = life_;
  QSet<QString> keys;
  try {
    const QList<Json> current = co_await rows;
    for (const Json& row : current) keys.insert(key(row));
  } catch (...) {
    keys.clear();
  }
  if (life.expired()) co_return;
  knownKeys_ = std::move(keys);
}

void SelectAddedRecord::finishAdding(bool saved) {
  if (!adding_) return;
  adding_ = false;
  if (!saved) return;
  selectionTest_ = [known = knownKeys_](const Json& row) { return !known.contains(key(row)); };
  if (redraw_) redraw_();
}

}  // namespace corvel
