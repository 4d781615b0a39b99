/*
 * Builds a trial data-entry form from a screen's list of fields, checks what was entered and shows
 * it back in a dialog, without sending or saving it. The constructor turns each field spec into a
 * box with a combo box, a multi-line editor or a line edit, and records the widgets in fields_,
 * which the other methods walk. review reads the texts, asks draftFieldProblem about them and
 * opens the dialog only when no problem is left, with the lines draftReviewEntries makes. arrange
 * moves the same boxes between one and two columns as the width changes, so typed text survives a
 * resize.
 */
#include "desktop_workspace/src/catalog_page/draft_form.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "desktop_workspace/src/catalog_page/catalog_icons.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {

namespace {

const QDate kFirstDraftDate(1900, 1, 1);
const QDate kLastDraftDate(2100, 1, 1);

QLabel* draftLabel(const QString& text, const char* style) {
  auto* label = plainTextLabel(text);
  label->setProperty("textStyle", QString::fromLatin1(style));
  label->setWordWrap(true);
  return label;
}

}  // namespace

// A secret is never filled in from the given data. A missing key, a value without a text or data
// that is not an object also gives an empty string.
QString draftInitialText(const FieldSpec& field, const Json& initial) {
  if (field.kind == FieldKind::secret || !initial.is_object()) return {};
  const auto it = initial.find(std::string(field.key));
  return it == initial.end() ? QString() : textValue(*it).value_or(QString());
}

// Returns the message to show, or nothing when the text passes. Blank text fails a required field
// first; the email and number checks skip empty text, so an optional field may stay empty. The
// other kinds have no format check.
std::optional<QString> draftFieldProblem(const FieldSpec& field, const QString& text) {
  const QString trimmed = text.trimmed();
  if (field.required && trimmed.isEmpty()) return QStringLiteral("هذا الحقل مطلوب");
  if (field.kind == FieldKind::email && !text.isEmpty()) {
    // The pattern runs on the untrimmed text and allows no white space, so a space before or after
    // is refused. It asks for one @ and a dot with text on both sides after it.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (!pattern.match(text).hasMatch()) return QStringLiteral("راجع البريد الإلكتروني");
  }
  if (field.kind == FieldKind::number && !text.isEmpty()) {
    // The C locale reads only a dot as the decimal sign, so "12,5" is refused.
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return QStringLiteral("أدخل رقمًا صالحًا");
  }
  return std::nullopt;
}

bool draftTwoColumns(double designWidth) { return designWidth >= 620; }

QList<DraftEntry> draftReviewEntries(const ScreenSpec& spec, const QHash<QString, QString>& valuesByKey) {
  QList<DraftEntry> entries;
  for (const FieldSpec& field : spec.fields) {
    const QString value = valuesByKey.value(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())));
    if (value.isEmpty()) continue;
    // The mask has a fixed eight dots, so the review does not reveal even the length of a secret.
    const QString shown = field.kind == FieldKind::secret ? QStringLiteral("••••••••") : value;
    const QString label = field.label.toString();
    // Entries are one per label: when two filled fields share a label, the later value takes over
    // the earlier entry in its place, so "A" and then "B" leave a single line with "B".
    auto same = std::find_if(entries.begin(), entries.end(), [&](const DraftEntry& e) { return e.label == label; });
    if (same != entries.end())
      same->shown = shown;
    else
      entries.append({label, shown});
  }
  return entries;
}

