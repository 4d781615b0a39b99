/*
 * Turns the portal's plain data into widgets: the office card, the home page, the upcoming
 * sessions and the cases with their detail. The free functions return a new widget without a
 * parent, so the caller has to place it in a layout or own it. Each list pairs a model that holds
 * its own copy of the rows with a delegate that reads them by role and paints them. Row size comes
 * from the delegate's size hint, and the list's fixed height is computed from the same hint.
 * Clicks leave through callbacks, and CasesView picks its detail in the constructor, so another
 * selection is shown by building a new view.
 */
#include "corvel/features/client_portal/presentation/portal_views.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/case_wizard/court_degree.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel::client_portal {

namespace dw = desktop_workspace;

namespace {

constexpr dw::MaterialIcon kFolder{0xe2c7};
constexpr dw::MaterialIcon kPersonSearch{0xf106};
constexpr dw::MaterialIcon kMail{0xe0be};
constexpr dw::MaterialIcon kGlobe{0xe894};
constexpr dw::MaterialIcon kCalendar{0xebcc};

// Layouts, painters and size hints share this one scale, so a row's height and what is painted in
// it grow by the same rule.
const dw::Metrics kMetrics{};

// The label wraps by default, and a caller that needs a single line turns that off afterwards. A
// null style leaves the textStyle property unset.
QLabel* plainLabel(const QString& text, const char* style = nullptr, QWidget* parent = nullptr) {
  auto* label = desktop_workspace::plainTextLabel(text, parent);
  label->setWordWrap(true);
  if (style) label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

// The size is given unscaled. Pixmap and label scale it in the same way, so the icon fills its
// label exactly and a layout cannot stretch it.
QLabel* iconLabel(dw::MaterialIcon icon, const QColor& color, int size) {
  auto* label = desktop_workspace::plainTextLabel();
  label->setPixmap(dw::iconPixmap(icon, color, kMetrics.px(size)));
  label->setFixedSize(kMetrics.px(size), kMetrics.px(size));
  return label;
}

// HexArgb keeps the alpha: the plain colour name drops it, and the 0.85 and 0.75 whites of the
// office card would come out opaque. The call replaces the label's own style sheet, so a second
// colour does not add to the first.
void setTextColour(QLabel* label, const QColor& colour) {
  label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

// The navy card of the office, painted here: the theme has no token for a dark card.
class OfficeCardFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The gradient runs between the corners of the current rect, so it is worked out again at each
  // size. Only the rounded path is filled, which lets the parent show through at the corners.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topRight(), rect().bottomLeft());
    gradient.setColorAt(0, dw::rgba(dw::tokens::sidebarTop));
    gradient.setColorAt(1, dw::rgba(dw::tokens::navy));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kMetrics.px(16), kMetrics.px(16));
    painter.fillPath(path, gradient);
  }
};

// Returned by value, so countCard can change the fill and radius of its copy without touching the
// detail boxes.
dw::BoxLook borderedLook() {
  dw::BoxLook look;
  look.dividerBorder = true;
  look.radius = 12;
  return look;
}

// The fixed width makes the boxes line up in columns when the flow breaks into rows; a long value
// wraps inside its box. The value can be selected with the mouse for copying, the caption cannot.
QWidget* labelledBox(const QString& label, const QString& value) {
  auto* box = new dw::TintedBox(borderedLook(), kMetrics);
  box->setObjectName(QStringLiteral("client-detail-box"));
  box->setFixedWidth(kMetrics.px(260));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(kMetrics.px(12), kMetrics.px(10), kMetrics.px(12), kMetrics.px(10));
  column->setSpacing(kMetrics.px(4));
  column->addWidget(plainLabel(label, "muted"));
  auto* shown = plainLabel(value, "strong");
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(shown);
  return box;
}

// Spacing is given unscaled and serves for both spacing arguments of the layout. The items become
// children of the holder and go when it goes.
QWidget* flowOf(const QList<QWidget*>& items, int spacing) {
  auto* holder = new QWidget;
  auto* flow = new dw::FlowLayout(kMetrics.px(spacing), kMetrics.px(spacing), holder);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* item : items) flow->addWidget(item);
  return holder;
}

