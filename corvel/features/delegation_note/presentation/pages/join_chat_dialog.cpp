/*
 * Turns each state of the chat cubit into one of three stacked pages: a spinner, an error panel or
 * the conversation. The constructor builds the fixed widgets once and draws the current state;
 * after that each stateChanged runs render. showReady adds just the messages past shownMessages_
 * and replaces the option buttons when the options differ from shownOptions_. In the other
 * direction, option buttons call pick and the input bar calls send on the cubit, and the dialog
 * waits for the next state to show the outcome. The fresh flag separates a live change from the
 * first drawing.
 */
#include "corvel/features/delegation_note/presentation/pages/join_chat_dialog.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

const QString kOrderResult = QStringLiteral("order");

// A path of a rectangle with its own radius at each corner.
QPainterPath cornerPath(const QRectF& r, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft) {
  // Runs clockwise from the top edge. Each arc sits in a square twice its radius wide, and Qt
  // counts angles counterclockwise from three o'clock, so a sweep of -90 turns clockwise: the top
  // right corner starts at 90 (twelve o'clock) and ends at 0 (three o'clock).
  QPainterPath path;
  path.moveTo(r.left() + topLeft, r.top());
  path.lineTo(r.right() - topRight, r.top());
  path.arcTo(QRectF(r.right() - 2 * topRight, r.top(), 2 * topRight, 2 * topRight), 90, -90);
  path.lineTo(r.right(), r.bottom() - bottomRight);
  path.arcTo(QRectF(r.right() - 2 * bottomRight, r.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0, -90);
  path.lineTo(r.left() + bottomLeft, r.bottom());
  path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
  path.lineTo(r.left(), r.top() + topLeft);
  path.arcTo(QRectF(r.left(), r.top(), 2 * topLeft, 2 * topLeft), 180, -90);
  path.closeSubpath();
  return path;
}

// A one-pixel line in the theme's divider colour.
class JoinChatRule : public QWidget {
 public:
  JoinChatRule() { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), dw::rgba(dw::tokensFor(this).divider));
  }
};

// A success message is a bot message with another fill: it takes the bot's side and text role.
enum class BubbleKind { user, bot, success };

// One message. It leans to the end side for the user and to the start side for the bot, with the
// bottom corner on that side nearly square.
class JoinChatBubble : public QWidget {
 public:
  JoinChatBubble(BubbleKind kind, const dw::Metrics& metrics) : kind_(kind), metrics_(metrics) {
    // Success bubbles share the bot's object name, so the "success" property is what tells the two
    // apart.
    setObjectName(kind == BubbleKind::user ? QStringLiteral("join-bubble-user") : QStringLiteral("join-bubble-bot"));
    setProperty("success", kind == BubbleKind::success);
    setMaximumWidth(metrics.px(440));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(metrics.px(14), metrics.px(10), metrics.px(14), metrics.px(10));
    layout_->setSpacing(metrics.px(4));
  }

  // The caller picks the format, and must escape its text before asking for rich text.
  QLabel* addLine(const QString& text, Qt::TextFormat format) {
    auto* label = desktop_workspace::plainTextLabel(text, this);
    label->setTextFormat(format);
    label->setWordWrap(true);
    label->setProperty("role", kind_ == BubbleKind::user ? QStringLiteral("chatUserText") : QStringLiteral("chatBotText"));
    layout_->addWidget(label);
    return label;
  }

  // In a right-to-left layout the user's bubble leans left (true == true) and the bot's leans
  // right (false == true); in a left-to-right layout both swap.
  bool leansLeft() const { return (kind_ == BubbleKind::user) == (layoutDirection() == Qt::RightToLeft); }

 protected:
  // Each line gets its natural width up to the bubble's greatest once the style sheet has set its
  // type, so a short message makes a narrow bubble and a long one wraps.
  void showEvent(QShowEvent* event) override {
    // The fit runs once, at the first show, so lines have to be added before then to get their
    // width.
    if (!fitted_) fitLines();
    QWidget::showEvent(event);
  }

