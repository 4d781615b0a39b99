#include "desktop_workspace/src/catalog_page/catalog_page.h"

#include <QVBoxLayout>

#include "desktop_workspace/src/catalog_page/judicial_agendas_screen.h"
#include "desktop_workspace/src/catalog_page/judicial_distributions_screen.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/screen_catalog/catalog_frame.h"

namespace desktop_workspace {

CatalogPage::CatalogPage(CatalogPageConfig config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  Q_ASSERT(config_.spec != nullptr);
  setObjectName(QStringLiteral("catalog-") + config_.spec->id.toString());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (QWidget* judicial = judicialScreen()) {
    outer->addWidget(new CatalogFrame(*config_.spec, judicial));
    return;
  }
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  const QString description = config_.spec->description.isEmpty() ? QStringLiteral("هذا القسم قيد الإعداد.")
                                                                   : config_.spec->description.toString();
  const MaterialIcon icon = materialIconNamed(config_.spec->icon).value_or(icons::folderOpen);
  column->addWidget(new Surface(new StatePanel(config_.spec->title.toString(), description, {}, icon)));
  column->addStretch(1);
  outer->addWidget(new CatalogFrame(*config_.spec, body));
}

QWidget* CatalogPage::judicialScreen() {
  const QString id = config_.spec->id.toString();
  if (id == QLatin1String("judicial")) {
    auto* screen = new JudicialDistributionsScreen(&judicialState_, judicialHost());
    handRows_ = [screen = QPointer(screen)](JudicialScreenHost host) {
      if (screen) screen->update(std::move(host));
    };
    return screen;
  }
  if (id == QLatin1String("judicialAgendas")) {
    auto* screen = new JudicialAgendasScreen(&judicialState_, judicialHost());
    handRows_ = [screen = QPointer(screen)](JudicialScreenHost host) {
      if (screen) screen->update(std::move(host));
    };
    return screen;
  }
  return nullptr;
}

JudicialScreenHost CatalogPage::judicialHost() {
  JudicialScreenHost host;
  const QString id = config_.spec->id.toString();
  if (config_.screenRows) {
    host.rows = config_.screenRows(id).then(QtFuture::Launch::Sync, [](QList<Json> rows) {
      return RowList(std::make_shared<const QList<Json>>(std::move(rows)));
    });
  } else {
    host.rows = QtFuture::makeReadyFuture(RowList(std::make_shared<const QList<Json>>()));
  }
  host.rowsGeneration = ++rowsGeneration_;
  host.reload = [page = QPointer(this)] {
    if (page) page->reloadJudicialRows();
  };
  host.details = config_.connection.details;
  host.addAgenda = config_.connection.addJudicialAgenda;
  if (config_.openLink) {
    host.openLink = [open = config_.openLink](const QString& link) { open(link); };
  }
  if (const ScreenSpec* spec = screenById(u"judicial")) host.spec = *spec;
  return host;
}

void CatalogPage::reloadJudicialRows() {
  if (handRows_) handRows_(judicialHost());
}

}  // namespace desktop_workspace
