#include "desktop_workspace/src/catalog_page/activity_page.h"

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/contracts/readers.h"

namespace desktop_workspace {

namespace {
std::optional<QString> textOf(const nlohmann::ordered_json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  const auto it = row.find(key);
  return it == row.end() ? std::nullopt : textValue(*it);
}
}  // namespace

int ActivityRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant ActivityRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return lines_.at(index.row());
  return {};
}

QString ActivityRowsModel::lineOf(const Json& row) {
  QStringList parts;
  if (auto performer = textOf(row, "performer_name")) parts << *performer;
  parts << textOf(row, "description").value_or(QStringLiteral("نشاط مسجل"));
  // The time mixes digits and signs: isolated, so it is not reordered inside the Arabic line.
  if (auto time = textOf(row, "created_at")) parts << isolate(*time);
  return parts.join(QStringLiteral(" · "));
}

void ActivityRowsModel::append(const QList<Json>& rows) {
  if (rows.isEmpty()) return;
  beginInsertRows({}, int(lines_.size()), int(lines_.size() + rows.size() - 1));
  for (const Json& row : rows) lines_ << lineOf(row);
  endInsertRows();
}

void ActivityRowsModel::reset(const QList<Json>& rows) {
  beginResetModel();
  lines_.clear();
  for (const Json& row : rows) lines_ << lineOf(row);
  endResetModel();
}

ActivityEntries::ActivityEntries(const QList<Json>& rows, QWidget* parent)
    : QListView(parent), model_(new ActivityRowsModel(this)) {
  setObjectName(QStringLiteral("activity-entries"));
  setModel(model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setLayoutDirection(Qt::RightToLeft);
  setTextElideMode(Qt::ElideLeft);
  model_->reset(rows);
}

void ActivityEntries::append(const QList<Json>& rows) { model_->append(rows); }

}  // namespace desktop_workspace
