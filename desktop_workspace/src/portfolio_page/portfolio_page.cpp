/*
 * Lets the user fill in a document portfolio, watch the page take shape and hand the data to a
 * generator callback. The input widgets hold the working data: an edit leads to refresh, which
 * reads the fields and rows again, builds a sheet model and has the preview repaint. source_
 * decides whether the case picker or the editor shows, and linkedCase_ keeps the case that filled
 * the fields. The widgets refresh touches must exist before the first row is added, since addRow
 * ends in a refresh. Case loading and generation answer later through futures; generating_ keeps a
 * second generation from starting meanwhile.
 */
#include "desktop_workspace/src/portfolio_page/portfolio_page.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <chrono>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/detail_dialogs.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;
constexpr auto kPortfolioNote = 4s;

// Case tiles as wide as the list: a longer title is elided (its tooltip keeps it whole) instead of
// making the list scroll sideways.
class FittedTileDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The delegate's parent must be the list view itself: the cast finds the viewport through it.
  // With any other parent the hint stays as wide as the text asks.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const auto* view = qobject_cast<const QAbstractItemView*>(parent()))
      size.setWidth(qMin(size.width(), view->viewport()->width()));
    return size;
  }
};
constexpr MaterialIcon kLink{0xe157};
constexpr MaterialIcon kNote{0xe06f};          // note_alt / notes
constexpr MaterialIcon kNumbered{0xe242};      // format_list_numbered
constexpr MaterialIcon kArrowUp{0xe5d8};
constexpr MaterialIcon kArrowDown{0xe5db};
constexpr MaterialIcon kRemoveRow{0xe872};
constexpr MaterialIcon kEye{0xe8f4};
// Stands in on the sheet for a field with no text, so that the page shows a dotted blank to fill
// by hand.
const QString kDots = QStringLiteral("................");
const QColor kNavy(0x1F, 0x2A, 0x44);

// The label comes back without a parent; the layout it is added to gives it one. An empty key
// leaves the object name unset and a null style leaves the textStyle property unset.
QLabel* text(const QString& value, const QString& key = {}, const char* style = nullptr) {
  auto* l = plainTextLabel(value);
  if (!key.isEmpty()) l->setObjectName(key);
  if (style) l->setProperty("textStyle", QString::fromLatin1(style));
  l->setWordWrap(true);
  return l;
}

