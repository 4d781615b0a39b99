/*
 * Shows a screen's records as cards or as a list, with a search, and opens dialogs for one
 * record's details, editing and deletion. A future's answer lands in rows_; refresh filters it
 * with the search text, fills the model with the matching rows and picks the page to show, and the
 * delegate paints straight from the model's items. A tap travels back from the position on screen
 * to the row in rows_. Column count, lines per card and card height depend on each other and are
 * set together in applyColumns.
 */
#include "desktop_workspace/src/catalog_page/records_view.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/catalog_page/catalog_rules.h"
#include "desktop_workspace/src/catalog_page/draft_form.h"
#include "desktop_workspace/src/catalog_page/flow_grid_view.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

namespace rp = judicial_paint;

constexpr double kRecordGap = 16;
// Side of the card's icon in design units. recordCardHeight adds it up and paint draws with it, so
// a change to the spacing in paint needs the same change in that sum. Two lines give 16 + 44 + 10
// + 44 + 72 + 12 + 34 + 14 = 246.
constexpr int kGlyph = 44;

// One card height per view: room for the title's two lines and the label lines of the mode.
double recordCardHeight(int lines) { return 16 + kGlyph + 10 + 44 + lines * 36 + 12 + 34 + 14; }

QLabel* styledLabel(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

// The button is checkable but belongs to no exclusive group; setCardsMode keeps the two buttons
// opposite to each other.
QPushButton* modeButton(MaterialIcon icon, const QString& tip, const QString& name, const Metrics& m) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setCheckable(true);
  button->setIcon(iconOf(icon, rgba(tokens::gold), m.px(20)));
  button->setProperty("variant", QStringLiteral("outlined"));
  return button;
}

// Read from the theme at the moment of the call, so a dialog keeps the colour it was opened with.
QColor dangerColor(const QWidget* widget) { return rgba(tokensFor(widget).error); }

}  // namespace

// --- Model and painting ----------------------------------------------------------------------------

void CatalogRecordsModel::setRecords(const ScreenSpec& spec, const RowList& rows, const QList<int>& shown) {
  // The first present field becomes the title and the next four become "label: value" lines;
  // further fields appear only in the details dialog. The texts are copied into the items, while
  // item.row keeps the index into the full list: with shown = {2, 5}, position 1 holds row 5. The
  // indexes in shown must be valid for rows. The reset makes attached views drop their old
  // indexes.
  beginResetModel();
  items_.clear();
  items_.reserve(std::size_t(shown.size()));
  for (int row : shown) {
    const QList<LabelledValue> fields = presentFields(spec, (*rows)[row]);
    Item item;
    item.row = row;
    for (int i = 0; i < fields.size(); ++i) {
      if (i == 0)
        item.title = fields[i].value;
      else if (item.lines.size() < 4)
        item.lines << fields[i].label + QStringLiteral(": ") + fields[i].value;
    }
    items_.push_back(std::move(item));
  }
  endResetModel();
}

// A flat list: an item has no children, so a valid parent has no rows.
int CatalogRecordsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

// The key is numbered by position among the shown records and the row role by index in the full
// list. After a search that leaves only row 5, they are "record-0" and 5. The detail lines have no
// role here, as the delegate reads them from the item itself.
QVariant CatalogRecordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const Item& item = items_[std::size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return item.title;
    case CatalogRecordKeyRole:
      return QStringLiteral("record-") + QString::number(index.row());
    case CatalogRecordRowRole:
      return item.row;
    default:
      return {};
  }
}

