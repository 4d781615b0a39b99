#include "desktop_workspace/src/documents_panel/documents_panel.h"

#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/design/elements.h"

namespace desktop_workspace {

DocumentsPanel::DocumentsPanel(std::optional<DocumentActions> actions, DocumentOwner owner, Json row,
                               PickFiles pickFiles, OpenLink openLink, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      actions_(std::move(actions)),
      owner_(owner),
      row_(std::move(row)),
      pickFiles_(std::move(pickFiles)),
      openLink_(std::move(openLink)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StatePanel(QStringLiteral("المستندات"),
                                   QStringLiteral("ستظهر المستندات هنا عندما يمررها مصدر بيانات الموكل أو القضية."), {},
                                   icons::folderOpen, metrics));
}

}  // namespace desktop_workspace
