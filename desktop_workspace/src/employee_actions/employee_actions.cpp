/*
 * Asks the user for a confirmation, for the values of a transaction or for one item of a list,
 * each in a window-modal dialog that answers through a QFuture. prepare() gives the dialogs their
 * common window settings, and answerOf() opens them and completes the future when they finish. The
 * answer is read during the finished signal, so TransactionDialog and AssignPicker store their
 * result before they call accept(). Cancelling answers false or an empty optional.
 */
#include "desktop_workspace/src/employee_actions/employee_actions.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/plain_text.h"

namespace desktop_workspace {
namespace {

// These texts are the button label, the tail of the object name and the stored type value at once,
// so rewording one also changes the data that is saved and matched.
constexpr char16_t kCustody[] = u"عهدة";
constexpr char16_t kExpense[] = u"مصروف";

QLabel* plainLabel(const QString& text, const char* style = nullptr) {
  auto* label = plainTextLabel(text);
  label->setWordWrap(true);
  if (style) label->setProperty("textStyle", QString::fromLatin1(style));
  return label;
}

QPushButton* button(const QString& text, const QString& key, const char* variant = nullptr) {
  auto* b = new QPushButton(text);
  b->setObjectName(key);
  b->setCursor(Qt::PointingHandCursor);
  if (variant) b->setProperty("variant", QString::fromLatin1(variant));
  return b;
}

// Delete-on-close means that a dialog passed here must be created with new, and that its pointer
// must not be used once it has closed.
void prepare(QDialog* dialog, const QString& key, const QString& title) {
  dialog->setObjectName(key);
  dialog->setWindowTitle(title);
  dialog->setLayoutDirection(Qt::RightToLeft);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
}

// Opens the dialog without a nested loop and answers with what `result` reads from it once it has
// finished. A dialog destroyed unfinished (its parent went) cancels the future.
template <typename T, typename D, typename Read>
QFuture<T> answerOf(D* dialog, Read read) {
  // QPromise can be moved but not copied, so a shared pointer lets the handler hold it. The
  // connection keeps it alive as long as the dialog; when the dialog is destroyed unfinished, the
  // last reference goes and the promise's destructor cancels the future.
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog, read](int code) {
    promise->addResult(read(dialog, code));
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

// A number read from JSON prints as the host's double does (1500 as "1500.0").
QString amountText(const Json& value) {
  // Amounts that are not JSON numbers go through textValue(), and one that gives no text leaves
  // the field empty.
  if (value.is_number()) return doubleText(value.get<double>());
  return textValue(value).value_or(QString());
}

}  // namespace

// Eight-digit colours put alpha first: #1F344D70 is #344D70 at 31 of 255, about 12 per cent. The
// hover rule stands last, so it also sets the background of a checked button under the pointer.
void styleChoice(QPushButton* button) {
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral(
      "QPushButton { background: transparent; color: #344D70; border: 1px solid #D5DCE6; border-radius: 9px; "
      "padding: 8px 14px; font-weight: 600; text-align: center; }"
      "QPushButton:checked { background: #1F344D70; border: 1px solid #344D70; }"
      "QPushButton:hover { background: #0F344D70; }"));
}

bool validTransactionAmount(const QString& text) {
  bool ok = false;
  const double amount = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(amount) && amount > 0;
}

// --- confirmAction ----------------------------------------------------------------------------------

QFuture<bool> confirmAction(QWidget* parent, bool destructive, const QString& message, const QString& title,
                            const QString& confirmLabel) {
  // The function returns as soon as the dialog is open, so callers have to wait for the future
  // before they act.
  auto* dialog = new QDialog(parent);
  prepare(dialog, QStringLiteral("confirm-action-dialog"), title);
  auto* column = new QVBoxLayout(dialog);
  column->setSpacing(12);
  column->addWidget(plainLabel(title, "mediumTitle"));
  auto* text = plainLabel(message);
  text->setObjectName(QStringLiteral("confirm-action-text"));
  text->setMinimumWidth(340);
  column->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = button(QStringLiteral("إلغاء"), QStringLiteral("confirm-action-cancel"), "text");
  auto* confirm = button(confirmLabel, QStringLiteral("confirm-action"));
  if (destructive)
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; }")
                               .arg(QColor::fromRgba(employee_colors::failure).name(QColor::HexArgb)));
  // The flag is set as a property for both kinds of action, whereas the red style above is applied
  // to destructive ones alone.
  confirm->setProperty("destructive", destructive);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  // As the default button, confirm answers the Enter key.
  confirm->setDefault(true);
  // Escape and closing the window reject the dialog just as the cancel button does, so they answer
  // false.
  return answerOf<bool>(dialog, [](QDialog*, int code) { return code == QDialog::Accepted; });
}