// The fonts are made once here rather than for each card painted.
CatalogRecordDelegate::CatalogRecordDelegate(MaterialIcon icon, const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      icon_(icon),
      metrics_(metrics),
      titleFont_(textFont(metrics.fontPixels(16), QFont::Bold)),
      lineFont_(textFont(metrics.fontPixels(12))),
      footerFont_(textFont(metrics.fontPixels(12), QFont::DemiBold)) {}

// Needs the view to be attached directly to a CatalogRecordsModel; with another model, such as a
// proxy, nothing is painted. The title and the lines flow down from the top through y, while the
// footer is anchored to the bottom, so the card height must leave room for both.
void CatalogRecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CatalogRecordsModel*>(index.model());
  if (!model) return;
  const CatalogRecordsModel::Item& item = model->item(index.row());
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
  // inside the cell.
  const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(card, m.px(14), m.px(14));
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  painter->setPen(QPen(hovered ? rgba(theme.secondary) : rgba(theme.divider), 1));
  painter->setBrush(rgba(theme.surface));
  painter->drawPath(outline);

  const QRect body = option.rect.adjusted(m.px(16), m.px(16), -m.px(16), -m.px(14));
  const int glyph = m.px(kGlyph);
  const QRect glyphBox = rp::atStart(QRect(body.left(), body.top(), body.width(), glyph), glyph, dir);
  rp::iconTile(*painter, glyphBox, icon_, rgba(theme.primary));
  int y = body.top() + glyph + m.px(10);
  // y advances by what wrappedText returns, not by the full two-line box, so the lines below move
  // up under a short title. Without a title neither its height nor its gap is used.
  if (!item.title.isEmpty()) {
    painter->setPen(rgba(theme.onSurface));
    y += rp::wrappedText(*painter, QRect(body.left(), y, body.width(), 2 * QFontMetrics(titleFont_).height()), item.title,
                         titleFont_, dir, 2);
    y += m.px(6);
  }
  painter->setPen(rgba(theme.smallText));
  const int lineBox = 2 * QFontMetrics(lineFont_).height();
  // An item can store four lines, but the delegate's limit for the current layout decides how many
  // are painted. applyColumns derives the card height from the same limit.
  for (int i = 0; i < item.lines.size() && i < lineLimit(); ++i) {
    y += rp::wrappedText(*painter, QRect(body.left(), y, body.width(), lineBox), item.lines[i], lineFont_, dir, 2);
    y += m.px(4);
  }
  const int footerHeight = m.px(24);
  // QRect::bottom() is top + height - 1, hence the + 1: a body from 16 with height 100 has bottom
  // 115, and a footer of 24 then covers 92 to 115.
  const QRect footer(body.left(), body.bottom() - footerHeight + 1, body.width(), footerHeight);
  painter->setPen(QPen(rgba(theme.divider), 1));
  painter->drawLine(QPointF(body.left(), footer.top() - m.px(8)), QPointF(body.right(), footer.top() - m.px(8)));
  const int arrow = m.px(18);
  const QRect arrowBox = rp::atEnd(footer, arrow, dir);
  painter->setPen(rgba(theme.secondary));
  // The text box gives up the arrow's width and a small gap at its end, so the label cannot run
  // under the arrow in either direction.
  rp::lineText(*painter, rp::withoutEnd(footer, arrow + m.px(6), dir), QStringLiteral("عرض التفاصيل"), footerFont_, dir);
  paintIcon(*painter, QRectF(arrowBox.left(), footer.center().y() - arrow / 2.0, arrow, arrow), catalog_icons::arrowBack,
            rgba(theme.secondary));
  painter->restore();
}

// --- The view ----------------------------------------------------------------------------------------

