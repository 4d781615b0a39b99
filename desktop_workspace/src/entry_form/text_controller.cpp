/*
 * Holds an input's text and keeps it equal to the widget bound to it: an edit goes through
 * setText, which emits textChanged, and the widget takes over only changes that differ from what
 * it shows.
 */
#include "desktop_workspace/src/entry_form/text_controller.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace desktop_workspace {

TextController::TextController(QString text, QObject* parent) : QObject(parent), text_(std::move(text)) {}

void TextController::setText(const QString& text) {
  // Ends the echo of a two-way binding: a text coming back from the widget equals text_ and emits
  // nothing.
  if (text == text_) return;
  text_ = text;
  emit textChanged(text_);
}

void bindText(QLineEdit* edit, TextController* controller) {
  if (edit == nullptr || controller == nullptr) return;
  edit->setText(controller->text());
  QObject::connect(edit, &QLineEdit::textChanged, controller, &TextController::setText);
  QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString& text) {
    if (edit->text() != text) edit->setText(text);
  });
}

void bindText(QPlainTextEdit* edit, TextController* controller) {
  if (edit == nullptr || controller == nullptr) return;
  edit->setPlainText(controller->text());
  QObject::connect(edit, &QPlainTextEdit::textChanged, controller,
                   [edit, controller] { controller->setText(edit->toPlainText()); });
  QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString& text) {
    // setPlainText resets the cursor and the undo history, so the widget's own edit must not be
    // written back.
    if (edit->toPlainText() != text) edit->setPlainText(text);
  });
}

}  // namespace desktop_workspace
