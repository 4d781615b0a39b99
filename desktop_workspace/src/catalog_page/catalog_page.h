#pragma once
// The generic page of a catalog screen, drawn by its layout. Until its own screen is built it
// shows the screen's breadcrumb, title and description. The two judicial screens are drawn over the
// live rows of their id; the page keeps their state and hands them new rows on a reload.

#include <QFuture>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {

struct CatalogPageConfig {
  const ScreenSpec* spec = nullptr;  // required; the catalog's entries live for the process
  WorkspaceConnection connection;
  std::optional<QString> pendingFilter;
  // Deep links go to navigation; other ids open through the frame's action lookup.
  std::function<void(const QString& target)> link;
  std::function<QFuture<QList<Json>>(const QString& screenId)> screenRows;
  QString text;         // always empty from the frame
  bool flag = false;    // always false from the frame
  WorkspaceIdentity identity;
  bool darkMode = false;
  double textScale = 1.0;
  std::function<void(bool)> setDarkMode;
  std::function<void(double)> setTextScale;
  std::function<QFuture<void>(const QString& address)> openLink;
  std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)> pickFiles;
};

class CatalogPage : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogPage(CatalogPageConfig config, QWidget* parent = nullptr);
  const CatalogPageConfig& config() const { return config_; }

 private:
  QWidget* judicialScreen();
  JudicialScreenHost judicialHost();
  void reloadJudicialRows();

  CatalogPageConfig config_;
  JudicialScreenState judicialState_;
  quint64 rowsGeneration_ = 0;
  std::function<void(JudicialScreenHost)> handRows_;
};

}  // namespace desktop_workspace
