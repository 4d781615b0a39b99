#include "desktop_workspace/src/catalog_page/catalog_page.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"

namespace desktop_workspace {

CatalogPage::CatalogPage(CatalogPageConfig config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  Q_ASSERT(config_.spec != nullptr);
  setObjectName(QStringLiteral("catalog-") + config_.spec->id.toString());
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  const QString description = config_.spec->description.isEmpty() ? QStringLiteral("هذا القسم قيد الإعداد.")
                                                                   : config_.spec->description.toString();
  const MaterialIcon icon = materialIconNamed(config_.spec->icon).value_or(icons::folderOpen);
  column->addWidget(new Surface(new StatePanel(config_.spec->title.toString(), description, {}, icon)));
  column->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new CatalogFrame(*config_.spec, body));
}

}  // namespace desktop_workspace
