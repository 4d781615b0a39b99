#include "corvel/features/clients/presentation/pages/company_client_form_page.h"

#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/core/widgets/entry_rows.h"
#include "corvel/features/clients/data/corporate_client_details_data.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/client_form_parts.h"
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"

namespace corvel {

namespace {
using desktop_workspace::TextController;
}  // namespace

CompanyClientFormPage::CompanyClientFormPage(std::optional<Json> record, std::function<void(bool)> onClose,
                                             QWidget* parent)
    : QWidget(parent), holder_(di::Registry::instance().create<ClientFormCubit>()), form_(new EntryForm(this)) {
  edit_ = record.has_value();
  setObjectName(QStringLiteral("company-form-") + client_form::recordId(record));
  auto text = [this](const QString& value = {}) { return new TextController(value, this); };
  CorporateClientDetailsData details;
  if (record) {
    editId_ = client_form::recordId(record);
    try {
      details = CorporateClientDetailsData::fromJson(*record);
    } catch (...) {
      details = CorporateClientDetailsData();
    }
  }
  const CorporateClientInfo& info = details.info;
  name_ = text(info.name);
  registration_ = text(info.commercialRegistrationNumber);
  startDate_ = text(client_form::storedDate(info.companyStart));
  endDate_ = text(client_form::storedDate(info.dateEnd));
  activity_ = text(info.companyActivity);
  taxCard_ = text(info.taxCardNumber);
  unified_ = text(info.unifiedNumber);
  law_ = text(info.law);
  contract_ = text(info.contract);
  notes_ = text(info.notes);
  QList<ContactEntry> phones;
  for (const ClientPhone& phone : info.phones) phones << ContactEntry{phone.type, phone.phone};
  QList<ContactEntry> addresses;
  for (const ClientAddress& address : info.addresses) addresses << ContactEntry{address.type, address.address};
  phones_ = new ContactRowsController(
      client_form::withStoredValues(client_form::phoneTypes(), client_form::typesOf(phones)), phones, this);
  addresses_ = new ContactRowsController(
      client_form::withStoredValues(client_form::addressTypes(), client_form::typesOf(addresses)), addresses, this);
  directors_ = new TextRowsController(info.directors, this);
  poas_ = new PoaRowsController(client_form::poaEntriesOf(details.poas), this);
  documents_ = new DocumentRowsController(this);

  ClientFormShellConfig config;
  config.form = form_;
  config.onClose = std::move(onClose);
  config.title = edit_ ? QStringLiteral("تعديل بيانات الشركة") : QStringLiteral("إضافة موكل شركة");
  config.subtitle = QStringLiteral("بيانات الشركة؛ الاسم ورقم السجل التجاري مطلوبان.");
  config.saveLabel = edit_ ? QStringLiteral("حفظ التعديلات") : QStringLiteral("حفظ الشركة");
  config.icon = QStringLiteral("business");
  config.requiredCount = 2;
  config.onSave = [this] { submit(); };
  config.sections = [this](bool busy) {
    const bool on = !busy;
    const auto redraw = [this] { refresh(); };
    QList<EntryFormSection> sections;

    EntryFormSection required;
    required.title = QStringLiteral("بيانات إلزامية");
    required.subtitle = QStringLiteral("اسم الشركة ورقم السجل التجاري");
    required.hint = QStringLiteral("هذان الحقلان وحدهما مطلوبان لحفظ الشركة.");
    required.icon = QStringLiteral("badge");
    EntryTextOptions nameOptions;
    nameOptions.required = true;
    nameOptions.requiredMessage = QStringLiteral("اسم الشركة مطلوب");
    EntryTextOptions registrationOptions;
    registrationOptions.required = true;
    registrationOptions.requiredMessage = QStringLiteral("رقم السجل التجاري مطلوب");
    required.fields << entryText(name_, QStringLiteral("اسم الشركة"), QStringLiteral("business"), on, nameOptions)
                    << entryText(registration_, QStringLiteral("رقم السجل التجاري"), QStringLiteral("tag"), on,
                                 registrationOptions);
    sections << required;

    EntryFormSection company;
    company.title = QStringLiteral("بيانات الشركة");
    company.subtitle = QStringLiteral("النشاط والتواريخ والأرقام والعقد");
    company.hint = QStringLiteral("الحقول الاختيارية لا تمنع الحفظ.");
    company.icon = QStringLiteral("business");
    EntryDateOptions dateOptions;
    dateOptions.enabled = on;
    EntryTextOptions lines;
    lines.multiline = true;
    company.fields << new EntryDateField(startDate_, QStringLiteral("تاريخ بداية الشركة"), QStringLiteral("event"),
                                         dateOptions)
                   << new EntryDateField(endDate_, QStringLiteral("تاريخ الانتهاء"), QStringLiteral("event"), dateOptions)
                   << entryText(activity_, QStringLiteral("نشاط الشركة"), QStringLiteral("work"), on)
                   << entryText(taxCard_, QStringLiteral("رقم البطاقة الضريبية"), QStringLiteral("tag"), on)
                   << entryText(unified_, QStringLiteral("الرقم الموحد"), QStringLiteral("tag"), on)
                   << entryText(law_, QStringLiteral("القانون الخاضعة له"), QStringLiteral("gavel"), on)
                   << new EntryFullWidth(
                          entryText(contract_, QStringLiteral("بيانات عقد الشركة"), QStringLiteral("description"), on, lines))
                   << new EntryFullWidth(entryText(notes_, QStringLiteral("ملاحظات"), QStringLiteral("notes"), on, lines));
    sections << company;

    sections << client_form::rowsSection(
        QStringLiteral("أرقام الهواتف"), QStringLiteral("هواتف الشركة"),
        QStringLiteral("كل رقم بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("phone"),
        phones_->fields(on, QStringLiteral("phone"), QStringLiteral("هاتف الشركة"), redraw, true),
        QStringLiteral("إضافة هاتف آخر"), busy, [this] {
          phones_->add();
          refresh();
        });

    sections << client_form::rowsSection(
        QStringLiteral("العناوين"), QStringLiteral("عناوين الشركة"),
        QStringLiteral("كل عنوان بنوعه؛ الفاضي ما يتحفظش."), QStringLiteral("home"),
        addresses_->fields(on, QStringLiteral("home"), QStringLiteral("عنوان الشركة"), redraw),
        QStringLiteral("إضافة عنوان آخر"), busy, [this] {
          addresses_->add();
          refresh();
        });

    sections << client_form::rowsSection(
        QStringLiteral("المديرون"), QStringLiteral("مديرو الشركة"), QStringLiteral("اسم كل مدير؛ الفاضي ما يتحفظش."),
        QStringLiteral("groups"), directors_->fields(on, redraw), QStringLiteral("إضافة مدير آخر"), busy, [this] {
          directors_->add();
          refresh();
        });

    sections << client_form::rowsSection(
        QStringLiteral("التوكيلات"), QStringLiteral("توكيلات الشركة"), QStringLiteral("بيانات كل توكيل وصفته."),
        QStringLiteral("gavel"), poas_->fields(on, redraw),
        poas_->rowCount() == 0 ? QStringLiteral("إضافة توكيل") : QStringLiteral("إضافة توكيل آخر"), busy, [this] {
          poas_->add();
          refresh();
        });

    if (!edit_) {
      EntryFormSection documents;
      documents.title = QStringLiteral("مستندات");
      documents.subtitle = QStringLiteral("السجل والبطاقة الضريبية والعقد والمرفقات");
      documents.hint = QStringLiteral("صور السجل والعقد تُحفظ مع الشركة، والمستندات تُرفع بعد إنشائها مباشرةً.");
      documents.icon = QStringLiteral("folder");
      const QStringList files{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("pdf")};
      documents.fields << client_form::imageRow(this, QStringLiteral("صورة السجل التجاري"), &registerImage_, files, on,
                                                redraw)
                       << client_form::imageRow(this, QStringLiteral("صورة الرقم الموحد"), &unifiedImage_, files, on,
                                                redraw)
                       << client_form::imageRow(this, QStringLiteral("صورة عقد الشركة"), &contractImage_, files, on,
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

CompanyClientFormPage::~CompanyClientFormPage() {
  if (holder_) holder_->close();
}

void CompanyClientFormPage::refresh() {
  if (shell_) shell_->redraw();
}

void CompanyClientFormPage::submit() {
  if (!form_->validate()) return;
  CompanyClientDraft draft;
  draft.companyName = name_->text();
  draft.commercialRegistrationNumber = registration_->text();
  draft.companyStartDate = startDate_->text();
  draft.endDate = endDate_->text();
  draft.activity = activity_->text();
  draft.taxCardNumber = taxCard_->text();
  draft.unifiedNumber = unified_->text();
  draft.law = law_->text();
  draft.contract = contract_->text();
  draft.notes = notes_->text();
  draft.phones = phones_->values();
  draft.addresses = addresses_->values();
  draft.directors = directors_->values();
  draft.poas = poas_->values();
  if (!edit_) {
    draft.documents = documents_->values();
    draft.registerImage = registerImage_;
    draft.unifiedImage = unifiedImage_;
    draft.contractImage = contractImage_;
  }
  async::runDetached(holder_->saveCompany(std::move(draft), edit_ ? std::optional<QString>(editId_) : std::nullopt));
}

}  // namespace corvel