// Keeps a number, date or link in its own order inside Arabic text. Without isolation a date
// written as 2024-05-01 after Arabic words can show its parts in reverse order.
QString isolated(const QString& text) { return dw::isolate(text); }

}  // namespace

// Joins just the parts that are present, so one part alone carries no separator. With neither part
// the result is empty, which the delegate takes as the sign to give the title the whole tile
// height. The Arabic prefix stays outside the isolated date.
QString caseSubtitle(const ClientCase& item) {
  QStringList parts;
  if (item.caseNumber) parts << isolated(*item.caseNumber);
  if (item.nextDate) parts << QStringLiteral("القادمة ") + isolated(*item.nextDate);
  return parts.join(QStringLiteral(" • "));
}

CaseListModel::CaseListModel(QList<ClientCase> cases, QObject* parent)
    : QAbstractListModel(parent), cases_(std::move(cases)) {}

// A valid parent is a row, and rows of a flat list have no children; returning the full count
// there would make the model look like an endless tree.
int CaseListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cases_.size()); }

// The subtitle is put together on each request rather than stored. The key is built from the row,
// so the first case is client-case-0 whichever case it is: it names a position, not a case. Other
// roles give an invalid value, which leaves the view to its defaults.
QVariant CaseListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= cases_.size()) return {};
  const ClientCase& item = cases_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return item.title;
    case kCaseSubtitleRole:
      return caseSubtitle(item);
    case kCaseKeyRole:
      return QStringLiteral("client-case-%1").arg(index.row());
    default:
      return {};
  }
}

// Paints the whole row itself without calling the base delegate, so the selection highlight below
// is the only one drawn.
void CaseTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const dw::DesignTokens& theme = dw::tokensFor(option.widget);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Highlights of neighbouring rows stay apart through this inset, while the rows themselves touch
  // and the list height remains a plain multiple of the row height.
  const QRect tile = option.rect.adjusted(0, kMetrics.px(2), 0, -kMetrics.px(2));
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  if (selected) {
    QPainterPath path;
    path.addRoundedRect(QRectF(tile), kMetrics.px(10), kMetrics.px(10));
    painter->fillPath(path, dw::withOpacity(dw::tokens::navy, 0.10));
  }
  const bool rtl = option.direction == Qt::RightToLeft;
  const int iconSide = kMetrics.px(22);
  // Boxes are worked out left to right and then mirrored within the tile. At scale 1, a tile
  // covering 0 to 299 puts the icon at 12 to 33 and the text at 45 to 286; mirrored, the icon
  // moves to 266 to 287 and the text to its left.
  QRect iconBox(tile.left() + kMetrics.px(12), tile.center().y() - iconSide / 2, iconSide, iconSide);
  QRect textBox(iconBox.right() + kMetrics.px(12), tile.top(), tile.right() - iconBox.right() - kMetrics.px(24), tile.height());
  if (rtl) {
    iconBox = QStyle::visualRect(Qt::RightToLeft, tile, iconBox);
    textBox = QStyle::visualRect(Qt::RightToLeft, tile, textBox);
  }
  dw::paintIcon(*painter, iconBox, kFolder, selected ? dw::rgba(dw::tokens::gold) : dw::rgba(dw::tokens::navy));
  const QString subtitle = index.data(kCaseSubtitleRole).toString();
  // The painter follows the view's direction, so the leading side is "left" for it.
  const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  painter->setLayoutDirection(option.direction);
  QFont titleFont = dw::textFont(kMetrics.body(), QFont::Bold);
  painter->setFont(titleFont);
  painter->setPen(dw::rgba(theme.onSurface));
  // A 64 high row leaves a 60 high tile: the title takes the upper 30 and the subtitle the lower
  // 30. Without a subtitle the title keeps all 60 and is centred.
  const QRect titleBox = subtitle.isEmpty() ? textBox : textBox.adjusted(0, 0, 0, -textBox.height() / 2);
  painter->drawText(titleBox, align | Qt::TextSingleLine,
                    desktop_workspace::elidedLine(QFontMetrics(titleFont), index.data().toString(), titleBox.width()));
  if (!subtitle.isEmpty()) {
    const QFont small = dw::textFont(kMetrics.smallBody());
    painter->setFont(small);
    painter->setPen(dw::rgba(theme.smallText));
    const QRect subBox = textBox.adjusted(0, textBox.height() / 2, 0, 0);
    painter->drawText(subBox, align | Qt::TextSingleLine,
                      desktop_workspace::elidedLine(QFontMetrics(small), subtitle, subBox.width()));
  }
  painter->restore();
}