QToolButton* iconButton(MaterialIcon icon, const QString& tip, const QString& key) {
  auto* b = new QToolButton;
  b->setObjectName(key);
  b->setToolTip(tip);
  b->setIcon(iconOf(icon, kNavy, 18));
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

// --- Row editor ----------------------------------------------------------------------------------

PortfolioRowEditor::PortfolioRowEditor(PortfolioDesign* screen, const Metrics& metrics) : OutlinedGroup(metrics) {
  // Builds the inputs of one document but connects only the move and remove buttons. The text
  // changes and the calendar button are wired by PortfolioDesign::addRow, so an editor created
  // elsewhere would not update the preview.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(metrics.px(12), metrics.px(10), metrics.px(12), metrics.px(12));
  auto* header = new QHBoxLayout;
  heading_ = text(QString(), {}, "strong");
  heading_->setWordWrap(false);
  header->addWidget(heading_);
  emptyTag_ = new Tag(QStringLiteral("فارغ — لن يُطبع"), QColor(0x6E, 0x7A, 0x8A), std::nullopt, metrics);
  header->addWidget(emptyTag_);
  header->addStretch();
  up_ = iconButton(kArrowUp, QStringLiteral("تحريك لأعلى"), QStringLiteral("portfolio-row-up"));
  down_ = iconButton(kArrowDown, QStringLiteral("تحريك لأسفل"), QStringLiteral("portfolio-row-down"));
  remove_ = iconButton(kRemoveRow, QStringLiteral("حذف الصف"), QStringLiteral("portfolio-row-remove"));
  for (auto* b : {up_, down_, remove_}) header->addWidget(b);
  column->addLayout(header);
  // The screen, not the row, carries out moves and removal, because it owns the order of the rows.
  // Passing the row rather than an index keeps the connection right after rows have changed
  // places.
  connect(up_, &QToolButton::clicked, screen, [screen, this] { screen->moveRow(this, -1); });
  connect(down_, &QToolButton::clicked, screen, [screen, this] { screen->moveRow(this, 1); });
  connect(remove_, &QToolButton::clicked, screen, [screen, this] { screen->removeRow(this); });

  auto edit = [&](const QString& hint, const QString& key) {
    auto* e = new QLineEdit;
    e->setObjectName(key);
    e->setPlaceholderText(hint);
    e->setLayoutDirection(Qt::RightToLeft);
    return e;
  };
  // Stacks a caption over an input. Like the edit helper it captures by reference, so it can be
  // used only while the constructor runs.
  auto labelled = [&](const QString& label, QWidget* input) {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(metrics.px(4));
    auto* l = text(label, {}, "fieldLabel");
    v->addWidget(l);
    v->addWidget(input);
    return box;
  };
  number_ = edit({}, QStringLiteral("portfolio-row-number"));
  count_ = edit({}, QStringLiteral("portfolio-row-count"));
  date_ = edit({}, QStringLiteral("portfolio-row-date"));
  statement_ = new QPlainTextEdit;
  statement_->setObjectName(QStringLiteral("portfolio-row-statement"));
  statement_->setLayoutDirection(Qt::RightToLeft);
  // Room for two lines of text plus some padding; a longer statement scrolls inside the box.
  statement_->setFixedHeight(QFontMetrics(statement_->font()).lineSpacing() * 2 + metrics.px(16));
  auto* numbers = new QHBoxLayout;
  numbers->setSpacing(metrics.px(12));
  numbers->addWidget(labelled(QStringLiteral("رقم المستند"), number_));
  numbers->addWidget(labelled(QStringLiteral("عدد اوراق المستند"), count_));
  column->addLayout(numbers);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(date_, 1);
  // This object name is how addRow finds the button to connect it to the date dialog, so the two
  // names must stay the same.
  auto* calendar = iconButton(icons::calendarToday, QStringLiteral("اختيار من التقويم"),
                              QStringLiteral("portfolio-row-date-pick"));
  dateRow->addWidget(calendar);
  auto* dateBox = new QWidget;
  dateBox->setLayout(dateRow);
  dateRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(labelled(QStringLiteral("تاريخ المستند"), dateBox));
  column->addWidget(labelled(QStringLiteral("بيان المستند"), statement_));
}

// The texts are returned as typed, blanks included; trimming is left to those who use them.
PortfolioRowTexts PortfolioRowEditor::texts() const {
  return {number_->text(), count_->text(), date_->text(), statement_->toPlainText()};
}

// Takes the row's zero-based position among all rows, empty ones included, and must run again
// whenever the order, the count or the texts change, which refresh does. A single row (index 0,
// total 1) gets the heading number 1 and has all three buttons disabled: it can move nowhere, and
// one row must always remain.
void PortfolioRowEditor::place(int index, int total) {
  heading_->setText(QStringLiteral("مستند ") + QString::number(index + 1));
  emptyTag_->setVisible(texts().isEmpty());
  up_->setEnabled(index > 0);
  down_->setEnabled(index < total - 1);
  remove_->setEnabled(total > 1);
}

// --- Sheet -----------------------------------------------------------------------------------------

PortfolioSheet::PortfolioSheet(std::optional<QString> logoAddress, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics) {
  // The sheet is usable at once; a logo is fetched only when there is a non-blank address and an
  // image loader. Until the picture arrives, and for good if loading fails, logo_ stays null and
  // paintEvent draws the scales icon instead.
  setObjectName(QStringLiteral("portfolio-sheet"));
  setLayoutDirection(Qt::RightToLeft);
  if (logoAddress && !logoAddress->trimmed().isEmpty()) {
    const ImageLoader& load = imageLoader();
    if (load) {
      QFuture<QImage> image = futureOf<QImage>([&] { return load(QUrl(logoAddress->trimmed()), 128); });
      whenAnswered(
          this, image,
          [this](QImage picture) {
            // The size of the sheet does not depend on the logo, so a repaint is enough here.
            logo_ = std::move(picture);
            update();
          },
          [](std::exception_ptr) {});
    }
  }
}

// Replaces everything the sheet shows. The number of rows and the presence of a roll change the
// height heightForWidth gives, so the layout has to be told as well as the painting.
void PortfolioSheet::setModel(Model model) {
  model_ = std::move(model);
  updateGeometry();
  update();
}

QSize PortfolioSheet::sizeHint() const { return QSize(metrics_.px(420), heightForWidth(metrics_.px(420))); }

// The page has the proportions of an A-series sheet (1 to 1.414) until its content needs more. The
// sum follows the vertical steps of paintEvent: band, optional roll line, four field lines, table
// head, rows and summary, so a change there needs one here. At a scale of 1, width 420 and no
// roll, the page is 594 high; 3 rows need only 342, while 13 rows need 602 and stretch it.
int PortfolioSheet::heightForWidth(int width) const {
  // An empty table still takes one row, because paintEvent draws a hint line in it.
  const int rows = std::max<int>(1, model_.rows.size());
  const int content = metrics_.px(24 + 64 + 12 + (model_.roll.isEmpty() ? 0 : 18) + 4 * 18 + 12 + 26 + rows * 26 + 30 + 24);
  return std::max(qRound(width * 1.414), content);
}

// Draws from top to bottom with y as the running position, so each block starts where the one
// before it ended. It reads only model_ and logo_, never the input widgets.
void PortfolioSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF page = QRectF(rect()).adjusted(4, 4, -4, -4);
  p.setPen(QPen(QColor(0, 0, 0, 30), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(page, metrics_.px(10), metrics_.px(10));
  const double pad = metrics_.px(16);
  const QRectF content = page.adjusted(pad, pad, -pad, -pad);
  p.setPen(QColor(0x22, 0x22, 0x22));

  // Band: the logo at the top end (left in right-to-left), the title centred and underlined.
  const double band = metrics_.px(64);
  const QRectF logoBox(content.left(), content.top(), band, band);
  if (!logo_.isNull()) {
    // The circular clip must end with the logo; without the save and restore pair it would cut off
    // everything drawn afterwards.
    p.save();
    QPainterPath circle;
    circle.addEllipse(logoBox);
    p.setClipPath(circle);
    // Expanding fills the whole circle and lets the longer side run over. A logo of 100 by 50 in a
    // box of 64 becomes 128 by 64, is centred, and loses 32 at either side to the box before the
    // circle trims the corners.
    const QSizeF scaled = QSizeF(logo_.size()).scaled(logoBox.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(logoBox.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), logo_);
    p.restore();
  } else {
    p.setFont(iconFont(metrics_.px(56)));
    p.setPen(kNavy);
    const char32_t scales = icons::balance.codepoint;
    p.drawText(logoBox, Qt::AlignCenter, QString::fromUcs4(&scales, 1));
  }
  QFont title = textFont(metrics_.fontPixels(18), 900);
  title.setUnderline(true);
  p.setFont(title);
  p.setPen(QColor(0x11, 0x11, 0x11));
  // The title is centred over the full content width rather than the space beside the logo, so it
  // stays in the middle of the page.
  p.drawText(QRectF(content.left(), content.top(), content.width(), band), Qt::AlignCenter, QStringLiteral("حافظة مستندات"));

  double y = content.top() + band + metrics_.px(8);
  const double line = metrics_.fontPixels(12) * 1.5;
  const QFont bold = textFont(metrics_.fontPixels(12), 700);
  const QFont plain = textFont(metrics_.fontPixels(12));
  // Splits a box into a bold label at its right edge, as wide as the label measures, and the value
  // in what remains to the left. A blank value becomes grey dots, and a value too long for the
  // remainder is elided.
  auto field = [&](const QRectF& box, const QString& label, const QString& value) {
    const QString head = label + QStringLiteral(" : ");
    p.setFont(bold);
    p.setPen(QColor(0x11, 0x11, 0x11));
    const double w = QFontMetricsF(bold).horizontalAdvance(head);
    p.drawText(QRectF(box.right() - w, box.top(), w, box.height()), Qt::AlignRight | Qt::AlignVCenter, head);
    p.setFont(plain);
    const QString shown = value.trimmed().isEmpty() ? kDots : value.trimmed();
    p.setPen(value.trimmed().isEmpty() ? QColor(0x99, 0x99, 0x99) : QColor(0x22, 0x22, 0x22));
    const QRectF rest(box.left(), box.top(), box.width() - w, box.height());
    p.drawText(rest, Qt::AlignRight | Qt::AlignVCenter,
               QFontMetricsF(plain).elidedText(shown, Qt::ElideLeft, rest.width()));
  };
  if (!model_.roll.trimmed().isEmpty()) {
    // The roll stands at the end of its line, away from the reading side.
    const QString head = QStringLiteral("الرول : ");
    // The box is only as wide as the label and value together, which is what pushes the pair to
    // the left edge. The head measured here has to match the one field builds from the label. The
    // few extra pixels keep rounding from eliding a value that fits; a very long roll is capped at
    // the content width and elided.
    const double width = QFontMetricsF(bold).horizontalAdvance(head) +
                         QFontMetricsF(plain).horizontalAdvance(model_.roll.trimmed()) + metrics_.px(4);
    field(QRectF(content.left(), y, std::min(width, content.width()), line), QStringLiteral("الرول"), model_.roll);
    y += line;
  }
  const double half = content.width() / 2;
  // Fields are drawn two to a line, the even index in the right half and the odd one in the left:
  // fields 2 and 3 share the second line. The list must therefore have an even length, as a last
  // field without a partner would not be drawn.
  for (int i = 0; i + 1 < model_.fields.size(); i += 2) {
    field(QRectF(content.left() + half, y, half, line), model_.fields[i].first, model_.fields[i].second);
    field(QRectF(content.left(), y, half - metrics_.px(8), line), model_.fields[i + 1].first, model_.fields[i + 1].second);
    y += line;
  }
  y += metrics_.px(10);

  // Table: from the right number, count, date, statement.
  const std::array<double, 4> shares{0.12, 0.12, 0.22, 0.54};
  // Column borders from right to left: column i lies between edges[i + 1] and edges[i]. The shares
  // add up to 1, so edges[4] falls on the left side of the content. A content width of 500 gives
  // columns of 60, 60, 110 and 270.
  std::array<double, 5> edges{};
  edges[0] = content.right();
  for (int i = 0; i < 4; ++i) edges[i + 1] = edges[i] - content.width() * shares[i];
  const double rowHeight = metrics_.px(26);
  p.fillRect(QRectF(content.left(), y, content.width(), rowHeight), QColor(0xEE, 0xEE, 0xEE));
  p.setFont(textFont(metrics_.fontPixels(11), 700));
  p.setPen(QColor(0x11, 0x11, 0x11));
  const QStringList heads{QStringLiteral("رقــم"), QStringLiteral("عدد"), QStringLiteral("تاريخ المستندات"),
                          QStringLiteral("بيان المستندات")};
  for (int i = 0; i < 4; ++i) p.drawText(QRectF(edges[i + 1], y, edges[i] - edges[i + 1], rowHeight), Qt::AlignCenter, heads[i]);
  const double tableTop = y;
  y += rowHeight;
  p.setFont(textFont(metrics_.fontPixels(11)));
  // Draws one line of the table and moves y down by a row, so calls must come in display order.
  // Each cell leaves 4 pixels free on either side of the text, and a text that is too long is
  // elided rather than wrapped, which keeps all rows at the height heightForWidth counts on.
  auto cellRow = [&](const std::array<QString, 4>& cells) {
    for (int i = 0; i < 4; ++i) {
      const QRectF box(edges[i + 1] + 4, y, edges[i] - edges[i + 1] - 8, rowHeight);
      p.drawText(box, (i == 3 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                 QFontMetricsF(p.font()).elidedText(cells[i], Qt::ElideLeft, box.width()));
    }
    y += rowHeight;
  };
  if (model_.rows.isEmpty())
    cellRow({QString(), QString(), QString(), QStringLiteral("أضف مستندًا ليظهر هنا")});
  // Line breaks in the statement become blanks because a table row has room for a single line.
  for (const auto& row : model_.rows)
    cellRow({row.number.trimmed(), row.count.trimmed(), row.date.trimmed(), row.statement.trimmed().replace(u'\n', u' ')});
  // The frame and the column lines come last, since the height of the table is known only once y
  // has passed its final row.
  p.setPen(QPen(QColor(0x44, 0x44, 0x44), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(content.left(), tableTop, content.width(), y - tableTop));
  for (int i = 1; i < 4; ++i) p.drawLine(QPointF(edges[i], tableTop), QPointF(edges[i], y));
  // The summary is set only when at least one row is filled, so an empty table has no line under
  // it.
  if (model_.summary) {
    p.setFont(textFont(metrics_.fontPixels(12), 700));
    p.setPen(QColor(0x11, 0x11, 0x11));
    p.drawText(QRectF(content.left(), y + metrics_.px(6), content.width(), line), Qt::AlignRight | Qt::AlignVCenter,
               *model_.summary);
  }
}

// --- Screen ----------------------------------------------------------------------------------------

PortfolioDesign::PortfolioDesign(PortfolioConfig config, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), metrics_(metrics) {
  // Builds all parts first and fills them afterwards. addRow runs refresh, which touches the
  // toggle, the stack, the form, the buttons and the sheet, so it cannot move above any of them.
  // showCases likewise needs the widgets casePicker makes.
  setObjectName(QStringLiteral("portfolio-design"));
  setLayoutDirection(Qt::RightToLeft);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(14));
  column->addWidget(sourceBar());
  column->addWidget(sourceToggle(), 0, Qt::AlignLeading);
  stack_ = new QStackedWidget;
  pickerPage_ = casePicker();
  stack_->addWidget(pickerPage_);
  editorPage_ = new QWidget;
  editorLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, editorPage_);
  editorLayout_->setContentsMargins(0, 0, 0, 0);
  editorLayout_->setSpacing(metrics_.px(18));
  auto* formColumn = new QWidget;
  auto* formLayout = new QVBoxLayout(formColumn);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(metrics_.px(14));
  formLayout->addWidget(form());
  formLayout->addWidget(documentsCard());
  generate_ = new QPushButton(iconOf(icons::pictureAsPdf, Qt::white, 20), QStringLiteral("إنشاء الحافظة وتحميلها"));
  generate_->setObjectName(QStringLiteral("portfolio-generate"));
  generate_->setFixedHeight(metrics_.px(50));
  connect(generate_, &QPushButton::clicked, this, &PortfolioDesign::generate);
  formLayout->addWidget(generate_);
  formLayout->addStretch();
  // The stretch factors 11 and 9 and the layout's spacing are used again in arrange to work out
  // the width of the form; change them together.
  editorLayout_->addWidget(formColumn, 11, Qt::AlignTop);
  editorLayout_->addWidget(previewPanel(), 9, Qt::AlignTop);
  stack_->addWidget(editorPage_);
  column->addWidget(stack_, 1);
  addRow();
  showCases();
  refresh();
}

PortfolioDesign::~PortfolioDesign() = default;

// The line under the title starts empty; refresh fills it according to source_.
QWidget* PortfolioDesign::sourceBar() {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("portfolio-banner"));
  auto* row = new QHBoxLayout(box);
  auto* icon = plainTextLabel();
  icon->setPixmap(iconPixmap(icons::folderOpen, kNavy, metrics_.px(28)));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(text(QStringLiteral("حافظة مستندات"), QStringLiteral("portfolio-title"), "mediumTitle"));
  sourceLine_ = text(QString(), QStringLiteral("portfolio-source-line"), "muted");
  texts->addWidget(sourceLine_);
  row->addLayout(texts, 1);
  return new Surface(box, std::nullopt, std::nullopt, metrics_);
}

// The two segments behave as one switch, since a button group lets only one of its buttons be
// checked. Their look and checked state are set again by refresh from source_, which is the value
// that counts.
QWidget* PortfolioDesign::sourceToggle() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("portfolio-source"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* group = new QButtonGroup(box);
  linkSegment_ = new QPushButton(iconOf(kLink, kNavy, 18), QStringLiteral("ربط بقضية"));
  linkSegment_->setObjectName(QStringLiteral("portfolio-source-case"));
  manualSegment_ = new QPushButton(iconOf(kNote, kNavy, 18), QStringLiteral("بدون قضية (إدخال يدوي)"));
  manualSegment_->setObjectName(QStringLiteral("portfolio-source-manual"));
  for (auto* b : {linkSegment_, manualSegment_}) {
    b->setCheckable(true);
    b->setProperty("variant", QStringLiteral("outlined"));
    group->addButton(b);
    row->addWidget(b);
  }
  connect(linkSegment_, &QPushButton::clicked, this, &PortfolioDesign::setLinkMode);
  connect(manualSegment_, &QPushButton::clicked, this, &PortfolioDesign::setManual);
  return box;
}

// Puts every state of the picker into one column: loading, no cases, search and list, no match.
// Only the spinner is visible at first; fillCaseList shows and hides the rest when the cases have
// arrived.
QWidget* PortfolioDesign::casePicker() {
  auto* body = new QWidget;
  pickerBody_ = new QVBoxLayout(body);
  pickerBody_->setSpacing(metrics_.px(12));
  pickerBody_->addWidget(new SectionHeading(QStringLiteral("اختر القضية"),
                                            QStringLiteral("تُملأ المحكمة والدائرة ورقم القضية وسنتها والجلسة والأطراف تلقائيًا."),
                                            nullptr, metrics_));
  auto* spinner = new Spinner(kNavy, 28, metrics_);
  spinner->setObjectName(QStringLiteral("portfolio-cases-loading"));
  pickerBody_->addWidget(spinner, 0, Qt::AlignHCenter);
  caseEmpty_ = new StatePanel(QStringLiteral("لا توجد قضايا متاحة"),
                              QStringLiteral("يمكنك إدخال بيانات الحافظة يدويًا. وإن كانت لديك قضايا ولم تظهر هنا، جرّب فتح قائمة القضايا ثم العودة."),
                              {}, icons::balance, metrics_);
  caseEmpty_->setObjectName(QStringLiteral("portfolio-cases-empty"));
  caseEmpty_->hide();
  pickerBody_->addWidget(caseEmpty_);
  // Typing in the search only filters the cases already loaded; it does not ask the loader again.
  caseSearch_ = new ListSearchField(QString(), QStringLiteral("ابحث باسم القضية أو رقمها أو الموكل..."),
                                    [this] { fillCaseList(); }, false, metrics_);
  caseSearch_->setObjectName(QStringLiteral("portfolio-case-search"));
  caseSearch_->hide();
  pickerBody_->addWidget(caseSearch_);
  caseList_ = new QListWidget;
  caseList_->setObjectName(QStringLiteral("portfolio-cases"));
  caseList_->setFrameShape(QFrame::NoFrame);
  // The list may take one tile's size for all, which holds because each tile is a title and a
  // subtitle on two lines.
  caseList_->setUniformItemSizes(true);
  caseList_->setLayoutDirection(Qt::RightToLeft);
  caseList_->setMinimumHeight(metrics_.px(320));
  caseList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caseList_->setResizeMode(QListView::Adjust);
  caseList_->setItemDelegate(new FittedTileDelegate(caseList_));
  caseList_->hide();
  connect(caseList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The tile carries its index in cases_, not its place in the list, since the search leaves
    // cases out. If only cases 2 and 7 match, the second tile still opens case 7.
    const int index = item->data(Qt::UserRole).toInt();
    if (cases_ && index >= 0 && index < cases_->size()) chooseCase((*cases_)[index]);
  });
  pickerBody_->addWidget(caseList_);
  caseNoMatch_ = new StatePanel(QStringLiteral("لا توجد نتائج"), QStringLiteral("غيّر كلمات البحث."), {}, icons::searchOff,
                                metrics_);
  caseNoMatch_->setObjectName(QStringLiteral("portfolio-cases-no-match"));
  caseNoMatch_->hide();
  pickerBody_->addWidget(caseNoMatch_);
  pickerBody_->addStretch();
  return new Surface(body, std::nullopt, std::nullopt, metrics_);
}

