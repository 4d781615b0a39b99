/*
 * Builds the shell around one input: a column of caption, input row and error line. The
 * constructor makes the input and the suffix its children and lays everything out once; after that
 * only the error line changes here. validate() runs the check the field was given and writes the
 * outcome into that line, and errorText() reads it back.
 */
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {
constexpr int kIconSize = 19;
}

QString EntryFieldDecoration::labelText() const { return required ? label + QStringLiteral(" *") : label; }

EntryFieldDecoration entryFieldDecoration(const QString& label, const QString& icon, const QString& hint,
                                          bool required, QWidget* suffix) {
  return EntryFieldDecoration{label, icon, hint, required, suffix};
}

DecoratedField::DecoratedField(const EntryFieldDecoration& decoration, QWidget* input, QWidget* parent)
    : QWidget(parent), input_(input), suffix_(decoration.suffix) {
  setObjectName(QStringLiteral("entry-field"));
  // Never taller than its content: spare height of a row goes below the field, not into it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);

  caption_ = plainTextLabel(decoration.labelText(), this);
  caption_->setObjectName(QStringLiteral("entry-field-label"));
  column->addWidget(caption_);

  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  const QIcon icon = namedIcon(decoration.icon);
  // A null icon adds no label at all, so the input starts at the row's edge.
  if (!icon.isNull()) {
    auto* iconLabel = plainTextLabel(QString(), this);
    iconLabel->setObjectName(QStringLiteral("entry-field-icon"));
    iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    iconLabel->setFixedSize(kIconSize, kIconSize);
    row->addWidget(iconLabel);
  }
  if (input_ != nullptr) {
    input_->setParent(this);
    row->addWidget(input_, 1);
    if (!decoration.hint.isEmpty()) {
      // Each of these classes has its own setPlaceholderText(); for any other kind of input the
      // hint is not shown.
      if (auto* line = qobject_cast<QLineEdit*>(input_)) line->setPlaceholderText(decoration.hint);
      else if (auto* text = qobject_cast<QPlainTextEdit*>(input_)) text->setPlaceholderText(decoration.hint);
      else if (auto* combo = qobject_cast<QComboBox*>(input_)) combo->setPlaceholderText(decoration.hint);
    }
    caption_->setBuddy(input_);
  }
  if (suffix_ != nullptr) {
    suffix_->setParent(this);
    row->addWidget(suffix_);
  }
  column->addLayout(row);

  error_ = plainTextLabel(QString(), this);
  error_->setObjectName(QStringLiteral("entry-field-error"));
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(error_);
}

// A field without a check is valid. An empty message still counts as a failure, because
// has_value() decides and not the text.
bool DecoratedField::validate() {
  const std::optional<QString> message = check_ ? check_() : std::nullopt;
  error_->setText(message.value_or(QString()));
  error_->setVisible(message.has_value());
  return !message.has_value();
}

// isHidden() looks at the label's own flag, so a message is still reported while the field sits in
// something that is not on screen.
QString DecoratedField::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

}  // namespace desktop_workspace
