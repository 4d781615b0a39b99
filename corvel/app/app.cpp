/*
 * Shows one page at a time for the current session state, and supplies the signed-out frame, the
 * waiting page and the start-up failure view. A state change reaches onStateChanged, which either
 * passes the new user to the page on screen through handOver or has rebuild replace that page with
 * what build makes. shown_ holds the state the content was last matched to; handOver compares
 * against it and rebuild builds from it, so it has to change between those two calls.
 */
#include "corvel/app/app.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"

namespace corvel {
namespace {

QPixmap errorIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(desktop_workspace::rgba(desktop_workspace::lightTokens().error));
  painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  painter.setBrush(Qt::white);
  const qreal w = size * 0.12;
  painter.drawRoundedRect(QRectF((size - w) / 2, size * 0.22, w, size * 0.38), w / 2, w / 2);
  painter.drawEllipse(QRectF((size - w * 1.2) / 2, size * 0.68, w * 1.2, w * 1.2));
  return pixmap;
}
}  // namespace

WaitingPage::WaitingPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("waitingPage"));
  auto* layout = new QVBoxLayout(this);
  auto* spinner = new desktop_workspace::Spinner(36, {}, this);
  spinner->setObjectName(QStringLiteral("waitingSpinner"));
  layout->addStretch();
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  layout->addStretch();
}

SignedOutShell::SignedOutShell(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
  setObjectName(QStringLiteral("signedOutShell"));
  setLayoutDirection(Qt::RightToLeft);
  desktop_workspace::applyTheme(this, desktop_workspace::signedOutTheme());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
}

StartupFailedView::StartupFailedView(const std::optional<QString>& logPath, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startupFailed"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("startupFailedIcon"));
  icon->setPixmap(errorIcon(64));

  auto* title = new QLabel(QStringLiteral("تعذّر تشغيل البرنامج"), this);
  title->setObjectName(QStringLiteral("startupFailedTitle"));
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
  titleFont.setBold(true);
  title->setFont(titleFont);

  auto* hint = new QLabel(QStringLiteral("أرسل ملف السجل التالي للدعم الفني:"), this);
  hint->setObjectName(QStringLiteral("startupFailedHint"));

  // The path keeps its own left-to-right order through the label's direction: isolating marks in
  // the text would be copied along with it, and the pasted path would not open.
  auto* path = new QLabel(logPath.value_or(QStringLiteral("غير متاح")), this);
  path->setObjectName(QStringLiteral("startupFailedPath"));
  if (logPath) path->setLayoutDirection(Qt::LeftToRight);
  path->setTextFormat(Qt::PlainText);
  path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  path->setAlignment(Qt::AlignCenter);

  layout->addStretch();
  for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title), static_cast<QWidget*>(hint),
                     static_cast<QWidget*>(path)})
    layout->addWidget(w, 0, Qt::AlignHCenter);
  layout->addStretch();
}

// session must not be null here, since its state is read at once. The layout must exist before
// rebuild, which adds the first content to it.
CorvelApp::CorvelApp(AuthStateHolder* session, RootPages pages, QWidget* parent)
    : QWidget(parent), session_(session), pages_(std::move(pages)), shown_(session->state()) {
  setObjectName(QStringLiteral("corvelApp"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(session, &StateHolder::stateChanged, this, &CorvelApp::onStateChanged);
  rebuild();
}

void CorvelApp::onStateChanged() {
  if (!session_) return;
  const AuthState next = session_->state();
  const bool changes = rootContentChanges(shown_, next);
  const bool handedOver = changes && handOver(next);
  // Stored after handOver, which still needs the old state, and before rebuild, which needs the
  // new one. It is stored even when the content stays as it is, so the next comparison starts from
  // the latest state.
  shown_ = next;
  if (changes && !handedOver) rebuild();
}

bool CorvelApp::handOver(const AuthState& next) {
  const auto* before = std::get_if<AuthSignedIn>(&shown_);
  const auto* after = std::get_if<AuthSignedIn>(&next);
  if (!before || !after || !before->user || !after->user) return false;
  // Another kind of account needs the other kind of page.
  if (before->user->isClient() != after->user->isClient()) return false;
  auto* page = dynamic_cast<SignedInPage*>(content_);
  if (!page) return false;
  page->setUser(after->user);
  return true;
}

void CorvelApp::rebuild() {
  QWidget* next = build(shown_);
  if (content_) {
    layout()->removeWidget(content_);
    // The state change may have come from code of the old page that is still running, so its
    // deletion waits for the event loop; hiding it keeps it off the screen until then.
    content_->hide();
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(content_);
}

// The shells made here have no parent until rebuild adds them to the layout. A signed-in state
// without a user gets the workspace page, and a state whose page function is empty falls through
// to the waiting page.
QWidget* CorvelApp::build(const AuthState& state) {
  if (auto* signedIn = std::get_if<AuthSignedIn>(&state)) {
    const bool client = signedIn->user && signedIn->user->isClient();
    const auto& page = client ? pages_.clientPortal : pages_.workspace;
    if (page) return page(*signedIn);
  } else if (auto* signedOut = std::get_if<AuthSignedOut>(&state)) {
    if (pages_.signIn) return new SignedOutShell(pages_.signIn(*signedOut));
  }
  return new SignedOutShell(new WaitingPage);
}

}  // namespace corvel
