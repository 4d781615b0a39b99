/*
 * Lets the user tick works of one kind that are not on the sheet yet, and hands the ticked ones
 * over when the add button is pressed. The loader's answer fills the model, the filter hides works
 * already on the sheet or not matching the search, and the list shows what remains. Ticks are kept
 * in the model as draft keys, apart from the rows, so searching does not lose them. Changes of
 * load state, query or ticks end in refresh, which picks the visible page and updates the button.
 */
#include "desktop_workspace/src/worksheet_preview/other_works_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/worksheet_preview/worksheet_draft.h"

namespace desktop_workspace {

// Prepares one lower-case search text per entry, at the entry's own position, so filtering does
// not rebuild it at each keystroke. chosen_ is left alone: a tick survives a reload and shows
// again when an entry with the same key comes back.
void OtherWorksModel::reset(std::vector<AgendaEntry> entries) {
  beginResetModel();
  entries_ = std::move(entries);
  haystacks_.clear();
  haystacks_.reserve(entries_.size());
  for (const AgendaEntry& entry : entries_) haystacks_.push_back((entry.title + QLatin1Char(' ') + subtitle(entry)).toLower());
  endResetModel();
}

// The list is flat, so a valid parent, being a row, has no children.
int OtherWorksModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

QVariant OtherWorksModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AgendaEntry& entry = entries_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole: {
      const QString second = subtitle(entry);
      // The line break is added only when a subtitle follows it.
      return second.isEmpty() ? entry.title : entry.title + QLatin1Char('\n') + second;
    }
    case Qt::CheckStateRole:
      return chosen_.contains(WorksheetDraft::keyOf(entry)) ? Qt::Checked : Qt::Unchecked;
    case KeyRole:
      return WorksheetDraft::keyOf(entry);
    case HaystackRole:
      return haystacks_[std::size_t(index.row())];
    case Qt::AccessibleTextRole:
      return QStringLiteral("other-work-") + entry.id;
    default:
      return {};
  }
}

// Ticking is the only edit taken. The entry's key is stored rather than its row, which a reset
// could give to another entry. dataChanged redraws the check box, and chosenChanged lets the
// dialog update its count.
bool OtherWorksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  const QString key = WorksheetDraft::keyOf(entries_[std::size_t(index.row())]);
  if (value.value<Qt::CheckState>() == Qt::Checked)
    chosen_.insert(key);
  else
    chosen_.remove(key);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  emit chosenChanged();
  return true;
}

Qt::ItemFlags OtherWorksModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // ItemIsUserCheckable lets a click on the check box reach setData; rows are neither selectable
  // nor editable.
  return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

std::vector<AgendaEntry> OtherWorksModel::chosenEntries() const {
  std::vector<AgendaEntry> found;
  // Walking the entries instead of the key set gives the list's order. Ticked rows that the search
  // hides at the moment are included.
  for (const AgendaEntry& entry : entries_)
    if (chosen_.contains(WorksheetDraft::keyOf(entry))) found.push_back(entry);
  return found;
}

QString OtherWorksModel::subtitle(const AgendaEntry& entry) {
  // An absent field is left out together with its separator: a client and a date without a case
  // line give "client • date".
  QStringList parts;
  if (entry.client) parts << *entry.client;
  if (entry.caseLine) parts << *entry.caseLine;
  if (entry.date) parts << dateKey(*entry.date);
  return parts.join(QStringLiteral(" • "));
}

void OtherWorksFilter::setQuery(const QString& text) {
  // Lowered like the haystacks, because contains() is case-sensitive by default. Typing a trailing
  // space leaves the query equal, so the filter is not run again.
  const QString query = text.trimmed().toLower();
  if (query == query_) return;
  query_ = query;
  invalidateFilter();
}

bool OtherWorksFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  const QModelIndex index = sourceModel()->index(row, 0, parent);
  // Works on the sheet are turned away before the query is looked at, so no search brings them up.
  if (onSheet_.contains(index.data(OtherWorksModel::KeyRole).toString())) return false;
  return query_.isEmpty() || index.data(OtherWorksModel::HaystackRole).toString().contains(query_);
}

