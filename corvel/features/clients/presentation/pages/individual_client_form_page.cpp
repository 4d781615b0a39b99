/*
 * Fills an individual client's form from an optional stored record and turns the input into a
 * draft to save. The constructor copies the record into text controllers and row lists, then gives
 * the shell a callback that builds the sections from them. Gender is the exception: it is a plain
 * string on the page, updated by the choice field's callback. submit() validates first, then
 * gathers both kinds of state into the draft and starts the save.
 */
#include "corvel/features/clients/presentation/pages/individual_client_form_page.h"

#include "corvel/core/async/async_kit.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/clients/presentation/cubit/client_form_cubit.h"
#include "corvel/features/clients/presentation/pages/client_form_parts.h"
#include "corvel/features/clients/presentation/widgets/client_form_shell.h"
#include "corvel/shared/models/client_details_models.h"

namespace corvel {

IndividualClientFormPage::IndividualClientFormPage(std::optional<Json> record, std::function<void(bool)> onClose,
                                                   QWidget* parent)
    : ClientFormPage(QStringLiteral("client-form-"), record, parent) {
  // Declared outside the try block because the controllers below are filled from them whether
  // there is a record, none, or one that fails to parse.
  ClientInfo info;
  QList<ClientPOA> storedPoas;
  if (record) {
    try {
      const ClientDetailsData details = ClientDetailsData::fromJson(*record);
      info = details.info;
      storedPoas = details.powerOfAttorneys;
    } catch (...) {
      // Both are reset together, so a failed parse cannot leave part of a record in the form.
      // gender_ then takes the default of ClientInfo, not the one this page uses for a new client.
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
  // The model's company value is the workplace here; submit() writes it back as draft.workplace.
  workplace_ = text(info.company);
  // Stored notes are optional, and missing ones become an empty string for the controller.
  notes_ = text(info.notes.value_or(QString()));
  setRows(info.phones, info.addresses, storedPoas);

  ClientFormShellConfig config = frameConfig(std::move(onClose), QStringLiteral("إضافة موكل فرد"),
                                             QStringLiteral("تعديل بيانات الموكل"), QStringLiteral("حفظ الموكل"));
  config.subtitle = QStringLiteral("بيانات الموكل في مجموعات واضحة؛ الاسم وحده مطلوب.");
  config.icon = QStringLiteral("person_add");
  // Matches the single requiredText() check below, on the name.
  config.requiredCount = 1;
  // Runs again whenever sections are rebuilt, so it must take current values from the page and not
  // from the constructor's locals, which are gone by then.
  config.sections = [this](bool busy) {
    const bool on = !busy;
    QList<EntryFormSection> sections;

    EntryFormSection required = requiredSection(QStringLiteral("الاسم فقط مطلوب"),
                                                QStringLiteral("باقي الحقول اختيارية ويمكن إكمالها لاحقًا."));
    required.fields << entryText(name_, QStringLiteral("اسم الموكل"), QStringLiteral("person"), on,
                                 requiredText(QStringLiteral("اسم الموكل مطلوب")));
    sections << required;

    EntryFormSection personal;
    personal.title = QStringLiteral("البيانات الشخصية");
    personal.subtitle = QStringLiteral("الهوية والمهنة");
    personal.hint = QStringLiteral("يمكن ترك أي من هذه البيانات فارغًا وإكماله لاحقًا.");
    personal.icon = QStringLiteral("person");
    // Used for the national ID alone. The passport number keeps the default text options, so it is
    // not treated as numeric.
    EntryTextOptions number;
    number.number = true;
    EntryDateOptions dateOptions;
    dateOptions.enabled = on;
    EntryTextOptions lines;
    lines.multiline = true;
    // The choice field has no controller: it starts from gender_ and its callback stores a new
    // choice there. Without that callback submit() would send the old value.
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

    sections << phonesSection(busy, QStringLiteral("هواتف الموكل"), QStringLiteral("رقم الهاتف"));
    sections << addressesSection(busy, QStringLiteral("عناوين الموكل"), QStringLiteral("العنوان"));
    sections << poasSection(busy, QStringLiteral("توكيلات الموكل"));

    // Pictures are offered for a new client only, matching submit(). The pointers let the section
    // store chosen paths in the page itself.
    if (!edit_) {
      sections << documentsSection(
          busy, QStringLiteral("إضافة مستندات الموكل بدون افتراض نوع غير موجود"),
          QStringLiteral("صور الهوية تُحفظ مع الموكل، والمستندات تُرفع بعد إنشائه مباشرةً."),
          {{QStringLiteral("صورة وجه البطاقة"), &frontImage_},
           {QStringLiteral("صورة ظهر البطاقة"), &backImage_},
           {QStringLiteral("صورة جواز السفر"), &passportImage_}},
          {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")});
    }
    return sections;
  };
  showFrame(std::move(config));
}

void IndividualClientFormPage::submit() {
  if (!form_->validate()) return;
  IndividualClientDraft draft;
  draft.name = name_->text();
  draft.nationalId = nationalId_->text();
  draft.nationality = nationality_->text();
  draft.passportNumber = passport_->text();
  draft.birthDate = birthDate_->text();
  // An empty gender, as from a record that has none, leaves draft.gender at its default instead of
  // sending an empty string as a choice.
  if (!gender_.isEmpty()) draft.gender = gender_;
  draft.job = job_->text();
  draft.workplace = workplace_->text();
  draft.notes = notes_->text();
  putRows(draft);
  if (!edit_) {
    draft.frontIdImage = frontImage_;
    draft.backIdImage = backImage_;
    draft.passportImage = passportImage_;
  }
  // Detached, so submit() does not wait for the result. The draft is moved into the call and is
  // spent after it.
  async::runDetached(holder_->saveIndividual(std::move(draft), editedId()));
}

}  // namespace corvel