// Both arguments are ignored, which is what allows CasesView to ask for the height with empty
// ones. The height must stay the same for every row, since the list uses uniform item sizes and a
// fixed total height. The width is a minimum: rows widen to the viewport.
QSize CaseTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kMetrics.px(300), kMetrics.px(64)};
}

// Returns nullptr when neither name is known, so the caller must check before adding the card to a
// layout.
QWidget* officeCard(const ClientOffice& office) {
  if (!office.officeName && !office.lawyerName) return nullptr;
  auto* card = new OfficeCardFrame;
  card->setObjectName(QStringLiteral("client-office-card"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(kMetrics.px(22), kMetrics.px(20), kMetrics.px(22), kMetrics.px(20));
  row->setSpacing(kMetrics.px(16));
  auto* bank = iconLabel(dw::icons::accountBalance, dw::rgba(dw::tokens::gold), 40);
  row->addWidget(bank, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(kMetrics.px(4));
  row->addLayout(column, 1);
  const QColor white = dw::rgba(dw::tokens::white);
  // The lawyer's name stands in when the office has none. The empty string is never reached,
  // because the early return leaves at least one of the two names set.
  auto* title = plainLabel(office.officeName.value_or(office.lawyerName.value_or(QString())), "mediumTitle");
  title->setObjectName(QStringLiteral("client-office-title"));
  setTextColour(title, white);
  column->addWidget(title);
  if (office.lawyerName && office.lawyerName != office.officeName) {
    auto* lawyer = plainLabel(QStringLiteral("الأستاذ ") + *office.lawyerName);
    lawyer->setObjectName(QStringLiteral("client-office-lawyer"));
    setTextColour(lawyer, dw::withOpacity(white, 0.85));
    column->addWidget(lawyer);
  }
  if (office.subtitle) {
    auto* subtitle = plainLabel(*office.subtitle, "smallBody");
    setTextColour(subtitle, dw::withOpacity(white, 0.75));
    column->addWidget(subtitle);
  }
  struct Contact {
    dw::MaterialIcon icon;
    std::optional<QString> value;
  };
  // The order here is the order on the card. One number is shown at most: the mobile if present,
  // otherwise the phone. Entries without a value are skipped below.
  const std::array contacts = {Contact{dw::icons::phone, office.mobile ? office.mobile : office.phone},
                               Contact{kMail, office.email}, Contact{dw::icons::locationOn, office.address},
                               Contact{kGlobe, office.website}};
  QList<QWidget*> items;
  for (const Contact& contact : contacts) {
    if (!contact.value) continue;
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("client-office-contact"));
    auto* line = new QHBoxLayout(item);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kMetrics.px(6));
    line->addWidget(iconLabel(contact.icon, dw::rgba(dw::tokens::goldLight), 16));
    // The address is prose; the others are numbers, mail and links that must not be reordered.
    auto* text = plainLabel(contact.icon == dw::icons::locationOn ? *contact.value : isolated(*contact.value), "smallBody");
    // Undoes the wrapping set by plainLabel, so a number or link is not split over two lines; the
    // flow breaks between entries instead.
    text->setWordWrap(false);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(text, white);
    line->addWidget(text);
    items << item;
  }
  // Without contacts neither the extra gap nor an empty flow is added under the names.
  if (!items.isEmpty()) {
    column->addSpacing(kMetrics.px(6));
    column->addWidget(flowOf(items, 14));
  }
  return card;
}

namespace {

// These roles are the contract between SessionListModel and SessionTileDelegate. The title uses
// the display role, so the delegate can read it with index.data() and no argument.
constexpr int kSessionTitleRole = Qt::DisplayRole;
constexpr int kSessionDateRole = Qt::UserRole + 10;
constexpr int kSessionTimeRole = Qt::UserRole + 11;
constexpr int kSessionDecisionRole = Qt::UserRole + 12;
constexpr int kSessionExpertRole = Qt::UserRole + 13;

}  // namespace

SessionListModel::SessionListModel(QList<ClientSession> sessions, QObject* parent)
    : QAbstractListModel(parent), sessions_(std::move(sessions)) {}

int SessionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(sessions_.size()); }