OtherWorksDialog::OtherWorksDialog(TaskKind kind, Loader loader, QSet<QString> onSheet, const Metrics& metrics,
                                   QWidget* parent)
    : QDialog(parent),
      kind_(kind),
      loader_(std::move(loader)),
      metrics_(metrics),
      model_(new OtherWorksModel(this)),
      filter_(new OtherWorksFilter(std::move(onSheet), this)) {
  setObjectName(QStringLiteral("other-works-dialog"));
  // A press outside a popup closes it, with no result, as the sheet expects.
  setWindowFlags(Qt::Popup);
  setLayoutDirection(Qt::RightToLeft);
  setFixedSize(metrics_.px(520), metrics_.px(420));
  filter_->setSourceModel(model_);

  auto* column = new QVBoxLayout(this);
  column->setSpacing(metrics_.px(10));
  auto* title = plainTextLabel(kind == TaskKind::report ? QStringLiteral("اختر المحضرين") : QStringLiteral("اختر الأعمال الإدارية"));
  title->setObjectName(QStringLiteral("other-works-title"));
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  column->addWidget(title);
  search_ = new ListSearchField({}, QStringLiteral("ابحث بالعنوان أو القضية..."), [this] {
    // The filter has to be updated first: refresh chooses between the list and the empty panel by
    // its row count.
    filter_->setQuery(search_->text());
    refresh();
  }, false, metrics_);
  search_->setObjectName(QStringLiteral("other-works-search"));
  column->addWidget(search_);

  body_ = new QStackedWidget;
  failedPanel_ = new StatePanel(QStringLiteral("تعذّر تحميل الأعمال"), QStringLiteral("أعد المحاولة."), [this] { load(); },
                                icons::searchOff, metrics_);
  failedPanel_->setObjectName(QStringLiteral("other-works-failed"));
  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("other-works-loading"));
  auto* center = new QVBoxLayout(loading_);
  center->addWidget(new Spinner(rgba(tokens::gold), 28, metrics_), 0, Qt::AlignCenter);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("other-works-list"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setModel(filter_);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  emptyPanel_ = new StatePanel(QStringLiteral("لا توجد أعمال أخرى"), QStringLiteral("كل ما لديك مضاف أو لا يوجد ما يطابق البحث."),
                               {}, icons::searchOff, metrics_);
  emptyPanel_->setObjectName(QStringLiteral("other-works-empty"));
  for (QWidget* page : std::initializer_list<QWidget*>{failedPanel_, loading_, list_, emptyPanel_})
    body_->addWidget(page);
  column->addWidget(body_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("other-works-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  add_ = new QPushButton;
  add_->setObjectName(QStringLiteral("other-works-add"));
  connect(add_, &QPushButton::clicked, this, [this] {
    // The entries are copied out first, and picked is emitted after accept, so its listeners run
    // with the dialog already closed.
    const std::vector<AgendaEntry> chosen = model_->chosenEntries();
    accept();
    emit picked(chosen);
  });
  buttons->addWidget(add_);
  column->addLayout(buttons);
  connect(model_, &OtherWorksModel::chosenChanged, this, [this] { refresh(); });
  // This comes last because load calls refresh, which uses body_, its pages and add_.
  load();
}

void OtherWorksDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres the dialog over its owner's window each time it is shown; without a parent it is not
  // moved.
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->geometry();
    move(frame.center() - rect().center());
  }
}

void OtherWorksDialog::load() {
  // Both handlers drop an answer whose number is no longer current. If load 1 is still running
  // when load 2 starts, loadGeneration_ is 2, and answer 1 is ignored whether it succeeds or
  // fails.
  const int number = ++loadGeneration_;
  loaded_ = false;
  failed_ = false;
  model_->reset({});
  refresh();
  // A missing loader becomes a failed future, so it takes the path of a failed load and ends on
  // the panel that offers another try.
  QFuture<std::vector<AgendaEntry>> answer =
      loader_ ? futureOf<std::vector<AgendaEntry>>([&] { return loader_(kind_); })
              : failedFuture<std::vector<AgendaEntry>>(std::make_exception_ptr(std::runtime_error("no loader")));
  whenAnswered(
      this, answer,
      [this, number](std::vector<AgendaEntry> entries) {
        if (number != loadGeneration_) return;
        // The flag and the rows are both set before refresh, which reads them to choose the page.
        loaded_ = true;
        model_->reset(std::move(entries));
        refresh();
      },
      [this, number](std::exception_ptr) {
        if (number != loadGeneration_) return;
        failed_ = true;
        refresh();
      });
}

void OtherWorksDialog::refresh() {
  // The order of the tests matters. loaded_ is false after a failure too, so failed_ is asked
  // first, and an empty filter means that there is nothing to offer only once an answer has come.
  if (failed_)
    body_->setCurrentWidget(failedPanel_);
  else if (!loaded_)
    body_->setCurrentWidget(loading_);
  else if (filter_->rowCount() > 0)
    body_->setCurrentWidget(list_);
  else
    body_->setCurrentWidget(emptyPanel_);
  // Ticks hidden by the search count as well, so the number stays the same while the user types.
  const int count = int(model_->chosen().size());
  add_->setText(QStringLiteral("إضافة (") + QString::number(count) + QLatin1Char(')'));
  add_->setEnabled(count > 0);
}

}  // namespace desktop_workspace
