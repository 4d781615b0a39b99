/*
 * Builds the home page's side pieces: overdue counts, worksheet tiles, a portal banner and an AI
 * tools tile. The cards and tiles are TintButtons, which paint a rounded background and carry
 * their content as child widgets in a layout. Nothing is loaded here: the callbacks come in at
 * construction, and the overdue card and worksheet tiles get their later values through present().
 * The worksheet tiles have no layout of their own, so their size methods and arrange() must follow
 * the same row and gap arithmetic.
 */
#include "desktop_workspace/src/home_page/side_panels.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/clamped_label.h"
#include "desktop_workspace/src/design/kind_style.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/home_page/home_rules.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {
// The arrow at a tile's end points the way a right-to-left reader goes on.
constexpr MaterialIcon kOnward{0xe5c4};
constexpr MaterialIcon kCompress{0xe94d};
constexpr MaterialIcon kManageSearch{0xf02f};
constexpr MaterialIcon kEditNote{0xe745};

// One row of the overdue card: the kind whose count it shows, its UTF-8 label, and the id handed
// to the action lookup at a click.
struct OverdueKind {
  TaskKind kind;
  const char* label;
  const char* action;
};
// Both the constructor and present() of OverdueCard walk this table, so a new row brings its card
// and its figure together. A kind may stand here once only, since the count labels are kept by
// kind.
const OverdueKind kOverdueKinds[] = {
    {TaskKind::session, "جلسات تحتاج إلى قرار", "sessions:overdue"},
    {TaskKind::administrative, "أعمال إدارية متأخرة لم تنتهِ", "tasks:overdue"},
    {TaskKind::report, "محضرين متأخرة لم تُستلم", "reports:overdue"},
};

QLabel* styled(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

// The pixmap is drawn once in the given colour and does not follow a later theme change, so
// callers pass a kind's or tile's accent and not a theme colour.
QLabel* arrow(const QColor& color, int size) {
  auto* label = plainTextLabel();
  label->setPixmap(iconPixmap(kOnward, color, size));
  return label;
}
}  // namespace

// The colours are functions of the widget, asked at every paint, so a theme change needs only a
// repaint. The radius is in pixels, already scaled by the caller.
TintButton::TintButton(Colour fill, Colour border, int radius, QWidget* parent)
    : QAbstractButton(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {
  setCursor(Qt::PointingHandCursor);
}

// The content layout decides the size; the fixed values serve only a button that has no layout.
QSize TintButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(100, 40); }
QSize TintButton::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(0, 0); }

// Makes the content invisible to the mouse, so a press on a label or icon reaches the button.
// Direct children are enough, because the attribute covers their descendants too. The type test
// matters: a layout is also a child object, but not a widget.
void TintButton::childEvent(QChildEvent* event) {
  QAbstractButton::childEvent(event);
  if (event->added() && event->child()->isWidgetType())
    static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TintButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Dims only the background and border painted here; the child widgets paint themselves.
  if (!isEnabled()) painter.setOpacity(0.5);
  QPainterPath path;
  // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
  // widget.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  QColor fill = fill_ ? fill_(this) : QColor(Qt::transparent);
  if (isDown() || (underMouse() && isEnabled())) fill = fill.darker(104);
  painter.fillPath(path, fill);
  painter.setPen(QPen(border_ ? border_(this) : QColor(Qt::transparent), 1));
  painter.drawPath(path);
}

