/*
 * Builds the modal forms and the embedded panel through which office pages confirm an action, add
 * a session, close a work item, or record that an expert report came or the session is postponed
 * for it. The small factories at the top give the widgets their shared look and the object names
 * they are found by. The two entry forms check their fields on save, put a JSON map in result_ and
 * then accept, so the caller reads the answer from the dialog. The panel instead calls the
 * functions it was given and redraws itself from its own fields after each change. Date fields
 * hand over to the shared date picker, whose answer comes back through a callback that may outlive
 * the widget that asked.
 */
#include "desktop_workspace/src/office_pages/detail_dialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/contracts/record_keys.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/office_pages/board_widgets.h"
#include "desktop_workspace/src/office_pages/detail_icons.h"
#include "desktop_workspace/src/office_pages/detail_rules.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/office_pages/record_rules.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

// Writes the colour as #AARRGGBB so that its alpha survives in a style sheet. The default name()
// form drops alpha, and the faint gold ground of the task summary would then come out solid.
QString dialogCss(const QColor& c) { return c.name(QColor::HexArgb); }

// Makes a wrapping label. The style name goes into the dynamic property textStyle, for a style
// sheet to select on; with a null style the property is not set at all.
QLabel* dialogLabel(const QString& text, const char* style = nullptr) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  if (style) label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

// The label starts hidden and empty. A failed save sets its text and shows it, so the key must
// differ from that of the other widgets in the same dialog for a lookup by name to work.
QLabel* errorLine(const QString& key) {
  auto* error = plainTextLabel();
  error->setObjectName(key);
  error->setProperty("role", QStringLiteral("errorText"));
  error->setWordWrap(true);
  error->hide();
  return error;
}

// A caption over an input.
QWidget* captioned(const QString& caption, QWidget* input, QLabel** captionOut = nullptr) {
  // The box takes ownership of both the caption and the input when they join its layout, so
  // callers can create inputs without a parent. captionOut hands back the caption label for
  // callers that need to reach it later; it is borrowed, not owned.
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* label = plainTextLabel(caption);
  label->setObjectName(QStringLiteral("entry-field-label"));
  column->addWidget(label);
  column->addWidget(input);
  if (captionOut) *captionOut = label;
  return box;
}

QPlainTextEdit* textArea(const QString& key, int lines, const QString& hint = {}) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(key);
  edit->setLayoutDirection(Qt::RightToLeft);
  edit->setPlaceholderText(hint);
  // Makes Tab move to the next field. A plain text edit would otherwise insert a tab character and
  // hold keyboard users inside the box.
  edit->setTabChangesFocus(true);
  // The height is fixed from the font the edit has at this moment, so a later font change does not
  // resize it. With a line spacing of 20 pixels, 3 lines give 20 * 3 + 28 = 88 pixels.
  const int lineHeight = edit->fontMetrics().lineSpacing();
  edit->setFixedHeight(lineHeight * lines + 28);
  return edit;
}

QLineEdit* lineEdit(const QString& key, const QString& hint = {}) {
  auto* edit = new QLineEdit;
  edit->setObjectName(key);
  edit->setLayoutDirection(Qt::RightToLeft);
  edit->setPlaceholderText(hint);
  return edit;
}

// The title of a dialog and the small line under it.
QWidget* dialogHeading(const QString& title, QLabel* subtitle) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(dialogLabel(title, "mediumTitle"));
  if (subtitle) column->addWidget(subtitle);
  return box;
}

// Call this after the content has all its fields, because the size hint is read once, here. If
// px() returned its argument unchanged, a width of 420 would give an area 436 pixels wide. A
// content height of 300 would give a minimum of 304, while 700 would be capped at 480 and scroll
// inside the area.
QScrollArea* scrolled(QWidget* content, int width, const Metrics& metrics) {
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(content);
  area->setFixedWidth(metrics.px(width) + 16);
  area->setMinimumHeight(qMin(content->sizeHint().height() + 4, metrics.px(480)));
  return area;
}

