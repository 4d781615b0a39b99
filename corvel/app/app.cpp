#include "corvel/app/app.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "desktop_workspace/src/bidi.h"

namespace corvel {
namespace {
const QColor kSeed(0x30, 0x4B, 0x6D);
const QColor kPageBackground(0xF4, 0xF3, 0xF0);
const QColor kErrorRed(0xD3, 0x2F, 0x2F);

QPixmap errorIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kErrorRed);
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
  auto* spinner = new QProgressBar(this);
  spinner->setObjectName(QStringLiteral("waitingSpinner"));
  spinner->setRange(0, 0);  // busy
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  layout->addStretch();
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  layout->addStretch();
}

SignedOutShell::SignedOutShell(QWidget* page, QWidget* parent) : QWidget(parent), page_(page) {
  setObjectName(QStringLiteral("signedOutShell"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kPageBackground);
  palette.setColor(QPalette::Highlight, kSeed);
  palette.setColor(QPalette::Button, kSeed.lighter(190));
  setPalette(palette);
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

  auto* path = new QLabel(logPath ? desktop_workspace::isolate(*logPath) : QStringLiteral("غير متاح"), this);
  path->setObjectName(QStringLiteral("startupFailedPath"));
  path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  path->setAlignment(Qt::AlignCenter);

  layout->addStretch();
  for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title), static_cast<QWidget*>(hint),
                     static_cast<QWidget*>(path)})
    layout->addWidget(w, 0, Qt::AlignHCenter);
  layout->addStretch();
}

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
  const AuthState& next = session_->state();
  bool changes = rootContentChanges(shown_, next);
  shown_ = next;
  if (changes) rebuild();
}

void CorvelApp::rebuild() {
  QWidget* next = build(shown_);
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(content_);
}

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