// The action argument works in two steps: given an id it returns the function that opens the
// screen, or an empty one. Each card shows a dash until present() brings its figure. The icon size
// is stored because changeEvent() needs it after the metrics argument is out of reach.
OverdueCard::OverdueCard(std::function<std::function<void()>(const QString& id)> action, std::function<void()> reload,
                         const Metrics& metrics, QWidget* parent)
    : QWidget(parent), action_(std::move(action)), iconSize_(metrics.px(20)) {
  setObjectName(QStringLiteral("home-action-required"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics.px(10));
  refresh_ = new QToolButton;
  refresh_->setObjectName(QStringLiteral("action-required-refresh"));
  refresh_->setToolTip(QStringLiteral("إعادة تحميل المتابعات"));
  refresh_->setIcon(iconOf(icons::refresh, rgba(tokensFor(this).onSurface), iconSize_));
  refresh_->setAutoRaise(true);
  // An explicit hide lasts when the parent is shown, so the button stays away until present()
  // reports a failure.
  refresh_->hide();
  connect(refresh_, &QToolButton::clicked, this, [reload = std::move(reload)] {
    if (reload) reload();
  });
  column->addWidget(new SectionHeading(QStringLiteral("متابعة تحتاج إلى إجراء"),
                                       QStringLiteral("أعمال مرّ موعدها في الأجندة ولم تُغلق بعد"), refresh_, metrics));
  for (const OverdueKind& kind : kOverdueKinds) {
    const QString name = taskKindName(kind.kind);
    const QColor color = taskColor(kind.kind);
    auto* card = new TintButton([](const QWidget* self) { return rgba(tokensFor(self).surface); },
                                [](const QWidget* self) { return rgba(tokensFor(self).divider); }, metrics.px(12));
    card->setObjectName(QStringLiteral("action-required-open-") + name);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(metrics.px(12), metrics.px(10), metrics.px(12), metrics.px(10));
    row->setSpacing(metrics.px(12));
    row->addWidget(new Glyph(taskIcon(kind.kind), color, 40, metrics));
    auto* count = plainTextLabel(QStringLiteral("—"));
    count->setObjectName(QStringLiteral("action-required-") + name);
    count->setProperty("textStyle", QStringLiteral("largeTitle"));
    row->addWidget(count);
    auto* label = new ClampedLabel(QString::fromUtf8(kind.label), 1);
    row->addWidget(label, 1, Qt::AlignVCenter);
    row->addWidget(arrow(withOpacity(color, 0.5), metrics.px(18)));
    const QString id = QString::fromUtf8(kind.action);
    // Looked up at the tap: a card whose screen the account may not open does nothing.
    connect(card, &QAbstractButton::clicked, this, [this, id] {
      if (!action_) return;
      if (auto open = action_(id)) open();
    });
    // present() finds the label again through this entry.
    counts_.insert(kind.kind, count);
    column->addWidget(card);
  }
}

// The refresh icon takes the title colour of whatever theme the card ends up in.
void OverdueCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange)
    refresh_->setIcon(iconOf(icons::refresh, rgba(tokensFor(this).onSurface), iconSize_));
  QWidget::changeEvent(event);
}

// A missing count shows a dash and a real zero shows "0", so unknown and none stay apart. A
// failure only brings out the reload button; counts that did arrive are still shown.
void OverdueCard::present(const ActionRequiredSnapshot& counts, bool failed) {
  refresh_->setVisible(failed);
  for (const OverdueKind& kind : kOverdueKinds) {
    const auto& count = counts.counts[kind.kind];
    // The lookup cannot come back null, because the constructor added a label for each kind in
    // this table.
    counts_.value(kind.kind)->setText(count ? QString::number(*count) : QStringLiteral("—"));
  }
}

// Makes a tile for each permission held, and hides itself when there is none. The stacked form
// shares out whatever height it is given; the other forms work out their height from the width.
WorksheetTiles::WorksheetTiles(bool canPrepare, bool canView, Form form,
                               std::function<void(const QString& sheet)> choose, const Metrics& metrics,
                               QWidget* parent)
    : QWidget(parent), form_(form), metrics_(metrics) {
  setObjectName(QStringLiteral("home-worksheet-tiles"));
  // Not Fixed: a fixed policy caps the height at the size hint, whatever the width asks for.
  QSizePolicy policy(QSizePolicy::Preferred, form == Form::stacked ? QSizePolicy::Ignored : QSizePolicy::Preferred);
  // Must agree with hasHeightForWidth(): only the forms whose height depends on the width say so.
  policy.setHeightForWidth(form != Form::stacked);
  setSizePolicy(policy);
  auto tile = [&](const QString& id, const QString& title, const QString& description, const QString& action,
                  MaterialIcon icon, QRgb accent, const QString& sheet) {
    // The parent is passed explicitly because no layout will adopt the tile; arrange() sets its
    // geometry.
    auto* button = new TintButton([accent](const QWidget*) { return withOpacity(accent, 0.06); },
                                  [accent](const QWidget*) { return withOpacity(accent, 0.35); }, metrics_.px(14),
                                  this);
    button->setObjectName(id);
    button->setToolTip(action);
    // Kept so that present() can bring this tooltip back after showing the one for a past day.
    button->setProperty("actionLabel", action);
    auto* inner = new QVBoxLayout(button);
    inner->setContentsMargins(metrics_.px(16), metrics_.px(12), metrics_.px(16), metrics_.px(12));
    inner->addWidget(content(title, description, icon, accent));
    // The callback is copied and not moved, since the second tile needs it as well.
    connect(button, &QAbstractButton::clicked, this, [choose, sheet] {
      if (choose) choose(sheet);
    });
    tiles_.push_back(button);
  };
  if (canPrepare)
    tile(QStringLiteral("prepare-worksheet"), QStringLiteral("تجهيز ورقة الشغل"),
         QStringLiteral("وزّع شغل مكتبك على فريق عملك."), QStringLiteral("بدء التجهيز"), kEditNote, tokens::navy,
         QStringLiteral("prepare"));
  if (canView)
    tile(QStringLiteral("view-worksheet"), QStringLiteral("ورقة الشغل"), QStringLiteral("اعرف شغل اليوم."),
         QStringLiteral("عرض ورقة الشغل"), icons::assignment, tokens::gold, QStringLiteral("view"));
  if (tiles_.empty()) hide();
}

