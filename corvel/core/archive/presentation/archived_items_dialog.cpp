/*
 * Shows the archived records of one kind and restores them from a button in each row. The cubit's
 * state drives the view: every change runs render(), which picks a page of the stack and hands
 * loaded items to the model. A delegate paints the texts, while the buttons are real widgets, made
 * only for rows near the viewport. A successful restore comes back as a list without that item,
 * and the model then removes a single row so the other rows keep their buttons. On closing, the
 * dialog's result and changed() decide whether the opener reloads.
 */
#include "corvel/core/archive/presentation/archived_items_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace {

namespace dw = desktop_workspace;

constexpr int kContentWidth = 520;
constexpr int kContentHeight = 440;
// Used both by the delegate's size hint and by ensureRowControls() to turn a scroll offset into
// row numbers, so the two must stay equal.
constexpr int kRowHeight = 60;
constexpr int kControlWidth = 120;  // the end of a row, where its restore button stands
constexpr auto kNoteDuration = std::chrono::seconds(3);

// Keeps the record's id on the row's widget, where updateRowControls() reads it back.
const char* const kRowIdProperty = "archivedItemId";

// Paints title, subtitle and divider, but not the button. Its parent must be the list view, since
// the design tokens are taken from there.
class ArchivedItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kContentWidth, kRowHeight}; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto* view = qobject_cast<const QWidget*>(parent());
    const dw::DesignTokens& tokens = dw::tokensFor(view);
    const dw::Metrics metrics;
    painter->save();
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect row = option.rect;
    // The texts take the start of the row; the end is left to the restore button.
    QRect texts = row.adjusted(12, 8, -12, -8);
    // A row 520 wide starting at x 0 gives texts from 12 to 507; right to left, the left edge
    // moves on to 132, which leaves 376 for the texts.
    if (rtl) {
      texts.setLeft(texts.left() + kControlWidth);
    } else {
      texts.setRight(texts.right() - kControlWidth);
    }
    const Qt::Alignment align = Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);

    const QString title = index.data(Qt::DisplayRole).toString();
    const QVariant subtitle = index.data(ArchivedItemsModel::SubtitleRole);
    QFont titleFont = dw::textFont(metrics.body(), QFont::DemiBold);
    QFont subtitleFont = dw::textFont(metrics.smallBody());
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // Without a subtitle the title keeps the whole text area and is centred in it by the
    // alignment.
    QRect titleBox = texts;
    if (subtitle.isValid()) {
      // Centres both lines as one block with a gap of 2. For a row at y 0 the area starts at 8 and
      // is 44 high; with line heights of 20 and 16 the title starts at 8 + 6 / 2 = 11 and the
      // subtitle at 33.
      const int top = texts.top() + (texts.height() - titleHeight - subtitleHeight - 2) / 2;
      titleBox = QRect(texts.left(), top, texts.width(), titleHeight);
      const QRect subtitleBox(texts.left(), top + titleHeight + 2, texts.width(), subtitleHeight);
      painter->setFont(subtitleFont);
      painter->setPen(QColor::fromRgba(tokens.smallText));
      painter->drawText(subtitleBox, align,
                        desktop_workspace::elidedLine(QFontMetrics(subtitleFont), subtitle.toString(), subtitleBox.width()));
    }
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgba(tokens.onSurface));
    painter->drawText(titleBox, align, desktop_workspace::elidedLine(QFontMetrics(titleFont), title, titleBox.width()));

    // The last row gets no divider.
    if (index.row() + 1 < index.model()->rowCount()) {
      painter->setPen(QPen(QColor::fromRgba(tokens.divider), 1));
      painter->drawLine(row.left() + 12, row.bottom(), row.right() - 12, row.bottom());
    }
    painter->restore();
  }
};

// Stretches above and below keep the child in the middle. Adding it to the layout also makes the
// page its parent, so the spinner can be created without one.
QWidget* centred(QWidget* child, QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  layout->addStretch();
  layout->addWidget(child, 0, Qt::AlignHCenter);
  layout->addStretch();
  return page;
}

}  // namespace

QVariant ArchivedItemsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= items_.size()) return {};
  const ArchivedItem& item = items_.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return item.title;
    case SubtitleRole:
      // An invalid variant, not an empty string, tells the delegate that there is no subtitle.
      return item.subtitle ? QVariant(*item.subtitle) : QVariant();
    case IdRole:
      return item.id;
    default:
      return {};
  }
}

void ArchivedItemsModel::show(const QList<ArchivedItem>& items) {
  // A change of the restoring ids alone brings the same items again; a reset would make the view
  // discard its row buttons for nothing.
  if (items == items_) return;
  if (items.size() + 1 == items_.size()) {
    // Finds the first place where the lists differ and checks that the rest matches when shifted
    // by one. From A, B, C to A, C it stops at 1, C equals the old C, and row 1 goes. If the last
    // item is gone, the remainder is empty and counts as equal. From A, B, C to A, D the remainder
    // differs, and the model resets.
    int gone = 0;
    while (gone < items.size() && items.at(gone) == items_.at(gone)) ++gone;
    if (std::equal(items.begin() + gone, items.end(), items_.begin() + gone + 1)) {
      beginRemoveRows({}, gone, gone);
      items_.removeAt(gone);
      endRemoveRows();
      return;
    }
  }
  beginResetModel();
  items_ = items;
  endResetModel();
}

