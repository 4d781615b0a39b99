#include "desktop_workspace/src/screen_catalog/catalog_frame.h"
#include "desktop_workspace/src/plain_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace desktop_workspace {

QString CatalogFrame::breadcrumbText(const ScreenSpec& screen) {
  return screen.section.toString() + QStringLiteral("  /  ") + screen.title.toString();
}

CatalogFrame::CatalogFrame(const ScreenSpec& screen, QWidget* body, const Metrics& metrics, QWidget* parent)
    : QScrollArea(parent), breadcrumb_(plainTextLabel(breadcrumbText(screen))), body_(body) {
  setObjectName(QStringLiteral("catalog-frame-") + screen.id.toString());
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);  // the column follows the available width
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // The stylesheet gives labels of this text style the theme's small body text.
  breadcrumb_->setObjectName(QStringLiteral("catalog-breadcrumb"));
  breadcrumb_->setProperty("textStyle", QStringLiteral("smallBody"));
  breadcrumb_->setWordWrap(true);

  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("catalog-frame-column"));
  auto* layout = new QVBoxLayout(column);
  const int padding = metrics.catalogFramePadding();
  layout->setContentsMargins(padding, padding, padding, padding);
  layout->setSpacing(0);
  layout->addWidget(breadcrumb_);
  layout->addSpacing(metrics.catalogFrameBreadcrumbGap());
  // A body that asks for height (a records board with its own scrolling list) fills the window;
  // any other body keeps its own height, with the free space below it.
  const bool bodyFills = body_ && (body_->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
  if (body_) layout->addWidget(body_, bodyFills ? 1 : 0);
  layout->addSpacing(metrics.catalogFrameBottomGap());
  if (!bodyFills) layout->addStretch(1);
  setWidget(column);
}

}  // namespace desktop_workspace