QWidget* WorksheetTiles::content(const QString& title, const QString& description, MaterialIcon icon, QRgb accent) {
  auto* box = new QWidget;
  // The small form is a single row of icon, title and arrow, and leaves the description out.
  if (form_ == Form::small) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metrics_.px(12));
    row->addWidget(new Glyph(icon, rgba(accent), 38, metrics_));
    auto* name = new ClampedLabel(title, 1);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name, 1);
    row->addWidget(arrow(rgba(accent), metrics_.px(18)));
    return box;
  }
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(6));
  // Together with the stretch at the end, this centres the content when the tile is taller than it
  // needs.
  column->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(new Glyph(icon, rgba(accent), 46, metrics_));
  top->addStretch();
  top->addWidget(arrow(rgba(accent), metrics_.px(20)));
  column->addLayout(top);
  auto* name = styled(title, "heroTitleCompact");
  column->addWidget(name);
  auto* text = styled(description, "muted");
  text->setWordWrap(true);
  column->addWidget(text);
  column->addStretch();
  return box;
}

// Only the prepare tile depends on the day. With today the 5th, choosing the 4th disables it,
// while the 5th itself and later days leave it enabled.
void WorksheetTiles::present(const QDate& selected, const QDate& today) {
  for (TintButton* tile : tiles_) {
    // The tile is known by its object name, so this string must match the id given in the
    // constructor.
    if (tile->objectName() != QLatin1String("prepare-worksheet")) continue;
    const bool over = selected < today;
    tile->setEnabled(!over);
    tile->setToolTip(over ? QStringLiteral("اليوم ده خلص — التجهيز من النهارده وطالع")
                          : tile->property("actionLabel").toString());
  }
}

// Converts pixels to design units first, because the rule's threshold is in those units.
int WorksheetTiles::perRow(int width) const {
  return home::tilesPerRow(metrics_.designWidth(width), int(tiles_.size()));
}

// Takes the width of one tile, not of the whole widget. The big form has a set height; otherwise
// the tallest tile decides, so that all tiles come out equal.
int WorksheetTiles::tileHeight(int tileWidth) const {
  if (form_ == Form::big) return metrics_.px(156);
  int height = 0;
  for (TintButton* tile : tiles_) {
    const QLayout* inner = tile->layout();
    height = qMax(height, inner->hasHeightForWidth() ? inner->totalHeightForWidth(tileWidth) : inner->sizeHint().height());
  }
  return height;
}

bool WorksheetTiles::hasHeightForWidth() const { return form_ != Form::stacked; }

// Rows are rounded up: two tiles at two per row give (2 + 1) / 2 = 1, at one per row 2. Where px()
// returns 156 and 12 unchanged, the big form is then 156 high, or 2 * 156 + 12 = 324.
int WorksheetTiles::heightForWidth(int width) const {
  // Without this, no tiles would mean zero rows and a height of minus one gap.
  if (tiles_.empty()) return 0;
  const int per = perRow(width);
  const int gap = metrics_.px(12);
  const int rows = (int(tiles_.size()) + per - 1) / per;
  const int tileWidth = per == 2 ? (width - gap) / 2 : width;
  return rows * tileHeight(tileWidth) + (rows - 1) * gap;
}

// For the stacked form this adds up the tiles' own hints with the same gap of 14 that arrange()
// uses; the others answer for a nominal width of 620.
QSize WorksheetTiles::sizeHint() const {
  const int width = metrics_.px(form_ == Form::stacked ? 300 : 620);
  if (form_ != Form::stacked) return {width, heightForWidth(width)};
  int height = 0;
  for (TintButton* tile : tiles_) height += tile->sizeHint().height();
  return {width, height + metrics_.px(14) * qMax(0, int(tiles_.size()) - 1)};
}

// The zero height lets the stacked form shrink with the page, since its tiles only divide what
// they get.
QSize WorksheetTiles::minimumSizeHint() const {
  if (form_ != Form::stacked) return {0, 0};
  return {metrics_.px(200), 0};
}

