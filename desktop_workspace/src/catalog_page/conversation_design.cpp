/*
 * Draws a chat page, a thread list beside a message panel, and runs its requests through the
 * host's optional actions. User input and answers change the threads, the selection, the picked
 * files or the busy flag, and refresh then redraws the widgets from that state. Threads are held
 * by shared pointer, so an answer that arrives late still reaches its own thread after rows have
 * moved or another thread was opened. Thread titles are loaded at the first show, messages when a
 * thread is opened. Without bound actions a sent message just gets a fixed preview reply.
 */
#include "desktop_workspace/src/catalog_page/conversation_design.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <chrono>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/employee_actions/employee_actions.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

namespace {

using namespace std::chrono_literals;

constexpr MaterialIcon kChatIcon{0xe0b7};       // chat_bubble_outline
constexpr MaterialIcon kArrowUpward{0xe5d8};    // arrow_upward
constexpr MaterialIcon kAttachFile{0xe226};     // attach_file
constexpr MaterialIcon kAddComment{0xe266};     // add_comment
constexpr MaterialIcon kDocument{0xe873};       // description

// The title limit counts characters. The other values are design units and go through px() at each
// use, so they follow the page's scale.
constexpr int kTitleLimit = 28;
constexpr int kSidebarWidth = 270;
constexpr int kWideHeight = 620;
constexpr int kNarrowHeight = 560;
constexpr int kBubbleMaxWidth = 560;
constexpr int kRowHeight = 44;

// Shown in the reply's place while the host is working; settleReply later swaps it for the answer
// or the failure text.
const QString kPlaceholderBound = QStringLiteral("جارٍ كتابة الرد…");
const QString kPlaceholderPreview =
    QStringLiteral("هذا رد تجريبي لعرض شكل المحادثة فقط — لا يوجد اتصال بذكاء اصطناعي حقيقي في هذه المعاينة.");
const QString kEmptyReply = QStringLiteral("فشل في استلام رد من الخادم، حاول مرة أخرى لاحقاً");
const QString kNewThread = QStringLiteral("محادثة جديدة");

// The text of a failure as the host raised it.
QString chatFailureText(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined, so it has to be turned away first.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const WorkspaceActionException& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  // An exception of another type gives an empty text, and the caller's note then ends after its
  // dash.
  return {};
}

// Looks the key up only after checking that the row is an object holding it, because operator[] on
// a const JSON value needs an existing key. A missing key and a value without text both come back
// as an empty string, so callers cannot tell them apart.
QString trimmedText(const Json& row, std::string_view key) {
  const Json* value = row.is_object() && row.contains(key) ? &row[std::string(key)] : nullptr;
  return value ? textValue(*value).value_or(QString()) : QString();
}

QLabel* styledLabel(const QString& text, const char* textStyle = nullptr) {
  auto* label = plainTextLabel(text);
  if (textStyle) label->setProperty("textStyle", textStyle);
  return label;
}

// The side is in real pixels, already scaled by the caller, and the icon takes half of it: a 44
// pixel button carries a 22 pixel icon. The button has no parent until a layout adopts it.
QToolButton* iconButton(MaterialIcon icon, const QString& tooltip, const QString& key, int side, const QColor& color) {
  auto* button = new QToolButton;
  button->setObjectName(key);
  button->setToolTip(tooltip);
  button->setIcon(iconOf(icon, color, side / 2));
  button->setIconSize(QSize(side / 2, side / 2));
  button->setFixedSize(side, side);
  button->setAutoRaise(true);
  return button;
}

// A bubble's ground: the user's own filled with the primary colour, the others on the surface
// with a thin border.
class BubbleFrame : public QWidget {
 public:
  BubbleFrame(bool mine, int radius) : mine_(mine), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const DesignTokens& t = tokensFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inside on each edge, so the one pixel border falls on whole pixels and is not
    // cut at the widget's edge: a widget 100 wide gets a box from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(mine_ ? Qt::NoPen : QPen(QColor::fromRgba(t.divider), 1));
    painter.setBrush(QColor::fromRgba(mine_ ? t.primary : t.surface));
    painter.drawRoundedRect(box, radius_, radius_);
  }

 private:
  bool mine_;
  int radius_;
};

}  // namespace

// One bubble's content. The serial names the message for as long as it lives, whereas its position
// in the list shifts when loaded history is put in front. It is an identity and not an order:
// history read late gets higher serials than messages already sent.
struct ConversationDesign::Message {
  QString text;
  bool mine = false;
  QStringList files;
  int serial = 0;
};

// A conversation as the page knows it. The id stays empty for a thread begun here until an answer
// to a send brings one. While loaded is false the message area shows the spinner, even if messages
// were already added.
struct ConversationDesign::Thread {
  QString title;
  std::optional<QString> id;
  bool loaded = false;
  QList<Message> messages;
};

QString chatFileName(const QString& path) {
  // Both separators count, whichever stands last: "C:\docs\a.pdf" has its last one at 7, so the
  // name starts at 8 and is "a.pdf". With no separator both searches give -1 and the whole text is
  // returned.
  const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

QString chatTitleFrom(const QString& text) {
  // Counted in characters as the user sees them, so a letter outside the basic plane is one.
  const QList<uint> characters = text.toUcs4();
  // A text of 28 characters is kept whole; one of 29 is cut to its first 28 and an ellipsis
  // follows.
  if (characters.size() <= kTitleLimit) return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), kTitleLimit) + u'…';
}