// --- TransactionDialog ------------------------------------------------------------------------------

TransactionDialog::TransactionDialog(const std::optional<Json>& transaction, QWidget* parent) : QDialog(parent) {
  const bool editing = transaction.has_value();
  const QString title = editing ? QStringLiteral("تعديل المعاملة") : QStringLiteral("إضافة معاملة");
  prepare(this, QStringLiteral("transaction-dialog"), title);
  const Json& row = transaction ? *transaction : member(Json(), "");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->addWidget(plainLabel(title, "mediumTitle"));

  auto* content = new QWidget;
  content->setFixedWidth(420);
  auto* fields = new QVBoxLayout(content);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);

  // A new transaction, or a row without a type, starts with custody selected.
  const QString type = textValue(member(row, "type")).value_or(QString::fromUtf16(kCustody));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  types_ = new QButtonGroup(this);
  types_->setExclusive(true);
  int index = 0;
  // The button ids follow the order of this list: custody gets 0 and expense 1. type() tests for
  // id 1, so a changed order would swap the saved types.
  for (const QString& choice : {QString::fromUtf16(kCustody), QString::fromUtf16(kExpense)}) {
    auto* segment = button(choice, QStringLiteral("transaction-type-") + choice);
    styleChoice(segment);
    segment->setChecked(choice == type);
    types_->addButton(segment, index++);
    segments->addWidget(segment);
  }
  fields->addLayout(segments);

  auto* amountCaption = plainLabel(QStringLiteral("المبلغ *"));
  fields->addWidget(amountCaption);
  amount_ = new QLineEdit(amountText(member(row, "amount")));
  amount_->setObjectName(QStringLiteral("transaction-amount"));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  fields->addWidget(amount_);
  // The error label starts empty and hidden; save() shows it for an invalid amount and hides it
  // again when the amount passes.
  amountError_ = plainLabel(QString());
  amountError_->setObjectName(QStringLiteral("transaction-amount-error"));
  amountError_->setProperty("role", QStringLiteral("errorText"));
  amountError_->hide();
  fields->addWidget(amountError_);

  fields->addWidget(plainLabel(QStringLiteral("ملاحظات")));
  notes_ = new QPlainTextEdit(textValue(member(row, "notes")).value_or(QString()));
  notes_->setObjectName(QStringLiteral("transaction-notes"));
  // Tab moves on to the next field here instead of being typed into the notes.
  notes_->setTabChangesFocus(true);
  // Makes room for three lines plus 28 pixels: a line spacing of 17 gives a height of 79.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 28);
  fields->addWidget(notes_);
  column->addWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = button(QStringLiteral("إلغاء"), QStringLiteral("transaction-cancel"), "text");
  auto* save = button(QStringLiteral("حفظ"), QStringLiteral("transaction-save"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &TransactionDialog::save);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
}

QString TransactionDialog::type() const {
  // An edited row of a third type selects no segment; the dialog then keeps custody, its default.
  return types_->checkedId() == 1 ? QString::fromUtf16(kExpense) : QString::fromUtf16(kCustody);
}

// An invalid amount shows the error and leaves the dialog open with the input untouched. The
// amount is saved as the trimmed text and not as a number, so "1500.0" stays "1500.0".
void TransactionDialog::save() {
  const QString amount = amount_->text().trimmed();
  if (!validTransactionAmount(amount)) {
    amountError_->setText(QStringLiteral("أدخل مبلغاً صحيحاً"));
    amountError_->show();
    return;
  }
  amountError_->hide();
  Json values = Json::object();
  values["type"] = type().toStdString();
  values["amount"] = amount.toStdString();
  values["notes"] = notes_->toPlainText().trimmed().toStdString();
  // This must come before accept(), which emits finished and makes answerOf() read the values at
  // once.
  values_ = std::move(values);
  accept();
}

QFuture<std::optional<Json>> showTransactionDialog(QWidget* parent, const std::optional<Json>& transaction) {
  auto* dialog = new TransactionDialog(transaction, parent);
  return answerOf<std::optional<Json>>(dialog, [](TransactionDialog* d, int code) {
    return code == QDialog::Accepted ? d->values() : std::nullopt;
  });
}

// --- AssignPicker -----------------------------------------------------------------------------------