  void fitLines() {
    fitted_ = true;
    const QMargins m = layout_->contentsMargins();
    const int widest = maximumWidth() - m.left() - m.right();
    for (QLabel* label : findChildren<QLabel*>()) {
      // Polishing first makes the size hint count the style sheet's font. Wrapping is turned off
      // for the measurement because a wrapping label reports the size of text that is already
      // broken into lines.
      label->ensurePolished();
      label->setWordWrap(false);
      const int natural = label->sizeHint().width();
      label->setWordWrap(true);
      label->setMinimumWidth(qMin(natural, widest));
    }
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal round = metrics_.px(14);
    const qreal square = metrics_.px(3);
    const bool left = leansLeft();
    QRectF box = QRectF(rect());
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside the
    // widget and on whole pixels. The user's bubble has no outline and fills its whole rectangle.
    if (kind_ != BubbleKind::user) box.adjust(0.5, 0.5, -0.5, -0.5);
    // The corner order is top left, top right, bottom right, bottom left, so a bubble that leans
    // left gets its small radius last.
    const QPainterPath path = cornerPath(box, round, round, left ? round : square, left ? square : round);
    switch (kind_) {
      case BubbleKind::user:
        painter.fillPath(path, dw::rgba(dw::tokens::navy));
        break;
      case BubbleKind::bot:
        painter.fillPath(path, dw::rgba(dw::tokens::chatBotBubble));
        painter.strokePath(path, QPen(dw::rgba(dw::tokens::chatBotBorder), 1));
        break;
      case BubbleKind::success:
        painter.fillPath(path, dw::withOpacity(dw::tokens::chatSuccess, dw::tokens::chatSuccessOpacity));
        painter.strokePath(path, QPen(dw::rgba(dw::tokens::chatBotBorder), 1));
        break;
    }
  }

 private:
  BubbleKind kind_;
  dw::Metrics metrics_;
  QVBoxLayout* layout_;
  bool fitted_ = false;
};

// A row that puts the bubble at its side of the line.
QWidget* bubbleRow(JoinChatBubble* bubble, bool fromUser) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Qt mirrors a horizontal layout in right-to-left mode, so a leading stretch pushes the user's
  // bubble to the left there, the same side that leansLeft gives.
  if (fromUser) layout->addStretch(1);
  layout->addWidget(bubble);
  if (!fromUser) layout->addStretch(1);
  return row;
}

// The round number badge of an option; a number too long for the circle stretches it into a pill.
class JoinOptionBadge : public QWidget {
 public:
  JoinOptionBadge(qint64 number, bool secondary, const dw::Metrics& metrics)
      : number_(QString::number(number)), secondary_(secondary), metrics_(metrics) {
    const int side = metrics.px(24);
    // With a side of 24 and padding of 6, a number 7 wide needs 19 and stays a 24 circle, while
    // one 20 wide needs 32 and becomes a pill.
    setFixedSize(qMax(side, QFontMetrics(numberFont()).horizontalAdvance(number_) + 2 * metrics.px(6)), side);
    // Clicks on the badge fall through to the button under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  QFont numberFont() const { return dw::textFont(metrics_.fontPixels(12), QFont::Bold); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dw::rgba(secondary_ ? dw::tokens::slate : dw::tokens::navy));
    // A radius of half the height gives a circle when the width equals the height, and round ends
    // when it is wider.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(dw::rgba(dw::tokens::white));
    painter.setFont(numberFont());
    painter.drawText(rect(), Qt::AlignCenter, number_);
  }

 private:
  QString number_;
  bool secondary_;
  dw::Metrics metrics_;
};

// An outlined button stretched to the width: the badge, then the label.
class JoinOptionButton : public QPushButton {
 public:
  JoinOptionButton(const JoinChatOption& option, const dw::Metrics& metrics) {
    setObjectName(QStringLiteral("join-option-") + QString::number(option.number));
    setProperty("variant", QStringLiteral("outlined"));
    setProperty("secondary", option.secondary);
    setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, as its words are in a child label, so a screen reader
    // needs the name set here.
    setAccessibleName(option.label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(metrics.px(12), metrics.px(8), metrics.px(12), metrics.px(8));
    row->setSpacing(metrics.px(10));
    row->addWidget(new JoinOptionBadge(option.number, option.secondary, metrics), 0, Qt::AlignVCenter);
    label_ = desktop_workspace::plainTextLabel(option.label);
    label_->setObjectName(QStringLiteral("join-option-label"));
    label_->setWordWrap(true);
    // Like the badge, the label lets the mouse through; otherwise a press on the words would not
    // reach the button directly.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (option.secondary) label_->setProperty("role", QStringLiteral("slateText"));
    row->addWidget(label_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

  QLabel* label() const { return label_; }

  // The content is laid out by the row, which QPushButton's own hints know nothing of.
  QSize sizeHint() const override { return layout()->totalSizeHint(); }
  QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
  // A wrapped label needs more height as the button gets narrower, so the row's answer is passed
  // on to the layout around it.
  bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
  int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

 private:
  QLabel* label_;
};

// The bar under the list, with its thin top border.
class JoinInputBar : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), dw::rgba(dw::tokensFor(this).divider));
  }
};