QVariant SessionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= sessions_.size()) return {};
  const ClientSession& item = sessions_[index.row()];
  // An absent text becomes an invalid QVariant, not an empty string. The delegate tests isValid()
  // to show a dash for a missing date and to leave out the line of a missing time or decision.
  const auto optional = [](const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); };
  switch (role) {
    case kSessionTitleRole:
      return item.title;
    case kSessionDateRole:
      return optional(item.date);
    case kSessionTimeRole:
      return optional(item.time);
    case kSessionDecisionRole:
      return optional(item.decision);
    case kSessionExpertRole:
      return item.isExpert;
    default:
      return {};
  }
}

// The tile is a date block on the leading side and a text area beside it, holding the title, the
// optional expert tag and up to two lines.
void SessionTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const dw::DesignTokens& theme = dw::tokensFor(option.widget);
  const bool rtl = option.direction == Qt::RightToLeft;
  // Each box is worked out left to right and mirrored inside its container. The block and text
  // area mirror within the tile; the title and tag mirror within the text area, which must already
  // be mirrored by then.
  const auto mirrored = [&](QRect box, const QRect& within) {
    return rtl ? QStyle::visualRect(Qt::RightToLeft, within, box) : box;
  };
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setLayoutDirection(option.direction);
  const QRect tile = option.rect.adjusted(1, kMetrics.px(5), -1, -kMetrics.px(5));
  QPainterPath outline;
  // A one pixel pen is centred on its path, so the half pixel inset puts it on whole pixels. On
  // whole coordinates antialiasing would smear the line over two.
  outline.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), kMetrics.px(12), kMetrics.px(12));
  painter->setPen(QPen(dw::rgba(theme.divider), 1));
  painter->drawPath(outline);

  const QRect block = mirrored(QRect(tile.left() + kMetrics.px(8), tile.top() + kMetrics.px(8), kMetrics.px(96),
                                     tile.height() - kMetrics.px(16)),
                               tile);
  QPainterPath blockPath;
  blockPath.addRoundedRect(QRectF(block), kMetrics.px(10), kMetrics.px(10));
  painter->fillPath(blockPath, dw::withOpacity(dw::tokens::navy, 0.08));
  const bool expert = index.data(kSessionExpertRole).toBool();
  const int iconSide = kMetrics.px(22);
  // Centred on the block after mirroring, so it needs no mirroring of its own.
  const QRect iconBox(block.center().x() - iconSide / 2, block.top() + kMetrics.px(12), iconSide, iconSide);
  dw::paintIcon(*painter, iconBox, expert ? kPersonSearch : kCalendar, dw::rgba(dw::tokens::navy));
  const QFont small = dw::textFont(kMetrics.smallBody());
  painter->setFont(small);
  painter->setPen(dw::rgba(theme.smallText));
  // A missing date still fills its place with a dash, which keeps the block the same from tile to
  // tile.
  const QVariant date = index.data(kSessionDateRole);
  painter->drawText(QRect(block.left(), iconBox.bottom() + kMetrics.px(8), block.width(), kMetrics.px(20)),
                    Qt::AlignCenter, date.isValid() ? isolated(date.toString()) : QStringLiteral("—"));

  // Block inset, block width and gap: 8 + 96 + 14 = 118 at scale 1. A 300 wide row has a 298 wide
  // tile, which leaves 298 - 118 - 14 = 166 for the text.
  const int textStart = kMetrics.px(8) + kMetrics.px(96) + kMetrics.px(14);
  const QRect textArea = mirrored(QRect(tile.left() + textStart, tile.top() + kMetrics.px(10),
                                        tile.width() - textStart - kMetrics.px(14), tile.height() - kMetrics.px(20)),
                                  tile);
  // The painter follows the view's direction, so the leading side is "left" for it.
  const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  const int line = kMetrics.px(24);
  const QFont bold = dw::textFont(kMetrics.body(), QFont::Bold);
  const QFontMetrics boldMetrics(bold);
  QString title = index.data().toString();
  // Room for the tag is taken off before the title is elided: 8 for the gap and 78 for the tag
  // itself. A long title is shortened instead of pushing the tag out of the tile.
  const int tagWidth = expert ? kMetrics.px(86) : 0;
  title = desktop_workspace::elidedLine(boldMetrics, title, textArea.width() - tagWidth);
  // Measured on the elided title, so the tag follows the end of the visible text. The 2 extra
  // pixels give the text a little slack in its box.
  QRect titleBox = mirrored(QRect(textArea.left(), textArea.top(), boldMetrics.horizontalAdvance(title) + 2, line),
                            textArea);
  painter->setFont(bold);
  painter->setPen(dw::rgba(theme.onSurface));
  painter->drawText(titleBox, align | Qt::TextSingleLine, title);
  if (expert) {
    const QRect tagBox = mirrored(QRect(textArea.left() + titleBox.width() + kMetrics.px(8), textArea.top() + kMetrics.px(1),
                                        tagWidth - kMetrics.px(8), line - kMetrics.px(2)),
                                  textArea);
    QPainterPath tagPath;
    tagPath.addRoundedRect(QRectF(tagBox), kMetrics.px(6), kMetrics.px(6));
    painter->fillPath(tagPath, dw::withOpacity(dw::tokens::gold, 0.14));
    painter->setFont(small);
    painter->setPen(dw::rgba(dw::tokens::gold));
    painter->drawText(tagBox, Qt::AlignCenter, QStringLiteral("جلسة خبراء"));
  }
  painter->setFont(small);
  painter->setPen(dw::rgba(theme.bodyText));
  // At scale 1 the title ends at 24, the time covers 26 to 46 and the decision 48 to 68, inside
  // the 78 high text area. Another line or larger steps would need a taller size hint.
  int top = textArea.top() + line + kMetrics.px(2);
  const QFontMetrics smallMetrics(small);
  // The position moves down only after a line is drawn, so the decision takes the upper place when
  // there is no time. The time is isolated like the other numbers; the decision is prose and
  // follows the text direction.
  for (const auto& [role, prefix] : {std::pair{kSessionTimeRole, QStringLiteral("الميعاد: ")},
                                     std::pair{kSessionDecisionRole, QStringLiteral("القرار: ")}}) {
    const QVariant value = index.data(role);
    if (!value.isValid()) continue;
    const QString shown = prefix + (role == kSessionTimeRole ? isolated(value.toString()) : value.toString());
    painter->drawText(QRect(textArea.left(), top, textArea.width(), kMetrics.px(20)), align | Qt::TextSingleLine,
                      desktop_workspace::elidedLine(smallMetrics, shown, textArea.width()));
    top += kMetrics.px(22);
  }
  painter->restore();
}