// The button does nothing until the caller connects it. The icon colour defaults to white to suit
// a filled button, so text or outlined variants that carry an icon should pass their own colour.
QPushButton* dialogButton(const QString& text, const QString& key, const char* variant = nullptr,
                          std::optional<MaterialIcon> icon = std::nullopt, QColor iconColor = Qt::white) {
  auto* button = new QPushButton(text);
  button->setObjectName(key);
  button->setCursor(Qt::PointingHandCursor);
  if (variant) button->setProperty("variant", QString::fromLatin1(variant));
  if (icon) button->setIcon(iconOf(*icon, iconColor, 18));
  return button;
}

// Setup shared by the three dialogs. Since WA_DeleteOnClose is set, a dialog shown without exec()
// is deleted soon after it finishes. Callers should therefore read its result while handling the
// accepted signal, or hold the dialog in a QPointer, and never keep a bare pointer for later use.
void prepareDialog(QDialog* dialog, const QString& key, const QString& title) {
  dialog->setObjectName(key);
  dialog->setWindowTitle(title);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace

// --- DateLine --------------------------------------------------------------------------------------

DateLine::DateLine(const QString& key, const Metrics& metrics, QWidget* parent) : QWidget(parent) {
  setObjectName(key);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit;
  edit_->setObjectName(key + QStringLiteral("-text"));
  edit_->setReadOnly(true);
  edit_->setCursor(Qt::PointingHandCursor);
  edit_->addAction(iconOf(detail_icons::calendar, rgba(tokens::gold), metrics.px(18)), QLineEdit::TrailingPosition);
  // A line edit has no clicked signal of its own, so its events are watched from here. Without the
  // filter neither the mouse nor the keyboard would open the date picker.
  edit_->installEventFilter(this);
  row->addWidget(edit_);
  // Passes focus given to the wrapper on to the inner edit, where the filter listens for keys.
  setFocusProxy(edit_);
}

QString DateLine::text() const { return edit_->text(); }
void DateLine::setText(const QString& text) { edit_->setText(text); }

// Emits clicked on a mouse release, or on Space, Return or Enter, so the field can be used without
// a mouse. The event is then passed to the base class rather than swallowed, so the edit still
// gets its normal handling.
bool DateLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::MouseButtonRelease) emit clicked();
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) emit clicked();
  }
  return QWidget::eventFilter(watched, event);
}

// --- ConfirmDialog ---------------------------------------------------------------------------------

