#pragma once
// The page of every catalog screen without a page of its own: a breadcrumb, a hero and the cards of
// the related screens (unless a design brings its own header), then a body chosen by the screen's
// layout and id. Records screens are fed rows here: the saved copy at once when it holds rows, the
// live answer next; only the newest reload may replace them.

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/catalog_page/catalog_rules.h"
#include "desktop_workspace/src/catalog_page/judicial_screen_state.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {

class CatalogFrame;
struct SettingsInputs;

struct CatalogPageConfig {
  const ScreenSpec* spec = nullptr;  // required; the catalog's entries live for the process
  WorkspaceConnection connection;
  std::optional<QString> pendingFilter;
  // Deep links go to navigation; other ids open through the frame's action lookup.
  std::function<void(const QString& target)> link;
  std::function<QFuture<QList<Json>>(const QString& screenId)> screenRows;
  // Functions cannot be compared: a host that hands another live-rows reader raises this.
  quint64 screenRowsGeneration = 0;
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
  ~CatalogPage() override;

  // The frame built the page again. Another screen id clears the search and the judicial
  // selection and reloads; another live-rows reader reloads; the view mode stays.
  void update(CatalogPageConfig config);
  using QWidget::update;

  const CatalogPageConfig& config() const { return config_; }
  CatalogBody bodyKind() const { return bodyKind_; }
  QWidget* body() const { return body_; }
  CatalogFrame* frame() const { return frame_; }
  // The rows every records design reads, and a number that grows each time they are replaced.
  QFuture<RowList> rows() const { return data_; }
  quint64 rowsGeneration() const { return dataGeneration_; }
  bool cardsMode() const { return cardsMode_; }
  const JudicialScreenState& judicialState() const { return judicialState_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  QWidget* buildBody();
  QWidget* relatedCards();
  QWidget* pendingScreen();
  void reload();
  void setData(QFuture<RowList> rows);
  void handRows();
  JudicialScreenHost judicialHost();
  OfficeRecordsConfig boardConfig();
  SettingsInputs settingsInputs() const;
  bool canOpen(const QString& screenId) const;
  void navigate(const QString& target) const;

  CatalogPageConfig config_;
  Metrics metrics_;
  CatalogBody bodyKind_ = CatalogBody::none;
  CatalogFrame* frame_ = nullptr;
  QPointer<QWidget> body_;
  QFuture<RowList> data_;
  quint64 dataGeneration_ = 0;
  quint64 reloadGeneration_ = 0;
  bool cardsMode_ = true;
  JudicialScreenState judicialState_;
};

}  // namespace desktop_workspace
