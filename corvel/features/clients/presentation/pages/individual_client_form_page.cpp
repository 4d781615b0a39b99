#include "corvel/features/clients/presentation/pages/individual_client_form_page.h"

#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/core/widgets/entry_rows.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/client_form_parts.h"
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"
#include "corvel/shared/models/client_details_models.h"

namespace corvel {

namespace {
using desktop_workspace::TextController;

QList<ContactEntry> phonesOf(const ClientInfo& info) {
  QList<ContactEntry> rows;
  for (const ClientPhone& phone : info.phones) rows << ContactEntry{phone.type, phone.phone};
  return rows;
}
QList<ContactEntry> addressesOf(const ClientInfo& info) {
  QList<ContactEntry> rows;
  for (const ClientAddress& address : info.addresses) rows << ContactEntry{address.type, address.address};
  return rows;
}
}  // namespace


IndividualClientFormPage::IndividualClientFormPage(std::optional<Json> record, std::function<void(bool)> onClose,
                                                   QWidget* parent)
    : QWidget(parent), holder_(di::Registry::instance().create<ClientFormCubit>()), form_(new EntryForm(this)) {
  edit_ = record.has_value();
  setObjectName(QStringLiteral("client-form-") + client_form::recordId(record));
  auto text = [this](const QString& value = {}) { return new TextController(value, this); };
  ClientInfo info;
  QList<ClientPOA> storedPoas;
  if (record) {
    editId_ = client_form::recordId(record);
    try {
      const ClientDetailsData details = ClientDetailsData::fromJson(*record);
      info = details.info;
      storedPoas = details.powerOfAttorneys;
    } catch (...) {
      info = ClientInfo();
      storedPoas.clear();
    }
    // A stored gender outside the two options is kept as a third; none stays unselected.
    gender_ = info.gender;
    genderOptions_ = client_form::withStoredValues(genderOptions_, {info.gender});
  }
  name_ = text(info.name);
  nationalId_ = text(info.nationalId);
  birthDate_ = text(client_form::storedDate(info.birthDate));
  nationality_ = text(info.nationality);
  passport_ = text(info.passportNumber);
  job_ = text(info.job);
  workplace_ = text(info.company);
  notes_ = text(info.notes.value_or(QString()));
  const QList<ContactEntry> phones = phonesOf(info);
  const QList<ContactEntry> addresses = addressesOf(info);
  phones_ = new ContactRowsController(client_form::withStoredValues(client_form::phoneTypes(), client_form::typesOf(phones)), phones,
                                      this);
  addresses_ = new ContactRowsController(
      client_form::withStoredValues(client_form::addressTypes(), client_form::typesOf(addresses)), addresses, this);
  poas_ = new PoaRowsController(client_form::poaEntriesOf(storedPoas), this);
  documents_ = new DocumentRowsController(this);

  ClientFormShellConfig config;
  config.form = form_;
  config.onClose = std::move(onClose);
  config.title = edit_ ? QStringLiteral("تعديل بيانات الموكل") : QStringLiteral("إضافة موكل فرد");
  config.subtitle = QStringLiteral("بيانات الموكل في مجموعات واضحة؛ الاسم وحده مطلوب.");
  config.saveLabel = edit_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ الموكل");
  config.icon = QStringLiteral("person_add");
  config.requiredCount = 1;
  config.onSave = [this] { submit(); };
  config.sections = [this](bool busy) {
    const bool on = !busy;
    const auto redraw = [this] { refresh(); };
    QList<EntryFormSection> sections;

    EntryFormSection required;
    required.title = QStringLiteral("بيانات إلزامية");
    required.subtitle = QStringLiteral("الاسم فقط مطلوب");
    required.hint = QStringLiteral("باقي الحقول اختيارية ويمكن إكمالها لاحقًا.");
    required.icon = QStringLiteral("badge");
    EntryTextOptions nameOptions;
    nameOptions.required = true;
    nameOptions.requiredMessage = QStringLiteral("اسم الموكل مطلوب");
    required.fields << entryText(name_, QStringLiteral("اسم الموكل"), QStringLiteral("person"), on, nameOptions);
    sections << required;

    EntryFormSection personal;
    personal.title = QStringLiteral("البيانات الشخصية");
    personal.subtitle = QStringLiteral("الهوية والمهنة");
    personal.hint = QStringLiteral("يمكن ترك أي من هذه البيانات فارغًا وإكماله لاحقًا.");
    personal.icon = QStringLiteral("person");
    EntryTextOptions number;
    number.number = true;
    EntryDateOptions dateOptions;
    dateOptions.enabled = on;
    EntryTextOptions lines;
    lines.multiline = true;
    personal.fields << entryText(nationalId_, QStringLiteral("الرقم القومي"), QStringLiteral("badge"), on, number)
                    << new EntryDateField(birthDate_, QStringLiteral("تاريخ الميلاد"), QStringLiteral("cake"), dateOptions)
                    << entryChoice(QStringLiteral("النوع"), QStringLiteral("wc"), genderOptions_, gender_,
                                   [this](const QString& chosen) { gender_ = chosen; }, on)
                    << entryText(nationality_, QStringLiteral("الجنسية"), QStringLiteral("flag"), on)
                    << entryText(passport_, QStringLiteral("رقم جواز السفر"), QStringLiteral("badge"), on)
                    << entryText(job_, QStringLiteral("المهنة"), QStringLiteral("work"), on)
                    << entryText(workplace_, QStringLiteral("جهة العمل"), QStringLiteral("business"), on)
                    << new EntryFullWidth(entryText(notes_, QStringLiteral("ملاحظات"), QStringLiteral("notes"), on, lines));
    sections << personal;

    sections << client_form::rowsSection(
        QStringLiteral("أرقام الهواتف"), QStringLiteral("هواتف الموكل"),
        QStringLiteral("كل رقم بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("phone"),
        phones_->fields(on, QStringLiteral("phone"), QStringLiteral("رقم الهاتف"), redraw, true),
        QStringLiteral("إضافة هاتف آخر"), busy, [this] {
          phones_->add();
          refresh();
        });

    sections << client_form::rowsSection(
        QStringLiteral("العناوين"), QStringLiteral("عناوين الموكل"),
        QStringLiteral("كل عنوان بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("home"),
        addresses_->fields(on, QStringLiteral("home"), QStringLiteral("العنوان"), redraw),
        QStringLiteral("إضافة عنوان آخر"), busy, [this] {
          addresses_->add();
          refresh();
        });

    sections << client_form::rowsSection(
        QStringLiteral("التوكيلات"), QStringLiteral("توكيلات الموكل"), QStringLiteral("بيانات كل توكيل وصفته."),
        QStringLiteral("gavel"), poas_->fields(on, redraw),
        poas_->rowCount() == 0 ? QStringLiteral("إضافة توكيل") : QStringLiteral("إضافة توكيل آخر"), busy, [this] {
          poas_->add();
          refresh();
        });

    if (!edit_) {
      EntryFormSection documents;
      documents.title = QStringLiteral("مستندات");
      documents.subtitle = QStringLiteral("إضافة مستندات الموكل بدون افتراض نوع غير موجود");
      documents.hint = QStringLiteral("صور الهوية تُحفظ مع الموكل، والمستندات تُرفع بعد إنشائه مباشرةً.");
      documents.icon = QStringLiteral("folder");
      const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
      documents.fields << client_form::imageRow(this, QStringLiteral("صورة وجه البطاقة"), &frontImage_, images, on, redraw)
                       << client_form::imageRow(this, QStringLiteral("صورة ظهر البطاقة"), &backImage_, images, on, redraw)
                       << client_form::imageRow(this, QStringLiteral("صورة جواز السفر"), &passportImage_, images, on,
                                                redraw);
      documents.fields << documents_->fields(on, redraw);
      documents.actions << entry_form_shell::addButton(QStringLiteral("إضافة مستند آخر"), QStringLiteral("add"), busy,
                                                       [this] {
                                                         documents_->addRow();
                                                         refresh();
                                                       });
      sections << documents;
    }
    return sections;
  };
  shell_ = new ClientFormShell(holder_.get(), std::move(config), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(shell_);
}

IndividualClientFormPage::~IndividualClientFormPage() {
  if (holder_) holder_->close();
}

void IndividualClientFormPage::refresh() {
  if (shell_) shell_->redraw();
}

void IndividualClientFormPage::submit() {
  if (!form_->validate()) return;
  IndividualClientDraft draft;
  draft.name = name_->text();
  draft.nationalId = nationalId_->text();
  draft.nationality = nationality_->text();
  draft.passportNumber = passport_->text();
  draft.birthDate = birthDate_->text();
  if (!gender_.isEmpty()) draft.gender = gender_;
  draft.job = job_->text();
  draft.workplace = workplace_->text();
  draft.notes = notes_->text();
  draft.phones = phones_->values();
  draft.addresses = addresses_->values();
  draft.poas = poas_->values();
  if (!edit_) {
    draft.documents = documents_->values();
    draft.frontIdImage = frontImage_;
    draft.backIdImage = backImage_;
    draft.passportImage = passportImage_;
  }
  async::runDetached(holder_->saveIndividual(std::move(draft), edit_ ? std::optional<QString>(editId_) : std::nullopt));
}

}  // namespace corvel
