/*
 * Builds a centred panel of glyph, title, message and an optional retry button, and can switch it
 * between its own texts and those of a refused section. The constructor's texts are kept beside
 * the labels so that the switch can be undone. The retry icon is drawn in a theme colour looked up
 * through the parents, so it is made again when the panel moves, its style changes or it is shown.
 */
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

StatePanel::StatePanel(const QString& title, const QString& message, std::function<void()> onRetry, MaterialIcon icon,
                       const Metrics& metrics, QWidget* parent)
    : QWidget(parent), ownTitle_(title), ownMessage_(message), metrics_(metrics) {
  setObjectName(QStringLiteral("statePanel"));
  auto* layout = new QVBoxLayout(this);
  const int space = metrics_.px(30);
  layout->setContentsMargins(space, space, space, space);
  layout->setSpacing(0);
  layout->addStretch();

  layout->addWidget(new Glyph(icon, rgba(tokens::navy), 60, metrics_), 0, Qt::AlignHCenter);
  layout->addSpacing(metrics_.px(16));

  auto* heading = title_ = plainTextLabel(title);
  heading->setObjectName(QStringLiteral("statePanelTitle"));
  heading->setProperty("textStyle", QStringLiteral("mediumTitle"));
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  layout->addWidget(heading);
  layout->addSpacing(metrics_.px(6));

  auto* text = message_ = plainTextLabel(message);
  text->setObjectName(QStringLiteral("statePanelMessage"));
  text->setProperty("textStyle", QStringLiteral("smallBody"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);

  // Without a callback retry_ stays null, which setRefused and updateRetryIcon check for.
  if (onRetry) {
    layout->addSpacing(metrics_.px(16));
    retry_ = new QPushButton(QStringLiteral("إعادة المحاولة"));
    retry_->setObjectName(QStringLiteral("state-panel-retry"));
    retry_->setProperty("variant", QStringLiteral("outlined"));
    retry_->setCursor(Qt::PointingHandCursor);
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
  }
  layout->addStretch();
  updateRetryIcon();
}

namespace {
// Says that the account's permissions do not cover this section's data; setRefused and
// sectionRefusedPanel share it.
const QString kRefusedMessage = QStringLiteral("صلاحيات حسابك لا تشمل بيانات هذا القسم.");
}  // namespace

// Trying again would not change a refusal, so the button is hidden along with the switch of texts,
// and false brings all of it back.
void StatePanel::setRefused(bool refused) {
  setPlainText(title_, refused ? sectionRefusedText() : ownTitle_);
  setPlainText(message_, refused ? kRefusedMessage : ownMessage_);
  if (retry_) retry_->setVisible(!refused);
}

// The refused texts are passed as the panel's own, so a later setRefused(false) leaves them as
// they are.
StatePanel* sectionRefusedPanel(const Metrics& metrics, QWidget* parent) {
  auto* panel = new StatePanel(sectionRefusedText(), kRefusedMessage, {}, icons::lock, metrics, parent);
  panel->setObjectName(QStringLiteral("section-refused"));
  return panel;
}

void StatePanel::updateRetryIcon() {
  if (!retry_) return;
  const int side = metrics_.px(18);
  retry_->setIcon(iconOf(icons::refresh, rgba(tokensFor(this).outlinedButtonText), side));
  retry_->setIconSize(QSize(side, side));
}

// The icon's colour follows the theme of whatever frame the panel ends up in.
void StatePanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange) updateRetryIcon();
  QWidget::changeEvent(event);
}

void StatePanel::showEvent(QShowEvent* event) {
  // When an ancestor is moved to another frame, this panel gets no ParentChange of its own, so the
  // colour is looked up once more before it is seen.
  updateRetryIcon();
  QWidget::showEvent(event);
}

}  // namespace desktop_workspace