// The same height for every session, even when time and decision are missing; sessionListView
// multiplies it by the number of rows.
QSize SessionTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {kMetrics.px(300), kMetrics.px(108)};
}

// Model and delegate are children of the list and are deleted with it. The height is fixed at the
// rows plus 2 pixels: three sessions at scale 1 give 3 * 108 + 2 = 326. That is why the list needs
// no scroll bars of its own.
QListView* sessionListView(const QList<ClientSession>& sessions) {
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("client-session-list"));
  list->setModel(new SessionListModel(sessions, list));
  list->setItemDelegate(new SessionTileDelegate(list));
  list->setUniformItemSizes(true);
  list->setFrameShape(QFrame::NoFrame);
  // The rows are for reading only: they take neither selection nor keyboard focus.
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->viewport()->setAutoFillBackground(false);
  list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The body scrolls; the list shows every row at full height.
  list->setFixedHeight(int(sessions.size()) * SessionTileDelegate().sizeHint({}, {}).height() + 2);
  return list;
}

QWidget* sessionsList(const QList<ClientSession>& sessions) {
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(10));
  column->addWidget(new dw::SectionHeading(QStringLiteral("الجلسات القادمة"),
                                           QString::number(sessions.size()) + QStringLiteral(" جلسة")));
  if (sessions.isEmpty()) {
    column->addWidget(new dw::StatePanel(QStringLiteral("لا توجد جلسات قادمة"),
                                         QStringLiteral("ستظهر هنا مواعيد جلسات قضاياك."), {}, dw::icons::event));
  }
  // An empty list view would still take its 2 pixels and the column spacing below the panel, so it
  // is not built.
  if (!sessions.isEmpty()) column->addWidget(sessionListView(sessions));
  auto* surface = new dw::Surface(inner);
  surface->setObjectName(QStringLiteral("client-sessions"));
  return surface;
}