GenericRecordsView::GenericRecordsView(RecordsViewInputs inputs, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), metrics_(metrics) {
  setObjectName(QStringLiteral("catalog-records"));
  const Metrics& m = metrics_;
  const ScreenSpec& spec = inputs_.spec;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(16));

  auto* header = new QHBoxLayout;
  header->setSpacing(m.px(8));
  header->addWidget(styledLabel(QStringLiteral("سجل ") + spec.title.toString(), "mediumTitle"), 1);
  grid_ = modeButton(catalog_icons::gridView, QStringLiteral("عرض بطاقات"), QStringLiteral("catalog-grid"), m);
  list_ = modeButton(catalog_icons::viewList, QStringLiteral("عرض قائمة"), QStringLiteral("catalog-list"), m);
  connect(grid_, &QPushButton::clicked, this, [this] { setCardsMode(true); });
  connect(list_, &QPushButton::clicked, this, [this] { setCardsMode(false); });
  header->addWidget(grid_);
  header->addWidget(list_);
  if (supportsManagement(spec)) {
    add_ = new QPushButton(QStringLiteral("إضافة"));
    add_->setObjectName(QStringLiteral("catalog-add"));
    add_->setIcon(iconOf(catalog_icons::add, rgba(tokens::white), m.px(18)));
    // The button does nothing when the host gave no navigate callback or the screen has no primary
    // action.
    connect(add_, &QPushButton::clicked, this, [this] {
      if (inputs_.navigate && inputs_.spec.primaryAction) inputs_.navigate(inputs_.spec.primaryAction->toString());
    });
    header->addWidget(add_);
  }
  column->addLayout(header);

  // The field starts with the text kept in the inputs, so a rebuilt view can continue an earlier
  // search. The callback writes each new text back there first and then filters again; refresh
  // reads the field itself, so the search also works when the inputs hold no text. It uses search_
  // and the pages created below, so it must not run before the constructor has finished.
  search_ = new ListSearchField(inputs_.searchText ? *inputs_.searchText : QString(),
                                QStringLiteral("ابحث في ") + spec.title.toString() + QStringLiteral("..."),
                                [this] {
                                  if (inputs_.searchText) *inputs_.searchText = search_->text();
                                  refresh();
                                },
                                false, m);
  column->addWidget(search_);

  stack_ = new QStackedWidget;
  loading_ = new QWidget;
  loading_->setFixedHeight(m.px(240));
  auto* spinning = new QVBoxLayout(loading_);
  spinning->addWidget(new Spinner(rgba(tokens::gold), 32, m), 0, Qt::AlignCenter);
  failed_ = new StatePanel(QStringLiteral("تعذّر تحميل البيانات"), QStringLiteral("لم يصل محتوى صالح للعرض."),
                           [this] {
                             if (inputs_.reload) inputs_.reload();
                           },
                           icons::searchOff, m);
  failed_->setObjectName(QStringLiteral("catalog-records-failed"));
  empty_ = new StatePanel(QStringLiteral("لا توجد بيانات للعرض"),
                          QStringLiteral("ستظهر العناصر هنا عند توافرها، أو جرّب تعديل البحث."), {}, icons::searchOff, m);
  empty_->setObjectName(QStringLiteral("catalog-records-empty"));
  records_ = new FlowGridView;
  records_->setObjectName(QStringLiteral("catalog-record-cards"));
  // An item view does not take ownership of its model or delegate, so both get records_ as their
  // parent.
  model_ = new CatalogRecordsModel(records_);
  delegate_ = new CatalogRecordDelegate(materialIconNamed(spec.icon).value_or(icons::folderOpen), m, records_);
  records_->setItemDelegate(delegate_);
  records_->setModel(model_);
  connect(records_, &FlowGridView::itemTapped, this, &GenericRecordsView::openDetails);
  // The casts give the braced list a single element type, which the loop needs.
  for (QWidget* page : {loading_, static_cast<QWidget*>(failed_), empty_, static_cast<QWidget*>(records_)}) stack_->addWidget(page);
  column->addWidget(stack_);
  // These two calls come last because both end in applyColumns, which uses the buttons, the
  // delegate and the grid. The mode is set first, since without a stored mode applyColumns falls
  // back on the checked state of grid_.
  setCardsMode(inputs_.cardsMode ? *inputs_.cardsMode : true);
  setRows(inputs_.rows);
}

// The first callback stores the answer in rows_ and the second redraws from it. Nothing here
// clears rows_, so an earlier answer stays until another replaces it.
void GenericRecordsView::setRows(QFuture<RowList> rows) {
  inputs_.rows = rows;
  view_ = View::loading;
  refresh();
  watch_.follow(
      this, std::move(rows), [this](RowList answer) { rows_ = std::move(answer); }, [this] { refresh(); });
}

// The one place that picks the visible page, from the state of watch_ first and the rows second.
// It filters the rows already held and asks for nothing, so it can run on every change of the
// search. While loading or after a failure the model keeps its former items behind the other page.
void GenericRecordsView::refresh() {
  if (watch_.awaiting()) {
    view_ = View::loading;
  } else if (watch_.failed()) {
    view_ = View::failed;
    failed_->setRefused(watch_.refused());
  } else {
    QList<int> shown;
    const QString query = search_->text().trimmed();
    if (rows_) {
      for (int i = 0; i < rows_->size(); ++i)
        if (recordMatches(inputs_.spec, (*rows_)[i], query)) shown << i;
    }
    // Without an answer the model gets an empty list instead of a null pointer. No rows at all and
    // no row matching the search lead to the same empty page.
    model_->setRecords(inputs_.spec, rows_ ? rows_ : std::make_shared<const QList<Json>>(), shown);
    view_ = shown.isEmpty() ? View::empty : View::records;
  }
  QWidget* page = view_ == View::loading ? loading_
                  : view_ == View::failed ? failed_
                  : view_ == View::empty  ? empty_
                                          : static_cast<QWidget*>(records_);
  stack_->setCurrentWidget(page);
  applyColumns();
}

