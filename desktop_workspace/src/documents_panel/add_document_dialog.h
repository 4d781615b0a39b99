#pragma once
// The dialog that adds a document to a case or a client: a kind switch, the picked file and its
// name. It answers the new document, local and not uploaded; the panel decides what happens next.

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/documents_panel/document_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace desktop_workspace {

class AddDocumentDialog : public QDialog {
  Q_OBJECT
 public:
  using PickFiles = std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)>;
  AddDocumentDialog(DocumentOwner owner, std::optional<QString> recordTitle, PickFiles pickFiles,
                    const Metrics& metrics, QWidget* parent);

  const std::optional<PanelDocument>& document() const { return document_; }
  bool imageKind() const { return image_; }
  const std::optional<PickedFile>& pickedFile() const { return picked_; }
  const QString& error() const { return error_; }
  bool picking() const { return picking_; }
  QLineEdit* nameField() const { return name_; }

  void setImageKind(bool image);
  void pick();
  void save();

 private:
  void rebuildFileArea();
  void setError(const QString& error);

  DocumentOwner owner_;
  PickFiles pickFiles_;
  Metrics metrics_;
  bool image_ = false;
  bool picking_ = false;
  std::optional<PickedFile> picked_;
  QString error_;
  std::optional<PanelDocument> document_;

  QPushButton* fileKind_;
  QPushButton* imageKindButton_;
  QVBoxLayout* fileArea_;
  QWidget* fileContent_ = nullptr;
  QLineEdit* name_;
  QLabel* errorLine_;
};

}  // namespace desktop_workspace