ConfirmDialog::ConfirmDialog(Setup setup, const Metrics& metrics, QWidget* parent) : QDialog(parent) {
  prepareDialog(this, setup.key, setup.title);
  const DesignTokens& theme = tokensFor(parent);
  const QColor toneColor = setup.tone == Tone::danger ? rgba(kFailureGround)
                           : setup.tone == Tone::gold ? rgba(tokens::gold)
                                                      : rgba(theme.primary);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(metrics.px(12));
  auto* head = new QHBoxLayout;
  head->setSpacing(metrics.px(10));
  if (setup.icon) {
    auto* icon = plainTextLabel();
    // The pixmap is made for the screen's pixel ratio so that it stays sharp on high-density
    // displays.
    icon->setPixmap(iconPixmap(*setup.icon, toneColor, metrics.px(26), devicePixelRatioF()));
    head->addWidget(icon, 0, Qt::AlignTop);
  }
  head->addWidget(dialogLabel(setup.title, "mediumTitle"), 1);
  column->addLayout(head);
  text_ = dialogLabel(setup.text);
  text_->setObjectName(setup.key + QStringLiteral("-text"));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setMinimumWidth(metrics.px(360));
  column->addWidget(text_);
  if (!setup.note.isEmpty()) {
    auto* note = dialogLabel(setup.note, "smallBody");
    note->setObjectName(setup.key + QStringLiteral("-note"));
    column->addWidget(note);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // An empty confirm text means there is nothing to decide, so the single button carries
  // cancelText yet accepts. A caller that shows a notice thus gets accepted from its button, while
  // Escape still rejects.
  if (setup.confirmText.isEmpty()) {
    auto* ok = dialogButton(setup.cancelText, setup.key + QStringLiteral("-ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
  } else {
    auto* cancel = dialogButton(setup.cancelText, setup.key + QStringLiteral("-cancel"), "text");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* confirm = dialogButton(setup.confirmText, setup.confirmKey, nullptr, setup.confirmIcon);
    // Danger colours the button itself as well as the icon. For the other tones the button keeps
    // its ordinary style and only the icon changes.
    if (setup.tone == Tone::danger)
      confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }")
                                 .arg(dialogCss(rgba(kFailureGround))));
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(confirm);
  }
  column->addLayout(buttons);
}

// --- AddSessionDialog ------------------------------------------------------------------------------

AddSessionDialog::AddSessionDialog(const QString& caseTitle, const std::optional<QString>& caseNumber, QDate today,
                                   const Metrics& metrics, QWidget* parent)
    : QDialog(parent), today_(today) {
  prepareDialog(this, QStringLiteral("add-session-dialog"), QStringLiteral("إضافة جلسة"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(metrics.px(14));
  // With a case number the line reads as the case title, a dash and the number; without one it is
  // the title alone, with no trailing separator.
  subtitle_ = dialogLabel(caseTitle + (caseNumber ? QStringLiteral(" — رقم ") + *caseNumber : QString()), "smallBody");
  subtitle_->setObjectName(QStringLiteral("add-session-subtitle"));
  column->addWidget(dialogHeading(QStringLiteral("إضافة جلسة"), subtitle_));

  auto* content = new QWidget;
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(metrics.px(12));
  title_ = lineEdit(QStringLiteral("add-session-title"));
  fields->addWidget(captioned(QStringLiteral("عنوان الجلسة *"), title_));
  date_ = new DateLine(QStringLiteral("add-session-date"), metrics);
  connect(date_, &DateLine::clicked, this, &AddSessionDialog::pickDate);
  fields->addWidget(captioned(QStringLiteral("تاريخ الجلسة *"), date_));
  auto* periods = new QWidget;
  auto* periodRow = new QHBoxLayout(periods);
  periodRow->setContentsMargins(0, 0, 0, 0);
  periodRow->setSpacing(metrics.px(8));
  for (const QString& period : {QStringLiteral("صباحي"), QStringLiteral("مسائي")}) {
    auto* chip = new BoardChip(period, metrics);
    chip->setObjectName(QStringLiteral("add-session-period-") + period);
    // The period text is captured by value because the loop variable is gone by the time the chip
    // is clicked.
    connect(chip, &BoardChip::clicked, this, [this, period] { choosePeriod(period); });
    periodRow->addWidget(chip);
    periods_ << chip;
  }
  periodRow->addStretch();
  fields->addWidget(periods);
  requirements_ = textArea(QStringLiteral("add-session-requirements"), 3);
  fields->addWidget(captioned(QStringLiteral("المطلوب في الجلسة"), requirements_));
  notes_ = textArea(QStringLiteral("add-session-notes"), 2);
  fields->addWidget(captioned(QStringLiteral("ملاحظات"), notes_));
  error_ = errorLine(QStringLiteral("add-session-error"));
  fields->addWidget(error_);
  fields->addStretch();
  column->addWidget(scrolled(content, 420, metrics));
  // Passing an empty period chooses nothing and just brings the chips in line with sessionTime_.
  choosePeriod(QString());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = dialogButton(QStringLiteral("إلغاء"), QStringLiteral("add-session-cancel"), "text");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* save = dialogButton(QStringLiteral("حفظ الجلسة"), QStringLiteral("add-session-save"), nullptr, detail_icons::save);
  connect(save, &QPushButton::clicked, this, &AddSessionDialog::save);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
}

QString AddSessionDialog::subtitle() const { return subtitle_->text(); }

void AddSessionDialog::choosePeriod(const QString& period) {
  // A chosen period can be changed but not removed.
  if (!period.isEmpty()) sessionTime_ = period;
  // Each chip is compared with the one stored value, so choosing one clears the other. While
  // sessionTime_ is unset it equals no chip text, and none is checked. The chip text is also the
  // saved value, so rewording a chip changes the stored data.
  for (BoardChip* chip : periods_) chip->setChecked(sessionTime_ == chip->text());
}

// Opens the picker with 1 January of last year, today, and 1 January three years ahead. For a
// today of 10 June 2025 these are 1 January 2024 and 1 January 2028 around today. The answer comes
// later through the callback, and a dismissed picker leaves the earlier choice in place.
void AddSessionDialog::pickDate() {
  // A guarded pointer, since the dialog may be closed and deleted before the picker answers; the
  // callback then finds it null and stops.
  QPointer<AddSessionDialog> self(this);
  dateDialogs().pickDate(date_->edit(), QDate(today_.year() - 1, 1, 1), today_, QDate(today_.year() + 3, 1, 1),
                         [self](std::optional<QDate> day) {
                           if (!self || !day) return;
                           // The date is kept twice: picked_ is what save writes, and the text is
                           // only for display. Set them together, or the saved day will differ
                           // from the one shown.
                           self->picked_ = day;
                           self->date_->setText(plainDateText(*day));
                         });
}

// Checks the required fields, then fills result_ and accepts. On a failure the dialog stays open
// with everything typed so far, and result_ is left untouched. A title made of spaces counts as
// empty because it is trimmed first.
void AddSessionDialog::save() {
  if (title_->text().trimmed().isEmpty() || date_->text().trimmed().isEmpty() || !picked_) {
    error_->setText(QStringLiteral("العنوان والتاريخ مطلوبان."));
    error_->show();
    return;
  }
  Json map = Json::object();
  map["session_title"] = title_->text().trimmed().toStdString();
  map["session_date"] = dateKey(*picked_).toStdString();
  // With no period chosen an empty string is written, so the key is present in every saved map.
  map["session_time"] = sessionTime_.value_or(QString()).toStdString();
  map["requirements"] = requirements_->toPlainText().trimmed().toStdString();
  map["notes"] = notes_->toPlainText().trimmed().toStdString();
  // Must come before accept(), which emits its signals at once; a handler that reads the result
  // would otherwise find it unset.
  result_ = std::move(map);
  accept();
}

// --- TaskStatusDialog ------------------------------------------------------------------------------

TaskStatusDialog::TaskStatusDialog(const QString& title, const Json& work, QDate today, const Metrics& metrics,
                                   QWidget* parent)
    : QDialog(parent),
      today_(today),
      investigation_(textValue(member(work, "follow_up_kind")) == QStringLiteral("investigation")) {
  prepareDialog(this, QStringLiteral("task-status-dialog"), QStringLiteral("إتمام / إلحاق بعمل لاحق"));
  auto* column = new QVBoxLayout(this);
  column->setSpacing(metrics.px(14));
  auto* subtitle = dialogLabel(title, "smallBody");
  subtitle->setObjectName(QStringLiteral("task-status-subtitle"));
  column->addWidget(dialogHeading(QStringLiteral("إتمام / إلحاق بعمل لاحق"), subtitle));

  auto* content = new QWidget;
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(metrics.px(12));

  // The summary: one line per item that has a value.
  struct SummaryItem {
    MaterialIcon icon;
    const char16_t* label;
    std::optional<QString> value;
  };
  // Joins whichever of number and year exist. Number 55 and year 2024 give "55 لسنة 2024", a lone
  // year gives "2024", and with neither the value stays unset so that the summary leaves the line
  // out.
  std::optional<QString> caseNumber;
  {
    QStringList parts;
    if (auto number = textValue(member(work, "case_number"))) parts << *number;
    if (auto year = textValue(member(work, "case_year"))) parts << *year;
    if (!parts.isEmpty()) caseNumber = parts.join(QStringLiteral(" لسنة "));
  }
  const SummaryItem items[] = {
      {icons::checklist, u"المطلوب", textValue(member(work, "requirements"))},
      {icons::person, u"الموكل", textValue(member(work, "client_name"))},
      {detail_icons::folder, u"القضية", textValue(member(work, "case_title"))},
      {detail_icons::numbers, u"رقم القضية", caseNumber},
      {icons::event, u"تاريخ العمل", firstWordOf(recordText(work, work_keys::date))},
      {detail_icons::place, u"مكان التنفيذ", recordText(work, work_keys::place)}};
  auto* summary = new QFrame;
  summary->setObjectName(QStringLiteral("task-status-summary"));
  summary->setStyleSheet(QStringLiteral("QFrame#task-status-summary { background-color: %1; border-radius: %2px; }")
                             .arg(dialogCss(withOpacity(tokens::gold, 0.08)))
                             .arg(metrics.px(10)));
  auto* summaryLines = new QVBoxLayout(summary);
  summaryLines->setContentsMargins(metrics.px(12), metrics.px(10), metrics.px(12), metrics.px(10));
  summaryLines->setSpacing(metrics.px(6));
  for (const SummaryItem& item : items) {
    if (!item.value) continue;
    auto* line = new QHBoxLayout;
    line->setSpacing(metrics.px(8));
    auto* icon = plainTextLabel();
    icon->setPixmap(iconPixmap(item.icon, rgba(tokens::gold), metrics.px(16), devicePixelRatioF()));
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* text = dialogLabel(QString::fromUtf16(item.label) + QStringLiteral(": ") + *item.value);
    text->setObjectName(QStringLiteral("task-status-summary-line"));
    line->addWidget(text, 1);
    summaryLines->addLayout(line);
  }
  // An empty summary would show as a bare coloured strip. It has no parent until it is added to
  // the layout, so it has to be deleted here by hand.
  if (summaryLines->count() > 0)
    fields->addWidget(summary);
  else
    delete summary;

  done_ = textArea(QStringLiteral("task-status-done"), 3, QStringLiteral("أدخل تفاصيل ما قمت به..."));
  fields->addWidget(captioned(QStringLiteral("ما تم إنجازه في هذا العمل *"), done_));

  if (investigation_) {
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(metrics.px(8), metrics.px(8), chips);
    const std::pair<const char*, QString> choices[] = {{"save", QStringLiteral("حفظ — تنتهي القضية")},
                                                       {"follow", QStringLiteral("متابعة — عملٌ تالٍ مربوط بهذا")}};
    for (const auto& [code, label] : choices) {
      auto* chip = new BoardChip(label, metrics);
      const QString value = QString::fromLatin1(code);
      chip->setObjectName(QStringLiteral("follow-up-decision-") + value);
      // The code is kept on the chip so that refresh can match it against decision_. It is also
      // the value saved as investigation_decision, so the visible label can be reworded freely but
      // the code cannot.
      chip->setProperty("code", value);
      connect(chip, &BoardChip::clicked, this, [this, value] {
        decision_ = value;
        refresh();
      });
      flow->addWidget(chip);
      decisions_ << chip;
    }
    fields->addWidget(chips);
  } else {
    followUp_ = new QCheckBox(QStringLiteral("هل يحتاج العمل لمرحلة إلحاقية؟"));
    followUp_->setObjectName(QStringLiteral("task-status-follow-up"));
    connect(followUp_, &QCheckBox::toggled, this, &TaskStatusDialog::refresh);
    fields->addWidget(followUp_);
  }

  // The next-stage fields are built in either case and merely hidden when not needed, so text
  // typed there survives when the user switches the choice off and on again.
  nextStage_ = new QWidget;
  nextStage_->setObjectName(QStringLiteral("task-status-next"));
  auto* next = new QVBoxLayout(nextStage_);
  next->setContentsMargins(0, 0, 0, 0);
  next->setSpacing(metrics.px(12));
  nextRequirements_ = textArea(QStringLiteral("task-status-next-requirements"), 2,
                               QStringLiteral("ما الذي يجب فعله في المرحلة القادمة؟"));
  next->addWidget(captioned(investigation_ ? QStringLiteral("المطلوب في المتابعة التالية *")
                                           : QStringLiteral("المطلوب للمرحلة القادمة *"),
                            nextRequirements_, &nextRequirementsCaption_));
  nextPlace_ = lineEdit(QStringLiteral("task-status-next-place"), QStringLiteral("أدخل مكان التنفيذ للمرحلة القادمة"));
  next->addWidget(captioned(QStringLiteral("المكان للمرحلة القادمة"), nextPlace_));
  nextDate_ = new DateLine(QStringLiteral("task-status-next-date"), metrics);
  nextDate_->edit()->setPlaceholderText(QStringLiteral("اختر التاريخ"));
  connect(nextDate_, &DateLine::clicked, this, &TaskStatusDialog::pickDate);
  next->addWidget(captioned(QStringLiteral("موعد المراجعة القادم *"), nextDate_));
  fields->addWidget(nextStage_);
  error_ = errorLine(QStringLiteral("task-status-error"));
  fields->addWidget(error_);
  fields->addStretch();
  column->addWidget(scrolled(content, 460, metrics));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = dialogButton(QStringLiteral("إلغاء"), QStringLiteral("task-status-cancel"), "text");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* save = dialogButton(QStringLiteral("حفظ وإتمام"), QStringLiteral("task-status-save"), nullptr, icons::check);
  connect(save, &QPushButton::clicked, this, &TaskStatusDialog::save);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  // Hides the next stage for the initial state and fits the dialog to its content. It has to run
  // after nextStage_ exists, because refresh uses it without a check.
  refresh();
}

// Uses isVisibleTo rather than isVisible, so the message is reported even when the dialog itself
// is not on screen.
QString TaskStatusDialog::errorText() const { return error_->isVisibleTo(this) ? error_->text() : QString(); }

// Decides both what refresh shows and what save demands and writes, so the visible fields and the
// saved ones cannot drift apart. An investigation with no decision yet counts as having no next
// work.
bool TaskStatusDialog::showsNextWork() const {
  if (investigation_) return decision_ == QStringLiteral("follow");
  return followUp_ && followUp_->isChecked();
}

void TaskStatusDialog::refresh() {
  for (BoardChip* chip : decisions_) chip->setChecked(decision_ == chip->property("code").toString());
  nextStage_->setVisible(showsNextWork());
  adjustSize();
}

void TaskStatusDialog::pickDate() {
  QPointer<TaskStatusDialog> self(this);
  dateDialogs().pickDate(nextDate_->edit(), today_, today_, QDate(today_.year() + 3, 1, 1), [self](std::optional<QDate> day) {
    if (!self || !day) return;
    // Here the field shows the date in its key form, and save writes that text as it stands.
    // Changing the display format would therefore change the stored value, unlike in the session
    // form, which keeps the date separately.
    self->nextDate_->setText(dateKey(*day));
  });
}

// Reports the first problem found, in the order the fields appear. The next-stage checks apply
// just when that stage is shown, so a hidden empty field cannot block saving.
void TaskStatusDialog::save() {
  std::optional<QString> problem;
  const bool next = showsNextWork();
  if (investigation_ && !decision_)
    problem = QStringLiteral("اختر القرار: حفظ أو متابعة");
  else if (done_->toPlainText().trimmed().isEmpty())
    problem = QStringLiteral("يرجى كتابة ما تم إنجازه");
  else if (next && nextRequirements_->toPlainText().trimmed().isEmpty())
    problem = QStringLiteral("يرجى كتابة المطلوب للمرحلة القادمة");
  else if (next && nextDate_->text().trimmed().isEmpty())
    problem = QStringLiteral("يرجى تحديد موعد المراجعة القادمة");
  if (problem) {
    error_->setText(*problem);
    error_->show();
    return;
  }
  Json map = Json::object();
  map["is_dane"] = 1;
  map["done_details"] = done_->toPlainText().trimmed().toStdString();
  if (decision_) map["investigation_decision"] = decision_->toStdString();
  // Next-stage values are left out when that stage is off, even if text remains in the hidden
  // fields. The place is the one value here that may be empty.
  if (next) {
    map["next_work_date"] = nextDate_->text().trimmed().toStdString();
    map["next_requirements"] = nextRequirements_->toPlainText().trimmed().toStdString();
    map["next_execution_place"] = nextPlace_->text().trimmed().toStdString();
  }
  result_ = std::move(map);
  accept();
}

// --- ExpertReportPanel -----------------------------------------------------------------------------

ExpertReportPanel::ExpertReportPanel(const QString& sessionId, bool arrived, std::function<void()> onArrived,
                                     Postpone onPostpone, QDate today, const Metrics& metrics, QWidget* parent)
    : QWidget(parent),
      arrived_(arrived),
      onArrived_(std::move(onArrived)),
      onPostpone_(std::move(onPostpone)),
      today_(today),
      metrics_(metrics) {
  setObjectName(QStringLiteral("expert-report-") + sessionId);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  build();
}

// Rebuilds the whole body from the fields of the panel, so any change of state is made by setting
// a field and calling this again. Widgets do not outlive a rebuild; what must survive, such as the
// typed title, is kept in members. Once doneMessage_ is set, the message replaces all the
// controls.
void ExpertReportPanel::build() {
  const Metrics& m = metrics_;
  QWidget* previous = body_;
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(10));
  if (doneMessage_) {
    auto* row = new QHBoxLayout;
    auto* check = plainTextLabel();
    check->setPixmap(iconPixmap(detail_icons::checkCircle, rgba(kSuccessGround), m.px(22), devicePixelRatioF()));
    row->addWidget(check);
    auto* message = dialogLabel(*doneMessage_);
    message->setObjectName(QStringLiteral("expert-report-done"));
    message->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    row->addWidget(message, 1);
    column->addLayout(row);
  } else {
    column->addWidget(dialogLabel(QStringLiteral("بانتظار تقرير الخبير"), "mediumTitle"));
    column->addWidget(dialogLabel(QStringLiteral("أُحيلت الجلسة للخبراء: سجّل ورود التقرير أو أجّل لوروده."), "smallBody"));
    auto* arrivedButton =
        dialogButton(QStringLiteral("تم ورود التقرير"), QStringLiteral("expert-report-arrived"), nullptr,
                     arrived_ ? detail_icons::doneAll : icons::lock, arrived_ ? Qt::white : rgba(tokens::neutralIcon));
    arrivedButton->setEnabled(arrived_);
    connect(arrivedButton, &QPushButton::clicked, this, [this] {
      if (onArrived_) onArrived_();
    });
    column->addWidget(arrivedButton);
    if (!arrived_) {
      auto* hint = dialogLabel(QStringLiteral("يُفتح بعد تسجيل «إحالة للمحكمة» في جلسة الخبراء"), "smallBody");
      hint->setObjectName(QStringLiteral("expert-report-arrived-hint"));
      hint->setAlignment(Qt::AlignCenter);
      column->addWidget(hint);
    }
    auto* postpone = dialogButton(QStringLiteral("أجّل لورود التقرير"), QStringLiteral("expert-report-postpone"),
                                  "outlined", arrived_ ? icons::lock : detail_icons::schedule, rgba(tokens::gold));
    // The two buttons exclude each other: the report can be taken up after it has arrived, and
    // postponing is open before that. The locked one shows a lock icon and a hint that says why.
    postpone->setEnabled(!arrived_ && bool(onPostpone_));
    connect(postpone, &QPushButton::clicked, this, [this] {
      formOpen_ = !formOpen_;
      build();
    });
    column->addWidget(postpone);
    if (arrived_) {
      auto* hint = dialogLabel(QStringLiteral("ورد التقرير: لا تأجيل لوروده"), "smallBody");
      hint->setObjectName(QStringLiteral("expert-report-postpone-hint"));
      hint->setAlignment(Qt::AlignCenter);
      column->addWidget(hint);
    }
    if (formOpen_ && !arrived_) {
      auto* title = lineEdit(QStringLiteral("expert-report-title"), QStringLiteral("فارغ = عنوان الجلسة الحالية"));
      title->setText(titleText_);
      // Copies every edit into titleText_, because picking a date or saving rebuilds the panel and
      // throws this line edit away.
      connect(title, &QLineEdit::textChanged, this, [this](const QString& text) { titleText_ = text; });
      column->addWidget(captioned(QStringLiteral("عنوان الجلسة الجديدة"), title));
      auto* date = new DateLine(QStringLiteral("expert-report-date"), m);
      date->setText(dateText_);
      connect(date, &DateLine::clicked, this, [this, date] { pickDate(date->edit()); });
      column->addWidget(captioned(QStringLiteral("تاريخ الجلسة الجديدة *"), date));
      auto* save = dialogButton(QStringLiteral("حفظ التأجيل"), QStringLiteral("expert-report-save"), nullptr,
                                detail_icons::save);
      // Disabled until a date is chosen and while a request is running. The rebuild after each of
      // those changes is what brings the button up to date.
      save->setEnabled(!saving_ && !dateText_.isEmpty());
      connect(save, &QPushButton::clicked, this, &ExpertReportPanel::save);
      column->addWidget(save);
    }
  }
  layout()->addWidget(body_);
  if (previous) {
    // The old body is taken out but deleted later, because build often runs inside a click handler
    // of one of its own buttons. Deleting it at once would destroy the button while it is still
    // sending its signal.
    previous->hide();
    previous->setParent(nullptr);
    previous->deleteLater();
  }
}

void ExpertReportPanel::pickDate(QWidget* field) {
  QPointer<ExpertReportPanel> self(this);
  dateDialogs().pickDate(field, QDate(today_.year() - 1, 1, 1), today_, QDate(today_.year() + 3, 1, 1),
                         [self](std::optional<QDate> day) {
                           if (!self || !day) return;
                           self->dateText_ = dateKey(*day);
                           // Rebuilding shows the date and enables the save button, which depends
                           // on dateText_ being filled.
                           self->build();
                         });
}

// Sends the postponement and waits for the answer without blocking. The saving_ flag stops a
// second request while the first is open, and the rebuild before the call disables the button to
// match.
void ExpertReportPanel::save() {
  if (!onPostpone_ || dateText_.isEmpty() || saving_) return;
  saving_ = true;
  build();
  // Both outcomes must clear saving_ before the rebuild, or the save button would stay disabled. A
  // message ends the form and shows in its place; an answer without one brings the form back.
  // After an error a note appears for four seconds and the form returns with its title and date,
  // ready for another try.
  whenAnswered(
      this, onPostpone_(dateText_, titleText_.trimmed()),
      [this](const std::optional<QString>& message) {
        saving_ = false;
        if (message) doneMessage_ = message;
        build();
      },
      [this](std::exception_ptr error) {
        saving_ = false;
        showTransientNote(this, actionErrorText(error), std::chrono::seconds(4), rgba(kFailureGround));
        build();
      });
}

}  // namespace desktop_workspace