// --- The thread rows ---------------------------------------------------------------------------

class ThreadListModel : public QAbstractListModel {
 public:
  explicit ThreadListModel(QObject* parent) : QAbstractListModel(parent) {}

  // Titles and selection change inside one model reset, so the view cannot read new titles against
  // an old selected row. A selection of -1 matches no row.
  void reset(QStringList titles, int selected) {
    beginResetModel();
    titles_ = std::move(titles);
    selected_ = selected;
    endResetModel();
  }
  // A flat list has no children, so a valid parent must report zero rows.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(titles_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= titles_.size()) return {};
    switch (role) {
      case Qt::DisplayRole:
        return titles_[index.row()];
      case Qt::ToolTipRole:
        return plainToolTip(titles_[index.row()]);
      case ThreadListView::kKeyRole:
        // Keys are numbered by position, not by thread: a thread put on top takes 0 and the others
        // move up by one.
        return QStringLiteral("chat-thread-%1").arg(index.row());
      case ThreadListView::kDeleteKeyRole:
        return QStringLiteral("chat-thread-delete-%1").arg(index.row());
      case ThreadListView::kSelectedRole:
        return index.row() == selected_;
      default:
        return {};
    }
  }

 private:
  QStringList titles_;
  int selected_ = -1;
};

namespace {

// Paints a thread row by hand, including its close control, so a row needs no widgets of its own.
// It asks the view where the close control lies, which keeps the drawing and the mouse handling on
// the same area.
class ThreadRowDelegate : public QStyledItemDelegate {
 public:
  // Owned by the view it draws.
  ThreadRowDelegate(ThreadListView* view, const Metrics& metrics) : QStyledItemDelegate(view), view_(view), metrics_(metrics) {}

  // The view uses uniform item sizes, so one hint stands for the whole list. The height also sets
  // the side of the close square in deleteArea.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(metrics_.px(200), metrics_.px(kRowHeight));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const DesignTokens& t = tokensFor(view_);
    const bool selected = index.data(ThreadListView::kSelectedRole).toBool();
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(metrics_.px(2), metrics_.px(2), -metrics_.px(2), -metrics_.px(2));
    if (selected) {
      QColor ground = QColor::fromRgba(t.primary);
      ground.setAlphaF(0.10);
      painter->setPen(Qt::NoPen);
      painter->setBrush(ground);
      painter->drawRoundedRect(row, metrics_.px(10), metrics_.px(10));
    }
    const int pad = metrics_.px(10);
    const int iconSide = metrics_.px(18);
    QRect iconBox(0, row.center().y() - iconSide / 2, iconSide, iconSide);
    iconBox.moveLeft(rtl ? row.right() - pad - iconSide : row.left() + pad);
    paintIcon(*painter, iconBox, kChatIcon, QColor::fromRgba(selected ? t.primary : t.smallText));
    // Measured from the full row and not from the inset one, because mouseReleaseEvent measures
    // from visualRect; using the inset here would draw the control away from where it reacts.
    const QRect close = view_->deleteArea(option.rect);
    // The title keeps clear of the icon: with pad 10 and icon 18 it starts 38 pixels inside the
    // inset row. The far edge is moved again below when the row has a close control, and the two
    // sides swap in a right-to-left list.
    QRect text = row.adjusted(pad + iconSide + pad, 0, -pad, 0);
    if (rtl) text = row.adjusted(pad, 0, -(pad + iconSide + pad), 0);
    if (!close.isEmpty()) {
      if (rtl) text.setLeft(close.right() + 1);
      else text.setRight(close.left() - 1);
      paintIcon(*painter, close.adjusted(metrics_.px(8), metrics_.px(8), -metrics_.px(8), -metrics_.px(8)),
                icons::close, QColor::fromRgba(t.smallText));
    }
    QFont font = textFont(metrics_.fontPixels(13.5), selected ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor::fromRgba(t.onSurface));
    const QString title = elidedLine(QFontMetrics(font), index.data().toString(), text.width());
    // The side was already chosen from the row's direction, so AlignAbsolute keeps Qt from
    // mirroring it a second time.
    painter->drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine,
                      title);
    painter->restore();
  }

 private:
  const ThreadListView* view_;
  Metrics metrics_;
};

}  // namespace

ThreadListView::ThreadListView(bool deletable, const Metrics& metrics, QWidget* parent)
    : QListView(parent), deletable_(deletable), metrics_(metrics) {
  setObjectName(QStringLiteral("chat-threads"));
  setUniformItemSizes(true);
  setFrameShape(QFrame::NoFrame);
  // The highlighted row comes from the model's kSelectedRole, which follows the open thread. The
  // view's own selection would be a second, separate answer, so it is switched off.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  // The delegate is parented to the view in its constructor, because setItemDelegate does not take
  // ownership.
  setItemDelegate(new ThreadRowDelegate(this, metrics_));
}

// A square as high as the row, or an empty rectangle when deleting is not offered, which contains
// no point and so never catches a click. For a left-to-right row at 0, 240 wide and 44 high,
// right() is 239, the left edge is 239 - 44 + 1 = 196, and the square covers 196 to 239.
QRect ThreadListView::deleteArea(const QRect& rowRect) const {
  if (!deletable_) return {};
  const int side = rowRect.height();
  // The close control stands at the row's end: the left in a right-to-left list.
  const int left = layoutDirection() == Qt::RightToLeft ? rowRect.left() : rowRect.right() - side + 1;
  return QRect(left, rowRect.top(), side, side);
}