ArchivedItemsDialog::ArchivedItemsDialog(std::unique_ptr<ArchivedItemsCubit> cubit, QWidget* parent)
    : QDialog(parent), cubit_(std::move(cubit)) {
  const ArchiveKindTexts& texts = archiveKindTexts(cubit_->kind());
  setObjectName(QStringLiteral("archived-items-dialog"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(texts.dialogTitle);
  auto* column = new QVBoxLayout(this);

  auto* title = desktop_workspace::plainTextLabel(texts.dialogTitle, this);
  title->setObjectName(QStringLiteral("archived-items-title"));
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  column->addWidget(title);

  content_ = new QStackedWidget(this);
  content_->setObjectName(QStringLiteral("archived-items-content"));
  // A fixed size keeps the dialog from jumping when the pages change, and ensureRowControls()
  // counts rows with the same height.
  content_->setFixedSize(kContentWidth, kContentHeight);

  auto* progress = new dw::Spinner;
  progress->setObjectName(QStringLiteral("archived-items-progress"));
  loadingPage_ = centred(progress, content_);
  content_->addWidget(loadingPage_);

  emptyPage_ = new dw::StatePanel(QStringLiteral("لا شيء مؤرشف"), QStringLiteral("ما تؤرشفه يظهر هنا ويمكن استرجاعه."), {},
                                  dw::icons::archive, {}, content_);
  emptyPage_->setObjectName(QStringLiteral("archived-items-empty"));
  content_->addWidget(emptyPage_);

  model_ = new ArchivedItemsModel(this);
  list_ = new QListView(content_);
  list_->setObjectName(QStringLiteral("archived-items-list"));
  list_->setModel(model_);
  list_->setItemDelegate(new ArchivedItemDelegate(list_));
  list_->setUniformItemSizes(true);
  // ensureRowControls() needs the scroll value in pixels; scrolling per item would make it count
  // rows instead.
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  content_->addWidget(list_);
  column->addWidget(content_);

  auto* actions = new QHBoxLayout();
  actions->addStretch();
  auto* close = new QPushButton(QStringLiteral("إغلاق"), this);
  close->setObjectName(QStringLiteral("archived-items-close"));
  close->setProperty("variant", QStringLiteral("text"));
  // Buttons in a dialog are auto-default, so without this the Enter key could press it and close
  // the dialog.
  close->setAutoDefault(false);
  // Accepting is what lets showArchivedItems() report a change; Escape or the window's own close
  // button ends in a rejection.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  actions->addWidget(close);
  column->addLayout(actions);

  // Rows come into view by scrolling, by a changed range and by the removal of a row above them,
  // so each of these fills in missing buttons.
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ArchivedItemsDialog::ensureRowControls);
  connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ArchivedItemsDialog::ensureRowControls);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &ArchivedItemsDialog::ensureRowControls);
  // Connected before the load starts, so that its states are drawn. The direct render() shows the
  // state the cubit already has, for which no signal will come.
  connect(cubit_.get(), &StateHolder::stateChanged, this, &ArchivedItemsDialog::render);
  render();
  async::runDetached(cubit_->load());
}

ArchivedItemsDialog::~ArchivedItemsDialog() {
  // Covers a dialog destroyed without passing through done(), for example together with its
  // parent. After a normal close this is the second call.
  if (cubit_) cubit_->close();
}

void ArchivedItemsDialog::done(int result) {
  // accept() and reject() both end here, so the cubit is closed whichever way the dialog is
  // dismissed.
  cubit_->close();
  QDialog::done(result);
}

void ArchivedItemsDialog::render() {
  const ArchivedItemsState& state = cubit_->state();
  if (std::holds_alternative<ArchivedItemsLoading>(state)) {
    content_->setCurrentWidget(loadingPage_);
  } else if (const auto* error = std::get_if<ArchivedItemsError>(&state)) {
    // The panel shows its texts as built: a new error gets a new panel.
    if (errorPage_) {
      // Removing a page from the stack does not delete it, hence the separate deleteLater().
      content_->removeWidget(errorPage_);
      errorPage_->deleteLater();
    }
    errorPage_ = new dw::StatePanel(QStringLiteral("تعذّر تحميل المؤرشفة"), error->message, {}, dw::icons::cloudOff, {},
                                    content_);
    errorPage_->setObjectName(QStringLiteral("archived-items-error"));
    content_->addWidget(errorPage_);
    content_->setCurrentWidget(errorPage_);
  } else if (const auto* loaded = std::get_if<ArchivedItemsLoaded>(&state)) {
    model_->show(loaded->items);
    if (loaded->items.isEmpty()) {
      content_->setCurrentWidget(emptyPage_);
    } else {
      content_->setCurrentWidget(list_);
      // The first call makes missing buttons and passes over rows that have one; the second brings
      // the enabled state of the existing ones up to date.
      ensureRowControls();
      updateRowControls();
    }
  }
}

