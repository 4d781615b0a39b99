#pragma once
// The text of one input, kept apart from the widget that edits it. A form's page (or a row
// controller) owns it; every rebuild binds fresh widgets to the same controller, so what was
// typed survives the rebuild.

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace desktop_workspace {

class TextController : public QObject {
  Q_OBJECT
 public:
  explicit TextController(QString text = {}, QObject* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
};

// Two-way bindings: the widget starts with the controller's text, edits go to the controller
// and changes made through the controller show in the widget. Either side may go away first.
void bindText(QLineEdit* edit, TextController* controller);
void bindText(QPlainTextEdit* edit, TextController* controller);

}  // namespace desktop_workspace
