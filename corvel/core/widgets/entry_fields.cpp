/*
 * Builds entry fields and gives them checks that return a message or nothing. Text, date and time
 * inputs are bound to a TextController, and their checks read the controller, not the widget. A
 * date or time pick starts from the controller's text, waits on entryDialogs() in a coroutine and
 * writes the answer back to the controller as text. The choice and file rows have no controller
 * and report through callbacks. Checks hold weak pointers, so a source that is gone counts as
 * empty.
 */
#include "corvel/core/widgets/entry_fields.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/utils/clock.h"
#include "corvel/core/utils/json_kit.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/bidi.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {
namespace {

using desktop_workspace::entryFieldDecoration;
using desktop_workspace::namedIcon;

QString requiredText(const QString& label) { return label + QStringLiteral(" مطلوب"); }

QToolButton* iconButton(const QString& icon, const QString& text, const QString& tooltip, const char* name) {
  auto* button = new QToolButton();
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(namedIcon(icon));
  button->setText(text);
  button->setToolTip(tooltip);
  button->setToolButtonStyle(text.isEmpty() || button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                                      : Qt::ToolButtonTextBesideIcon);
  return button;
}

// Grows a plain-text editor between the given numbers of lines.
void fitLines(QPlainTextEdit* edit, int minLines, int maxLines) {
  // The plain-text layout gives its height in lines, not pixels, so it is clamped first and then
  // turned into pixels. With limits 3 and 5, one line gets the height of three, four lines get
  // four, and nine get five.
  auto resize = [edit, minLines, maxLines] {
    const int lines = std::clamp(static_cast<int>(edit->document()->size().height()), minLines, maxLines);
    const QMargins margins = edit->contentsMargins();
    const int frame = 2 * edit->frameWidth() + margins.top() + margins.bottom();
    edit->setFixedHeight(lines * edit->fontMetrics().lineSpacing() +
                         static_cast<int>(2 * edit->document()->documentMargin()) + frame);
  };
  QObject::connect(edit->document(), &QTextDocument::contentsChanged, edit, resize);
  resize();
}

}  // namespace

DecoratedField* entryText(TextController* controller, const QString& label, const QString& icon, bool enabled,
                          const EntryTextOptions& options) {
  QWidget* input = nullptr;
  if (options.multiline) {
    auto* edit = new QPlainTextEdit();
    desktop_workspace::bindText(edit, controller);
    fitLines(edit, 3, 5);
    input = edit;
  } else {
    auto* edit = new QLineEdit();
    desktop_workspace::bindText(edit, controller);
    input = edit;
  }
  input->setObjectName(QStringLiteral("entry-text-input"));
  // Phone wins over number when both are set. These are hints for an on-screen keyboard and filter
  // nothing.
  if (options.phone) {
    input->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  } else if (options.number) {
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  }
  input->setEnabled(enabled);

  auto* field = new DecoratedField(entryFieldDecoration(label, icon, {}, options.required), input);
  if (options.required) {
    // The check copies what it needs, since label and options are references that may be gone when
    // the form validates. Text made only of blanks counts as missing.
    QPointer<TextController> source(controller);
    const QString message = options.requiredMessage.value_or(requiredText(label));
    field->setCheck([source, message]() -> std::optional<QString> {
      if (!source || source->text().trimmed().isEmpty()) return message;
      return std::nullopt;
    });
  }
  return field;
}

DecoratedField* entryChoice(const QString& label, const QString& icon, const QStringList& options, const QString& value,
                            std::function<void(const QString&)> onChanged, bool enabled, bool required) {
  auto* combo = new QComboBox();
  combo->setObjectName(label + QLatin1Char(':') + value);
  combo->addItems(options);
  // A value outside the options has index -1, which clears the first item that addItems selected.
  // The box then shows nothing, and a required choice fails its check until the user picks one.
  combo->setCurrentIndex(options.indexOf(value));
  combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  combo->setEnabled(enabled);
  if (enabled && onChanged) {
    // This signal comes only from the user's choice, so setting the index in code does not call
    // back; choosing the same item again does.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onChanged](int index) {
      if (index >= 0) onChanged(combo->itemText(index));
    });
  }
  auto* field = new DecoratedField(entryFieldDecoration(label, icon, {}, required), combo);
  if (required) {
    QPointer<QComboBox> box(combo);
    const QString message = requiredText(label);
    field->setCheck([box, message]() -> std::optional<QString> {
      if (!box || box->currentIndex() < 0) return message;
      return std::nullopt;
    });
  }
  return field;
}