void ArchivedItemsDialog::ensureRowControls() {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  // At offset 179 the first row is 179 / 60 = 2 and the last 2 + 440 / 60 + 1 = 10. The view then
  // ends at pixel 618, inside row 10, so the extra 1 is needed for a row cut off at the bottom.
  // Both ends are held within the list.
  const int first = qBound(0, list_->verticalScrollBar()->value() / kRowHeight, rows - 1);
  const int last = qMin(rows - 1, first + kContentHeight / kRowHeight + 1);
  const dw::DesignTokens& tokens = dw::tokensFor(this);
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model_->index(row);
    // A row that already has its button keeps it, which makes repeated calls cheap.
    if (list_->indexWidget(index)) continue;
    const QString id = index.data(ArchivedItemsModel::IdRole).toString();
    // Created without a parent, because setIndexWidget() below hands it to the view, which deletes
    // it with its row.
    auto* cell = new QWidget();
    cell->setProperty(kRowIdProperty, id);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addStretch();
    auto* restore = new QPushButton(dw::iconOf(dw::icons::unarchive, QColor::fromRgba(tokens.primary), 18),
                                    QStringLiteral("استرجاع"), cell);
    restore->setObjectName(QStringLiteral("restore-") + id);
    restore->setProperty("variant", QStringLiteral("text"));
    restore->setAutoDefault(false);
    // After a reset, a row whose restore is still running gets a new button, which must start
    // disabled.
    restore->setEnabled(!cubit_->isRestoring(id));
    // Captures the id, not the row number, as rows move up when one above them is removed.
    connect(restore, &QPushButton::clicked, this, [this, id] { async::runDetached(restorePressed(id)); });
    layout->addWidget(restore);
    list_->setIndexWidget(index, cell);
  }
}

void ArchivedItemsDialog::updateRowControls() {
  for (int row = 0; row < model_->rowCount(); ++row) {
    QWidget* cell = list_->indexWidget(model_->index(row));
    // Rows that have not been in view have no button yet; theirs gets the right state when it is
    // made.
    if (!cell) continue;
    const QString id = cell->property(kRowIdProperty).toString();
    if (auto* restore = cell->findChild<QPushButton*>()) restore->setEnabled(!cubit_->isRestoring(id));
  }
}

QCoro::Task<void> ArchivedItemsDialog::restorePressed(QString id) {
  // A press that a running restore of the same row already covers reports nothing of its own.
  if (cubit_->isRestoring(id)) co_return;
  const auto& items = model_->items();
  const auto found = std::find_if(items.begin(), items.end(), [&](const ArchivedItem& item) { return item.id == id; });
  // The item may have left the list since its button was made.
  if (found == items.end()) co_return;
  // Copied, because the model's list changes during the restore, and the note below still needs
  // the title once the row is gone.
  const ArchivedItem item = *found;

  const OwnerGuard owner(this);
  const RestoreOutcome outcome = co_await cubit_->restore(item);
  // The dialog may be gone after the wait; neither its members nor a note on it may be used then.
  if (!owner) co_return;
  if (outcome.error) {
    dw::showTransientError(this, *outcome.error, kNoteDuration);
    // A failed restore leaves `changed_` as it was; the cubit keeps the item listed and its button
    // can be pressed again.
    co_return;
  }
  // A queued restore counts too, since its row has left the list just the same.
  changed_ = true;
  const QString quoted = QStringLiteral("«") + item.title + QStringLiteral("»");
  dw::showTransientNote(this,
                        outcome.queued ? QStringLiteral("سيُسترجع ") + quoted + QStringLiteral(" عند عودة الاتصال")
                                       : QStringLiteral("تم استرجاع ") + quoted,
                        kNoteDuration);
}

QCoro::Task<bool> archived_items_dialog::showArchivedItems(QPointer<QWidget> context, ArchiveKind kind) {
  std::unique_ptr<ArchivedItemsCubit> cubit = di::Registry::instance().create<ArchivedItemsCubit>(kind);
  // Held by a QPointer, as the dialog can be destroyed with its parent window during the wait.
  QPointer<ArchivedItemsDialog> dialog = new ArchivedItemsDialog(std::move(cubit), context ? dw::themedTopOf(context) : nullptr);
  // A restore of a session that has ended since asks its caller for no reload.
  const OwnerGuard shown(dialog.data());
  const int result = co_await awaitDialog(dialog);
  // `shown` comes first so that the dialog is not dereferenced once its guard has failed, and
  // changed() is read before the deletion is scheduled.
  const bool changed = shown && result == QDialog::Accepted && dialog->changed();
  if (dialog) dialog->deleteLater();
  co_return changed;
}

}  // namespace corvel