// Asks for the cases once in the life of the screen. Without a loader an empty list answers at
// once, so the picker goes through the same path and ends in the empty panel.
void PortfolioDesign::showCases() {
  if (casesAsked_) return;
  casesAsked_ = true;
  QFuture<QList<Json>> answer = config_.loader
                                    ? futureOf<QList<Json>>([this] { return config_.loader(QStringLiteral("cases")); })
                                    : readyFuture(QList<Json>{});
  whenAnswered(
      this, answer,
      [this](QList<Json> rows) {
        cases_ = std::move(rows);
        fillCaseList();
      },
      [this](std::exception_ptr) {
        // A failed load is shown like an empty list: cases_ must get a value, or the spinner would
        // stay and fillCaseList would keep returning early. The user can still go on with manual
        // entry.
        cases_ = QList<Json>{};
        fillCaseList();
      });
}

// Rebuilds the list from cases_ and the search text, both after loading and on a new search. It
// does nothing until an answer has come. No cases at all shows the empty panel and hides the
// search; cases of which none match keep the search visible, so the words can be changed.
void PortfolioDesign::fillCaseList() {
  if (!cases_) return;
  if (auto* spinner = findChild<Spinner*>(QStringLiteral("portfolio-cases-loading"))) spinner->hide();
  const bool none = cases_->isEmpty();
  caseEmpty_->setVisible(none);
  caseSearch_->setVisible(!none);
  caseList_->clear();
  int shown = 0;
  for (int i = 0; i < cases_->size(); ++i) {
    const Json& row = (*cases_)[i];
    if (!caseMatches(row, caseSearch_->text())) continue;
    const QString tile = caseTileTitle(row) + QLatin1Char('\n') + caseTileSubtitle(row);
    auto* item = new QListWidgetItem(iconOf(icons::balance, kNavy, 20), tile);
    item->setToolTip(plainToolTip(tile));
    item->setData(Qt::UserRole, i);
    caseList_->addItem(item);
    ++shown;
  }
  caseList_->setVisible(!none && shown > 0);
  caseNoMatch_->setVisible(!none && shown == 0);
}

