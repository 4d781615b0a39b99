#pragma once
// The documents of a case file or a client, in the records board's documents tab: cards or rows,
// search and kind and category filters, open, delete after a confirmation, and the add dialog.
// The host's actions upload and delete and answer the refreshed rows; without them a document
// added here stays for the rest of the run, marked local, and nothing is sent.

#include <QFuture>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/documents_panel/document_rules.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

class QBoxLayout;
class QVBoxLayout;

namespace desktop_workspace {

class ListSearchField;

// The documents added without upload, by record key, for the whole run.
QHash<QString, QList<PanelDocument>>& keptDocuments();

class DocumentsPanel : public QWidget {
  Q_OBJECT
 public:
  using PickFiles = std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)>;
  using OpenLink = std::function<void(const QString& link)>;
  // Without actions the panel is a preview that keeps added documents for the run.
  DocumentsPanel(std::optional<DocumentActions> actions, DocumentOwner owner, Json row, PickFiles pickFiles,
                 OpenLink openLink, const Metrics& metrics = {}, QWidget* parent = nullptr);
  const std::optional<DocumentActions>& actions() const { return actions_; }
  DocumentOwner owner() const { return owner_; }
  const Json& row() const { return row_; }
  bool hasPickFiles() const { return bool(pickFiles_); }
  bool hasOpenLink() const { return bool(openLink_); }

  // The documents shown (host list then kept ones) and those passing the filters.
  QList<PanelDocument> documents() const;
  QList<PanelDocument> filtered() const;
  bool hasHostList() const;
  bool busy() const { return busy_; }
  bool grid() const { return grid_; }
  int gridColumns() const;

  void openAddDialog();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void rebuildBody();
  QWidget* header(const QList<PanelDocument>& shown);
  QWidget* toolbar(const QList<PanelDocument>& shown);
  QWidget* gridView(const QList<PanelDocument>& docs);
  QWidget* listView(const QList<PanelDocument>& docs);
  QWidget* card(const PanelDocument& doc, int index);
  QWidget* listRow(const PanelDocument& doc, int index);
  QWidget* openButton(const PanelDocument& doc, int index, bool icon);
  QWidget* deleteButton(const PanelDocument& doc, int index);
  void open(const PanelDocument& doc);
  void confirmDelete(const PanelDocument& doc);
  void run(QFuture<QList<Json>> action, const QString& successText);
  QString recordTitle() const;

  std::optional<DocumentActions> actions_;
  DocumentOwner owner_;
  Json row_;
  PickFiles pickFiles_;
  OpenLink openLink_;
  Metrics metrics_;

  std::optional<DocumentTypeGroup> kind_;
  std::optional<QString> category_;
  bool grid_ = true;
  std::optional<QList<Json>> refreshed_;
  bool busy_ = false;

  QVBoxLayout* layout_;
  ListSearchField* search_;
  QWidget* content_ = nullptr;
  QVBoxLayout* bodyHolder_ = nullptr;
  QWidget* body_ = nullptr;
  bool stacked_ = false;
  int columns_ = 0;
};

}  // namespace desktop_workspace