DraftForm::DraftForm(const ScreenSpec& spec, const Json& initial, const Metrics& metrics, QWidget* parent)
    : QWidget(parent), spec_(spec), metrics_(metrics) {
  setObjectName(QStringLiteral("draft-form"));
  const Metrics& m = metrics_;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(18));
  column->addWidget(new SectionHeading(spec_.title.toString(),
                                       QStringLiteral("إدخال تجريبي • المراجعة لا تحفظ أو ترسل بيانات"), nullptr, m));
  fieldsArea_ = new QWidget;
  grid_ = new QGridLayout(fieldsArea_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(m.px(18));
  grid_->setVerticalSpacing(m.px(18));
  for (const FieldSpec& fieldSpec : spec_.fields) {
    Field field;
    // Points into spec_.fields, so those specs must stay where they are for as long as fields_ is
    // used.
    field.spec = &fieldSpec;
    const QString key = QString::fromUtf8(fieldSpec.key.data(), qsizetype(fieldSpec.key.size()));
    field.box = new QWidget(fieldsArea_);
    auto* boxColumn = new QVBoxLayout(field.box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(m.px(6));
    const QString initialText = draftInitialText(fieldSpec, initial);
    if (fieldSpec.kind == FieldKind::choice) {
      // A choice has no required marker and no check: leaving it empty only keeps it out of the review.
      boxColumn->addWidget(draftLabel(fieldSpec.label.toString(), "fieldLabel"));
      field.choice = new QComboBox;
      field.choice->setObjectName(QStringLiteral("choice-") + key);
      for (QStringView option : fieldSpec.options) field.choice->addItem(option.toString());
      field.choice->setPlaceholderText(fieldSpec.label.toString());
      // findText gives -1 when the initial text is not among the options, which leaves nothing
      // selected and lets the placeholder show.
      field.choice->setCurrentIndex(field.choice->findText(initialText, Qt::MatchExactly));
      boxColumn->addWidget(field.choice);
    } else {
      boxColumn->addWidget(draftLabel(fieldSpec.label.toString() + (fieldSpec.required ? QStringLiteral(" *") : QString()),
                                      "fieldLabel"));
      if (fieldSpec.kind == FieldKind::multiline) {
        field.multiline = new QPlainTextEdit(initialText);
        field.multiline->setObjectName(QStringLiteral("field-") + key);
        field.multiline->setFixedHeight(QFontMetrics(field.multiline->font()).lineSpacing() * 4 + m.px(24));
        boxColumn->addWidget(field.multiline);
      } else {
        field.line = new QLineEdit(initialText);
        field.line->setObjectName(QStringLiteral("field-") + key);
        // Input method hints guide on-screen keyboards but do not stop a wrong character from a
        // real one, so review still has to check the text.
        switch (fieldSpec.kind) {
          case FieldKind::secret:
            field.line->setEchoMode(QLineEdit::Password);
            field.line->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
            break;
          case FieldKind::number:
            field.line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            break;
          case FieldKind::email:
            field.line->setInputMethodHints(Qt::ImhEmailCharactersOnly);
            break;
          case FieldKind::phone:
            field.line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            break;
          case FieldKind::date: {
            // Typing is off, so the user changes a date only through the dialog. The calendar
            // action opens it, and the event filter does the same for a click on the line itself.
            field.line->setReadOnly(true);
            QAction* calendar = field.line->addAction(iconOf(catalog_icons::calendarToday, rgba(tokens::gold), m.px(18)),
                                                      QLineEdit::TrailingPosition);
            connect(calendar, &QAction::triggered, this, [this, key] { pickDate(key); });
            field.line->installEventFilter(this);
            break;
          }
          default:
            break;
        }
        boxColumn->addWidget(field.line);
      }
      // Choices never get this label, so code that walks fields_ must test message for null or
      // deal with choices first.
      field.message = draftLabel(QString(), "errorText");
      field.message->setProperty("role", QStringLiteral("errorText"));
      field.message->hide();
      boxColumn->addWidget(field.message);
    }
    fields_.append(field);
  }
  column->addWidget(fieldsArea_);

  auto* buttons = new QHBoxLayout;
  auto* review = new QPushButton(QStringLiteral("مراجعة البيانات فقط"));
  review->setObjectName(QStringLiteral("review-draft"));
  review->setIcon(iconOf(catalog_icons::factCheck, rgba(tokens::white), m.px(18)));
  connect(review, &QPushButton::clicked, this, &DraftForm::review);
  auto* clear = new QPushButton(QStringLiteral("تفريغ المدخلات التجريبية"));
  clear->setObjectName(QStringLiteral("clear-draft"));
  clear->setProperty("variant", QStringLiteral("outlined"));
  connect(clear, &QPushButton::clicked, this, &DraftForm::clear);
  buttons->addWidget(review);
  buttons->addWidget(clear);
  buttons->addStretch(1);
  column->addLayout(buttons);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new Surface(content, std::nullopt, std::nullopt, m));
  arrange(false);
}

// Finds a field by its key, or gives null when there is none. The widget accessors below build on
// it and also give null when the field is of another kind.
const DraftForm::Field* DraftForm::fieldOf(QStringView key) const {
  for (const Field& field : fields_)
    if (QString::fromUtf8(field.spec->key.data(), qsizetype(field.spec->key.size())) == key) return &field;
  return nullptr;
}

QLineEdit* DraftForm::lineField(QStringView key) const {
  const Field* field = fieldOf(key);
  return field ? field->line : nullptr;
}

QPlainTextEdit* DraftForm::multilineField(QStringView key) const {
  const Field* field = fieldOf(key);
  return field ? field->multiline : nullptr;
}

QComboBox* DraftForm::choiceField(QStringView key) const {
  const Field* field = fieldOf(key);
  return field ? field->choice : nullptr;
}

QString DraftForm::messageOf(QStringView key) const {
  const Field* field = fieldOf(key);
  // isHidden asks whether the label itself was hidden; isVisible would also be false while the
  // form is not on screen, and the message would be missed.
  return field && field->message && !field->message->isHidden() ? field->message->text() : QString();
}

QString DraftForm::textOf(const Field& field) const {
  if (field.line) return field.line->text();
  if (field.multiline) return field.multiline->toPlainText();
  return {};
}