// Turns a left release over a row into exactly one signal. The close square lies within the row,
// so it is tested first; otherwise asking to delete would open the thread. The index is read
// before the base class handles the event.
void ThreadListView::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QListView::mouseReleaseEvent(event);
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  if (deleteArea(visualRect(index)).contains(event->position().toPoint())) {
    emit deleteRequested(index.row());
  } else {
    emit openRequested(index.row());
  }
}

// --- The page ----------------------------------------------------------------------------------

ConversationDesign::ConversationDesign(const QString& title, MaterialIcon icon, std::optional<ConversationActions> actions,
                                       const QString& introduction, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      title_(title),
      icon_(icon),
      actions_(std::move(actions)),
      introduction_(introduction),
      metrics_(metrics) {
  // The same object name that pendingConversationBody gives its panel, so a lookup by this name
  // finds whichever of the two is in place.
  setObjectName(QStringLiteral("conversation-design"));
  const Metrics& m = metrics_;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(12));

  // The narrow layout's bar: the thread picker and a new-thread button.
  narrowBar_ = new QWidget;
  auto* bar = new QHBoxLayout(narrowBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  pickerButton_ = new QPushButton;
  pickerButton_->setObjectName(QStringLiteral("chat-thread-picker"));
  pickerButton_->setProperty("variant", "outlined");
  connect(pickerButton_, &QPushButton::clicked, this, &ConversationDesign::pickThread);
  bar->addWidget(pickerButton_, 1);
  auto* newThread = iconButton(kAddComment, kNewThread, QStringLiteral("chat-new-thread-compact"), m.px(40),
                               QColor::fromRgba(tokens::navy));
  connect(newThread, &QToolButton::clicked, this, &ConversationDesign::startNewThread);
  bar->addWidget(newThread);
  column->addWidget(narrowBar_);

  // Chat and sidebar share one container so that a refusal can hide both with a single call, and
  // arrange can read from it whether that has happened.
  pair_ = new QWidget;
  auto* pair = new QHBoxLayout(pair_);
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(m.px(16));
  pair->addWidget(new Surface(buildChatPanel(), QMargins(16, 16, 16, 16), std::nullopt, m), 1);
  sidebar_ = new Surface(buildSidebar(), QMargins(14, 14, 14, 14), std::nullopt, m);
  sidebar_->setFixedWidth(m.px(kSidebarWidth));
  pair->addWidget(sidebar_);
  column->addWidget(pair_);
  column->addStretch(1);

  // Both calls need the finished widgets: arrange touches the bar, the pair and the sidebar, and
  // refresh reaches the thread model, the message area, the chips and the send button made by the
  // two builders. Creating any of those later would leave refresh with a pointer not yet set.
  arrange();
  refresh();
}

// Defaulted at this point because Message and Thread are complete types here.
ConversationDesign::~ConversationDesign() = default;

QWidget* ConversationDesign::buildSidebar() {
  const Metrics& m = metrics_;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(10));
  column->addWidget(styledLabel(QStringLiteral("محادثاتي"), "mediumTitle"));
  auto* newThread = new QPushButton(kNewThread);
  newThread->setObjectName(QStringLiteral("chat-new-thread"));
  newThread->setProperty("variant", "outlined");
  newThread->setIcon(iconOf(kAddComment, QColor::fromRgba(tokens::navy), m.px(18)));
  connect(newThread, &QPushButton::clicked, this, &ConversationDesign::startNewThread);
  column->addWidget(newThread);
  auto* rule = ruleLine();
  column->addWidget(rule);

  threadModel_ = new ThreadListModel(this);
  // The close control appears only if the host can delete. Without it the view's delete area is
  // empty, and a click anywhere on a row opens the thread.
  threadList_ = new ThreadListView(bound() && actions_->deleteThread, m);
  threadList_->setModel(threadModel_);
  connect(threadList_, &ThreadListView::openRequested, this, &ConversationDesign::openThread);
  connect(threadList_, &ThreadListView::deleteRequested, this, &ConversationDesign::deleteThreadAt);
  column->addWidget(threadList_, 1);
  noThreads_ = styledLabel(QStringLiteral("لا توجد محادثات سابقة بعد"), "muted");
  noThreads_->setObjectName(QStringLiteral("chat-no-threads"));
  noThreads_->setAlignment(Qt::AlignCenter);
  // The list and this label take the same stretch in the same column; renderThreads shows one and
  // hides the other, so they appear to share one place.
  column->addWidget(noThreads_, 1);
  return box;
}

