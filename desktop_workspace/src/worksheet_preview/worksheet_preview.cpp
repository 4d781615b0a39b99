#include "desktop_workspace/src/worksheet_preview/worksheet_preview.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

WorksheetPreview::WorksheetPreview(WorksheetPreviewConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("worksheet-preview"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const QString title = config_.preparing ? QStringLiteral("تجهيز ورقة الشغل") : QStringLiteral("ورقة الشغل");
  column->addWidget(new Surface(new StatePanel(title, dateKey(config_.date), {}, icons::assignment)));
}

}  // namespace desktop_workspace