// Creates an input with its label and registers it in fields_ under its key, through which
// prefilling, preview and generation reach it. A required field also gets a hidden error label in
// errors_, and validate takes the keys of that map as the list of required fields. Keys must be
// unique, or the later input would replace the earlier one.
QWidget* PortfolioDesign::lineEdit(const QString& key, const QString& label, bool required, bool date) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(metrics_.px(4));
  column->addWidget(text(required ? label + QStringLiteral(" *") : label, {}, "fieldLabel"));
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("portfolio-field-") + key);
  edit->setLayoutDirection(Qt::RightToLeft);
  fields_.insert(key, edit);
  // Runs for typed text as well as for text set by prefilling, clearing or the date dialog, so
  // none of these need to update the preview themselves. It only takes an error away; showing one
  // is left to validate, so nobody is warned while still typing.
  connect(edit, &QLineEdit::textChanged, this, [this, key] {
    if (auto* error = errors_.value(key); error && error->isVisible() && !fields_[key]->text().trimmed().isEmpty())
      error->hide();
    refresh();
  });
  if (date) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    auto* pick = iconButton(icons::calendarToday, QStringLiteral("اختيار من التقويم"),
                            QStringLiteral("portfolio-field-") + key + QStringLiteral("-pick"));
    connect(pick, &QToolButton::clicked, this, [this, edit] { pickDate(edit); });
    row->addWidget(pick);
    column->addLayout(row);
  } else {
    column->addWidget(edit);
  }
  if (required) {
    auto* error = text(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("portfolio-field-") + key + QStringLiteral("-error"));
    error->setProperty("role", QStringLiteral("errorText"));
    error->hide();
    errors_.insert(key, error);
    column->addWidget(error);
  }
  return box;
}

