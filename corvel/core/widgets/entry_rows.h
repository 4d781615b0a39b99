#pragma once
// Repeatable rows of the client forms (directors, phones and addresses, powers of attorney,
// documents). Each controller owns the text of its rows and draws fresh row views on demand;
// views are bound to a row, not to a position, so what is typed in one row survives the
// removal of another. The change callback runs after every change a controller makes to its
// rows; pages redraw from it and should drop the old views with deleteLater, since the
// button that asked for the change is among them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/forms/entry_values.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

using desktop_workspace::TextController;
using ChangeCallback = std::function<void()>;

class TextRowsController : public QObject {
  Q_OBJECT
 public:
  explicit TextRowsController(const QStringList& initial = {}, QObject* parent = nullptr);
  ~TextRowsController() override;

  void add();
  QList<QWidget*> fields(bool enabled, ChangeCallback onChanged);
  QStringList values() const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void dispose();

 private:
  QList<TextController*> rows_;
};

class ContactRowsController : public QObject {
  Q_OBJECT
 public:
  // An entry whose type is not allowed takes the first allowed type. Without allowed types no
  // row can be made.
  ContactRowsController(QStringList allowedTypes, const QList<ContactEntry>& initial, QObject* parent = nullptr);
  ~ContactRowsController() override;

  void add();
  void removeAt(int index);
  QList<QWidget*> fields(bool enabled, const QString& icon, const QString& label, ChangeCallback onChanged,
                         bool phone = false);
  QList<ContactEntry> values() const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void dispose();

 private:
  struct Row {
    QString type;
    std::unique_ptr<TextController> value;
  };
  QStringList allowedTypes_;
  QList<std::shared_ptr<Row>> rows_;
};

class PoaRowsController : public QObject {
  Q_OBJECT
 public:
  explicit PoaRowsController(const QList<PoaEntry>& initial = {}, QObject* parent = nullptr);
  ~PoaRowsController() override;

  void add();
  QList<QWidget*> fields(bool enabled, ChangeCallback onChanged);
  QList<PoaEntry> values() const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void dispose();

 private:
  struct Row {
    std::unique_ptr<TextController> type, number, letter, year, authentication, customAttribute;
    QString attribute;
  };
  QList<std::shared_ptr<Row>> rows_;
};

class DocumentRowsController : public QObject {
  Q_OBJECT
 public:
  explicit DocumentRowsController(QObject* parent = nullptr);
  ~DocumentRowsController() override;

  void addRow();
  QList<QWidget*> fields(bool enabled, ChangeCallback onChanged);
  QList<DocumentEntry> values() const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  void dispose();

  static const QStringList& extensions();

 private:
  struct Row {
    std::unique_ptr<TextController> name;
    std::optional<QString> path;
  };
  void remove(const std::shared_ptr<Row>& row);
  QList<std::shared_ptr<Row>> rows_;
};

}  // namespace corvel
