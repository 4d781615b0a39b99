#pragma once
// The generic form of a catalog screen: the spec's fields laid out two to a line on a wide card,
// checked on request and shown back in a review dialog. Nothing typed here is stored or sent; the
// review says so.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QComboBox;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace desktop_workspace {

// The text a field starts with: never a secret's; else the initial value read the tolerant way.
QString draftInitialText(const FieldSpec& field, const Json& initial);
// The first failing check of a text field, or none.
std::optional<QString> draftFieldProblem(const FieldSpec& field, const QString& text);
// Two fields share a line from 620 design units.
bool draftTwoColumns(double designWidth);

struct DraftEntry {
  QString label;
  QString shown;
};

// The review's lines: label and shown value of every field with a value, secrets masked; a label
// met again keeps its first place and takes the later value.
QList<DraftEntry> draftReviewEntries(const ScreenSpec& spec, const QHash<QString, QString>& valuesByKey);

class DraftForm : public QWidget {
  Q_OBJECT
 public:
  DraftForm(const ScreenSpec& spec, const Json& initial = Json::object(), const Metrics& metrics = {},
            QWidget* parent = nullptr);

  // The text field ("field-" + key) or drop-down ("choice-" + key) of a field.
  QLineEdit* lineField(QStringView key) const;
  QPlainTextEdit* multilineField(QStringView key) const;
  QComboBox* choiceField(QStringView key) const;
  // The message under a field, empty when it passed.
  QString messageOf(QStringView key) const;
  bool twoColumns() const { return twoColumns_; }
  QDialog* reviewDialog() const { return review_; }

  // Checks every field; when all pass, opens the review.
  void review();
  void clear();
  void pickDate(QStringView key);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    const FieldSpec* spec = nullptr;
    QWidget* box = nullptr;  // label, input and message
    QLineEdit* line = nullptr;
    QPlainTextEdit* multiline = nullptr;
    QComboBox* choice = nullptr;
    QLabel* message = nullptr;
  };

  const Field* fieldOf(QStringView key) const;
  QString textOf(const Field& field) const;
  void arrange(bool twoColumns);

  ScreenSpec spec_;
  Metrics metrics_;
  QList<Field> fields_;
  QWidget* fieldsArea_;
  QGridLayout* grid_;
  bool twoColumns_ = false;
  bool arranged_ = false;
  QPointer<QDialog> review_;
};

}  // namespace desktop_workspace