QWidget* ConversationDesign::buildChatPanel() {
  const Metrics& m = metrics_;
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(10));

  auto* header = new QHBoxLayout;
  header->setSpacing(m.px(12));
  header->addWidget(new Glyph(icon_, QColor::fromRgba(tokens::navy), 40, m));
  auto* headings = new QVBoxLayout;
  headings->setSpacing(m.px(2));
  auto* title = styledLabel(title_, "mediumTitle");
  title->setObjectName(QStringLiteral("chat-title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  headings->addWidget(title);
  if (!bound()) {
    auto* note = styledLabel(QStringLiteral("مساحة كتابة محلية • لا اتصال بذكاء اصطناعي حقيقي في هذه المعاينة"), "smallBody");
    note->setObjectName(QStringLiteral("chat-preview-note"));
    headings->addWidget(note);
  }
  header->addLayout(headings, 1);
  column->addLayout(header);

  // The order in which pages are added is fixed: 0 is the spinner, 1 the empty text, 2 the
  // bubbles. renderMessages selects them by these numbers.
  messageArea_ = new QStackedWidget;
  messageArea_->setObjectName(QStringLiteral("chat-messages"));
  auto* loading = new QWidget;
  auto* loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addStretch(1);
  auto* spinner = new Spinner(QColor::fromRgba(tokens::navy), 28, m);
  spinner->setObjectName(QStringLiteral("chat-loading"));
  loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
  loadingColumn->addStretch(1);
  messageArea_->addWidget(loading);

  auto* empty = new QWidget;
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(new Glyph(kChatIcon, QColor::fromRgba(tokens::navy), 56, m), 0, Qt::AlignCenter);
  emptyTitle_ = styledLabel(QString(), "mediumTitle");
  emptyTitle_->setObjectName(QStringLiteral("chat-empty-title"));
  emptyTitle_->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyTitle_);
  emptyText_ = styledLabel(QString(), "muted");
  emptyText_->setObjectName(QStringLiteral("chat-empty-text"));
  emptyText_->setAlignment(Qt::AlignCenter);
  emptyText_->setWordWrap(true);
  emptyColumn->addWidget(emptyText_);
  emptyColumn->addStretch(1);
  messageArea_->addWidget(empty);

  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  bubbles_ = new QVBoxLayout(list);
  bubbles_->setContentsMargins(m.px(4), m.px(4), m.px(4), m.px(4));
  bubbles_->setSpacing(m.px(12));
  // The stretch stays the last item and keeps a short conversation at the top. renderMessages
  // relies on it: clearing stops when one item is left, and new bubbles go in at count() - 1, just
  // before it.
  bubbles_->addStretch(1);
  scroll_->setWidget(list);
  // Newest at the bottom: follow the list as it grows.
  connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this](int, int max) { scroll_->verticalScrollBar()->setValue(max); });
  messageArea_->addWidget(scroll_);
  column->addWidget(messageArea_, 1);

  pendingRow_ = new QWidget;
  pendingRow_->setObjectName(QStringLiteral("chat-pending"));
  pendingChips_ = new QHBoxLayout(pendingRow_);
  pendingChips_->setContentsMargins(0, 0, 0, 0);
  pendingChips_->setSpacing(m.px(8));
  column->addWidget(pendingRow_);

  auto* inputRow = new QHBoxLayout;
  inputRow->setSpacing(m.px(8));
  input_ = new QPlainTextEdit;
  input_->setObjectName(QStringLiteral("chat-input"));
  input_->setPlaceholderText(bound() ? QStringLiteral("اكتب سؤالك...") : QStringLiteral("اكتب هنا لتجربة شكل المحادثة..."));
  input_->setTabChangesFocus(true);
  // The editor would take Enter as a new line; the filter sees the key first and sends instead.
  input_->installEventFilter(this);
  const auto fit = [this] {
    // One to four lines, then it scrolls. The style sheet's padding and the frame come on top.
    input_->ensurePolished();
    // A plain text editor's document reports its height in lines, not pixels, which is why it can
    // be bounded directly: one line gives 1, ten lines give 4.
    const int lines = qBound(1, int(input_->document()->size().height()), 4);
    // Space above and below the text, hence the doubling. With an inset of 8, a margin of 4 and a
    // frame of 1 it is 26; two lines of 20 pixels then make the field 40 + 26 + 2 = 68 high.
    const int chrome = 2 * (metrics_.inputInsetV() + int(input_->document()->documentMargin()) + input_->frameWidth());
    input_->setFixedHeight(lines * input_->fontMetrics().lineSpacing() + chrome + 2);
    input_->setVerticalScrollBarPolicy(lines < 4 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  };
  connect(input_, &QPlainTextEdit::textChanged, this, fit);
  // No textChanged has been emitted yet, so the first height is set by hand.
  fit();
  inputRow->addWidget(input_, 1);
  if (bound() && actions_->pickFiles) {
    attach_ = iconButton(kAttachFile, QStringLiteral("إرفاق ملف"), QStringLiteral("chat-attach"), m.px(44),
                         QColor::fromRgba(tokens::navy));
    connect(attach_, &QToolButton::clicked, this, &ConversationDesign::addPicked);
    inputRow->addWidget(attach_, 0, Qt::AlignBottom);
  }
  send_ = iconButton(kArrowUpward, QStringLiteral("إرسال"), QStringLiteral("chat-send"), m.px(44),
                     QColor::fromRgba(tokens::white));
  send_->setAutoRaise(false);
  // The radius of 22 is half the button's side of 44, which makes it a circle. The disabled colour
  // shows while an answer is awaited, since refresh disables the button then.
  send_->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: none; border-radius: %2px; }"
                                      "QToolButton:disabled { background-color: %3; }")
                           .arg(QColor::fromRgba(tokens::navy).name())
                           .arg(m.px(22))
                           .arg(QColor::fromRgba(tokens::neutralIcon).name()));
  connect(send_, &QToolButton::clicked, this, &ConversationDesign::sendMessage);
  inputRow->addWidget(send_, 0, Qt::AlignBottom);
  column->addLayout(inputRow);
  return panel;
}

