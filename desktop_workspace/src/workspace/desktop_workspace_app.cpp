/*
 * Wraps a workspace frame in a root widget that holds the dark mode flag and the text scale.
 * Changes arrive through the setters, called directly or by the frame through the callbacks in its
 * link. A setter stores the value, hands both values to the frame, restyles this widget from the
 * frame's metrics and then tells the host, in that order.
 */
#include "desktop_workspace/src/workspace/desktop_workspace_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QTranslator>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/workspace/desktop_workspace.h"

namespace desktop_workspace {
namespace {

// The old look fading out over the new one when the theme changes.
class ThemeFade : public QWidget {
 public:
  // Covers the given widget with the picture and repaints it at falling opacity for 200 ms. It is
  // a child of that widget and deletes itself when the fade finishes.
  ThemeFade(QPixmap before, QWidget* over) : QWidget(over), before_(std::move(before)) {
    setObjectName(QStringLiteral("theme-fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over->rect());
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      opacity_ = value.toDouble();
      update();
    });
    connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    show();
    raise();
    fade->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, before_);
  }

 private:
  QPixmap before_;
  double opacity_ = 1.0;
};

}  // namespace

void DesktopWorkspaceApp::installArabicTexts() {
  // The flag is set before loading, so a failed load is not tried again, while a call made before
  // the application exists leaves it unset and a later call can still install.
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

// The two root values are read from config_, not from the moved-from parameter, so config_ must
// stay declared before them. A host scale of 1.5 starts as 1.25.
DesktopWorkspaceApp::DesktopWorkspaceApp(WorkspaceAppConfig config, QWidget* parent)
    : QWidget(parent),
      config_(std::move(config)),
      darkMode_(config_.darkMode),
      textScale_(std::clamp(config_.textScale, minTextScale, maxTextScale)) {
  setObjectName(QStringLiteral("desktop-workspace-app"));
  setWindowTitle(QStringLiteral("كورفيل"));
  setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
  setLayoutDirection(Qt::RightToLeft);
  installArabicTexts();

  FrameRootLink link;
  link.darkMode = darkMode_;
  link.textScale = textScale_;
  // The link is moved into the frame, so its callbacks hold a guarded pointer and do nothing once
  // this root is gone.
  QPointer<DesktopWorkspaceApp> self(this);
  link.setDarkMode = [self](bool dark) {
    if (self) self->setDarkMode(dark);
  };
  link.setTextScale = [self](double scale) {
    if (self) self->setTextScale(scale);
  };
  // Takes the metrics as an argument because frame_ is still unassigned while the frame's
  // constructor runs.
  link.restyle = [self](const Metrics& metrics) {
    if (self) self->restyle(metrics);
  };
  // The frame puts the theme on this root before it builds anything (through the link), so the
  // widgets below take it as they are added, instead of being polished without it and again with it.
  frame_ = new DesktopWorkspace(config_, std::move(link));
  QWidget* shown = config_.wrapHome ? config_.wrapHome(frame_) : frame_;
  setMinimumSize(400, 400);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shown ? shown : frame_);
}

void DesktopWorkspaceApp::update(WorkspaceAppConfig config) {
  config_ = std::move(config);
  frame_->setConfig(config_);
}

void DesktopWorkspaceApp::setDarkMode(bool dark) {
  // The picture must be grabbed before the theme is applied, or it would show the new look.
  if (dark != darkMode_ && isVisible() && width() > 0 && height() > 0) new ThemeFade(grab(), this);
  darkMode_ = dark;
  // The frame gets the values first because restyle() reads its metrics back.
  frame_->setRootValues(darkMode_, textScale_);
  restyle();
  if (config_.setDarkMode) config_.setDarkMode(dark);
}

void DesktopWorkspaceApp::setTextScale(double scale) {
  textScale_ = scale;
  frame_->setRootValues(darkMode_, textScale_);
  restyle();
  if (config_.setTextScale) config_.setTextScale(scale);
}

void DesktopWorkspaceApp::restyle() { restyle(frame_->metrics()); }

void DesktopWorkspaceApp::restyle(const Metrics& metrics) {
  applyTheme(this, darkMode_ ? workspaceDarkTheme(metrics) : workspaceTheme(metrics));
}

}  // namespace desktop_workspace
