#include "desktop_workspace/src/worksheet_day_cards/worksheet_day_cards.h"

#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/kind_style.h"

namespace desktop_workspace {

namespace {

QString shownOrDash(const std::optional<QString>& value) {
  const QString text = value.value_or(QString()).trimmed();
  return text.isEmpty() ? QStringLiteral("—") : text;
}

}  // namespace

WorksheetDayCardsModel::WorksheetDayCardsModel(std::vector<AgendaEntry> entries, QObject* parent)
    : QAbstractListModel(parent), entries_(std::move(entries)) {}

int WorksheetDayCardsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QString WorksheetDayCardsModel::rowText(const AgendaEntry& entry) {
  const QString asked = entry.kind == TaskKind::report ? QStringLiteral("الملاحظات") : QStringLiteral("الطلبات");
  return entry.title + QLatin1Char('\n') + QStringLiteral("المكلّف بالتنفيذ: ") + shownOrDash(entry.workerName) +
         QStringLiteral("  •  ") + asked + QStringLiteral(": ") + shownOrDash(entry.requirements);
}

QVariant WorksheetDayCardsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AgendaEntry& e = entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return rowText(e);
    case Qt::DecorationRole:
      return iconOf(taskIcon(e.kind), taskColor(e.kind, e.kind == TaskKind::administrative && e.caseLine), 20);
    case Qt::ToolTipRole:
      return label(e.kind);
    default:
      return {};
  }
}

WorksheetDayCards::WorksheetDayCards(std::vector<AgendaEntry> entries, OnOpen onOpen, QWidget* parent)
    : QListView(parent), model_(new WorksheetDayCardsModel(std::move(entries), this)), onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("worksheet-day-cards"));
  setModel(model_);
  setUniformItemSizes(true);
  setWordWrap(true);
  setSpacing(4);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && onOpen_) onOpen_(model_->entry(index.row()));
  });
}

QSize WorksheetDayCards::sizeHint() const {
  const int rows = model_->rowCount();
  const int row = rows > 0 ? sizeHintForRow(0) + 2 * spacing() : 0;
  return {QListView::sizeHint().width(), rows * row + 2 * frameWidth()};
}

}  // namespace desktop_workspace