// The send arrow points the way the text runs.
QIcon sendIcon(const QColor& color, int side, Qt::LayoutDirection direction) {
  QIcon icon;
  // One pixmap for each pixel ratio, so the icon has a sharp version for normal and for
  // double-density screens.
  for (qreal ratio : {1.0, 2.0}) {
    QPixmap pixmap = dw::iconPixmap(dw::icons::send, color, side, ratio);
    if (direction == Qt::RightToLeft) {
      // Flips left to right only. The ratio is set on the mirrored copy so that it keeps the same
      // logical size as the pixmap it replaces.
      QPixmap mirrored = QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
      mirrored.setDevicePixelRatio(ratio);
      pixmap = mirrored;
    }
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

JoinChatDialog::JoinChatDialog(JoinChatCubit* chat, QWidget* parent, const dw::Metrics& metrics)
    : QDialog(parent), chat_(chat), metrics_(metrics) {
  setObjectName(QStringLiteral("join-chat-dialog"));
  setWindowTitle(QStringLiteral("تعاون معانا"));
  setModal(true);
  // Set before the children are made: the send icon reads layoutDirection() below, and the bubbles
  // inherit it to choose their side.
  setLayoutDirection(Qt::RightToLeft);
  setFixedSize(metrics_.px(600), metrics_.px(680));
  // Light or dark follows the parent's tokens. The theme is applied before the icons below ask for
  // the dialog's own colours.
  dw::applyTheme(this, dw::tokensFor(parent).isDark() ? dw::workspaceDarkTheme(metrics_) : dw::workspaceTheme(metrics_));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Header: the glyph, the heading with the current menu's title, the close button.
  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(metrics_.px(18), metrics_.px(14), metrics_.px(12), 0);
  headerRow->setSpacing(metrics_.px(12));
  headerRow->addWidget(new dw::Glyph(dw::icons::handshake, dw::rgba(dw::tokens::gold), 40, metrics_), 0, Qt::AlignTop);
  // Kept as a member because setSubtitle takes the heading out and puts a new one in the same
  // place.
  headerTexts_ = new QVBoxLayout;
  headerTexts_->setContentsMargins(0, metrics_.px(6), 0, 0);
  headerRow->addLayout(headerTexts_, 1);
  heading_ = new dw::SectionHeading(QStringLiteral("تعاون معانا"), QString(), nullptr, metrics_);
  headerTexts_->addWidget(heading_);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("join-close"));
  close_->setToolTip(QStringLiteral("إغلاق"));
  close_->setAccessibleName(QStringLiteral("إغلاق"));
  const int closeSide = metrics_.px(22);
  close_->setIcon(dw::iconOf(dw::icons::close, dw::rgba(dw::tokensFor(this).smallText), closeSide));
  close_->setIconSize(QSize(closeSide, closeSide));
  close_->setCursor(Qt::PointingHandCursor);
  // Closing here leaves the result at Rejected, which chatResult reports as none.
  connect(close_, &QToolButton::clicked, this, &QDialog::reject);
  headerRow->addWidget(close_, 0, Qt::AlignTop);
  layout->addWidget(header);
  layout->addWidget(new JoinChatRule);

  body_ = new QStackedWidget;
  layout->addWidget(body_, 1);

  loading_ = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loading_);
  auto* spinner = new dw::Spinner(36, metrics_);
  spinner->setObjectName(QStringLiteral("join-loading"));
  loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
  body_->addWidget(loading_);

  // Stays empty until showError puts a panel in it.
  errorPage_ = new QWidget;
  auto* errorLayout = new QVBoxLayout(errorPage_);
  errorLayout->setContentsMargins(0, 0, 0, 0);
  body_->addWidget(errorPage_);

  // The conversation: the scrolling list, then the input bar.
  chatPage_ = new QWidget;
  auto* chatLayout = new QVBoxLayout(chatPage_);
  chatLayout->setContentsMargins(0, 0, 0, 0);
  chatLayout->setSpacing(0);
  list_ = new QScrollArea;
  list_->setObjectName(QStringLiteral("join-messages"));
  // The content follows the width of the viewport, so bubbles and options wrap instead of running
  // off to the side, where there is no scroll bar.
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("join-messages-content"));
  auto* contentLayout = new QVBoxLayout(content);
  const int margin = metrics_.px(18);
  contentLayout->setContentsMargins(margin, margin, margin, margin);
  contentLayout->setSpacing(metrics_.px(10));
  // Messages have a layout of their own, so a new bubble can be appended and still land above the
  // typing row and the options.
  messagesLayout_ = new QVBoxLayout;
  messagesLayout_->setContentsMargins(0, 0, 0, 0);
  messagesLayout_->setSpacing(metrics_.px(10));
  contentLayout->addLayout(messagesLayout_);
  auto* typingBubble = new JoinChatBubble(BubbleKind::bot, metrics_);
  QLabel* dots = typingBubble->addLine(QStringLiteral("..."), Qt::PlainText);
  dots->setObjectName(QStringLiteral("join-typing-dots"));
  QFont heavy = dots->font();
  heavy.setWeight(QFont::Black);
  dots->setFont(heavy);
  typingRow_ = bubbleRow(typingBubble, false);
  typingRow_->setObjectName(QStringLiteral("join-typing"));
  // The typing row is built once and only shown or hidden afterwards; it is not part of
  // messagesLayout_, so clearMessages leaves it alone.
  typingRow_->hide();
  contentLayout->addWidget(typingRow_);
  optionsBlock_ = new QWidget;
  optionsBlock_->setObjectName(QStringLiteral("join-options"));
  auto* optionsLayout = new QVBoxLayout(optionsBlock_);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->setSpacing(metrics_.px(6));
  optionsBlock_->hide();
  contentLayout->addWidget(optionsBlock_);
  // Takes up the spare height, which keeps a short conversation at the top of the list.
  contentLayout->addStretch(1);
  list_->setWidget(content);
  chatLayout->addWidget(list_, 1);

  auto* bar = new JoinInputBar;
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(metrics_.px(14), metrics_.px(10), metrics_.px(14), metrics_.px(10));
  barRow->setSpacing(metrics_.px(8));
  input_ = new dw::HintedLineEdit;
  input_->setObjectName(QStringLiteral("join-input"));
  input_->setStyleSheet(QStringLiteral("QLineEdit { padding: %1px %2px; }").arg(metrics_.px(8)).arg(metrics_.px(12)));
  connect(input_, &QLineEdit::returnPressed, this, &JoinChatDialog::sendInput);
  barRow->addWidget(input_, 1);
  send_ = new QPushButton;
  send_->setObjectName(QStringLiteral("join-send"));
  send_->setToolTip(QStringLiteral("إرسال"));
  send_->setAccessibleName(QStringLiteral("إرسال"));
  const int sendSide = metrics_.px(20);
  send_->setIcon(sendIcon(dw::rgba(dw::tokensFor(this).onPrimary), sendSide, layoutDirection()));
  send_->setIconSize(QSize(sendSide, sendSide));
  send_->setStyleSheet(QStringLiteral("QPushButton { padding: %1px; }").arg(metrics_.px(9)));
  send_->setCursor(Qt::PointingHandCursor);
  // Push buttons in a dialog can be pressed by Enter by default. The input's returnPressed already
  // sends, so this button opts out.
  send_->setAutoDefault(false);
  connect(send_, &QPushButton::clicked, this, &JoinChatDialog::sendInput);
  barRow->addWidget(send_);
  chatLayout->addWidget(bar);
  body_->addWidget(chatPage_);

  // The animation drives the scroll bar's value; scrollToEnd sets where it starts and ends.
  scrollAnimation_ = new QPropertyAnimation(list_->verticalScrollBar(), "value", this);
  scrollAnimation_->setDuration(250);
  scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  // Wrapped lines settle a pass or two after the first layout: the scroll keeps aiming at the end.
  connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (scrollAnimation_->state() == QAbstractAnimation::Running) scrollAnimation_->setEndValue(maximum);
  });

  // Changes from the cubit are drawn as fresh, while the first drawing below is not, so opening
  // the dialog on an old conversation neither closes it nor animates the list.
  if (chat_) connect(chat_, &StateHolder::stateChanged, this, [this] { render(true); });
  render(false);
}