// Remembers the layout in pairs_ so that arrange can stack the two inputs when the form is narrow.
// Qt mirrors a left-to-right box in a right-to-left widget, so the first input stands on the
// right.
QWidget* PortfolioDesign::pair(QWidget* first, QWidget* second) {
  auto* box = new QWidget;
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight, box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(metrics_.px(12));
  row->addWidget(first, 1);
  row->addWidget(second, 1);
  pairs_ << row;
  return box;
}

// The keys given here are the ones refresh reads for the sheet; one that is renamed only here
// would show as a blank field, without an error. The court and the client name are the two
// required fields.
QWidget* PortfolioDesign::form() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setSpacing(metrics_.px(12));
  auto* heading = new QVBoxLayout;
  heading->addWidget(text(QStringLiteral("بيانات الحافظة"), QStringLiteral("portfolio-form-title"), "mediumTitle"));
  formLine_ = text(QString(), QStringLiteral("portfolio-form-line"), "muted");
  heading->addWidget(formLine_);
  column->addLayout(heading);
  column->addWidget(pair(lineEdit("court", QStringLiteral("مقدمة لمحكمة"), true), lineEdit("circuit", QStringLiteral("الدائرة"), false)));
  column->addWidget(lineEdit("roll", QStringLiteral("الرول (اختياري)"), false));
  column->addWidget(pair(lineEdit("clientName", QStringLiteral("من السيد"), true),
                         lineEdit("clientCapacity", QStringLiteral("بصفته"), false)));
  column->addWidget(pair(lineEdit("opponentName", QStringLiteral("ضد السيد"), false),
                         lineEdit("opponentCapacity", QStringLiteral("بصفته"), false)));
  column->addWidget(pair(lineEdit("caseNumber", QStringLiteral("في القضية رقم"), false),
                         lineEdit("caseYear", QStringLiteral("لسنة"), false)));
  column->addWidget(lineEdit("sessionDate", QStringLiteral("المحدد لنظرها جلسة"), false, true));
  return new Surface(body, std::nullopt, std::nullopt, metrics_);
}

