/*
 * Shows a modal form for one power of attorney and sends it to the client use cases. The
 * constructor builds a scrolling body of fields and attribute buttons, with save and cancel fixed
 * below it. setAttribute() keeps the buttons, the stored attribute and the details block in step,
 * while pick() stores an optional picture path. save() locks the form, builds the request from
 * that state and awaits the result, accepting the dialog on success or unlocking it with a message
 * on failure. saving_ keeps these actions from starting during a save.
 */
#include "corvel/features/clients/presentation/widgets/add_poa_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/forms/entry_values.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/clients/domain/usecases/clients_usecases.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace {
// Stacks a label over a line edit in a cell widget and places the cell in the grid. Only the edit
// is returned; the cell is reachable as its parentWidget().
QLineEdit* compactField(QWidget* parent, QGridLayout* grid, int row, int column, const QString& label,
                        const QString& key, bool number) {
  auto* cell = new QWidget(parent);
  auto* layout = new QVBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(desktop_workspace::plainTextLabel(label, cell));
  auto* edit = new QLineEdit(cell);
  if (!key.isEmpty()) edit->setObjectName(key);
  // Suggests a digit keyboard to input methods; it does not reject other text.
  if (number) edit->setInputMethodHints(Qt::ImhDigitsOnly);
  layout->addWidget(edit);
  grid->addWidget(cell, row, column);
  return edit;
}
}  // namespace

AddPoaDialog::AddPoaDialog(QString clientId, ClientKind kind, ImagePicker pickImage, QWidget* parent)
    : QDialog(parent),
      clientId_(std::move(clientId)),
      kind_(kind),
      pickImage_(std::move(pickImage)),
      attribute_(poa_attribute::kInPerson) {
  setObjectName(QStringLiteral("add-poa-dialog"));
  setWindowTitle(QStringLiteral("إضافة توكيل"));
  setModal(true);
  resize(520, 560);
  auto* outer = new QVBoxLayout(this);
  auto* heading = desktop_workspace::plainTextLabel(QStringLiteral("إضافة توكيل"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  outer->addWidget(heading);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  auto* grid = new QGridLayout;
  type_ = compactField(body, grid, 0, 0, QStringLiteral("نوع التوكيل *"), QStringLiteral("poa-type"), false);
  number_ = compactField(body, grid, 0, 1, QStringLiteral("رقم التوكيل *"), QStringLiteral("poa-number"), true);
  letter_ = compactField(body, grid, 1, 0, QStringLiteral("الحرف"), QStringLiteral("poa-letter"), false);
  year_ = compactField(body, grid, 1, 1, QStringLiteral("السنة *"), QStringLiteral("poa-year"), true);
  office_ = compactField(body, grid, 2, 0, QStringLiteral("مكتب التوثيق"), QStringLiteral("poa-office"), false);
  grid->addWidget(office_->parentWidget(), 2, 0, 1, 2);
  column->addLayout(grid);

  column->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("الصفة"), body));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  // Each button's text is the attribute value itself, which setAttribute() relies on to find the
  // one to check. Changing the visible text alone would break that match.
  for (const QString& attribute : poa_attribute::all()) {
    auto* segment = new QPushButton(attribute, body);
    segment->setObjectName(QStringLiteral("poa-attribute:") + attribute);
    segment->setCheckable(true);
    segment->setChecked(attribute == attribute_);
    connect(segment, &QPushButton::clicked, this, [this, attribute] { setAttribute(attribute); });
    segments->addWidget(segment);
    segments_ << segment;
  }
  column->addLayout(segments);

  detailsBlock_ = new QWidget(body);
  auto* detailsLayout = new QVBoxLayout(detailsBlock_);
  detailsLayout->setContentsMargins(0, 0, 0, 0);
  detailsLayout->addWidget(desktop_workspace::plainTextLabel(QStringLiteral("تفاصيل الصفة *"), detailsBlock_));
  details_ = new QLineEdit(detailsBlock_);
  details_->setObjectName(QStringLiteral("poa-details"));
  detailsLayout->addWidget(details_);
  // Hidden at first because attribute_ starts as kInPerson, the one value that needs no details.
  detailsBlock_->setVisible(false);
  column->addWidget(detailsBlock_);

  image_ = new QPushButton(desktop_workspace::namedIcon(QStringLiteral("image")), QStringLiteral("صورة التوكيل (اختياري)"),
                           body);
  image_->setObjectName(QStringLiteral("poa-image"));
  connect(image_, &QPushButton::clicked, this, [this] { async::runDetached(pick()); });
  column->addWidget(image_);

  error_ = desktop_workspace::plainTextLabel(QString(), body);
  error_->setObjectName(QStringLiteral("poa-error"));
  error_->setWordWrap(true);
  error_->setProperty("textStyle", QStringLiteral("error"));
  error_->hide();
  column->addWidget(error_);
  column->addStretch();
  // The body gets its layout and contents before it is handed over, as QScrollArea expects for the
  // widget to be sized and shown properly.
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  // The button row belongs to the outer layout, not to the scrolled body, so it stays visible at
  // any scroll position.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel_->setObjectName(QStringLiteral("poa-cancel"));
  connect(cancel_, &QPushButton::clicked, this, &AddPoaDialog::reject);
  buttons->addWidget(cancel_);
  saveButton_ = new QPushButton(desktop_workspace::namedIcon(QStringLiteral("save")), QStringLiteral("حفظ التوكيل"), this);
  saveButton_->setObjectName(QStringLiteral("poa-save"));
  saveButton_->setProperty("variant", QStringLiteral("filled"));
  connect(saveButton_, &QPushButton::clicked, this, [this] { async::runDetached(save()); });
  buttons->addWidget(saveButton_);
  outer->addLayout(buttons);
}