void WorksheetTiles::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Places are worked out left to right and mirrored at the end for a right-to-left page. The gap
// and tiles per row must match heightForWidth(), or the last row would not fit the height asked
// for.
void WorksheetTiles::arrange() {
  const int n = int(tiles_.size());
  if (n == 0) return;
  const int w = width();
  std::vector<QRect> places;
  if (form_ == Form::stacked) {
    const int gap = metrics_.px(14);
    // A height of 400 with a gap of 14 gives two tiles (400 - 14) / 2 = 193 each, the second
    // starting at 207. Pixels lost in the division stay free at the bottom.
    const int share = (height() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) places.emplace_back(0, i * (share + gap), w, share);
  } else {
    const int gap = metrics_.px(12);
    const int per = perRow(w);
    const int tileWidth = per == 2 ? (w - gap) / 2 : w;
    const int h = tileHeight(tileWidth);
    // The remainder gives the column and the quotient the row: at two per row, tile 1 is in column
    // 1 of row 0.
    for (int i = 0; i < n; ++i) places.emplace_back((i % per) * (tileWidth + gap), (i / per) * (h + gap), tileWidth, h);
  }
  // The first tile stands at the start side, the right in a right-to-left page.
  for (int i = 0; i < n; ++i)
    tiles_[std::size_t(i)]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), places[std::size_t(i)]));
}

// The button is created inside the base class call, before this class has a body to hold it, so it
// goes in bare and is dressed below.
PortalBanner::PortalBanner(std::function<void()> open, const Metrics& metrics, QWidget* parent)
    : PageHero(QStringLiteral("ضغط وتجهيز ملفات مصر الرقمية"),
               QStringLiteral("صغّر ملفات الـPDF وادمجها لتقبلها البوابة من أول مرة."),
               QStringLiteral("مصر الرقمية"), new QPushButton, metrics, parent),
      open_(std::move(open)) {
  setObjectName(QStringLiteral("home-digital-egypt"));
  setCursor(Qt::PointingHandCursor);
  // Relies on the base having placed the button inside the banner. findChild() returns the first
  // match, so another QPushButton in there could be taken instead.
  auto* start = findChild<QPushButton*>();
  start->setObjectName(QStringLiteral("home-digital-egypt-start"));
  start->setText(QStringLiteral("ابدأ الضغط"));
  start->setIcon(iconOf(kCompress, rgba(tokens::white), metrics.px(18)));
  connect(start, &QPushButton::clicked, this, [this] {
    if (open_) open_();
  });
}

// Makes the whole banner clickable. A click on the button is accepted by the button and does not
// arrive here, so open_ runs once. Releasing outside the banner cancels the click.
void PortalBanner::mouseReleaseEvent(QMouseEvent* event) {
  PageHero::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
}

// Returns a tile without a parent, so the caller must place it in a layout or otherwise own it.
TintButton* aiToolsTile(std::function<void()> open, const Metrics& metrics) {
  // The tint is stronger on the dark theme, where 8 % would vanish.
  auto* tile = new TintButton(
      [](const QWidget* self) { return withOpacity(tokens::bronze, tokensFor(self).isDark() ? 0.12 : 0.08); },
      [](const QWidget*) { return withOpacity(tokens::bronze, 0.45); }, metrics.px(16));
  tile->setObjectName(QStringLiteral("home-ai-tools"));
  auto* column = new QVBoxLayout(tile);
  column->setContentsMargins(metrics.px(16), metrics.px(14), metrics.px(16), metrics.px(14));
  column->setSpacing(metrics.px(10));
  auto* top = new QHBoxLayout;
  top->setSpacing(metrics.px(12));
  top->addWidget(new Glyph(kManageSearch, rgba(tokens::bronze), 40, metrics));
  top->addWidget(styled(QStringLiteral("أدوات الذكاء الاصطناعي"), "strong"), 1);
  column->addLayout(top);
  // The alignment keeps the tag at its own width on the start side; without it the column would
  // stretch it across the tile.
  column->addWidget(new Tag(QStringLiteral("تحليل وكتابة فقط"), rgba(tokens::bronze), std::nullopt, metrics), 0,
                    Qt::AlignLeading);
  auto* line = styled(QStringLiteral("تحليل العقود والقضايا وكتابة العقود"), "smallBody");
  line->setWordWrap(true);
  column->addWidget(line);
  // The callback is moved into the handler, which lives as long as the tile.
  QObject::connect(tile, &QAbstractButton::clicked, tile, [open = std::move(open)] {
    if (open) open();
  });
  return tile;
}

}  // namespace desktop_workspace
