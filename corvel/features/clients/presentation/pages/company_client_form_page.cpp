/*
 * Fills a company client's form from an optional stored record and turns the input into a draft to
 * save. The constructor loads the record into controllers, then hands the shell a callback that
 * builds the sections around those controllers. Since the input lives in the page and not in the
 * field widgets, sections can be built again without losing it. submit() validates, reads the same
 * controllers back and starts the save. The inherited edit_ flag decides in both places whether
 * pictures take part.
 */
#include "corvel/features/clients/presentation/pages/company_client_form_page.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/clients/data/corporate_client_details_data.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/client_form_parts.h"
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"

namespace corvel {

CompanyClientFormPage::CompanyClientFormPage(std::optional<Json> record, std::function<void(bool)> onClose,
                                             QWidget* parent)
    : ClientFormPage(QStringLiteral("company-form-"), record, parent) {
  CorporateClientDetailsData details;
  if (record) {
    try {
      details = CorporateClientDetailsData::fromJson(*record);
    } catch (...) {
      // A record that cannot be parsed opens blank fields instead of letting the exception leave
      // the constructor. The base class has already received the record by then.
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
  setRows(info.phones, info.addresses, details.poas);
  // Directors have a controller of their own, as setRows() takes just phones, addresses and powers
  // of attorney. It must exist before showFrame(), because the section callback dereferences it.
  directors_ = new TextRowsController(info.directors, this);

  ClientFormShellConfig config = frameConfig(std::move(onClose), QStringLiteral("إضافة موكل شركة"),
                                             QStringLiteral("تعديل بيانات الشركة"), QStringLiteral("حفظ الشركة"));
  config.subtitle = QStringLiteral("بيانات الشركة؛ الاسم ورقم السجل التجاري مطلوبان.");
  config.icon = QStringLiteral("business");
  // Matches the two fields below that carry a requiredText() check, name and registration number.
  // Change the count and the subtitle along with those checks.
  config.requiredCount = 2;
  // Each call creates new field widgets on the existing controllers. The callback captures this,
  // so it must not run after the page is gone.
  config.sections = [this](bool busy) {
    const bool on = !busy;
    const auto redraw = [this] { refresh(); };
    QList<EntryFormSection> sections;

    EntryFormSection required = requiredSection(QStringLiteral("اسم الشركة ورقم السجل التجاري"),
                                                QStringLiteral("هذان الحقلان وحدهما مطلوبان لحفظ الشركة."));
    required.fields << entryText(name_, QStringLiteral("اسم الشركة"), QStringLiteral("business"), on,
                                 requiredText(QStringLiteral("اسم الشركة مطلوب")))
                    << entryText(registration_, QStringLiteral("رقم السجل التجاري"), QStringLiteral("tag"), on,
                                 requiredText(QStringLiteral("رقم السجل التجاري مطلوب")));
    sections << required;

    EntryFormSection company;
    company.title = QStringLiteral("بيانات الشركة");
    company.subtitle = QStringLiteral("النشاط والتواريخ والأرقام والعقد");
    company.hint = QStringLiteral("الحقول الاختيارية لا تمنع الحفظ.");
    company.icon = QStringLiteral("business");
    // Date fields take their enabled state through the options, while entryText() takes it as an
    // argument; both need it, or a field would stay editable while busy.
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

    sections << phonesSection(busy, QStringLiteral("هواتف الشركة"), QStringLiteral("هاتف الشركة"));
    sections << addressesSection(busy, QStringLiteral("عناوين الشركة"), QStringLiteral("عنوان الشركة"));

    sections << client_form::rowsSection(
        QStringLiteral("المديرون"), QStringLiteral("مديرو الشركة"), QStringLiteral("اسم كل مدير؛ الفاضي ما يتحفظش."),
        QStringLiteral("groups"), directors_->fields(on, redraw), QStringLiteral("إضافة مدير آخر"), busy, [this] {
          // The row is added before the refresh, so that rebuilt sections ask directors_->fields()
          // for a list that already holds it.
          directors_->add();
          refresh();
        });

    sections << poasSection(busy, QStringLiteral("توكيلات الشركة"));

    // Pictures are offered for a new company only, the same condition under which submit() copies
    // them. The section gets pointers to the page's members, so a chosen path does not depend on
    // the lifetime of the section's widgets.
    if (!edit_) {
      sections << documentsSection(
          busy, QStringLiteral("السجل والبطاقة الضريبية والعقد والمرفقات"),
          QStringLiteral("صور السجل والعقد تُحفظ مع الشركة، والمستندات تُرفع بعد إنشائها مباشرةً."),
          {{QStringLiteral("صورة السجل التجاري"), &registerImage_},
           {QStringLiteral("صورة الرقم الموحد"), &unifiedImage_},
           {QStringLiteral("صورة عقد الشركة"), &contractImage_}},
          {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("pdf")});
    }
    return sections;
  };
  // Comes last, once the controllers and rows that the section callback uses are in place.
  showFrame(std::move(config));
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
  putRows(draft);
  draft.directors = directors_->values();
  // When editing, the picture fields of the draft keep their defaults.
  if (!edit_) {
    draft.registerImage = registerImage_;
    draft.unifiedImage = unifiedImage_;
    draft.contractImage = contractImage_;
  }
  // The save is detached, so submit() returns without its outcome. The draft is moved and must not
  // be used afterwards; editedId() goes along with it to identify an edited client.
  async::runDetached(holder_->saveCompany(std::move(draft), editedId()));
}

}  // namespace corvel