DecoratedField* entryFilePick(const QString& label, const std::optional<QString>& path, EntryFileRowActions actions,
                              const std::optional<QString>& shownText) {
  // An empty path counts as none: no remove button, and the last button offers choosing instead of
  // changing. shownText does not alter this.
  const bool hasPath = path.has_value() && !path->isEmpty();
  auto* name = desktop_workspace::plainTextLabel(shownText ? *shownText
                          : hasPath ? desktop_workspace::isolate(fileNameOf(*path))
                                    : QStringLiteral("لم يُختر ملف"));
  name->setObjectName(QStringLiteral("entry-file-name"));

  auto* buttons = new QWidget();
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The action is copied into the connection because actions dies when this function returns. The
  // calls below also fix the button order: view, download, remove, pick.
  auto wire = [row](QToolButton* button, const std::function<void()>& action) {
    QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    row->addWidget(button);
  };
  if (actions.onView) wire(iconButton({}, QStringLiteral("عرض"), {}, "entry-file-view"), actions.onView);
  if (actions.onDownload) {
    wire(iconButton(QStringLiteral("download"), QStringLiteral("تحميل"), {}, "entry-file-download"), actions.onDownload);
  }
  if (hasPath && actions.onRemove) {
    auto* remove = iconButton(QStringLiteral("close"), {}, QStringLiteral("إزالة"), "entry-file-remove");
    if (remove->icon().isNull()) remove->setText(QStringLiteral("×"));
    wire(remove, actions.onRemove);
  }
  auto* pick = iconButton({}, hasPath ? QStringLiteral("تغيير") : QStringLiteral("اختيار ملف"), {}, "entry-file-pick");
  if (actions.onPick) wire(pick, actions.onPick);
  else row->addWidget(pick);

  return new DecoratedField(entryFieldDecoration(label, QStringLiteral("image"), {}, false, buttons), name);
}

// The arguments are taken by value because a coroutine can go on after the caller's temporaries
// are gone.
QCoro::Task<std::optional<QString>> pickOneFile(QStringList extensions, QPointer<QWidget> parent) {
  const QList<PickedFile> files = co_await desktop_file_picker::pickDesktopFiles(extensions, false, parent);
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.first().path;
}

// --- Date field.