// Places the boxes row by row, a multi-line field across the whole row. In two columns the order
// line, line, multi-line, line lands on (0,0), (0,1), row 1 and (2,0). arranged_ lets the first
// call through whatever twoColumns_ holds; later calls return at once unless the mode changes.
void DraftForm::arrange(bool twoColumns) {
  if (arranged_ && twoColumns == twoColumns_) return;
  arranged_ = true;
  twoColumns_ = twoColumns;
  for (const Field& field : fields_) grid_->removeWidget(field.box);
  int line = 0;
  int column = 0;
  for (const Field& field : fields_) {
    const bool whole = !twoColumns || field.spec->kind == FieldKind::multiline;
    if (whole) {
      // A half-filled row is closed first; otherwise the wide box would lie over the one already
      // in column 0.
      if (column != 0) ++line;
      grid_->addWidget(field.box, line++, 0, 1, 2);
      column = 0;
    } else {
      grid_->addWidget(field.box, line, column, Qt::AlignTop);
      if (++column == 2) {
        column = 0;
        ++line;
      }
    }
  }
  grid_->setColumnStretch(0, 1);
  grid_->setColumnStretch(1, twoColumns ? 1 : 0);
}

void DraftForm::resizeEvent(QResizeEvent* event) {
  // The width loses 2 * 20 + 8 = 48 units before the test, so two columns need a form at least 668
  // units wide: 668 - 48 = 620.
  QWidget::resizeEvent(event);
  // The card's inset comes off the available width.
  arrange(draftTwoColumns(metrics_.designWidth(width()) - 2 * 20 - 8));
}

// A mouse release on a date line opens the dialog and is consumed there; other events go on to the
// base class.
bool DraftForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    for (const Field& field : fields_) {
      if (field.line == watched && field.spec->kind == FieldKind::date) {
        pickDate(QString::fromUtf8(field.spec->key.data(), qsizetype(field.spec->key.size())));
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DraftForm::pickDate(QStringView key) {
  const Field* field = fieldOf(key);
  if (!field || !field->line) return;
  QDate initial = QDate::fromString(field->line->text().trimmed(), Qt::ISODate);
  // An empty or unreadable text starts the dialog at today, and the clamp keeps the start within
  // its range: 1850-05-01 becomes 1900-01-01.
  if (!initial.isValid()) initial = uiToday();
  initial = std::clamp(initial, kFirstDraftDate, kLastDraftDate);
  // The answer comes through a callback, and the line may be gone by then: the QPointer is null
  // and the day is dropped. An answer without a day leaves the text as it was.
  const QPointer<QLineEdit> target(field->line);
  dateDialogs().pickDate(field->line, kFirstDraftDate, initial, kLastDraftDate, [target](std::optional<QDate> day) {
    if (day && target) target->setText(dateKey(*day));
  });
}

void DraftForm::review() {
  // The loop goes on after a problem, so all messages show at once and those of corrected fields
  // disappear.
  bool valid = true;
  QHash<QString, QString> values;
  for (const Field& field : fields_) {
    const QString key = QString::fromUtf8(field.spec->key.data(), qsizetype(field.spec->key.size()));
    if (field.choice) {
      if (field.choice->currentIndex() >= 0) values.insert(key, field.choice->currentText());
      continue;
    }
    const QString text = textOf(field);
    const std::optional<QString> problem = draftFieldProblem(*field.spec, text);
    field.message->setText(problem.value_or(QString()));
    field.message->setVisible(problem.has_value());
    if (problem) valid = false;
    values.insert(key, text.trimmed());
  }
  if (!valid) return;

  const Metrics& m = metrics_;
  auto* dialog = new QDialog(themedTopOf(this));
  dialog->setObjectName(QStringLiteral("draft-review"));
  // The dialog deletes itself when it is closed, and accept from the back button counts as
  // closing.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowTitle(QStringLiteral("مراجعة المدخلات"));
  dialog->resize(m.px(600), m.px(420));
  auto* column = new QVBoxLayout(dialog);
  column->addWidget(draftLabel(QStringLiteral("مراجعة المدخلات"), "mediumTitle"));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* lines = new QWidget;
  auto* linesColumn = new QVBoxLayout(lines);
  linesColumn->addWidget(draftLabel(QStringLiteral("لم تُرسل أو تُحفظ أي بيانات. هذه مراجعة لتصميم النموذج."), "muted"));
  const QList<DraftEntry> entries = draftReviewEntries(spec_, values);
  if (entries.isEmpty()) linesColumn->addWidget(draftLabel(QStringLiteral("لم تُدخل بيانات بعد."), "body"));
  for (const DraftEntry& entry : entries) {
    auto* line = draftLabel(entry.label + QStringLiteral(": ") + entry.shown, "body");
    line->setObjectName(QStringLiteral("review-entry"));
    linesColumn->addWidget(line);
  }
  linesColumn->addStretch(1);
  scroll->setWidget(lines);
  column->addWidget(scroll, 1);
  auto* back = new QPushButton(QStringLiteral("عودة للنموذج"));
  back->setObjectName(QStringLiteral("review-back"));
  connect(back, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(back, 0, Qt::AlignLeading);
  review_ = dialog;
  dialog->open();
}

// Empties the fields, including texts that came from the initial data, which are not put back.
// Messages go too, since they speak of text that is no longer there.
void DraftForm::clear() {
  for (const Field& field : fields_) {
    if (field.line) field.line->clear();
    if (field.multiline) field.multiline->clear();
    if (field.choice) field.choice->setCurrentIndex(-1);
    if (field.message) {
      field.message->clear();
      field.message->hide();
    }
  }
}

}  // namespace desktop_workspace
