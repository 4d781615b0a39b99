/*
 * Builds the entry form for one opponent and turns what the user enters into the model handed to
 * the form cubit. The constructor fills the text controllers and contact rows from the record map,
 * and rebuild draws the widgets from those members; a later change of kind, contact rows, images
 * or cubit state draws the form again. Typed text survives a redraw because it lives in
 * controllers owned by the page, not in the widgets being replaced. submit validates and starts
 * the save, and the cubit's answer comes back through stateChanged. done_ lets onDone_ run at most
 * once, whether the form ends by a save or by a close.
 */
#include "corvel/features/opponents/presentation/pages/opponent_form_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/opponents/presentation/cubit/opponent_form_cubit.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/icons/icons.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

// The first entry of each type list is the default, given to a new blank row and to a stored
// contact whose type is empty.
const QStringList kPhoneTypes{QStringLiteral("موبايل"), QStringLiteral("منزل"), QStringLiteral("عمل")};
const QStringList kAddressTypes{QStringLiteral("منزل"), QStringLiteral("عمل"), QStringLiteral("أخرى")};
const QString kIndividualChoice = QStringLiteral("فرد");
const QString kCompanyChoice = QStringLiteral("شركة");
constexpr int kTypeChoiceWidth = 120;

// A missing key and a blank value both come out as an empty string, so fill treats them alike.
QString textOf(const Json& map, std::string_view key) { return dw::textValue(dw::member(map, key)).value_or(QString()); }

// Blank input becomes nothing rather than an empty string: "  " leaves the model's field unset,
// while " Cairo " is kept as "Cairo".
std::optional<QString> optionalText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// The parent comes as a QPointer by value because it may be deleted while the coroutine is
// suspended on the picker. The result is nothing when no file comes back.
QCoro::Task<std::optional<QString>> pickImageFile(QPointer<QWidget> parent) {
  QStringList kinds;
  kinds << QStringLiteral("jpg") << QStringLiteral("jpeg") << QStringLiteral("png");
  QCoro::Task<QList<PickedFile>> picking = desktop_file_picker::pickDesktopFiles(kinds, false, parent);
  const QList<PickedFile> files = co_await std::move(picking);
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.front().path;
}

}  // namespace