namespace {

// The whole card answers a click.
QWidget* countCard(qint64 count, std::function<void()> onTap) {
  // Starts from the look of the detail boxes and changes only this copy.
  dw::BoxLook look = borderedLook();
  look.fill = dw::rgba(dw::lightTokens().surface);
  look.radius = 14;
  auto* card = new dw::TintedButton(look, kMetrics);
  card->setObjectName(QStringLiteral("client-cases-count"));
  card->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(kMetrics.px(18), kMetrics.px(16), kMetrics.px(18), kMetrics.px(16));
  row->setSpacing(kMetrics.px(16));
  row->addWidget(new dw::Glyph(dw::icons::balance, dw::rgba(dw::tokens::navy), 48));
  auto* column = new QVBoxLayout;
  auto* number = plainLabel(QString::number(count), "largeTitle");
  number->setObjectName(QStringLiteral("client-cases-count-value"));
  // Digits alone read left to right and would sit at the far side; the portal is right to left.
  number->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  column->addWidget(number);
  column->addWidget(plainLabel(QStringLiteral("قضايا"), "muted"));
  row->addLayout(column, 1);
  // In a right to left layout, left is the way forward.
  row->addWidget(iconLabel(dw::icons::chevronLeft, dw::rgba(dw::tokens::neutralIcon), 24));
  // The card is also the context object, so the connection ends with it. The callback must hold a
  // function, since calling an empty std::function throws.
  QObject::connect(card, &QAbstractButton::clicked, card, [onTap = std::move(onTap)] { onTap(); });
  return card;
}

}  // namespace

// The number on the card is the snapshot's own casesCount, not the length of a list. The office
// card is left out when officeCard returns nullptr.
QWidget* homeView(const ClientPortalSnapshot& snapshot, std::function<void()> openCases) {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("client-home"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(16));
  if (QWidget* card = officeCard(snapshot.office)) column->addWidget(card);
  column->addWidget(countCard(snapshot.casesCount, std::move(openCases)));
  auto* inner = new QWidget;
  auto* list = new QVBoxLayout(inner);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(kMetrics.px(10));
  list->addWidget(new dw::SectionHeading(QStringLiteral("أقرب الجلسات")));
  if (snapshot.sessions.isEmpty()) list->addWidget(plainLabel(QStringLiteral("لا توجد جلسات قادمة."), "muted"));
  // Takes the first three sessions as they come, without sorting, so the order in the snapshot
  // decides which ones appear. A shorter list is shown whole.
  if (!snapshot.sessions.isEmpty()) list->addWidget(sessionListView(snapshot.sessions.mid(0, 3)));
  column->addWidget(new dw::Surface(inner));
  return view;
}

QWidget* caseDetail(const ClientCase& item) {
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(12));
  auto* heading = new dw::SectionHeading(item.title);
  // The heading shows a server text: never as markup.
  for (QLabel* label : heading->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  column->addWidget(heading);
  // Leaves a missing value missing, so that its row is still skipped below instead of becoming a
  // box.
  const auto iso = [](const std::optional<QString>& value) -> std::optional<QString> {
    return value ? std::optional<QString>(isolated(*value)) : std::nullopt;
  };
  // The order of the rows is the order of the boxes.
  const std::array<std::pair<const char16_t*, std::optional<QString>>, 11> rows = {{
      {u"رقم القضية", iso(item.caseNumber)},
      {u"الدرجة", dw::courtDegreeLabel(item.courtDegree)},
      {u"الحالة", item.status},
      {u"المحكمة", item.court},
      {u"الدائرة", item.chamber},
      {u"القاضي", item.judge},
      {u"صفتك", item.clientCapacity},
      {u"الخصم", item.opponent},
      {u"الجلسة القادمة", iso(item.nextDate)},
      {u"الجلسة السابقة", iso(item.previousDate)},
      {u"آخر قرار", item.lastDecision},
  }};
  QList<QWidget*> boxes;
  for (const auto& [label, value] : rows) {
    // An unset field gets no box, and neither does plain text made up only of blanks, so the
    // detail shows no captions without content.
    if (!value || value->trimmed().isEmpty()) continue;
    boxes << labelledBox(QString::fromUtf16(label), *value);
  }
  if (!boxes.isEmpty()) column->addWidget(flowOf(boxes, 10));
  auto* surface = new dw::Surface(inner);
  surface->setObjectName(QStringLiteral("client-case-detail"));
  return surface;
}