std::optional<QString> JoinChatDialog::chatResult() const {
  // A dialog that has not been closed yet has a result of 0, the same as Rejected, so it also
  // gives none.
  if (result() == QDialog::Accepted) return kOrderResult;
  return std::nullopt;
}

void JoinChatDialog::render(bool fresh) {
  // Once the cubit is gone the last drawing stays on screen.
  if (!chat_) return;
  const JoinChatState state = chat_->state();
  if (std::holds_alternative<JoinChatLoading>(state)) {
    setSubtitle(QString());
    body_->setCurrentWidget(loading_);
  } else if (const auto* error = std::get_if<JoinChatError>(&state)) {
    setSubtitle(QString());
    showError(error->message);
  } else {
    // Whatever is neither loading nor an error has to be ready; std::get throws for any other kind
    // of state, so a new kind needs its own branch above.
    showReady(std::get<JoinChatReady>(state), fresh);
  }
}

void JoinChatDialog::showError(const QString& message) {
  // A retry that fails at once arrives here while its button is still sending "clicked".
  if (errorPanel_) {
    errorPanel_->hide();
    errorPanel_->setParent(nullptr);
    errorPanel_->deleteLater();
  }
  // The retry callback captures a weak pointer to the cubit and nothing of the dialog, so it does
  // not depend on the dialog's members.
  QPointer<JoinChatCubit> chat = chat_;
  errorPanel_ = new dw::StatePanel(
      QStringLiteral("تعذّر فتح الشات"), message,
      [chat] {
        if (chat) async::runDetached(chat->start());
      },
      dw::icons::cloudOff, metrics_);
  errorPage_->layout()->addWidget(errorPanel_);
  body_->setCurrentWidget(errorPage_);
}