bool ConversationDesign::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter submits; Shift+Enter starts a new line.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
      // The key is consumed even when sendMessage does nothing, as with an empty field or a reply
      // still awaited, so a plain Enter never adds a line.
      sendMessage();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Threads are asked for once, at the first show, so a page that is built but not shown makes no
// request. The flag is set before the call and not cleared afterwards; showing the page again
// neither repeats the request nor adds the rows twice.
void ConversationDesign::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!threadsAsked_) {
    threadsAsked_ = true;
    loadThreads();
  }
}

void ConversationDesign::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

// Picks the layout from the width in design units, so scaling changes where it switches. Wide
// shows the sidebar, narrow the bar with the picker. The test uses isHidden(), since isVisible()
// is false for a child until the page itself is shown, and the constructor already calls this.
void ConversationDesign::arrange() {
  const bool wide = metrics_.designWidth(width()) >= kWideFrom;
  wide_ = wide;
  // A refused page keeps its chat hidden whatever the width.
  narrowBar_->setVisible(!wide && !pair_->isHidden());
  sidebar_->setVisible(wide);
  pair_->setFixedHeight(metrics_.px(wide ? kWideHeight : kNarrowHeight));
}

// Adds a Thread per row with its title and id but no messages; loaded stays false, and openThread
// fetches the messages when they are wanted. A row without a title gets a general one.
void ConversationDesign::loadThreads() {
  if (!bound() || !actions_->threads) return;
  QFuture<QList<Json>> rows = futureOf<QList<Json>>([this] { return actions_->threads(); });
  whenAnswered(
      this, rows,
      [this](QList<Json> rows) {
        for (const Json& row : rows) {
          auto thread = std::make_shared<Thread>();
          const QString title = trimmedText(row, "title");
          thread->title = title.isEmpty() ? QStringLiteral("محادثة") : title;
          const QString id = trimmedText(row, "id");
          if (!id.isEmpty()) thread->id = id;
          // Appended, so a thread started before the answer came keeps its place above the loaded
          // ones.
          threads_ << thread;
        }
        refresh();
      },
      [this](std::exception_ptr error) {
        // Conversations the server refuses to the account: the page says so in place of the chat.
        if (!refusesSection(error)) return;
        // Reached only for a refusal; after another failure the chat stays usable with the threads
        // it has.
        narrowBar_->hide();
        pair_->hide();
        layout()->addWidget(sectionRefusedPanel(metrics_));
      });
}

// Compares pointers, so two threads with equal titles are kept apart. A null thread or one no
// longer in the list gives -1, which the model draws as no selection and openThread ignores.
int ConversationDesign::rowOf(const std::shared_ptr<Thread>& thread) const {
  return thread ? int(threads_.indexOf(thread)) : -1;
}

QStringList ConversationDesign::threadTitles() const {
  QStringList titles;
  for (const auto& thread : threads_) titles << thread->title;
  return titles;
}

int ConversationDesign::selectedRow() const { return rowOf(selected_); }

// Empty both for a row out of range and for a thread that has no id yet.
std::optional<QString> ConversationDesign::threadId(int row) const {
  if (row < 0 || row >= threads_.size()) return std::nullopt;
  return threads_[row]->id;
}

QList<std::pair<QString, bool>> ConversationDesign::shownMessages() const {
  QList<std::pair<QString, bool>> shown;
  if (!selected_) return shown;
  for (const Message& message : selected_->messages) shown.append({message.text, message.mine});
  return shown;
}

// The single source for what the message area shows: renderMessages switches on this text. "start"
// means no thread is open, "empty" an open thread with nothing in it. The loaded test comes before
// the message count, so a thread still being read is "loading" even after a message was sent to
// it.
QString ConversationDesign::messageAreaState() const {
  if (!selected_) return QStringLiteral("start");
  if (!selected_->loaded) return QStringLiteral("loading");
  return selected_->messages.isEmpty() ? QStringLiteral("empty") : QStringLiteral("messages");
}

// Puts an empty thread on top and opens it. It counts as loaded because there is no history to
// fetch, and it has no id until a send is answered. Picked files are dropped, while text already
// typed stays in the field.
void ConversationDesign::startNewThread() {
  auto thread = std::make_shared<Thread>();
  thread->title = kNewThread;
  thread->loaded = true;
  threads_.prepend(thread);
  selected_ = thread;
  pending_.clear();
  refresh();
}

void ConversationDesign::openThread(int row) {
  if (row < 0 || row >= threads_.size()) return;
  std::shared_ptr<Thread> thread = threads_[row];
  selected_ = thread;
  // Drawn before any request, so the spinner is on screen while the messages are fetched.
  refresh();
  // A thread already read is not asked for again. A failed request leaves loaded false, so opening
  // the thread once more tries again.
  if (thread->loaded || !thread->id || !bound() || !actions_->messages) return;
  const QString id = *thread->id;
  QFuture<QList<Json>> rows = futureOf<QList<Json>>([this, id] { return actions_->messages(id); });
  whenAnswered(
      this, rows,
      [this, thread](QList<Json> rows) {
        if (thread->loaded) return;  // a second opening answered first
        QList<Message> read;
        for (const Json& row : rows) {
          Message message;
          message.text = trimmedText(row, "text");
          const Json* mine = row.is_object() && row.contains("mine") ? &row["mine"] : nullptr;
          // Only a JSON true marks a message as the user's; a missing key, a number or the text
          // "true" all put it on the other side.
          message.mine = mine && mine->is_boolean() && mine->get<bool>();
          if (row.is_object() && row.contains("files") && row["files"].is_array()) {
            for (const Json& file : row["files"]) message.files << textValue(file).value_or(QString());
          }
          message.serial = nextMessageSerial_++;
          read << message;
        }
        thread->loaded = true;
        // Messages sent while it was loading stay after the ones read.
        thread->messages = read + thread->messages;
        refresh();
      },
      [this](std::exception_ptr error) {
        showTransientError(this, QStringLiteral("تعذّر تحميل المحادثة — ") + chatFailureText(error), 4s);
      });
}

