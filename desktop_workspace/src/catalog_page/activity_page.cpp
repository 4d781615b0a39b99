/*
 * Turns activity log rows from JSON into painted list rows. The free functions map a row's codes
 * to words, a colour, an icon and a route; itemOf gathers their results into an Item once, so
 * painting does not read JSON again. The delegate draws straight from those Items and asks the
 * model's roles whether a row can be opened. In the timeline, setRows stores the answered rows and
 * refresh filters them by the search text, refills the model and picks the page to show, so the
 * unfiltered rows stay in rows_ for the next search.
 */
#include "desktop_workspace/src/catalog_page/activity_page.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/catalog_page/judicial_painting.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

namespace actp = judicial_paint;

// These opaque values are also the switch labels in activityIcon, so they must stay different from
// one another: two equal ones would not compile there.
constexpr QRgb kActivityRed = 0xFFB35A5A;
constexpr QRgb kActivityBlue = 0xFF4D718D;
constexpr QRgb kActivityGreen = 0xFF4E7867;
constexpr QRgb kActivityGold = 0xFFA77D3B;
constexpr QRgb kActivityNeutral = 0xFF6B7480;

std::optional<QString> activityText(const nlohmann::ordered_json& row, std::string_view key) {
  return textValue(member(row, key));
}

QLabel* activityLabel(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

// Accepts ASCII 0 to 9 and nothing else. QChar::isDigit would also let Arabic-Indic digits
// through, and those must not end up in a route. Empty text is refused, as the loop alone would
// pass it.
bool decimalDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

// The lookup is exact and case-sensitive, while activityColor lower-cases first: "CREATE" would be
// shown as it stands and still be coloured green. A new code needs an entry here to get an Arabic
// word.
QString activityActionText(const QString& code) {
  static const QHash<QString, QString> words{
      {QStringLiteral("create"), QStringLiteral("إضافة")},
      {QStringLiteral("update"), QStringLiteral("تعديل")},
      {QStringLiteral("delete"), QStringLiteral("حذف")},
      {QStringLiteral("delete_request"), QStringLiteral("طلب حذف")},
      {QStringLiteral("delete_approved"), QStringLiteral("موافقة على حذف")},
      {QStringLiteral("delete_rejected"), QStringLiteral("رفض حذف")},
      {QStringLiteral("update_result"), QStringLiteral("تحديث نتيجة")},
      {QStringLiteral("complete"), QStringLiteral("إنجاز")},
  };
  return words.value(code, code);
}

// "document" and "case_document" share one word, so a search for that word finds rows of both
// kinds.
QString activityEntityText(const QString& code) {
  static const QHash<QString, QString> words{
      {QStringLiteral("case"), QStringLiteral("قضية")},
      {QStringLiteral("client"), QStringLiteral("موكل")},
      {QStringLiteral("client_corporate"), QStringLiteral("موكل شركة")},
      {QStringLiteral("session"), QStringLiteral("جلسة")},
      {QStringLiteral("administrative_work"), QStringLiteral("عمل إداري")},
      {QStringLiteral("court_officer_report"), QStringLiteral("تقرير محضرين")},
      {QStringLiteral("expert_session"), QStringLiteral("جلسة خبراء")},
      {QStringLiteral("opponent"), QStringLiteral("خصم")},
      {QStringLiteral("poa"), QStringLiteral("توكيل")},
      {QStringLiteral("document"), QStringLiteral("مستند")},
      {QStringLiteral("case_document"), QStringLiteral("مستند")},
      {QStringLiteral("payment"), QStringLiteral("معاملة مالية")},
      {QStringLiteral("employee_financial"), QStringLiteral("معاملة مالية للموظف")},
  };
  return words.value(code, code);
}

// Tests for a part of the code, not the whole, so "delete_request" is red and "update_result" is
// blue. The order decides when a code holds two of the words: deletion wins over editing, and
// editing over adding. A missing code becomes empty text, matches nothing and ends up gold, as
// "complete" does.
QRgb activityColor(const std::optional<QString>& actionCode) {
  const QString code = actionCode.value_or(QString()).toLower();
  if (code.contains(QStringLiteral("حذف")) || code.contains(QStringLiteral("delete"))) return kActivityRed;
  if (code.contains(QStringLiteral("تعديل")) || code.contains(QStringLiteral("update"))) return kActivityBlue;
  if (code.contains(QStringLiteral("إضافة")) || code.contains(QStringLiteral("create"))) return kActivityGreen;
  return kActivityGold;
}

// Chosen from the colour and not from the code, so icon and colour cannot disagree about the kind
// of action.
MaterialIcon activityIcon(const std::optional<QString>& actionCode) {
  switch (activityColor(actionCode)) {
    case kActivityRed:
      return catalog_icons::deleteIcon;
    case kActivityBlue:
      return catalog_icons::edit;
    case kActivityGreen:
      return catalog_icons::add;
    default:
      return catalog_icons::history;
  }
}

// Builds the route by joining a prefix for the entity type to the id: "client_corporate" with id
// 12 gives "clients#company-12", while "client" with the same id gives "clients#12". An empty
// result is what makes a row plain text later: the model then gives it no key, and the delegate no
// chevron.
std::optional<QString> activityTarget(const nlohmann::ordered_json& row) {
  const std::optional<QString> id = activityText(row, "entity_id");
  // The id enters a route: anything but digits could address another tab or record.
  if (!id || *id == QLatin1String("0") || !decimalDigits(*id)) return std::nullopt;
  // The prefix test covers the requested, approved and rejected deletions as well as "delete"
  // itself, so a rejected deletion has no link either.
  if (activityText(row, "action_type").value_or(QString()).startsWith(QLatin1String("delete"))) return std::nullopt;
  static const QHash<QString, QString> prefixes{
      {QStringLiteral("case"), QStringLiteral("cases#")},
      {QStringLiteral("client"), QStringLiteral("clients#")},
      {QStringLiteral("client_corporate"), QStringLiteral("clients#company-")},
      {QStringLiteral("session"), QStringLiteral("sessions#")},
      {QStringLiteral("expert_session"), QStringLiteral("sessions#expert-")},
      {QStringLiteral("administrative_work"), QStringLiteral("tasks#")},
      {QStringLiteral("court_officer_report"), QStringLiteral("reports#")},
      {QStringLiteral("opponent"), QStringLiteral("opponents#")},
  };
  // Types with a word but no prefix, such as "payment" or "poa", stop here. A missing type is
  // looked up as empty text, which is not in the table.
  const auto prefix = prefixes.constFind(activityText(row, "entity_type").value_or(QString()));
  if (prefix == prefixes.constEnd()) return std::nullopt;
  return *prefix + *id;
}

bool activityMatches(const nlohmann::ordered_json& row, const QString& query) {
  // The needle is trimmed and lower-cased once, and each text is lower-cased before the
  // comparison. A search of nothing but spaces therefore keeps every row.
  const QString needle = query.trimmed().toLower();
  if (needle.isEmpty()) return true;
  const std::optional<QString> action = activityText(row, "action_type");
  const std::optional<QString> entity = activityText(row, "entity_type");
  // The two words are joined with a space so that a search can span them: an "update" of a "case"
  // is found by typing its action word, a space and its entity word.
  const QString words = (action ? activityActionText(*action) : QString()) + QLatin1Char(' ') +
                        (entity ? activityEntityText(*entity) : QString());
  if (words.toLower().contains(needle)) return true;
  // The raw codes are searched too, so typing "poa" finds a row although the list shows its Arabic
  // word. The id is not among the searched texts.
  for (std::string_view key : {"description", "action_type", "entity_type", "performer_name", "created_at"}) {
    if (activityText(row, key).value_or(QString()).toLower().contains(needle)) return true;
  }
  return false;
}

// --- Model --------------------------------------------------------------------------------------------

ActivityRowsModel::ActivityRowsModel(QObject* parent, bool openable) : QAbstractListModel(parent), openable_(openable) {}

// Does all reading of the row in one pass. Optional fields stay empty when the row lacks them, and
// the painter then leaves out their tag or text; the title alone gets a fallback, since it is
// always drawn.
ActivityRowsModel::Item ActivityRowsModel::itemOf(const Json& row) {
  Item item;
  item.title = activityText(row, "description").value_or(QStringLiteral("نشاط مسجل"));
  const std::optional<QString> action = activityText(row, "action_type");
  const std::optional<QString> entity = activityText(row, "entity_type");
  if (action) item.action = activityActionText(*action);
  if (entity) item.entity = activityEntityText(*entity);
  item.performer = activityText(row, "performer_name");
  item.createdAt = activityText(row, "created_at");
  item.color = activityColor(action);
  item.icon = activityIcon(action);
  item.target = activityTarget(row);
  const Json& id = member(row, "id");
  // The id becomes part of the row's key, so it is kept as text even for a row that has none.
  item.id = id.is_null() ? QStringLiteral("null") : textForm(id);
  return item;
}

QString ActivityRowsModel::lineOf(const Json& row) {
  const Item item = itemOf(row);
  QStringList parts{item.title};
  if (item.performer) parts << *item.performer;
  // The time mixes digits and signs: isolated, so it is not reordered inside the Arabic line.
  if (item.createdAt) parts << isolate(*item.createdAt);
  return parts.join(QStringLiteral(" · "));
}

// A list has no children: a valid parent must give 0, or a view could take the rows for a tree.
int ActivityRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant ActivityRowsModel::data(const QModelIndex& index, int role) const {
  // An index past the end gets an empty answer, because the vector access below does not check its
  // range.
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const Item& item = items_[std::size_t(index.row())];
  switch (role) {
    // The tooltip carries the whole line, which helps when the painted title or performer is cut
    // short for lack of width.
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      QStringList parts{item.title};
      if (item.performer) parts << *item.performer;
      if (item.createdAt) parts << isolate(*item.createdAt);
      const QString line = parts.join(QStringLiteral(" · "));
      return role == Qt::ToolTipRole ? plainToolTip(line) : line;
    }
    case ActivityKeyRole:
      // Both roles need openable_ as well as a target. A model built without it answers with empty
      // text even for an item whose target was worked out, and that one answer removes the key,
      // the hover tint and the chevron together.
      return openable_ && item.target ? QStringLiteral("activity-open-") + item.id : QString();
    case ActivityTargetRole:
      return openable_ && item.target ? *item.target : QString();
    default:
      return {};
  }
}