void JoinChatDialog::setSubtitle(const QString& subtitle) {
  // Many states carry the same title, and returning here spares the heading a rebuild for each of
  // them.
  if (subtitle == subtitle_) return;
  subtitle_ = subtitle;
  // The subtitle is given to the heading when it is made, so a new one means a new widget.
  // Deleting the old one also takes it out of the layout.
  delete heading_;
  heading_ = new dw::SectionHeading(QStringLiteral("تعاون معانا"), subtitle, nullptr, metrics_);
  headerTexts_->addWidget(heading_);
}

void JoinChatDialog::showReady(const JoinChatReady& ready, bool fresh) {
  // Only a live change closes the dialog. Opened on a conversation that has already handed over,
  // it draws the messages instead.
  if (fresh && ready.handOver) {
    done(QDialog::Accepted);
    return;
  }
  setSubtitle(ready.title);
  // Read before the page is switched, because afterwards it would always be true.
  const bool wasShown = body_->currentWidget() == chatPage_;
  body_->setCurrentWidget(chatPage_);

  // A list shorter than what is drawn cannot be a continuation, so drawing starts again from zero.
  // Otherwise the drawn bubbles are kept without comparing them: with 5 shown and 7 in the state,
  // only indexes 5 and 6 are added. This relies on messages being added at the end and not edited.
  if (ready.messages.size() < shownMessages_) clearMessages();
  for (qsizetype i = shownMessages_; i < ready.messages.size(); ++i) {
    const JoinChatMessage& message = ready.messages.at(i);
    // fromUser is tested first, so a user message is drawn as the user's even if its success flag
    // is set.
    const BubbleKind kind = message.fromUser ? BubbleKind::user : message.success ? BubbleKind::success : BubbleKind::bot;
    auto* bubble = new JoinChatBubble(kind, metrics_);
    // Rows take precedence: a message that has them does not show its text.
    if (!message.rows.isEmpty()) {
      for (const auto& [label, value] : message.rows) {
        // An answer may run left to right (a number, a Latin name): isolated, the label keeps its place.
        const QString text =
            QStringLiteral("<b>%1: </b>%2").arg(label.toHtmlEscaped(), dw::isolate(value).toHtmlEscaped());
        // Label and value are escaped because the line is rich text. The two-argument arg() fills
        // both places in one pass, so a "%2" inside a label is left as it is.
        QLabel* line = bubble->addLine(text, Qt::RichText);
        line->setObjectName(QStringLiteral("join-summary-row"));
        line->setTextInteractionFlags(Qt::NoTextInteraction);
      }
    } else {
      QLabel* line = bubble->addLine(message.text, Qt::PlainText);
      line->setObjectName(QStringLiteral("join-message-text"));
      line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    messagesLayout_->addWidget(bubbleRow(bubble, message.fromUser));
  }
  shownMessages_ = ready.messages.size();

  // Remembered for sendInput: Enter in the input does not go through the send button, so disabling
  // that button would not stop it.
  typing_ = ready.typing;
  typingRow_->setVisible(ready.typing);
  rebuildOptions(ready);
  // The options wait until the bot has finished typing, even though their buttons are already up
  // to date.
  optionsBlock_->setVisible(!ready.options.isEmpty() && !ready.typing);

  send_->setEnabled(!ready.typing);
  input_->setHint(ready.question ? QStringLiteral("اكتب إجابتك هنا...") : QStringLiteral("اكتب رقم الاختيار..."),
                  metrics_.hint());
  // The input is filled only when the question changes; doing it on each state would wipe out what
  // the user is typing. lastSerial_ starts at -1, so a first question numbered 0 also counts as
  // new.
  if (ready.questionSerial != lastSerial_) {
    lastSerial_ = ready.questionSerial;
    input_->setText(ready.inputText);
  }
  // Focus returns to the input after each live change, since a click on an option button that is
  // then removed would leave it elsewhere.
  if (!wasShown || fresh) input_->setFocus();
  if (fresh) scrollToEnd();
}

void JoinChatDialog::clearMessages() {
  while (QLayoutItem* item = messagesLayout_->takeAt(0)) {
    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // both are deleted.
    delete item->widget();
    delete item;
  }
  shownMessages_ = 0;
}

void JoinChatDialog::rebuildOptions(const JoinChatReady& ready) {
  // Equal options keep their buttons, along with any focus or press in progress.
  if (ready.options == shownOptions_) return;
  shownOptions_ = ready.options;
  QLayout* layout = optionsBlock_->layout();
  // A pick publishes while its button is still sending "clicked": the old buttons leave the
  // dialog now and are deleted once that signal has returned.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    delete item;
  }
  for (const JoinChatOptionRef& option : ready.options) {
    auto* button = new JoinOptionButton(*option, metrics_);
    // The click handler copies the weak pointer and the option, so it uses nothing of the button
    // or of the loop's variables.
    QPointer<JoinChatCubit> chat = chat_;
    connect(button, &QPushButton::clicked, this, [chat, option] {
      if (chat) async::runDetached(chat->pick(option));
    });
    layout->addWidget(button);
  }
}