// Resolves the row to its thread at once and carries the thread from there on, because rows may
// shift while the question is open. A thread without an id exists only on this page and is removed
// without asking.
void ConversationDesign::deleteThreadAt(int row) {
  if (row < 0 || row >= threads_.size() || !bound() || !actions_->deleteThread) return;
  std::shared_ptr<Thread> thread = threads_[row];
  if (!thread->id) {
    deleteThread(thread);
    return;
  }
  // A thread on the server is gone for good once deleted: ask first.
  QFuture<bool> confirmed = confirmAction(this, true, QStringLiteral("ستُحذف هذه المحادثة نهائيًا."),
                                          QStringLiteral("حذف المحادثة"), QStringLiteral("حذف"));
  whenAnswered(
      this, confirmed,
      [this, thread](bool yes) {
        // The thread may have left the list while the question was open, so it is looked for again
        // before anything is deleted.
        if (yes && threads_.contains(thread)) deleteThread(thread);
      },
      [](std::exception_ptr) {});
}

// Removes a thread from the page only after the host has deleted it; on failure it stays in the
// list and a note tells why. Without an id there is nothing to ask the host, and it is dropped at
// once.
void ConversationDesign::deleteThread(const std::shared_ptr<Thread>& thread) {
  const auto drop = [this, thread] {
    // A second answer for the same thread finds nothing to remove and ends here, leaving the
    // selection alone.
    if (!threads_.removeOne(thread)) return;
    // Closing the deleted thread brings the message area back to its "start" state.
    if (selected_ == thread) selected_.reset();
    refresh();
  };
  if (!thread->id) {
    drop();
    return;
  }
  const QString id = *thread->id;
  QFuture<void> done = futureOf<void>([this, id] { return actions_->deleteThread(id); });
  whenAnswered(this, done, drop, [this](std::exception_ptr error) {
    showTransientError(this, QStringLiteral("تعذّر حذف المحادثة — ") + chatFailureText(error), 4s);
  });
}

void ConversationDesign::addPicked() {
  if (!bound() || !actions_->pickFiles) return;
  QFuture<QStringList> picked = futureOf<QStringList>([this] { return actions_->pickFiles(); });
  whenAnswered(
      this, picked,
      [this](QStringList paths) {
        for (const QString& path : paths) {
          // Duplicates are judged by the full path, so two files of the same name from different
          // folders are both kept.
          if (!pending_.contains(path)) pending_ << path;
        }
        renderPending();
      },
      [](std::exception_ptr) {});
}

void ConversationDesign::removePending(const QString& path) {
  pending_.removeAll(path);
  renderPending();
}

// Puts the user's message and a placeholder into the open thread, empties the input, and asks the
// host for a reply that later takes the placeholder's position. The screen therefore changes at
// once, before any answer.
void ConversationDesign::sendMessage() {
  const QString text = input_->toPlainText().trimmed();
  // Files without text are enough to send. The busy flag belongs to the page and not to a thread:
  // while one reply is awaited, nothing can be sent in another thread either.
  if ((text.isEmpty() && pending_.isEmpty()) || busy_) return;
  // Copied because pending_ is cleared before the request goes out. The host gets these full
  // paths, while the bubble keeps just the file names.
  const QStringList paths = pending_;

  if (!selected_) {
    auto thread = std::make_shared<Thread>();
    thread->loaded = true;
    // With no text there is at least one path, as the check above guarantees, so first() is valid
    // here.
    thread->title = chatTitleFrom(text.isEmpty() ? chatFileName(paths.first()) : text);
    threads_.prepend(thread);
    selected_ = thread;
  }
  std::shared_ptr<Thread> thread = selected_;
  // The first text names a thread that was started empty. A first message of files alone leaves
  // the title as it was.
  if (thread->messages.isEmpty() && !text.isEmpty()) thread->title = chatTitleFrom(text);
  Message mine;
  mine.text = text;
  mine.mine = true;
  for (const QString& path : paths) mine.files << chatFileName(path);
  mine.serial = nextMessageSerial_++;
  thread->messages << mine;
  Message placeholder;
  placeholder.text = bound() ? kPlaceholderBound : kPlaceholderPreview;
  placeholder.serial = nextMessageSerial_++;
  thread->messages << placeholder;
  input_->clear();
  pending_.clear();

  // With no one to ask, the placeholder stays as the reply and busy_ is not set, so the next
  // message can follow at once.
  if (!bound() || !actions_->send) {
    refresh();
    return;
  }
  // Set before refresh, which reads it to disable the send button.
  busy_ = true;
  refresh();
  // Empty for a thread that has not been answered yet; the thread_id in the answer then fills it,
  // and later sends carry it.
  const std::optional<QString> id = thread->id;
  QFuture<Json> answer = futureOf<Json>([this, id, text, paths] { return actions_->send(id, text, paths); });
  const int serial = placeholder.serial;
  whenAnswered(
      this, answer,
      [this, thread, serial](Json answer) {
        // Id and title change only when the answer holds them as text. An answer that is no object
        // leaves both as they were, gives an empty reply, and so shows kEmptyReply.
        if (auto id = answer.is_object() && answer.contains("thread_id") ? textValue(answer["thread_id"]) : std::nullopt)
          thread->id = *id;
        if (auto title = answer.is_object() && answer.contains("title") ? textValue(answer["title"]) : std::nullopt)
          thread->title = *title;
        const QString reply = trimmedText(answer, "reply");
        // Cleared before settleReply, whose refresh enables the send button from this flag.
        busy_ = false;
        settleReply(thread, serial, reply.isEmpty() ? kEmptyReply : reply);
      },
      [this, thread, serial](std::exception_ptr error) {
        busy_ = false;
        // The user's message stays in the thread; the failure text takes the place where the reply
        // would have stood.
        settleReply(thread, serial, QStringLiteral("تعذّر الإرسال — ") + chatFailureText(error));
      });
}

