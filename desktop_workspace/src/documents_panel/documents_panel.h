#pragma once
// The documents of a case file or a client, in the records board's documents tab. Its body comes
// with the documents feature; until then it stands as a state panel and keeps its inputs.

#include <QFuture>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>
#include <optional>

#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace desktop_workspace {

enum class DocumentOwner { caseFile, client };

class DocumentsPanel : public QWidget {
  Q_OBJECT
 public:
  using PickFiles = std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)>;
  using OpenLink = std::function<void(const QString& link)>;
  // Without actions the panel is read-only.
  DocumentsPanel(std::optional<DocumentActions> actions, DocumentOwner owner, Json row, PickFiles pickFiles,
                 OpenLink openLink, const Metrics& metrics = {}, QWidget* parent = nullptr);
  const std::optional<DocumentActions>& actions() const { return actions_; }
  DocumentOwner owner() const { return owner_; }
  const Json& row() const { return row_; }
  bool hasPickFiles() const { return bool(pickFiles_); }
  bool hasOpenLink() const { return bool(openLink_); }

 private:
  std::optional<DocumentActions> actions_;
  DocumentOwner owner_;
  Json row_;
  PickFiles pickFiles_;
  OpenLink openLink_;
};

}  // namespace desktop_workspace
