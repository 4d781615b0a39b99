#pragma once
// The field builders of the entry forms: text, choice, file row, date and time. Each gives a
// decorated field whose check runs only when its form validates.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

#include "corvel/core/services/desktop_file_picker.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

class QLineEdit;
class QToolButton;

namespace corvel {

using desktop_workspace::DecoratedField;
using desktop_workspace::TextController;

struct EntryTextOptions {
  bool multiline = false;  // 3 to 5 lines
  bool number = false;
  bool phone = false;
  bool required = false;
  std::optional<QString> requiredMessage;  // default: the label and " مطلوب"
};

DecoratedField* entryText(TextController* controller, const QString& label, const QString& icon, bool enabled,
                          const EntryTextOptions& options = {});

// A drop-down over the options. The value is shown only when it is one of them; the callback
// gets the chosen text and is wired only when enabled.
DecoratedField* entryChoice(const QString& label, const QString& icon, const QStringList& options, const QString& value,
                            std::function<void(const QString&)> onChanged, bool enabled, bool required = false);

struct EntryFileRowActions {
  std::function<void()> onRemove;    // the remove button shows only with a path and this
  std::function<void()> onPick;
  std::function<void()> onDownload;  // optional "تحميل"
  std::function<void()> onView;      // optional "عرض"
};

// shownText replaces the file name as the row's text (a file that only the server holds).
DecoratedField* entryFilePick(const QString& label, const std::optional<QString>& path, EntryFileRowActions actions,
                              const std::optional<QString>& shownText = std::nullopt);

// The single-file open dialog for the extensions; the chosen path, or nothing when cancelled.
QCoro::Task<std::optional<QString>> pickOneFile(QStringList extensions, QPointer<QWidget> parent = nullptr);

using DateCheck = std::function<std::optional<QString>(const QDate&)>;

struct EntryDateOptions {
  bool enabled = true;
  bool required = false;
  std::optional<QDate> firstDate;          // default 1 January 1900
  std::function<bool(const QDate&)> selectable;
  DateCheck extraCheck;
  bool dayFirst = false;                   // asks for and writes day/month/year
};

class EntryDateField : public DecoratedField {
  Q_OBJECT
 public:
  EntryDateField(TextController* controller, const QString& label, const QString& icon, EntryDateOptions options,
                 QWidget* parent = nullptr);

  // "d/m/y" or an ISO date (a time after it, or anything after a blank, is ignored). A day or
  // month outside the calendar is no date.
  static std::optional<QDate> parse(const QString& text);
  static QString format(const QDate& date);  // 2025-03-09
  // The day the picker opens on for the field's text.
  static QDate pickerStart(const QString& text, const std::optional<QDate>& firstDate,
                           const std::function<bool(const QDate&)>& selectable, const QDate& today);
  static const QDate& lastDate();

  QLineEdit* lineEdit() const { return edit_; }
  QToolButton* calendarButton() const { return button_; }
  QCoro::Task<void> pick();

 private:
  QPointer<TextController> controller_;
  EntryDateOptions options_;
  QLineEdit* edit_;
  QToolButton* button_;
};

class EntryTimeField : public DecoratedField {
  Q_OBJECT
 public:
  EntryTimeField(TextController* controller, const QString& label, bool enabled, bool required,
                 QWidget* parent = nullptr);

  // The time the picker opens on: the hour before ":" (10 when unreadable), the minute after it
  // (0 when missing or unreadable).
  static QTime pickerStart(const QString& text);
  static QString format(const QTime& time);  // 09:05

  QLineEdit* lineEdit() const { return edit_; }
  QCoro::Task<void> pick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<TextController> controller_;
  bool enabled_;
  QLineEdit* edit_;
};

}  // namespace corvel