// Swaps the placeholder for the reply, finding it by serial. With messages 4 and 5, 5 being the
// placeholder, the reply takes 6 and the list becomes 4, 6. If the placeholder is gone the reply
// is added at the end instead of being lost. The thread need not be the open one.
void ConversationDesign::settleReply(const std::shared_ptr<Thread>& thread, int placeholder, const QString& text) {
  Message reply;
  reply.text = text;
  reply.serial = nextMessageSerial_++;
  bool replaced = false;
  for (Message& message : thread->messages) {
    if (message.serial == placeholder) {
      message = reply;
      replaced = true;
      break;
    }
  }
  if (!replaced) thread->messages << reply;
  refresh();
}

void ConversationDesign::pickThread() {
  if (threads_.isEmpty()) {
    startNewThread();
    return;
  }
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("chat-thread-dialog"));
  dialog->setWindowTitle(QStringLiteral("محادثاتي"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(styledLabel(QStringLiteral("محادثاتي"), "mediumTitle"));
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("chat-thread-choices"));
  list->setFrameShape(QFrame::NoFrame);
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setModel(new QStringListModel(threadTitles(), list));
  column->addWidget(list);
  // Rows are bound to the threads as they stand now, not to positions that may shift.
  QList<std::shared_ptr<Thread>> choices = threads_;
  connect(list, &QListView::clicked, dialog, [this, dialog, choices](const QModelIndex& index) {
    const std::shared_ptr<Thread> chosen = choices.value(index.row());
    dialog->accept();
    // A thread removed while the dialog was open has row -1 by now, and openThread ignores it.
    if (chosen) openThread(rowOf(chosen));
  });
  // open() returns at once, so the choice is handled in the connection above, and WA_DeleteOnClose
  // frees the dialog afterwards.
  dialog->open();
}

// Redraws the page from its current state, so callers change that state first and call this last.
// Changes to the picked files alone use renderPending directly and leave the bubbles standing.
void ConversationDesign::refresh() {
  renderThreads();
  renderMessages();
  renderPending();
  send_->setEnabled(!busy_);
  pickerButton_->setText(elidedLine(QFontMetrics(pickerButton_->font()),
                                    selected_ ? selected_->title : QStringLiteral("محادثاتي السابقة"), metrics_.px(420)));
}

void ConversationDesign::renderThreads() {
  threadModel_->reset(threadTitles(), selectedRow());
  const bool none = threads_.isEmpty();
  threadList_->setVisible(!none);
  noThreads_->setVisible(none);
}

void ConversationDesign::renderMessages() {
  const QString state = messageAreaState();
  if (state == QLatin1String("loading")) {
    // The bubbles of the thread shown before are left in their hidden page; they are cleared at
    // the next drawing of messages.
    messageArea_->setCurrentIndex(0);
    return;
  }
  if (state == QLatin1String("start") || state == QLatin1String("empty")) {
    emptyTitle_->setText(state == QLatin1String("start") ? QStringLiteral("ابدأ محادثة جديدة") : QStringLiteral("ابدأ بكتابة رسالتك"));
    QString line = QStringLiteral("ستظهر كمسودة للمعاينة فقط");
    if (bound()) line = introduction_.isEmpty() ? QStringLiteral("اكتب سؤالك وسيرد المساعد.") : introduction_;
    emptyText_->setText(line);
    messageArea_->setCurrentIndex(1);
    return;
  }
  // Rebuilt from the thread: a conversation holds tens of messages, not thousands.
  while (bubbles_->count() > 1) {
    // takeAt gives up the layout item but not its widget, so both are deleted here. Taking from
    // index 0 leaves the trailing stretch for last.
    QLayoutItem* item = bubbles_->takeAt(0);
    delete item->widget();
    delete item;
  }
  for (const Message& message : selected_->messages) {
    // Absolute sides, so the user's bubbles are on the right and the replies on the left in a
    // right-to-left page as well.
    const Qt::Alignment edge = Qt::AlignAbsolute | (message.mine ? Qt::AlignRight : Qt::AlignLeft);
    QWidget* shown = bubble(message);
    bubbles_->insertWidget(bubbles_->count() - 1, shown, 0, edge);
    // A wrapped label asks for little width: give it its text's own width, up to the bubble's.
    // Measured once it stands in the page, whose style sheet sets its type.
    if (auto* text = shown->findChild<QLabel*>(QStringLiteral("chat-bubble-text"))) {
      text->ensurePolished();
      int natural = 0;
      for (const QString& line : message.text.split(u'\n'))
        natural = qMax(natural, text->fontMetrics().horizontalAdvance(line));
      // The cap is the bubble's maximum less its two side margins, 560 - 28 = 532 in design units.
      // With pixels equal to units, a longest line of 100 asks for 106, while one of 900 is held
      // at 532 and wraps.
      text->setMinimumWidth(qMin(natural + metrics_.px(6), metrics_.px(kBubbleMaxWidth) - 2 * metrics_.px(14)));
    }
  }
  messageArea_->setCurrentIndex(2);
}