// Adds rows at the end without disturbing the ones already there. Each insertion must be announced
// before items_ grows and closed afterwards, or the view's row count and the model's would differ
// in between.
void ActivityRowsModel::append(const QList<Json>& rows) {
  // With no rows, the last row of the announced range would come before its first, which Qt does
  // not accept.
  if (rows.isEmpty()) return;
  if (!items_.empty()) {
    // The row that was last gains a connector below it.
    const QModelIndex previous = index(int(items_.size()) - 1);
    // The range includes both ends: with 3 items and 2 new rows it runs from 3 to 4.
    beginInsertRows({}, int(items_.size()), int(items_.size() + rows.size() - 1));
    for (const Json& row : rows) items_.push_back(itemOf(row));
    endInsertRows();
    // Sent after the insertion is closed, so that the repaint sees the new row count and no longer
    // treats this row as the last. The index is still right, since the new rows all come after it.
    Q_EMIT dataChanged(previous, previous);
    return;
  }
  beginInsertRows({}, 0, int(rows.size() - 1));
  for (const Json& row : rows) items_.push_back(itemOf(row));
  endInsertRows();
}

// Replaces the whole content, so indexes taken before this call are no longer valid. An empty list
// is fine here and just leaves no rows.
void ActivityRowsModel::reset(const QList<Json>& rows) {
  beginResetModel();
  items_.clear();
  items_.reserve(std::size_t(rows.size()));
  for (const Json& row : rows) items_.push_back(itemOf(row));
  endResetModel();
}