AssignPicker::AssignPicker(const QString& title, QFuture<QList<Json>> items, QSet<QString> assignedIds, QWidget* parent)
    : QDialog(parent), assignedIds_(std::move(assignedIds)) {
  prepare(this, QStringLiteral("assign-picker"), title);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->addWidget(plainLabel(title, "mediumTitle"));

  auto* content = new QWidget;
  content->setFixedSize(460, 420);
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(10);
  search_ = new ListSearchField(QString(), QStringLiteral("ابحث بالاسم"), [this] { refill(); });
  search_->setObjectName(QStringLiteral("assign-search"));
  inner->addWidget(search_);

  // The stack holds the progress page at index 0, then the list and the empty state. A failure
  // page is added if loading fails.
  area_ = new QStackedWidget;
  auto* progress = new QWidget;
  progress->setObjectName(QStringLiteral("assign-progress"));
  auto* progressLayout = new QVBoxLayout(progress);
  progressLayout->addWidget(new Spinner(rgba(tokensFor(parent).primary), 28), 0, Qt::AlignCenter);
  area_->addWidget(progress);

  model_ = new QStandardItemModel(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("assign-list"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSpacing(1);
  // A single click chooses and closes. The row number is looked up in shown_, which works because
  // refill() fills shown_ and the model in the same order.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid() || index.row() >= shown_.size()) return;
    chosen_ = shown_.at(index.row());
    accept();
  });
  area_->addWidget(list_);
  empty_ = new StatePanel(QStringLiteral("لا عناصر متاحة"), QStringLiteral("كل العناصر مسندة أو لا توجد نتائج للبحث."),
                          {}, icons::searchOff);
  empty_->setObjectName(QStringLiteral("assign-empty"));
  area_->addWidget(empty_);
  inner->addWidget(area_, 1);
  column->addWidget(content);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = button(QStringLiteral("إلغاء"), QStringLiteral("assign-cancel"), "text");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  column->addLayout(buttons);

  area_->setCurrentIndex(0);
  // Loading is hooked up last because both handlers use the pages created above. Until an answer
  // arrives, the progress page stays in front and typing in the search field changes nothing.
  whenAnswered(
      this, items,
      [this](QList<Json> list) {
        loaded_ = std::move(list);
        refill();
      },
      [this](std::exception_ptr error) { showFailure(actionErrorText(error)); });
}

// The failed_ flag makes refill() return early, so later typing in the search field cannot replace
// the failure page with the list or the empty state.
void AssignPicker::showFailure(const QString& text) {
  failed_ = true;
  failure_ = new StatePanel(QStringLiteral("تعذّر تحميل القائمة"), text, {}, icons::searchOff);
  failure_->setObjectName(QStringLiteral("assign-failure"));
  area_->addWidget(failure_);
  area_->setCurrentWidget(failure_);
}

void AssignPicker::refill() {
  if (failed_ || !loaded_) return;
  const QString query = search_->text().trimmed();
  // Model and shown_ are cleared together and each kept item is added to both, so row n of the
  // list is entry n of shown_.
  shown_.clear();
  model_->clear();
  for (const Json& item : *loaded_) {
    // Ids are compared in their text form, the same form that assignedIds_ must hold. Assigned
    // items are left out whatever the query is.
    if (assignedIds_.contains(textForm(member(item, "id")))) continue;
    const QString title = textOf(item, {"title"}).value_or(QString());
    const std::optional<QString> subtitle = textValue(member(item, "subtitle"));
    if (!query.isEmpty()) {
      // The raw texts, as the rows hold them, joined with one blank.
      const QString rawTitle = hasMember(item, "title") && !member(item, "title").is_null()
                                   ? textForm(member(item, "title")) : QString();
      const QString rawSubtitle = hasMember(item, "subtitle") && !member(item, "subtitle").is_null()
                                      ? textForm(member(item, "subtitle")) : QString();
      // A case-sensitive substring test over both texts. The blank between them lets a query span
      // the two: "i C" finds title "Ali" with subtitle "Cairo".
      if (!(rawTitle + QLatin1Char(' ') + rawSubtitle).contains(query)) continue;
    }
    // Title and subtitle share one item, split by a line break; without a subtitle the entry has
    // the title alone.
    auto* entry = new QStandardItem(subtitle ? title + QLatin1Char('\n') + *subtitle : title);
    entry->setData(QStringLiteral("assign-option-") + textForm(member(item, "id")), kKeyRole);
    model_->appendRow(entry);
    shown_.append(item);
  }
  // The empty page serves two cases: all items are already assigned, or none matches the query.
  // Clearing the query brings the list back in the second case.
  area_->setCurrentWidget(shown_.isEmpty() ? empty_ : static_cast<QWidget*>(list_));
}

QFuture<std::optional<Json>> pickAssignableItem(QWidget* context, const QSet<QString>& assignedIds,
                                                QFuture<QList<Json>> items, const QString& title) {
  auto* picker = new AssignPicker(title, std::move(items), assignedIds, context);
  // The chosen item is read just for an accepted picker; a cancelled one answers an empty
  // optional.
  return answerOf<std::optional<Json>>(picker, [](AssignPicker* p, int code) {
    return code == QDialog::Accepted ? p->chosen() : std::nullopt;
  });
}

}  // namespace desktop_workspace