void JoinChatDialog::sendInput() {
  if (typing_ || !chat_) return;
  const QString text = input_->text();
  // Blank input is dropped, but anything else is sent as typed, with its outer spaces.
  if (text.trimmed().isEmpty()) return;
  input_->clear();
  async::runDetached(chat_->send(text));
}

void JoinChatDialog::scrollToEnd() {
  QPointer<JoinChatDialog> self(this);
  // New bubbles get their size only when the event loop comes round, so the scroll starts one turn
  // later. Activating the content's layout then brings the range up to date before maximum() is
  // read.
  QTimer::singleShot(0, this, [self] {
    // The list may be hidden by then, behind another page or in a closed dialog, and there is
    // nothing to scroll.
    if (!self || !self->list_->isVisible()) return;
    if (QLayout* layout = self->list_->widget()->layout()) layout->activate();
    QScrollBar* bar = self->list_->verticalScrollBar();
    // A run still in progress is stopped first, and the new one starts from wherever the bar is
    // now, so quick messages do not make the list jump.
    self->scrollAnimation_->stop();
    self->scrollAnimation_->setStartValue(bar->value());
    self->scrollAnimation_->setEndValue(bar->maximum());
    self->scrollAnimation_->start();
  });
}

QCoro::Task<std::optional<QString>> showJoinChat(QWidget* parent, JoinChatCubit* chat, dw::Metrics metrics) {
  // The dialog can be destroyed while it is awaited, for instance together with its parent. The
  // weak pointer shows that, and the result is then none.
  QPointer<JoinChatDialog> dialog = new JoinChatDialog(chat, parent, metrics);
  co_await awaitDialog(dialog);
  std::optional<QString> result;
  if (dialog) {
    result = dialog->chatResult();
    // The dialog is not deleted on close, so it is released here, after its result has been read.
    dialog->deleteLater();
  }
  co_return result;
}

}  // namespace corvel