// Cancel, Escape and the window's close button all arrive here, so one check keeps the dialog open
// during a save.
void AddPoaDialog::reject() {
  if (saving_) return;
  QDialog::reject();
}

void AddPoaDialog::setAttribute(const QString& attribute) {
  if (saving_) return;
  attribute_ = attribute;
  // The buttons are in no exclusive group, so this loop enforces a single choice. Clicking the
  // button already selected makes Qt uncheck it first; the loop then checks it again.
  for (QPushButton* segment : segments_) segment->setChecked(segment->text() == attribute);
  detailsBlock_->setVisible(attribute != poa_attribute::kInPerson);
}

// Flag, inputs and spinner change together, so what is on screen remains what was sent until the
// result arrives.
void AddPoaDialog::setSaving(bool saving) {
  saving_ = saving;
  for (QLineEdit* edit : {type_, number_, letter_, year_, office_, details_}) edit->setEnabled(!saving);
  for (QPushButton* segment : segments_) segment->setEnabled(!saving);
  image_->setEnabled(!saving);
  cancel_->setEnabled(!saving);
  saveButton_->setEnabled(!saving);
  desktop_workspace::showBusySpinner(saveButton_, saving);
}

QCoro::Task<void> AddPoaDialog::pick() {
  if (saving_ || !pickImage_) co_return;
  const OwnerGuard owner(this);
  const std::optional<QString> path = co_await pickImage_();
  // A cancelled picker returns no path and leaves an earlier choice in place. The guard is tested
  // first, as the dialog may have gone while the picker was open.
  if (!owner || !path) co_return;
  imagePath_ = path;
  image_->setText(QStringLiteral("تم اختيار الصورة"));
  image_->setIcon(desktop_workspace::namedIcon(QStringLiteral("check")));
}

QCoro::Task<void> AddPoaDialog::save() {
  // Stops a second request if save() is triggered again before the first has finished.
  if (saving_) co_return;
  setSaving(true);
  error_->hide();
  PowerOfAttorney poa;
  poa.type = type_->text().trimmed();
  poa.number = number_->text().trimmed();
  poa.letter = letter_->text().trimmed();
  poa.year = year_->text().trimmed();
  poa.authentication = office_->text().trimmed();
  poa.imagePath = imagePath_;
  poa.poaAttribute = attribute_;
  // Details typed before switching back to "in person" are not sent.
  poa.customAttribute = attribute_ == poa_attribute::kInPerson ? QString() : details_->text().trimmed();
  const OwnerGuard owner(this);
  // clientId_ is not moved, because a failed save leaves the dialog open and the next try needs
  // it. poa can be moved, as each try builds a new one from the fields.
  QCoro::Task<ApiResult<void>> pending =
      di::Registry::instance().get<ClientsUseCases>()->addPoa(kind_, clientId_, std::move(poa));
  const ApiResult<void> result = co_await std::move(pending);
  if (!owner) co_return;
  if (result.isSuccess()) {
    // Skips setSaving(false) so that the form does not become editable again just before it
    // closes.
    saving_ = false;
    accept();
    co_return;
  }
  setSaving(false);
  const FailureRef failure = result.failure();
  // Falls back from the mapped message to the failure's own text, and to an empty string for a
  // null failure.
  error_->setText(userMessageFor(failure).value_or(failure ? failure->message() : QString()));
  error_->show();
}

QCoro::Task<bool> showAddPoaDialog(QPointer<QWidget> context, QString clientId, ClientKind kind, ImagePicker pickImage) {
  // If the context widget is already gone, data() is null and the dialog opens without a parent.
  QPointer<AddPoaDialog> dialog = new AddPoaDialog(std::move(clientId), kind, std::move(pickImage), context.data());
  const int result = co_await awaitDialog(dialog.data());
  // Needed because the dialog is heap-allocated and closing it does not delete it here. If its
  // parent took it down during the wait, the QPointer is null.
  if (dialog) dialog->deleteLater();
  co_return result == QDialog::Accepted;
}

}  // namespace corvel