OpponentFormPage::OpponentFormPage(std::optional<Json> initial, std::function<void(bool)> onDone, QWidget* parent)
    : QWidget(parent),
      onDone_(std::move(onDone)),
      holder_(di::Registry::instance().create<OpponentFormCubit>()),
      form_(new EntryForm(this)),
      kind_(QString::fromUtf16(kPerson)) {
  setObjectName(QStringLiteral("opponent-form"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The form is taller than a window: it scrolls inside its panel.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("opponent-form-scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_);
  // The controllers are children of the page and must exist before fill, which writes straight
  // into them.
  for (auto& text : texts_) text = new dw::TextController(QString(), this);
  if (initial) {
    // Only an id of 1 or more marks an edit. A record with id -3 still fills the fields, but
    // editId_ stays empty, so the form shows the titles of an add and passes no id to the save.
    if (const std::optional<qint64> id = dw::intValue(dw::member(*initial, "id")); id && *id >= 1) editId_ = id;
    fill(*initial);
  }
  // Runs after fill so that a blank row is added only where the record brought none. There is then
  // a field to type in, and payload skips it while it stays blank.
  if (phones_.isEmpty()) phones_.append({kPhoneTypes.first(), new dw::TextController(QString(), this)});
  if (addresses_.isEmpty()) addresses_.append({kAddressTypes.first(), new dw::TextController(QString(), this)});
  connect(holder_.get(), &StateHolder::stateChanged, this, [this] { stateChanged(); });
  rebuild();
}

// The cubit is closed while the page's members still exist; the unique_ptr deletes it only after
// this body.
OpponentFormPage::~OpponentFormPage() { holder_->close(); }

// kind_ holds the value sent with the save, not the label shown in the drop-down, so it is
// compared with kInstitution and not with kCompanyChoice.
bool OpponentFormPage::isCompany() const { return kind_ == QString::fromUtf16(kInstitution); }

// Meant for one call, before the first rebuild: it appends to the contact lists, so a second call
// would add the same rows again.
void OpponentFormPage::fill(const Json& initial) {
  texts_[name]->setText(textOf(initial, "name"));
  texts_[nationalId]->setText(textOf(initial, "nationalId"));
  texts_[nationality]->setText(textOf(initial, "nationality"));
  texts_[passportNumber]->setText(textOf(initial, "passportNumber"));
  texts_[job]->setText(textOf(initial, "job"));
  texts_[company]->setText(textOf(initial, "company"));
  const Json& type = dw::member(initial, "opponent_type");
  // The string check comes first because get<std::string> needs a string. A kind other than the
  // two known ones leaves the person kind set by the constructor.
  if (type.is_string()) {
    const QString kind = json::toQString(type.get<std::string>());
    if (kind == QString::fromUtf16(kInstitution) || kind == QString::fromUtf16(kPerson)) kind_ = kind;
  }
  // A title that only repeats the kind is what the form itself sends for an empty one.
  const QString titleText = textOf(initial, "title");
  // Must come after kind_ has been read from the record: an institution titled مؤسسة then opens
  // with a blank title, where comparing with the default person kind would show it as if the user
  // had typed it.
  if (titleText != kind_) texts_[title]->setText(titleText);
  // A contact without a number still gets its row here; payload drops it only if it is still blank
  // at the save.
  for (const Json& phone : dw::objects(dw::member(initial, "phones"))) {
    const QString phoneType = textOf(phone, "type");
    phones_.append({phoneType.isEmpty() ? kPhoneTypes.first() : phoneType,
                    new dw::TextController(textOf(phone, "number"), this)});
  }
  for (const Json& address : dw::objects(dw::member(initial, "addresses"))) {
    const QString addressType = textOf(address, "type");
    addresses_.append({addressType.isEmpty() ? kAddressTypes.first() : addressType,
                       new dw::TextController(textOf(address, "address"), this)});
  }
}

// Reads the controllers at the moment of the call and checks nothing, so it also works on a
// half-filled form. submit runs the form's validation before asking for it.
AddOpponentModel OpponentFormPage::payload() const {
  AddOpponentModel model;
  model.name = texts_[name]->text().trimmed();
  const QString titleText = texts_[title]->text().trimmed();
  // A blank title goes out as the kind itself; fill undoes this by leaving the field blank when
  // the two are equal.
  model.title = titleText.isEmpty() ? kind_ : titleText;
  model.nationalId = texts_[nationalId]->text().trimmed();
  model.nationality = optionalText(texts_[nationality]->text());
  model.passportNumber = optionalText(texts_[passportNumber]->text());
  model.job = optionalText(texts_[job]->text());
  // The workplace field is not drawn for a company, but its controller keeps the text typed
  // earlier. That text is held back here and shows again if the user returns to a person.
  model.company = isCompany() ? std::nullopt : optionalText(texts_[company]->text());
  // Blank rows are skipped: three rows holding "0100", "" and "  " send one phone.
  for (const ContactRow& row : phones_) {
    const QString number = row.text->text().trimmed();
    if (!number.isEmpty()) model.phones.append({row.type, number});
  }
  for (const ContactRow& row : addresses_) {
    const QString address = row.text->text().trimmed();
    if (!address.isEmpty()) model.addresses.append({row.type, address});
  }
  // The slots follow the order of imageLabels in rebuild. fill does not touch them, so on an edit
  // a slot is empty unless a file was picked while this form was open.
  model.nationalIdFrontImage = images_[0];
  model.nationalIdBackImage = images_[1];
  model.passportImage = images_[2];
  model.opponentType = kind_;
  return model;
}

// An index outside 0 to 2 is ignored, and a second pick for a slot replaces the first. The redraw
// is what makes the file row show the new path.
void OpponentFormPage::setImage(int index, const QString& path) {
  if (index < 0 || index >= int(images_.size())) return;
  images_[size_t(index)] = path;
  rebuild();
}

void OpponentFormPage::pickImage(int index) {
  const QPointer<OpponentFormPage> self(this);
  // The lambda captures nothing and takes its values as parameters: parameters are copied into the
  // coroutine frame, while captures would die with the temporary lambda at the first suspension.
  async::runDetached([](QPointer<OpponentFormPage> page, int which) -> QCoro::Task<void> {
    const OwnerGuard owner(page.data());
    const std::optional<QString> path = co_await pickImageFile(QPointer<QWidget>(page.data()));
    // The page may be gone by the time the dialog closes, so owner is tested before page is used.
    // A pick without a file leaves the slot's earlier image in place.
    if (!owner || !path) co_return;
    page->setImage(which, *path);
  }(self, index));
}

// Makes one view per row, new on each rebuild, while the data stays in rows. The callbacks keep
// the address of rows after this call returns, so it has to be a member of the page, and they test
// self before using it.
QList<QWidget*> OpponentFormPage::contactFields(QList<ContactRow>& rows, const QStringList& types, const QString& label,
                                                const QString& icon, bool phone, bool enabled) {
  QList<QWidget*> views;
  const bool removable = rows.size() > 1;
  const QPointer<OpponentFormPage> self(this);
  QList<ContactRow>* list = &rows;
  for (const ContactRow& row : rows) {
    // The controller's address serves as the row's identity in the callbacks. An index would point
    // at the wrong row after an earlier one is removed, and a pointer to the row itself could
    // dangle once the list grows.
    dw::TextController* text = row.text;
    // A type the form does not offer shows as the first offered one but stays the row's own
    // until the user picks another.
    const QString shown = types.contains(row.type) ? row.type : types.first();
    QWidget* type = entryChoice(
        QStringLiteral("النوع"), {}, types, shown,
        [self, list, text](const QString& chosen) {
          if (!self) return;
          for (ContactRow& r : *list)
            if (r.text == text) r.type = chosen;
        },
        enabled);
    type->setFixedWidth(kTypeChoiceWidth);
    EntryTextOptions options;
    options.phone = phone;
    QWidget* value = entryText(text, label, icon, enabled, options);
    auto* rowView = new QWidget();
    rowView->setObjectName(phone ? QStringLiteral("opponent-phone-row") : QStringLiteral("opponent-address-row"));
    auto* line = new QHBoxLayout(rowView);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(type);
    line->addWidget(value, 1);
    if (removable) {
      auto* remove = new QToolButton();
      remove->setObjectName(QStringLiteral("entry-row-remove"));
      remove->setToolTip(QStringLiteral("حذف"));
      remove->setIcon(dw::namedIcon(QStringLiteral("delete")));
      // Falls back to a text sign when the icon is missing, so the button is not left blank.
      if (remove->icon().isNull()) remove->setText(QStringLiteral("×"));
      remove->setEnabled(enabled);
      connect(remove, &QToolButton::clicked, this, [self, list, text] {
        // The count is checked again at the click because the redraw is queued: with two rows,
        // both remove buttons still exist until it runs, and clicking each in turn would otherwise
        // leave no row.
        if (!self || list->size() <= 1) return;
        for (qsizetype i = 0; i < list->size(); ++i) {
          if ((*list)[i].text != text) continue;
          list->removeAt(i);
          // deleteLater keeps the controller alive for the rest of this click, while the field
          // bound to it still exists.
          text->deleteLater();
          break;
        }
        // Queued so that the shell holding this button is not replaced in the middle of the
        // button's own signal.
        QMetaObject::invokeMethod(self.data(), [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
      });
      line->addWidget(remove);
    }
    views.append(new EntryFullWidth(rowView));
  }
  return views;
}

// Draws the whole form from the page's members and the cubit's state, then swaps it for the old
// shell. Nothing is read back from the old widgets apart from the scroll position, so whatever
// must survive a redraw has to be stored in a member.
void OpponentFormPage::rebuild() {
  const bool saving = std::holds_alternative<OpponentFormSaving>(holder_->state());
  const bool enabled = !saving;
  const bool companyKind = isCompany();
  const QPointer<OpponentFormPage> self(this);
  // For callbacks that run inside a widget of the shell about to be replaced: queueing lets them
  // return first.
  const auto redrawLater = [self] {
    QMetaObject::invokeMethod(self.data(), [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
  };

  EntryFormSection required;
  required.title = QStringLiteral("بيانات إلزامية");
  required.subtitle = QStringLiteral("اسم الخصم فقط مطلوب");
  required.hint = QStringLiteral("اختيار فرد أو شركة لا يضيف حقولاً إلزامية أخرى.");
  required.icon = QStringLiteral("person");
  EntryTextOptions nameOptions;
  nameOptions.required = true;
  nameOptions.requiredMessage = QStringLiteral("اسم الخصم مطلوب");
  DecoratedField* nameField = entryText(texts_[name], QStringLiteral("اسم الخصم"), QStringLiteral("person"), enabled, nameOptions);
  nameField->setObjectName(QStringLiteral("field-opponent_name"));
  required.fields << nameField;

  EntryFormSection optional;
  optional.title = QStringLiteral("بيانات اختيارية");
  optional.subtitle = QStringLiteral("النوع والصفة والهوية والتواصل");
  optional.hint = QStringLiteral("هذه البيانات تظهر فقط إذا كانت متاحة من المصدر.");
  optional.icon = QStringLiteral("badge");
  DecoratedField* kindField = entryChoice(
      QStringLiteral("نوع السجل"), QStringLiteral("category"), {kIndividualChoice, kCompanyChoice},
      companyKind ? kCompanyChoice : kIndividualChoice,
      [self, redrawLater](const QString& chosen) {
        if (!self) return;
        // The label and the stored value differ: choosing شركة stores مؤسسة, and any other choice
        // stores the person kind.
        self->kind_ = QString::fromUtf16(chosen == kCompanyChoice ? kInstitution : kPerson);
        // The kind decides several labels and whether the workplace field exists, so the whole
        // form is redrawn.
        redrawLater();
      },
      enabled);
  kindField->setObjectName(QStringLiteral("field-opponent_record_type"));
  optional.fields << kindField;
  // Appends to the optional section, so the order of the calls below is the order of its fields.
  const auto text = [&](Text which, const QString& label, const QString& icon, const char* key) {
    DecoratedField* field = entryText(texts_[which], label, icon, enabled);
    field->setObjectName(QString::fromLatin1(key));
    optional.fields << field;
  };
  text(title, QStringLiteral("صفة الخصم"), QStringLiteral("gavel"), "field-opponent_title");
  // One controller serves both labels, so a number typed for a person stays in the field when the
  // kind changes to company.
  text(nationalId, companyKind ? QStringLiteral("الرقم الضريبي") : QStringLiteral("الرقم القومي"),
       QStringLiteral("badge"), "field-opponent_national_id");
  text(nationality, QStringLiteral("الجنسية"), QStringLiteral("flag"), "field-opponent_nationality");
  text(passportNumber, companyKind ? QStringLiteral("السجل التجاري") : QStringLiteral("رقم جواز السفر"),
       QStringLiteral("description"), "field-opponent_passport");
  text(job, companyKind ? QStringLiteral("نشاط الشركة") : QStringLiteral("المهنة"), QStringLiteral("work"),
       "field-opponent_job");
  if (!companyKind) text(company, QStringLiteral("جهة العمل"), QStringLiteral("business"), "field-opponent_company");
  optional.fields += contactFields(phones_, kPhoneTypes, QStringLiteral("الهاتف"), QStringLiteral("phone"), true, enabled);
  optional.fields +=
      contactFields(addresses_, kAddressTypes, QStringLiteral("العنوان"), QStringLiteral("location_on"), false, enabled);
  QPushButton* addPhone = entry_form_shell::addButton(QStringLiteral("إضافة هاتف آخر"), QStringLiteral("add"), saving, [self, redrawLater] {
    if (!self) return;
    // The page is the parent, as with the other controllers, so the text outlives the shell that
    // first shows it.
    self->phones_.append({kPhoneTypes.first(), new dw::TextController(QString(), self.data())});
    redrawLater();
  });
  addPhone->setObjectName(QStringLiteral("opponent-add-phone"));
  QPushButton* addAddress = entry_form_shell::addButton(QStringLiteral("إضافة عنوان آخر"), QStringLiteral("add"), saving, [self, redrawLater] {
    if (!self) return;
    self->addresses_.append({kAddressTypes.first(), new dw::TextController(QString(), self.data())});
    redrawLater();
  });
  addAddress->setObjectName(QStringLiteral("opponent-add-address"));
  optional.actions << addPhone << addAddress;

  EntryFormSection attachments;
  attachments.title = QStringLiteral("مرفقات الهوية");
  attachments.subtitle = QStringLiteral("وجه وظهر البطاقة أو جواز السفر عند توافرها");
  attachments.hint = QStringLiteral("هذه صور اختيارية ولا تعرض كبيانات إذا لم يرجعها المصدر.");
  attachments.icon = QStringLiteral("image");
  const QString imageLabels[] = {QStringLiteral("صورة وجه البطاقة"), QStringLiteral("صورة ظهر البطاقة"),
                                 QStringLiteral("صورة جواز السفر")};
  // The 3 has to match the size of images_ and the entries of imageLabels.
  for (int i = 0; i < 3; ++i) {
    EntryFileRowActions actions;
    actions.onPick = [self, i] {
      if (self) self->pickImage(i);
    };
    DecoratedField* field = entryFilePick(imageLabels[i], images_[size_t(i)], actions);
    field->setObjectName(QStringLiteral("field-opponent_image_%1").arg(i));
    // The button is found by its object name inside the field; the caption and the disabling
    // during a save depend on that name staying the same.
    if (auto* pick = field->findChild<QToolButton*>(QStringLiteral("entry-file-pick"))) {
      if (!images_[size_t(i)]) pick->setText(QStringLiteral("اختيار صورة"));
      pick->setEnabled(enabled);
    }
    attachments.fields << field;
  }

  auto* save = new QPushButton(dw::namedIcon(QStringLiteral("save")),
                               editId_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ الخصم"));
  save->setObjectName(QStringLiteral("opponent-form-save"));
  save->setDefault(true);
  save->setEnabled(enabled);
  dw::showBusySpinner(save, saving);
  connect(save, &QPushButton::clicked, this, [self] {
    if (self) self->submit();
  });

  EntryFormShellConfig config;
  config.form = form_;
  config.title = editId_ ? QStringLiteral("تعديل بيانات الخصم") : QStringLiteral("إضافة خصم");
  config.subtitle = QStringLiteral("نموذج موحد للفرد أو الشركة.");
  config.backLabel = QStringLiteral("إغلاق");
  config.icon = QStringLiteral("person");
  // Has to agree with the fields marked as required above, at present only the name.
  config.requiredCount = 1;
  config.sections = {required, optional, attachments};
  config.onBack = [self] {
    // Closing ends the form as well. done_ is set before the callback, so a save that finishes
    // afterwards does not call onDone_ a second time.
    if (!self || self->done_) return;
    self->done_ = true;
    if (self->onDone_) self->onDone_(false);
  };
  config.saving = saving;
  // Only the editing state brings a message, so a redraw during a new save shows no error from the
  // one before.
  if (const auto* editing = std::get_if<OpponentFormEditing>(&holder_->state())) config.error = editing->message;
  config.saveButton = save;

  // A redraw keeps the reading position.
  const int position = scroll_->verticalScrollBar()->value();
  auto* shell = new EntryFormShell(std::move(config), this);
  // takeWidget gives the old shell back to the caller; setWidget alone would delete it at once,
  // possibly while one of its children is still handling a signal. It is hidden and parented to
  // the page until the event loop deletes it.
  if (QWidget* previous = scroll_->takeWidget()) {
    previous->hide();
    previous->setParent(this);
    previous->deleteLater();
  }
  shell_ = shell;
  scroll_->setWidget(shell);
  // The scroll area's transparent ground would reach the cards, whose edges the style derives
  // from it; the form stands on the page's ground instead.
  QPalette ground = shell->palette();
  ground.setColor(QPalette::Window, dw::rgba(dw::tokensFor(this).pageBackground));
  shell->setPalette(ground);
  // The position is restored from the event loop because the bar's range follows the new shell's
  // height, known only after layout; set now, the value could be clamped. A position of 480 is
  // asked for again, and a form that became shorter stops at its end.
  QTimer::singleShot(0, scroll_, [scroll = QPointer<QScrollArea>(scroll_), position] {
    if (scroll) scroll->verticalScrollBar()->setValue(position);
  });
}

// Does nothing once the form has ended or while a save is running, so a repeated click cannot send
// the opponent twice.
void OpponentFormPage::submit() {
  if (done_ || std::holds_alternative<OpponentFormSaving>(holder_->state())) return;
  if (!form_->validate()) return;
  async::runDetached(holder_->save(payload(), editId_));
}

// The saved state is final and is handled once; the other states only redraw the form.
void OpponentFormPage::stateChanged() {
  if (const auto* saved = std::get_if<OpponentFormSaved>(&holder_->state())) {
    if (done_) return;
    done_ = true;
    // The unsynced case is tested first, so an add and an edit kept only locally get the same
    // message.
    const QString message = !saved->synced   ? QStringLiteral("تم الحفظ محلياً وسيُرفع تلقائياً عند عودة الاتصال")
                             : saved->isEdit ? QStringLiteral("تم تعديل بيانات الخصم بنجاح")
                                             : QStringLiteral("تم إضافة الخصم بنجاح");
    entry_form_shell::showSavedMessage(this, message);
    // Comes last because its receiver may take down the panel that holds this page.
    if (onDone_) onDone_(true);
    return;
  }
  rebuild();
}

}  // namespace corvel
