#pragma once
// The one decoration every entry field wears: its caption (with " *" when required), the icon
// at the start, the hint inside the input, an optional view at the end, and the line under
// the input where its check's message appears. Fields carry their own check; a form runs the
// checks of all its fields only when it is asked to (never while the user types).

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace desktop_workspace {

struct EntryFieldDecoration {
  QString label;
  QString icon;  // an icon name
  QString hint;
  bool required = false;
  QWidget* suffix = nullptr;  // taken over by the field that wears the decoration

  QString labelText() const;
};

EntryFieldDecoration entryFieldDecoration(const QString& label, const QString& icon, const QString& hint = {},
                                          bool required = false, QWidget* suffix = nullptr);

class DecoratedField : public QWidget {
  Q_OBJECT
 public:
  using Check = std::function<std::optional<QString>()>;

  DecoratedField(const EntryFieldDecoration& decoration, QWidget* input, QWidget* parent = nullptr);

  QWidget* input() const { return input_; }
  QLabel* caption() const { return caption_; }
  QWidget* suffix() const { return suffix_; }

  void setCheck(Check check) { check_ = std::move(check); }
  // Runs the check and shows its message under the input (or clears it); true when valid.
  bool validate();
  QString errorText() const;

 private:
  QWidget* input_;
  QWidget* suffix_;
  QLabel* caption_;
  QLabel* error_;
  Check check_;
};

}  // namespace desktop_workspace
