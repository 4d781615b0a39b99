#pragma once
// The kind of a document by its extension, and the square badge that shows it: shared by the
// documents panel, the document preparation screen and the case wizard's documents step.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/design/icons.h"

namespace desktop_workspace {

enum class DocumentTypeGroup { pdf, word, image, sheet, other };

namespace document_type {
// Lower-cased, every "." removed, trimmed: "pdf", "doc"/"docx", "jpg"/"jpeg"/"png", "xls"/"xlsx".
DocumentTypeGroup of(const std::optional<QString>& text);
QString label(DocumentTypeGroup group);  // "PDF", "Word", "صور", "Excel", "أخرى"
MaterialIcon icon(DocumentTypeGroup group);
QColor color(DocumentTypeGroup group);
// The text under the badge's icon: the extension without dots, upper-cased, cut to 4 characters.
QString badgeText(const std::optional<QString>& extension);
}  // namespace document_type

class DocumentTypeBadge : public QWidget {
  Q_OBJECT
 public:
  // `side` in logical pixels; the extension shows under the icon from a side of 40 on.
  DocumentTypeBadge(std::optional<QString> extension, int side, QWidget* parent = nullptr);

  DocumentTypeGroup group() const { return group_; }
  // What is written under the icon; empty when nothing is.
  QString shownText() const;
  QSize sizeHint() const override { return {side_, side_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QString> extension_;
  DocumentTypeGroup group_;
  int side_;
};

}  // namespace desktop_workspace