CasesView::CasesView(QList<ClientCase> cases, int selected, std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent), cases_(std::move(cases)) {
  setObjectName(QStringLiteral("client-cases"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (cases_.isEmpty()) {
    outer->addWidget(new dw::Surface(new dw::StatePanel(QStringLiteral("لا توجد قضايا"),
                                                        QStringLiteral("ستظهر هنا القضايا التي يتابعها مكتبك لك."), {},
                                                        dw::icons::balance)));
    // row_ is not created on this path, which is why arrange() and sideBySide() test it first.
    return;
  }
  // Brings the caller's index into range: with three cases, 5 becomes 2 and -1 becomes 0. It has
  // to come after the empty check, because an empty list would make the upper bound -1.
  shown_ = qBound(0, selected, int(cases_.size()) - 1);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kMetrics.px(8));
  column->addWidget(new dw::SectionHeading(QStringLiteral("قضاياي"),
                                           QString::number(cases_.size()) + QStringLiteral(" قضية")));
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("client-case-list"));
  list_->setModel(new CaseListModel(cases_, list_));
  list_->setItemDelegate(new CaseTileDelegate(list_));
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->viewport()->setAutoFillBackground(false);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The body scrolls; the list shows every row at full height.
  list_->setFixedHeight(int(cases_.size()) * CaseTileDelegate().sizeHint({}, {}).height() + 2);
  // Needs the model to be set already. It highlights the row whose detail is built below, and
  // since it does not emit clicked, building the view does not call onSelected.
  list_->setCurrentIndex(list_->model()->index(shown_, 0));
  // Reports just the row and leaves the detail as it is; showing another case takes a new view
  // with that index. The callback must hold a function.
  connect(list_, &QListView::clicked, this, [onSelected](const QModelIndex& index) { onSelected(index.row()); });
  column->addWidget(list_);
  listPanel_ = new dw::Surface(inner);
  // The direction is only a starting value, which arrange() sets again from the width.
  row_ = new QBoxLayout(QBoxLayout::LeftToRight);
  row_->setSpacing(kMetrics.px(16));
  row_->addWidget(listPanel_, 0, Qt::AlignTop);
  // The detail has the stretch, so it takes the width the list leaves over. Both align to the top,
  // so the shorter one is not stretched to the height of the other.
  row_->addWidget(caseDetail(cases_[shown_]), 1, Qt::AlignTop);
  outer->addLayout(row_);
  // Gives a valid arrangement before the first layout; the width is not final yet, and resizeEvent
  // corrects it.
  arrange();
}

// False for an empty view as well, which has no row. LeftToRight is the logical order: in a right
// to left widget the list stands on the right.
bool CasesView::sideBySide() const { return row_ && row_->direction() == QBoxLayout::LeftToRight; }

void CasesView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Chooses by the width of this view, not of the window, and in unscaled pixels: 900 puts the list
// beside the detail, 899 puts it on top.
void CasesView::arrange() {
  if (!row_) return;
  const bool beside = width() >= 900;
  row_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  if (beside) {
    listPanel_->setFixedWidth(380);
  } else {
    // setFixedWidth sets both minimum and maximum, so both must be released. Otherwise the list
    // would stay 380 wide after the view has changed from side by side to stacked.
    listPanel_->setMinimumWidth(0);
    listPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

}  // namespace corvel::client_portal
