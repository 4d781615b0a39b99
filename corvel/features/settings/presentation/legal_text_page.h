#pragma once
// A long legal text as readable sections: an optional introduction card, then one card whose text
// can be selected and copied. The page does not scroll by itself; its frame does.

#include <QTextEdit>
#include <QWidget>

#include "corvel/features/settings/domain/legal_text.h"

namespace corvel {

// A read-only text view exactly as tall as its document, without scroll bars.
class DocumentHeightView : public QTextEdit {
  Q_OBJECT
 public:
  explicit DocumentHeightView(QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

class LegalTextPage : public QWidget {
  Q_OBJECT
 public:
  explicit LegalTextPage(LegalText text, QWidget* parent = nullptr);
  // Nullptr when the text has no introduction.
  DocumentHeightView* introView() const { return intro_; }
  DocumentHeightView* sectionsView() const { return sections_; }

 private:
  DocumentHeightView* intro_ = nullptr;
  DocumentHeightView* sections_ = nullptr;
};

}  // namespace corvel