QWidget* PortfolioDesign::documentsCard() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setSpacing(metrics_.px(12));
  autoNumber_ = new QPushButton(iconOf(kNumbered, kNavy, 18), QStringLiteral("ترقيم تلقائي"));
  autoNumber_->setObjectName(QStringLiteral("portfolio-auto-number"));
  autoNumber_->setProperty("variant", QStringLiteral("outlined"));
  connect(autoNumber_, &QPushButton::clicked, this, &PortfolioDesign::autoNumber);
  column->addWidget(new SectionHeading(QStringLiteral("المستندات"),
                                       QStringLiteral("أضف صفاً لكل مستند — لو زادت عن الصفحة تكمل في صفحة تالية."),
                                       autoNumber_, metrics_));
  // Holds the row editors in the same order as rows_; addRow, moveRow and removeRow change both
  // together.
  rowsLayout_ = new QVBoxLayout;
  rowsLayout_->setSpacing(metrics_.px(10));
  column->addLayout(rowsLayout_);
  auto* add = new QPushButton(iconOf(icons::add, kNavy, 18), QStringLiteral("إضافة مستند"));
  add->setObjectName(QStringLiteral("portfolio-add-row"));
  add->setProperty("variant", QStringLiteral("outlined"));
  connect(add, &QPushButton::clicked, this, &PortfolioDesign::addRow);
  column->addWidget(add, 0, Qt::AlignLeading);
  return new Surface(body, std::nullopt, std::nullopt, metrics_);
}