// Clicking a checkable button flips it before clicked arrives, so a click on the mode already
// active would uncheck it; setting both states here restores the pair. setChecked does not emit
// clicked, so this cannot call itself.
void GenericRecordsView::setCardsMode(bool cards) {
  if (inputs_.cardsMode) *inputs_.cardsMode = cards;
  grid_->setChecked(cards);
  list_->setChecked(!cards);
  // An invalid QVariant removes the dynamic property: the active button loses "outlined" and the
  // other one gets it.
  grid_->setProperty("variant", cards ? QVariant() : QVariant(QStringLiteral("outlined")));
  list_->setProperty("variant", cards ? QVariant(QStringLiteral("outlined")) : QVariant());
  // Qt does not apply property selectors again when a dynamic property changes, so the style has
  // to be unpolished and polished for the new variant to show.
  for (QPushButton* button : {grid_, list_}) {
    button->style()->unpolish(button);
    button->style()->polish(button);
  }
  applyColumns();
}

// Runs after every change of width, mode or rows. The width is provisional until the layout has
// placed the view, which is why resizeEvent calls this again.
void GenericRecordsView::applyColumns() {
  const bool cards = inputs_.cardsMode ? *inputs_.cardsMode : grid_->isChecked();
  const int columns = recordColumns(metrics_.designWidth(width()), cards);
  // Must come before the geometry rule below, whose card height reads lineLimit; in the other
  // order the height would belong to the previous layout.
  delegate_->setCompact(columns > 1);
  // The rule ignores the width it is passed and returns the count worked out above from the view's
  // own width.
  records_->setGeometryRule([columns](double) { return columns; }, kRecordGap,
                            recordCardHeight(delegate_->lineLimit()), metrics_);
}

void GenericRecordsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyColumns();
}

// position counts the shown records, so it goes through the item to reach the row: if a search
// leaves rows 2 and 5, position 1 opens row 5. A position outside the current items is ignored.
void GenericRecordsView::openDetails(int position) {
  if (!rows_ || position < 0 || position >= model_->rowCount()) return;
  showDetails((*rows_)[model_->item(position).row]);
}

// Every dialog of this view is shown through here. open() returns at once, so results arrive
// through signals and the dialog must live on the heap; WA_DeleteOnClose frees it however it is
// closed. dialog_ refers to the latest one only.
void GenericRecordsView::track(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog_ = dialog;
  dialog->open();
}

// Lists every present field of the row, including those a card has no room for. The edit and
// delete buttons appear under the same condition as the view's add button.
void GenericRecordsView::showDetails(const Json& row) {
  const Metrics& m = metrics_;
  const ScreenSpec& spec = inputs_.spec;
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("catalog-details"));
  dialog->resize(m.px(850), int(window()->height() * 0.8));
  auto* column = new QVBoxLayout(dialog);
  auto* header = new QHBoxLayout;
  const MaterialIcon icon = materialIconNamed(spec.icon).value_or(icons::folderOpen);
  header->addWidget(new Glyph(icon, rgba(tokens::navy), 44, m));
  header->addWidget(styledLabel(QStringLiteral("تفاصيل ") + spec.title.toString(), "mediumTitle"), 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("catalog-details-close"));
  close->setToolTip(QStringLiteral("إغلاق"));
  close->setIcon(iconOf(icons::close, rgba(tokens::neutralIcon), m.px(20)));
  connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
  header->addWidget(close);
  column->addLayout(header);
  auto* rule = ruleLine();
  column->addWidget(rule);

  auto* scroll = new QScrollArea;
  // Lets the fields take the width of the scroll area, so long values wrap and only the height
  // scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* fields = new QWidget;
  auto* lines = new QVBoxLayout(fields);
  for (const LabelledValue& field : presentFields(spec, row)) {
    auto* line = new QHBoxLayout;
    auto* label = styledLabel(field.label, "muted");
    // One width for all labels lines the values up in a column.
    label->setFixedWidth(m.px(140));
    auto* value = styledLabel(field.value, "body");
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(label, 0, Qt::AlignTop);
    line->addWidget(value, 1);
    lines->addLayout(line);
  }
  lines->addStretch(1);
  scroll->setWidget(fields);
  column->addWidget(scroll, 1);

  if (supportsManagement(spec)) {
    auto* footer = new QHBoxLayout;
    auto* edit = new QPushButton(QStringLiteral("تعديل"));
    edit->setObjectName(QStringLiteral("catalog-edit"));
    edit->setProperty("variant", QStringLiteral("outlined"));
    edit->setIcon(iconOf(catalog_icons::edit, rgba(tokens::navy), m.px(18)));
    auto* remove = new QPushButton(QStringLiteral("حذف"));
    remove->setObjectName(QStringLiteral("catalog-delete"));
    remove->setProperty("variant", QStringLiteral("outlined"));
    remove->setIcon(iconOf(catalog_icons::deleteOutline, dangerColor(this), m.px(18)));
    remove->setStyleSheet(QStringLiteral("color: %1;").arg(dangerColor(this).name()));
    // The view may be destroyed while the dialog is open; the QPointer then turns null and the
    // handlers only close the dialog.
    const QPointer<GenericRecordsView> self(this);
    // The row is captured by value, so a reload that replaces rows_ cannot take it away. Closing
    // first keeps the two dialogs from stacking; the deletion on close is deferred to the event
    // loop, so the captures remain valid for the next call.
    connect(edit, &QPushButton::clicked, dialog, [self, dialog, row] {
      dialog->close();
      if (self) self->showEdit(row);
    });
    connect(remove, &QPushButton::clicked, dialog, [self, dialog, row] {
      dialog->close();
      if (self) self->confirmDelete(row);
    });
    footer->addWidget(edit);
    footer->addWidget(remove);
    footer->addStretch(1);
    column->addLayout(footer);
  }
  track(dialog);
}

