#pragma once
// The square badge of a file's kind: the kind's icon on a tint of its colour and, on a large
// enough badge, the extension under it.

#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/documents_panel/document_rules.h"

namespace desktop_workspace {

class DocumentTypeBadge : public QWidget {
  Q_OBJECT
 public:
  // `side` in design units: 36 in lists, 46 on cards, 40 in the add dialog.
  DocumentTypeBadge(std::optional<QString> extension, int side, const Metrics& metrics = {},
                    QWidget* parent = nullptr);
  DocumentTypeGroup group() const { return group_; }
  // The text printed under the icon; empty when none is.
  QString shownText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QString> extension_;
  DocumentTypeGroup group_;
  int side_;
  Metrics metrics_;
};

}  // namespace desktop_workspace