// --- Painting -------------------------------------------------------------------------------------------

ActivityRowDelegate::ActivityRowDelegate(const Metrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent),
      metrics_(metrics),
      titleFont_(textFont(metrics.fontPixels(15), QFont::Bold)),
      smallFont_(textFont(metrics.fontPixels(12))) {}

// The height is the same for each row, which the views depend on when they turn on uniform item
// sizes and the timeline when it works out the list's height.
QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(metrics_.px(300), metrics_.px(rowHeight()));
}

// Lays the row out from its start edge inwards, in either direction: icon tile, then the text
// column, with the chevron taken off the far end. Each atStart, withoutStart and similar call is
// given dir, so no left or right is fixed here. Pen and render hints are changed along the way and
// put back by the closing restore.
void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The Item is read from the model directly, so a proxy model placed between the view and this
  // model would leave the rows blank.
  const auto* model = qobject_cast<const ActivityRowsModel*>(index.model());
  if (!model) return;
  const ActivityRowsModel::Item& item = model->item(index.row());
  const bool last = index.row() == model->rowCount() - 1;
  const bool tappable = !index.data(ActivityKeyRole).toString().isEmpty();
  const Metrics& m = metrics_;
  const DesignTokens& theme = tokensFor(option.widget);
  const Qt::LayoutDirection dir = option.direction;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (tappable && option.state.testFlag(QStyle::State_MouseOver))
    painter->fillRect(option.rect, withOpacity(tokens::gold, 0.06));

  // Inset at the top but not at the bottom, since the connector has to run down to the next row.
  const QRect area = option.rect.adjusted(m.px(8), m.px(12), -m.px(8), 0);
  const int glyph = m.px(42);
  const QRect lead = actp::atStart(area, glyph, dir);
  actp::iconTile(*painter, QRect(lead.left(), area.top(), glyph, glyph), item.icon, rgba(item.color));
  // The connector runs through the middle of the tile, 6 units below it, to 2 units above the
  // row's edge. The last row has nothing to connect to.
  if (!last) {
    painter->setPen(QPen(withOpacity(item.color, 0.35), m.px(2)));
    const int x = lead.left() + glyph / 2;
    painter->drawLine(QPointF(x, area.top() + glyph + m.px(6)), QPointF(x, option.rect.bottom() - m.px(2)));
  }
  QRect main = actp::withoutStart(area, glyph + m.px(14), dir);
  if (tappable) {
    const int chevron = m.px(22);
    const QRect chevronBox = actp::atEnd(main, chevron, dir);
    // Centred on the icon tile and not on the row: with a 42 tile and a 22 chevron its top is 10
    // units below the tile's.
    paintIcon(*painter, QRectF(chevronBox.left(), area.top() + glyph / 2.0 - chevron / 2.0, chevron, chevron),
              dir == Qt::RightToLeft ? catalog_icons::chevronLeft : MaterialIcon{0xe5cc}, rgba(theme.smallText));
    main = actp::withoutEnd(main, chevron + m.px(8), dir);
  }
  painter->setPen(rgba(theme.onSurface));
  const int titleHeight = QFontMetrics(titleFont_).height();
  actp::lineText(*painter, QRect(main.left(), main.top(), main.width(), titleHeight), item.title, titleFont_, dir);

  // This rectangle is the space still free on the second line. placeTag and placeMeta each take
  // their part from its start and shrink it, so the order of the calls below is both the order on
  // screen and the order of priority when space runs out.
  QRect line(main.left(), main.top() + titleHeight + m.px(8), main.width(), m.px(24));
  auto placeTag = [&](const QString& text, const QColor& color) {
    const int used = actp::tag(*painter, line, text, color, std::nullopt, m, dir);
    line = actp::withoutStart(line, used + m.px(8), dir);
  };
  if (item.action) placeTag(*item.action, rgba(item.color));
  if (item.entity) placeTag(*item.entity, rgba(kActivityNeutral));
  auto placeMeta = [&](MaterialIcon icon, const QString& text) {
    // Performer and time are dropped when too little is left. The icon and its gap use 19 units,
    // so the 30 limit leaves at least about 11 for the text.
    if (line.width() <= m.px(30)) return;
    const int iconSide = m.px(15);
    const QRect iconBox = actp::atStart(line, iconSide, dir);
    paintIcon(*painter, QRectF(iconBox.left(), line.center().y() - iconSide / 2.0, iconSide, iconSide), icon,
              rgba(theme.smallText));
    QRect rest = actp::withoutStart(line, iconSide + m.px(4), dir);
    // The text takes its own width plus a little slack, or whatever is left if that is less, so a
    // short name does not push the time away.
    const int textWidth = std::min(rest.width(), QFontMetrics(smallFont_).horizontalAdvance(text) + m.px(2));
    painter->setPen(rgba(theme.smallText));
    actp::lineText(*painter, actp::atStart(rest, textWidth, dir), text, smallFont_, dir);
    line = actp::withoutStart(rest, textWidth + m.px(12), dir);
  };
  if (item.performer) placeMeta(catalog_icons::personOutline, *item.performer);
  if (item.createdAt) placeMeta(catalog_icons::schedule, *item.createdAt);
  if (!last) {
    // The divider under a row starts past the icon column.
    painter->setPen(QPen(rgba(theme.divider), 1));
    // Tile 42 plus 22 makes 64, which is the 8 inset, the tile and the 14 gap added up, so the
    // divider begins exactly under the title.
    const QRect rule = actp::withoutStart(option.rect, glyph + m.px(22), dir);
    painter->drawLine(QPointF(rule.left(), option.rect.bottom()), QPointF(rule.right(), option.rect.bottom()));
  }
  painter->restore();
}