std::optional<QDate> EntryDateField::parse(const QString& raw) {
  const QString text = raw.trimmed();
  const QStringList parts = text.split(QLatin1Char('/'));
  // Three parts between slashes are day, month and year, and a failure here is final: "9/3/2025"
  // is 9 March 2025, "31/2/2025" is nothing. Any other number of parts goes on to the ISO reading
  // below.
  if (parts.size() == 3) {
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      numbers[i] = parts.at(i).toInt(&ok);
      if (!ok) return std::nullopt;
    }
    // No rolling over: 31/2 is a typing mistake, not 3 March.
    const QDate date(numbers[2], numbers[1], numbers[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
  }
  // Only the part before the first blank is read, so "2025-03-09 14:00" becomes "2025-03-09". The
  // ISO parser must accept it before the pattern takes out the day.
  const QString token = text.section(QLatin1Char(' '), 0, 0);
  if (token.isEmpty() || !iso::parse(token)) return std::nullopt;
  // The day as written: a time or zone after it does not move the calendar day.
  static const QRegularExpression datePart(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"));
  // The pattern is anchored only at the start, so "2025-03-09T23:30:00Z" stays 9 March. Dashes are
  // optional, and the year gives back digits until month and day fit: for "20250309" it tries
  // 202503, then 20250, and settles on 2025.
  const QRegularExpressionMatch m = datePart.match(token);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

QString EntryDateField::format(const QDate& date) {
  return QStringLiteral("%1-%2-%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

const QDate& EntryDateField::lastDate() {
  static const QDate last(2100, 1, 1);
  return last;
}

// Takes the day in the text, or today when it is unreadable, and raises it to the first allowed
// day. If that is 10 March 2025 and the test rejects the 10th and 11th, "9/3/2025" moves to the
// 10th and then on to 12 March.
QDate EntryDateField::pickerStart(const QString& text, const std::optional<QDate>& firstDate,
                                  const std::function<bool(const QDate&)>& selectable, const QDate& today) {
  const QDate first = firstDate.value_or(QDate(1900, 1, 1));
  QDate initial = parse(text).value_or(today);
  if (initial < first) initial = first;
  if (selectable) {
    // The limit of 31 steps ends the search even when the test rejects everything. The day
    // returned may then be a rejected one.
    for (int moves = 0; moves < 31 && !selectable(initial); ++moves) initial = initial.addDays(1);
  }
  // The calendar cannot open beyond its last day.
  if (initial > lastDate()) initial = lastDate();
  return initial;
}

EntryDateField::EntryDateField(TextController* controller, const QString& label, const QString& icon,
                               EntryDateOptions options, QWidget* parent)
    : DecoratedField(entryFieldDecoration(label, icon, options.dayFirst ? QStringLiteral("يوم/شهر/سنة") : QStringLiteral("YYYY-MM-DD"),
                                          options.required, new QToolButton()),
                     new QLineEdit(), parent),
      controller_(controller),
      options_(std::move(options)) {
  setObjectName(QStringLiteral("entry-date-field"));
  // The base was built with a new line edit and tool button, and these casts get them back. From
  // here on read options_, as options has been moved from.
  edit_ = static_cast<QLineEdit*>(input());
  edit_->setObjectName(QStringLiteral("entry-date-input"));
  // The validator limits typed characters to digits, slash and dash. Order and range are left to
  // the check.
  static const QRegularExpression allowed(QStringLiteral(R"([0-9/\-]*)"));
  edit_->setValidator(new QRegularExpressionValidator(allowed, edit_));
  edit_->setInputMethodHints(Qt::ImhDate);
  desktop_workspace::bindText(edit_, controller);
  edit_->setEnabled(options_.enabled);

  button_ = static_cast<QToolButton*>(suffix());
  button_->setObjectName(QStringLiteral("entry-date-calendar"));
  button_->setToolTip(QStringLiteral("اختيار من التقويم"));
  button_->setIcon(namedIcon(QStringLiteral("calendar")));
  if (button_->icon().isNull()) button_->setText(QStringLiteral("…"));
  button_->setEnabled(options_.enabled);
  connect(button_, &QToolButton::clicked, this, [this] {
    if (options_.enabled) async::runDetached(pick());
  });

  QPointer<TextController> source(controller);
  const QString label_ = label;
  const bool required = options_.required;
  const QString formatMessage =
      options_.dayFirst ? QStringLiteral("صيغة التاريخ: يوم/شهر/سنة") : QStringLiteral("صيغة التاريخ: YYYY-MM-DD");
  DateCheck extra = options_.extraCheck;
  // Empty text is settled first, then the form of the date, so the extra check sees only valid
  // days. Both notations are accepted whichever one dayFirst asks for: "2025-03-09" passes in a
  // day-first field too.
  setCheck([source, label_, required, formatMessage, extra]() -> std::optional<QString> {
    const QString text = source ? source->text().trimmed() : QString();
    if (text.isEmpty()) return required ? std::optional<QString>(requiredText(label_)) : std::nullopt;
    const std::optional<QDate> date = parse(text);
    if (!date) return formatMessage;
    return extra ? extra(*date) : std::nullopt;
  });
}

QCoro::Task<void> EntryDateField::pick() {
  // Everything the picker needs is copied first: the field may be gone when the picker closes.
  // The picker opens next to the input box.
  QPointer<QWidget> input(edit_);
  QPointer<TextController> controller = controller_;
  if (!controller) co_return;
  // The pick is written to the controller, which outlives a field rebuilt under the picker.
  const OwnerGuard owner(controller.data());
  const QDate first = options_.firstDate.value_or(QDate(1900, 1, 1));
  const auto selectable = options_.selectable;
  const bool dayFirst = options_.dayFirst;
  const QDate initial = pickerStart(controller->text(), options_.firstDate, selectable, appClock().today());

  const std::optional<QDate> picked = co_await entryDialogs().pickDate(input, first, initial, lastDate(), selectable);
  // No member is read past the wait, as the field may be gone. A cancel or a lost owner leaves the
  // text as it was. 9 March 2025 is written as "9/3/2025" when day-first, otherwise as
  // "2025-03-09"; parse reads both.
  if (!picked || !owner) co_return;
  controller->setText(dayFirst ? QStringLiteral("%1/%2/%3").arg(picked->day()).arg(picked->month()).arg(picked->year())
                               : format(*picked));
}

// --- Time field.

QTime EntryTimeField::pickerStart(const QString& text) {
  // Hour and minute fall back separately. Empty text gives 10:00, "14" gives 14:00, "25:30" gives
  // 10:30 and "9:75" gives 9:00. Anything after a second colon is ignored.
  const QStringList parts = text.split(QLatin1Char(':'));
  bool ok = false;
  int hour = parts.value(0).toInt(&ok);
  if (!ok || hour < 0 || hour > 23) hour = 10;
  int minute = parts.size() > 1 ? parts.at(1).toInt(&ok) : 0;
  if (parts.size() < 2 || !ok || minute < 0 || minute > 59) minute = 0;
  return QTime(hour, minute);
}

QString EntryTimeField::format(const QTime& time) {
  return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

EntryTimeField::EntryTimeField(TextController* controller, const QString& label, bool enabled, bool required,
                               QWidget* parent)
    : DecoratedField(entryFieldDecoration(label, QStringLiteral("clock"), {}, required, desktop_workspace::plainTextLabel()), new QLineEdit(),
                     parent),
      controller_(controller),
      enabled_(enabled) {
  setObjectName(QStringLiteral("entry-time-field"));
  edit_ = static_cast<QLineEdit*>(input());
  edit_->setObjectName(QStringLiteral("entry-time-input"));
  // Read-only, so the user sets the time through the picker alone and the check need only ask
  // whether there is text.
  edit_->setReadOnly(true);
  edit_->setEnabled(enabled);
  // edit_ must be set before this, since eventFilter compares the watched object with it.
  edit_->installEventFilter(this);
  desktop_workspace::bindText(edit_, controller);
  if (auto* symbol = qobject_cast<QLabel*>(suffix())) {
    symbol->setObjectName(QStringLiteral("entry-time-symbol"));
    symbol->setPixmap(namedIcon(QStringLiteral("schedule")).pixmap(19, 19));
  }
  if (required) {
    QPointer<TextController> source(controller);
    const QString message = requiredText(label);
    setCheck([source, message]() -> std::optional<QString> {
      if (!source || source->text().trimmed().isEmpty()) return message;
      return std::nullopt;
    });
  }
}

bool EntryTimeField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && enabled_) {
    const bool tapped = event->type() == QEvent::MouseButtonRelease;
    const bool keyed = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (tapped || keyed) {
      async::runDetached(pick());
      // A key is consumed, or Return would go on to the line edit and perhaps to a default button.
      // A mouse release is passed on, so the edit finishes its own click handling.
      return keyed;
    }
  }
  return DecoratedField::eventFilter(watched, event);
}

// Works like the date field's pick: copies first, then waits, and afterwards uses only the locals.
// The padded text it writes, such as "09:05", is read back by pickerStart as 9:05.
QCoro::Task<void> EntryTimeField::pick() {
  QPointer<QWidget> input(edit_);
  QPointer<TextController> controller = controller_;
  if (!controller) co_return;
  // The pick is written to the controller, which outlives a field rebuilt under the picker.
  const OwnerGuard owner(controller.data());
  const std::optional<QTime> picked = co_await entryDialogs().pickTime(input, pickerStart(controller->text()));
  if (!picked || !owner) co_return;
  controller->setText(format(*picked));
}

}  // namespace corvel