// The sheet fills the width of the scroll area and may grow taller than it, so a long table
// scrolls within the panel instead of stretching the screen.
QWidget* PortfolioDesign::previewPanel() {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  auto* eye = plainTextLabel();
  eye->setPixmap(iconPixmap(kEye, kNavy, metrics_.px(20)));
  head->addWidget(eye);
  head->addWidget(text(QStringLiteral("معاينة الورقة"), QStringLiteral("portfolio-preview-title"), "strong"));
  head->addStretch();
  head->addWidget(text(QStringLiteral("تتحدث مع كل حرف"), {}, "muted"));
  column->addLayout(head);
  sheet_ = new PortfolioSheet(config_.logoAddress, metrics_);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("portfolio-preview"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(sheet_);
  scroll->setMinimumHeight(metrics_.px(560));
  column->addWidget(scroll);
  return box;
}

// An unknown key gives an empty string, the same as an empty field.
QString PortfolioDesign::fieldText(const QString& key) const {
  auto* edit = fields_.value(key);
  return edit ? edit->text() : QString();
}

// Includes empty rows, so an index into the result is also an index into rows_; autoNumber relies
// on that.
QList<PortfolioRowTexts> PortfolioDesign::rowTexts() const {
  QList<PortfolioRowTexts> texts;
  for (auto* row : rows_) texts << row->texts();
  return texts;
}

// Brings the whole screen in line with source_, linkedCase_, generating_ and the texts in the
// inputs. It works everything out anew and changes no input text, which is why text changes can
// call it without setting off a loop.
void PortfolioDesign::refresh() {
  if (!sourceLine_) return;
  switch (source_) {
    case Source::none:
      sourceLine_->setText(QStringLiteral("اختر القضية لتُملأ بيانات الحافظة منها، أو أدخلها يدويًا."));
      break;
    case Source::fromCase:
      sourceLine_->setText(QStringLiteral("مملوءة من القضية — عدّل أي حقل أو أكمل الناقص بيدك."));
      break;
    case Source::manual:
      sourceLine_->setText(QStringLiteral("إدخال يدوي — لن يُحفظ الملف تحت قضية، على الجهاز فقط."));
      break;
  }
  for (auto* segment : {linkSegment_, manualSegment_}) {
    // The link segment stands for both the picker and a linked case. With source_ at none, the
    // manual segment compares true with false and is not chosen, while the link segment compares
    // false with false and is.
    const bool chosen = (segment == manualSegment_) == (source_ == Source::manual);
    segment->setChecked(chosen);
    // An invalid QVariant removes the property, which gives the chosen segment the default button
    // look.
    segment->setProperty("variant", chosen ? QVariant() : QVariant(QStringLiteral("outlined")));
    segment->setIcon(iconOf(segment == manualSegment_ ? kNote : kLink, chosen ? QColor(Qt::white) : kNavy, 18));
    // Qt does not look at style rules for a dynamic property again by itself; without this pair
    // the segment would keep the look of its former variant.
    segment->style()->unpolish(segment);
    segment->style()->polish(segment);
  }
  stack_->setCurrentWidget(source_ == Source::none ? pickerPage_ : editorPage_);
  formLine_->setText(linkedCase_ ? QStringLiteral("من قضية: ") + textValue(member(*linkedCase_, "case_title")).value_or(QString())
                                 : QStringLiteral("إدخال يدوي"));
  // Rows are numbered by their place among all rows, but only filled ones reach the sheet and the
  // summary. With the second of three rows empty, the headings still read 1, 2 and 3 while the
  // sheet lists two documents.
  QList<PortfolioRowTexts> filled;
  for (int i = 0; i < rows_.size(); ++i) {
    rows_[i]->place(i, rows_.size());
    if (!rows_[i]->texts().isEmpty()) filled << rows_[i]->texts();
  }
  autoNumber_->setEnabled(!filled.isEmpty());
  // The button stays enabled even when something is missing, because generate tells the user what
  // it is.
  generate_->setEnabled(!generating_);
  PortfolioSheet::Model model;
  model.roll = fieldText("roll");
  // The order matters: the sheet draws these in twos, so each neighbouring pair shares a line.
  model.fields = {{QStringLiteral("مقدمة لمحكمة"), fieldText("court")},
                  {QStringLiteral("الدائرة"), fieldText("circuit")},
                  {QStringLiteral("من السيد"), fieldText("clientName")},
                  {QStringLiteral("بصفته"), fieldText("clientCapacity")},
                  {QStringLiteral("ضد السيد"), fieldText("opponentName")},
                  {QStringLiteral("بصفته"), fieldText("opponentCapacity")},
                  {QStringLiteral("في القضية رقم"), portfolioCaseRef(fieldText("caseNumber"), fieldText("caseYear"))},
                  {QStringLiteral("المحدد لنظرها جلسة"), fieldText("sessionDate")}};
  model.rows = filled;
  if (!filled.isEmpty()) model.summary = portfolioSummary(filled);
  sheet_->setModel(std::move(model));
}

// Overwrites the fields the case has values for and leaves the others as they are. Each changed
// text already triggers a refresh while source_ still has its old value, so the closing refresh is
// the one that switches to the editor and names the case.
void PortfolioDesign::chooseCase(const Json& caseRow) {
  const auto values = prefillFromCase(caseRow);
  for (auto it = values.begin(); it != values.end(); ++it)
    if (auto* edit = fields_.value(it.key())) edit->setText(it.value());
  linkedCase_ = caseRow;
  source_ = Source::fromCase;
  refresh();
}

// Pressing the manual segment again must not wipe what has been typed, hence the early return.
// Coming from the picker or a case, the fields are cleared and the case is dropped, so that none
// of its data ends up in a portfolio without a case. The document rows are kept.
void PortfolioDesign::setManual() {
  if (source_ == Source::manual) return refresh();
  for (auto* edit : fields_) edit->clear();
  linkedCase_.reset();
  source_ = Source::manual;
  refresh();
}

// Leads from manual entry back to the picker and leaves the typed fields in place until a case
// overwrites them. With a case already linked it changes nothing, and the refresh only restores
// the segments.
void PortfolioDesign::setLinkMode() {
  if (source_ == Source::manual) source_ = Source::none;
  refresh();
}

// Appends an empty row and connects its inputs to refresh, so that the preview follows the typing.
void PortfolioDesign::addRow() {
  auto* row = new PortfolioRowEditor(this, metrics_);
  row->setObjectName(QStringLiteral("portfolio-row"));
  for (auto* edit : {row->number(), row->count(), row->date()})
    connect(edit, &QLineEdit::textChanged, this, &PortfolioDesign::refresh);
  connect(row->statement(), &QPlainTextEdit::textChanged, this, &PortfolioDesign::refresh);
  auto* pick = row->findChild<QToolButton*>(QStringLiteral("portfolio-row-date-pick"));
  connect(pick, &QToolButton::clicked, this, [this, row] { pickDate(row->date()); });
  rows_ << row;
  rowsLayout_->addWidget(row);
  refresh();
}

// Moves a row by one place, with by being -1 or 1; a row that is not in the list or a target
// beyond either end is ignored. Moving C up in A, B, C goes from 2 to 1 and gives A, C, B. Taking
// the widget out before inserting it makes index to mean the same in the layout as in rows_.
void PortfolioDesign::moveRow(PortfolioRowEditor* row, int by) {
  const int from = rows_.indexOf(row);
  const int to = from + by;
  if (from < 0 || to < 0 || to >= rows_.size()) return;
  rows_.move(from, to);
  rowsLayout_->removeWidget(row);
  rowsLayout_->insertWidget(to, row);
  refresh();
}

// The last row cannot be removed, so there is always one to type in.
void PortfolioDesign::removeRow(PortfolioRowEditor* row) {
  if (rows_.size() <= 1 || !rows_.contains(row)) return;
  rows_.removeOne(row);
  rowsLayout_->removeWidget(row);
  row->hide();
  // The call comes from a click on a button inside this row, so deleting it at once would destroy
  // the button in the middle of its own signal. Until the event loop deletes the row it is hidden,
  // and refresh no longer sees it.
  row->deleteLater();
  refresh();
}

// Reads all rows before changing any and expects one number per row, in the same order. No refresh
// is needed here, since setting a number triggers it through textChanged.
void PortfolioDesign::autoNumber() {
  const QStringList numbers = autoNumbers(rowTexts());
  for (int i = 0; i < rows_.size(); ++i) rows_[i]->number()->setText(numbers[i]);
}

void PortfolioDesign::pickDate(QLineEdit* edit) {
  const QDate today = QDate::currentDate();
  // The answer may come after the row holding this input has been removed; the guarded pointer is
  // then null and the day is dropped. If no day comes back, the text stays as it was.
  QPointer<QLineEdit> target(edit);
  dateDialogs().pickDate(edit, firstPickableDate(), initialPickerDate(edit->text(), today), lastPickableDate(today),
                         [target](std::optional<QDate> day) {
                           if (day && target) target->setText(pickedDateText(*day));
                         });
}

// Goes through all required fields instead of stopping at the first empty one, so that the user
// sees every missing field at once. A field with only blanks counts as empty, and errors of fields
// filled since the last attempt are hidden.
bool PortfolioDesign::validate() {
  bool ok = true;
  for (auto it = errors_.begin(); it != errors_.end(); ++it) {
    const bool empty = fieldText(it.key()).trimmed().isEmpty();
    it.value()->setVisible(empty);
    ok = ok && !empty;
  }
  return ok;
}

// Checks the required fields first, then that at least one row has text, and only then starts the
// work. The two checks report differently: the first under the fields, the second as a passing
// note.
void PortfolioDesign::generate() {
  if (!validate()) return;
  QList<PortfolioRowTexts> filled;
  for (const auto& row : rowTexts())
    if (!row.isEmpty()) filled << row;
  if (filled.isEmpty()) {
    showTransientNote(this, QStringLiteral("أضف مستنداً واحداً على الأقل للحافظة"), kPortfolioNote);
    return;
  }
  // Without a generator callback no file can be made, so a dialog sums up the portfolio and says
  // where the file would have gone.
  if (!config_.generate) {
    ConfirmDialog::Setup setup;
    setup.key = QStringLiteral("portfolio-complete");
    setup.title = QStringLiteral("الحافظة مكتملة");
    setup.icon = icons::checklist;
    setup.text = portfolioSummary(filled) + QStringLiteral(".\n\n") +
                 (linkedCase_ ? QStringLiteral("إنشاء ملف PDF وحفظه تحت القضية")
                              : QStringLiteral("إنشاء ملف PDF وحفظه على الجهاز (إدخال يدوي بلا قضية)")) +
                 QStringLiteral(" يتم عبر التطبيق بعد الربط — لم يُنشأ أي ملف في هذه المعاينة.");
    setup.cancelText = QStringLiteral("حسنًا");
    auto* dialog = new ConfirmDialog(setup, metrics_, this);
    // The dialog is opened without blocking, so nothing here is left to delete it; it has to go by
    // itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return;
  }
  runGenerate();
}

// Hands the portfolio to the callback and waits for its answer without blocking. The flag is set
// before refresh, which disables the button for the time being; the check at the top also stops a
// call that arrives some other way.
void PortfolioDesign::runGenerate() {
  if (generating_) return;
  generating_ = true;
  refresh();
  QHash<QString, QString> values;
  for (const auto& key : kPortfolioFields) values.insert(key, fieldText(key));
  QList<PortfolioRowTexts> filled;
  for (const auto& row : rowTexts())
    if (!row.isEmpty()) filled << row;
  const Json map = portfolioValues(values);
  const QList<Json> rows = portfolioDocumentRows(filled);
  // A copy, so that switching to manual entry during the work does not change which case this
  // portfolio belongs to. It is empty when no case is linked.
  const std::optional<Json> caseRow = linkedCase_;
  auto call = config_.generate;
  QFuture<std::optional<QString>> answer =
      futureOf<std::optional<QString>>([&] { return call(map, rows, caseRow); });
  whenAnswered(
      this, answer,
      [this](std::optional<QString> message) {
        // Both handlers have to clear the flag and refresh, or the button would stay disabled
        // after that outcome. A message is optional on success; without one nothing is shown.
        generating_ = false;
        refresh();
        if (message) showTransientNote(this, *message, kPortfolioNote);
      },
      [this](std::exception_ptr error) {
        generating_ = false;
        refresh();
        // An error may have no text to show, in which case the button simply becomes available
        // again.
        const QString message = actionErrorText(error);
        if (!message.isEmpty()) showTransientNote(this, message, kPortfolioNote);
      });
}

// Chooses between one and two columns, and between paired and stacked inputs. A width of 900 puts
// the preview beside a form of (900 - 18) * 11 / 20 = 485.1, too narrow for pairs, so they are
// stacked. A width of 700 has a single column and a form of 700, where pairs fit side by side;
// with two columns they do so again only from about 1037.
void PortfolioDesign::arrange() {
  const double width = metrics_.designWidth(this->width());
  sideBySide_ = width >= 820;
  editorLayout_->setDirection(sideBySide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  const double formWidth = sideBySide_ ? (width - 18) * 11 / 20 : width;
  for (auto* pairLayout : pairs_)
    pairLayout->setDirection(formWidth - 40 >= 520 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The arrangement depends on nothing but the width, so this is the only place that needs to call
// arrange.
void PortfolioDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

}  // namespace desktop_workspace