// The form is that of the screen named by the primary action, not of this records screen, and it
// receives the row being edited. Without a primary action, or when no screen has that id, no
// dialog opens.
void GenericRecordsView::showEdit(const Json& row) {
  if (!inputs_.spec.primaryAction) return;
  const ScreenSpec* target = screenById(*inputs_.spec.primaryAction);
  if (!target) return;
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("catalog-edit-dialog"));
  dialog->resize(metrics_.px(950), int(window()->height() * 0.86));
  auto* column = new QVBoxLayout(dialog);
  auto* close = new QToolButton;
  close->setToolTip(QStringLiteral("إغلاق"));
  close->setIcon(iconOf(icons::close, rgba(tokens::neutralIcon), metrics_.px(20)));
  connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
  // Leading follows the layout direction, and track sets right to left, so the button sits at the
  // right edge.
  column->addWidget(close, 0, Qt::AlignLeading);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new DraftForm(*target, row, metrics_));
  column->addWidget(scroll, 1);
  track(dialog);
}

// Only confirming leads to a reaction: it accepts the dialog, and accepted is the signal connected
// below. Cancel or the Escape key rejects it and has no further effect.
void GenericRecordsView::confirmDelete(const Json& row) {
  const Metrics& m = metrics_;
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("catalog-delete-confirm"));
  auto* column = new QVBoxLayout(dialog);
  auto* heading = new QHBoxLayout;
  auto* warning = plainTextLabel();
  warning->setPixmap(iconPixmap(catalog_icons::warningAmber, dangerColor(this), m.px(26)));
  heading->addWidget(warning);
  heading->addWidget(styledLabel(QStringLiteral("تأكيد الحذف"), "mediumTitle"), 1);
  column->addLayout(heading);
  column->addWidget(styledLabel(QStringLiteral("هل تريد حذف «") + recordName(inputs_.spec, row) + QStringLiteral("»؟"), "body"));
  auto* actions = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"));
  cancel->setObjectName(QStringLiteral("catalog-delete-cancel"));
  cancel->setProperty("variant", QStringLiteral("text"));
  auto* confirm = new QPushButton(QStringLiteral("تأكيد الحذف"));
  confirm->setObjectName(QStringLiteral("catalog-delete-confirm-button"));
  confirm->setIcon(iconOf(catalog_icons::deleteOutline, rgba(tokens::white), m.px(18)));
  confirm->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(dangerColor(this).name()));
  connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  actions->addStretch(1);
  actions->addWidget(cancel);
  actions->addWidget(confirm);
  column->addLayout(actions);
  const QPointer<GenericRecordsView> self(this);
  connect(dialog, &QDialog::accepted, this, [self] {
    // The view has no host callback for writes: this message is its whole answer.
    if (self)
      showTransientNote(self, QStringLiteral("لم يُنفّذ الحذف: المسار الآمن للكتابة غير مربوط بالخادم بعد."),
                        std::chrono::seconds(4));
  });
  track(dialog);
}

}  // namespace desktop_workspace