// Builds one bubble from top to bottom: sender, text, then a row per file. The icon and ink are
// chosen by side, white on the filled ground of the user's own and navy on the others; the role
// property marks the labels in the same way.
QWidget* ConversationDesign::bubble(const Message& message) {
  const Metrics& m = metrics_;
  auto* frame = new BubbleFrame(message.mine, m.px(14));
  frame->setObjectName(message.mine ? QStringLiteral("chat-bubble-mine") : QStringLiteral("chat-bubble"));
  frame->setMaximumWidth(m.px(kBubbleMaxWidth));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(m.px(14), m.px(10), m.px(14), m.px(10));
  column->setSpacing(m.px(6));
  const QColor ink = message.mine ? QColor::fromRgba(tokens::white) : QColor::fromRgba(tokens::navy);
  auto* sender = new QHBoxLayout;
  sender->setSpacing(m.px(6));
  auto* senderIcon = plainTextLabel();
  senderIcon->setPixmap(iconPixmap(message.mine ? icons::person : icon_, ink, m.px(16), devicePixelRatioF()));
  sender->addWidget(senderIcon);
  auto* senderName = styledLabel(message.mine ? QStringLiteral("أنت") : title_, "smallBody");
  senderName->setProperty("role", message.mine ? "chatUserText" : "chatBotText");
  sender->addWidget(senderName);
  sender->addStretch(1);
  column->addLayout(sender);
  // A message of files alone gets no text label, which is why renderMessages checks its lookup
  // before measuring.
  if (!message.text.isEmpty()) {
    auto* text = styledLabel(message.text);
    text->setObjectName(QStringLiteral("chat-bubble-text"));
    text->setProperty("role", message.mine ? "chatUserText" : "chatBotText");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);
  }
  for (const QString& file : message.files) {
    auto* row = new QHBoxLayout;
    row->setSpacing(m.px(6));
    auto* fileIcon = plainTextLabel();
    fileIcon->setPixmap(iconPixmap(kDocument, ink, m.px(16), devicePixelRatioF()));
    row->addWidget(fileIcon);
    auto* name = styledLabel(file, "smallBody");
    name->setObjectName(QStringLiteral("chat-bubble-file"));
    name->setProperty("role", message.mine ? "chatUserText" : "chatBotText");
    row->addWidget(name, 1);
    column->addLayout(row);
  }
  return frame;
}

// Rebuilds the chips from pending_ and hides the whole row when nothing is picked.
void ConversationDesign::renderPending() {
  // Later: the chip's own remove button may be the one being clicked.
  while (QLayoutItem* item = pendingChips_->takeAt(0)) {
    if (QWidget* chip = item->widget()) {
      // Hidden at once because the deletion waits for the event loop; until then the old chip
      // would still show beside the new ones.
      chip->hide();
      chip->deleteLater();
    }
    delete item;
  }
  const Metrics& m = metrics_;
  for (const QString& path : pending_) {
    auto* chip = new QFrame;
    chip->setObjectName(QStringLiteral("chat-pending-chip"));
    chip->setStyleSheet(QStringLiteral("QFrame#chat-pending-chip { border: 1px solid %1; border-radius: %2px; }")
                            .arg(QColor::fromRgba(tokens::navy).name())
                            .arg(m.px(14)));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(m.px(8), m.px(2), m.px(4), m.px(2));
    row->setSpacing(m.px(4));
    auto* clip = plainTextLabel();
    clip->setPixmap(iconPixmap(kAttachFile, QColor::fromRgba(tokens::navy), m.px(14), devicePixelRatioF()));
    row->addWidget(clip);
    row->addWidget(styledLabel(chatFileName(path), "smallBody"));
    auto* remove = iconButton(icons::close, QStringLiteral("إزالة"), QStringLiteral("chat-pending-remove"), m.px(24),
                              QColor::fromRgba(tokens::neutralIcon));
    // The chip remembers its path and not its position, so it removes the right file however the
    // list has changed since.
    connect(remove, &QToolButton::clicked, this, [this, path] { removePending(path); });
    row->addWidget(remove);
    pendingChips_->addWidget(chip);
  }
  // The clearing loop above takes the old stretch away together with the chips, so a new one is
  // needed each time to keep the chips together at the row's start.
  pendingChips_->addStretch(1);
  pendingRow_->setVisible(!pending_.isEmpty());
}

}  // namespace desktop_workspace