// --- The bare list ------------------------------------------------------------------------------------

ActivityEntries::ActivityEntries(const QList<Json>& rows, QWidget* parent)
    : QListView(parent), model_(new ActivityRowsModel(this)) {
  setObjectName(QStringLiteral("activity-entries"));
  setModel(model_);
  // Default metrics are used here, as this list is not given any by its caller.
  setItemDelegate(new ActivityRowDelegate({}, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setLayoutDirection(Qt::RightToLeft);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The model was created without permission to open rows, so these entries get neither key nor
  // chevron.
  model_->reset(rows);
}

void ActivityEntries::append(const QList<Json>& rows) { model_->append(rows); }

// --- The timeline -----------------------------------------------------------------------------------

ActivityTimelineDesign::ActivityTimelineDesign(QFuture<RowList> rows, std::function<void(const QString&)> open,
                                               const Metrics& metrics, QWidget* parent)
    : QWidget(parent), open_(std::move(open)), metrics_(metrics) {
  setObjectName(QStringLiteral("activity-timeline"));
  const Metrics& m = metrics_;
  stack_ = new QStackedWidget;
  loading_ = new QWidget;
  loading_->setFixedHeight(m.px(360));
  auto* spinning = new QVBoxLayout(loading_);
  spinning->addWidget(new Spinner(rgba(tokens::gold), 32, m), 0, Qt::AlignCenter);
  failed_ = new StatePanel(QStringLiteral("تعذّر تحميل سجل النشاط"), QStringLiteral("لم تصل بيانات صالحة للعرض."), {},
                           icons::errorOutline, m);
  failed_->setObjectName(QStringLiteral("activity-failed"));

  auto* card = new QWidget;
  auto* column = new QVBoxLayout(card);
  column->setSpacing(m.px(12));
  column->addWidget(activityLabel(QStringLiteral("آخر النشاطات"), "mediumTitle"));
  subtitle_ = activityLabel(QString(), "muted");
  subtitle_->setObjectName(QStringLiteral("activity-subtitle"));
  column->addWidget(subtitle_);
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث في سجل النشاط..."), [this] { refresh(); }, false, m);
  column->addWidget(search_);
  auto* rule = ruleLine();
  column->addWidget(rule);
  listStack_ = new QStackedWidget;
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("activity-list"));
  // Passing true lets rows with a target be opened; the click handler below relies on the target
  // role being empty for the others.
  model_ = new ActivityRowsModel(list_, true);
  list_->setModel(model_);
  list_->setItemDelegate(new ActivityRowDelegate(m, list_));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setMouseTracking(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    const QString target = index.data(ActivityTargetRole).toString();
    // A click on a row without a target, or with no callback given, does nothing.
    if (!target.isEmpty() && open_) open_(target);
  });
  none_ = new StatePanel(QStringLiteral("لا توجد نشاطات مطابقة"),
                         QStringLiteral("ستظهر العمليات هنا بترتيب زمني عند توافرها، أو جرّب تعديل البحث."), {},
                         icons::searchOff, m);
  none_->setObjectName(QStringLiteral("activity-none"));
  listStack_->addWidget(list_);
  listStack_->addWidget(none_);
  column->addWidget(listStack_);
  content_ = new Surface(card, std::nullopt, std::nullopt, m);
  // The cast gives the braced list a single element type, without which the loop would not
  // compile.
  for (QWidget* page : {loading_, static_cast<QWidget*>(failed_), content_}) stack_->addWidget(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setRows(std::move(rows));
}

// The answer callback just stores the rows; redrawing is left to refresh, which reads the state
// from watch_ and so handles success and failure in one place.
void ActivityTimelineDesign::setRows(QFuture<RowList> rows) {
  refresh();
  watch_.follow(
      this, std::move(rows), [this](RowList answer) { rows_ = std::move(answer); }, [this] { refresh(); });
}

QString ActivityTimelineDesign::subtitle() const { return subtitle_->text(); }

bool ActivityTimelineDesign::showsNoMatch() const { return listStack_->currentWidget() == none_; }

// Brings the widgets in line with watch_, rows_ and the search text. It can be called at any time
// once the constructor has built the widgets, and it runs on each search change. While loading or
// after a failure the list is left untouched, as its page is hidden then.
void ActivityTimelineDesign::refresh() {
  if (watch_.awaiting()) {
    view_ = View::loading;
  } else if (watch_.failed()) {
    view_ = View::failed;
    failed_->setRefused(watch_.refused());
  } else {
    view_ = View::content;
    QList<Json> shown;
    const QString query = search_->text();
    // Rows keep the order they came in. Nothing here sorts them, so the newest-to-oldest order
    // named in the subtitle has to come with the rows.
    if (rows_)
      for (const Json& row : *rows_)
        if (activityMatches(row, query)) shown << row;
    model_->reset(shown);
    // Counts the rows left by the search, not the full log.
    subtitle_->setText(QString::number(shown.size()) + QStringLiteral(" عملية مرتبة من الأحدث إلى الأقدم"));
    listStack_->setCurrentWidget(shown.isEmpty() ? none_ : static_cast<QWidget*>(list_));
    // The page scrolls, not the list: it is as tall as its rows, and paints only those exposed.
    list_->setFixedHeight(int(shown.size()) * metrics_.px(ActivityRowDelegate::rowHeight()) + 2);
    // A stacked widget would otherwise take its size from the larger of its pages. At scale 1,
    // three rows make the list 3 × 92 + 2 = 278 high, and the stack follows it; with no match it
    // follows the panel instead.
    listStack_->setFixedHeight(shown.isEmpty() ? none_->sizeHint().height() : list_->height());
  }
  QWidget* page = view_ == View::loading ? loading_ : view_ == View::failed ? failed_ : content_;
  stack_->setCurrentWidget(page);
}

}  // namespace desktop_workspace
