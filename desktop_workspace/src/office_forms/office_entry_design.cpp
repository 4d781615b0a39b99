/*
 * Builds entry forms from a constant table and checks that their required fields are filled. The
 * constructor looks up the form for the screen id, turns each field description into an input
 * widget and each action into a button, and hands everything to an EntryFormLayout. What the user
 * enters lives in TextControllers kept by field key, and review() reads the same controllers to
 * decide which of two dialogs to show. Nothing here saves or sends the entries. An id outside the
 * table leads either to the case wizard or to a panel saying there is no preview.
 */
#include "desktop_workspace/src/office_forms/office_entry_design.h"

#include "desktop_workspace/src/case_wizard/case_creation_design.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <vector>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {

// Describes one input. The key must be unique within a form, since it finds the field's value and
// names its widget. If several kinds are set, options win over multiline, and multiline over
// number and phone; date only adds a calendar icon to whichever input results. The members are
// filled by position in the helpers below, so keep key, label and icon first. The pointers refer
// to string literals and are not owned.
struct EntryFieldSpec {
  const char16_t* key;
  const char16_t* label;
  const char16_t* icon = u"edit_note";
  bool required = false;
  bool multiline = false;
  bool date = false;
  bool number = false;
  bool phone = false;
  const char16_t* hint = nullptr;
  std::vector<const char16_t*> options = {};
};

// The icon's default lets the table write an action as its label alone.
struct EntryActionSpec {
  const char16_t* label;
  const char16_t* icon = u"post_add";
};

// A section may have no fields, as the review sections of taskEdit and reportEdit show; it then
// carries just its texts. Its colour becomes the section's accent.
struct EntrySectionSpec {
  const char16_t* title;
  const char16_t* subtitle;
  const char16_t* hint;
  const char16_t* icon;
  QRgb colour;
  std::vector<EntryFieldSpec> fields;
  std::vector<EntryActionSpec> actions = {};
};

// One whole form. The id is matched against the screen id, and documentImport is passed on to the
// assistance bar above the sections.
struct EntryFormSpec {
  const char16_t* id;
  const char16_t* title;
  const char16_t* subtitle;
  const char16_t* icon;
  std::vector<EntrySectionSpec> sections;
  bool documentImport;

  // Counted from the table, so the number given to the layout follows any change to the fields: 1
  // for clientEdit, 2 for corporateClient, 7 for taskEdit.
  int requiredCount() const {
    int count = 0;
    for (const auto& section : sections)
      for (const auto& field : section.fields) count += field.required ? 1 : 0;
    return count;
  }
};

namespace {

// Colours are written as 0xAARRGGBB, here fully opaque. The first three are the accents of the
// sections; kOther also tints the action and import icons, and kReady marks a successful review.
constexpr QRgb kMandatory = 0xFF3E607E;
constexpr QRgb kOptional = 0xFF6E7188;
constexpr QRgb kOther = 0xFFA77D3B;
constexpr QRgb kReady = 0xFF4B7B68;
constexpr MaterialIcon kInfo{0xe88e};
constexpr MaterialIcon kCheckCircle{0xe86c};
constexpr MaterialIcon kCalendar{0xe935};
constexpr MaterialIcon kUpload{0xf09b};

// A null pointer gives an empty string, which is what a field without a hint relies on.
QString text(const char16_t* value) { return value == nullptr ? QString() : QString::fromUtf16(value); }

// The helpers from here to choice() make the table readable. Each takes a description by value,
// changes one property and returns it, so they nest: dated(req(key, label, icon)) is a required
// date field.
EntryFieldSpec req(const char16_t* key, const char16_t* label, const char16_t* icon = u"edit_note") {
  EntryFieldSpec field{key, label, icon};
  field.required = true;
  return field;
}
// Leaves every flag at its default, and required is false by default.
EntryFieldSpec opt(const char16_t* key, const char16_t* label, const char16_t* icon = u"edit_note") {
  return EntryFieldSpec{key, label, icon};
}
EntryFieldSpec multi(EntryFieldSpec field) {
  field.multiline = true;
  return field;
}
EntryFieldSpec dated(EntryFieldSpec field) {
  field.date = true;
  return field;
}
// Affects only the input hints of a single-line field; review() does not check that the text is a
// number.
EntryFieldSpec numeric(EntryFieldSpec field) {
  field.number = true;
  return field;
}
EntryFieldSpec phoned(EntryFieldSpec field) {
  field.phone = true;
  return field;
}
EntryFieldSpec hinted(EntryFieldSpec field, const char16_t* hint) {
  field.hint = hint;
  return field;
}
// A list that is not empty turns the field into a combo box, whatever the other flags say.
EntryFieldSpec choice(EntryFieldSpec field, std::vector<const char16_t*> options) {
  field.options = std::move(options);
  return field;
}

// Built on the first call and kept until the program ends. specFor() hands out pointers into this
// vector, so it must stay constant: growing it later could move the forms and leave those pointers
// dangling. The order of the rows is also the order formIds() returns.
const std::vector<EntryFormSpec>& formTable() {
  static const std::vector<EntryFormSpec> table = {
      {u"clientEdit",
       u"إضافة موكل فرد",
       u"بيانات الموكل في مجموعات واضحة؛ الاسم وحده مطلوب.",
       u"person_add",
       {{u"بيانات إلزامية",
         u"الاسم فقط مطلوب",
         u"باقي الحقول اختيارية ويمكن إكمالها لاحقًا.",
         u"verified_user",
         kMandatory,
         {req(u"name", u"اسم الموكل", u"person")}},
        {u"بيانات اختيارية",
         u"الهوية والتواصل والعناوين والتوكيلات",
         u"يمكن ترك أي من هذه البيانات فارغًا وإكماله لاحقًا.",
         u"badge",
         kOptional,
         {numeric(opt(u"nationalId", u"الرقم القومي", u"badge")), dated(opt(u"birthDate", u"تاريخ الميلاد", u"today")),
          choice(opt(u"gender", u"النوع", u"person_outline"), {u"ذكر", u"أنثى"}),
          opt(u"nationality", u"الجنسية", u"public"), opt(u"passportNumber", u"رقم جواز السفر", u"badge"),
          opt(u"job", u"المهنة", u"work_outline"), opt(u"company", u"جهة العمل", u"business"),
          phoned(opt(u"phone_number", u"رقم الهاتف", u"phone")),
          choice(opt(u"phone_type", u"نوع الهاتف", u"phone"), {u"محمول", u"منزل", u"عمل"}),
          multi(opt(u"address", u"العنوان", u"location_on")),
          choice(opt(u"address_type", u"نوع العنوان", u"location_on"), {u"منزل", u"عمل", u"مراسلات"}),
          opt(u"poa_type", u"نوع التوكيل", u"history_edu"), opt(u"poa_number", u"رقم التوكيل", u"history_edu"),
          opt(u"poa_letter", u"الحرف", u"history_edu"), numeric(opt(u"poa_year", u"سنة التوكيل", u"today")),
          opt(u"poa_authentication", u"مكتب التوثيق", u"account_balance"),
          multi(opt(u"notes", u"ملاحظات", u"edit_note"))},
         {{u"إضافة هاتف آخر"}, {u"إضافة عنوان آخر"}, {u"إضافة توكيل آخر"}}},
        {u"مستندات",
         u"إضافة مستندات الموكل بدون افتراض نوع غير موجود",
         u"يُضاف كل مستند باسمه ونوعه.",
         u"folder_open",
         kOther,
         {opt(u"document_title", u"اسم المستند", u"description"), opt(u"document_type", u"نوع المستند", u"article"),
          hinted(opt(u"document_file", u"اختيار الملف", u"folder_open"), u"PDF أو صورة")},
         {{u"إضافة مستند آخر"}}}},
       true},
      {u"corporateClient",
       u"إضافة موكل شركة",
       u"بيانات الشركة؛ الاسم ورقم السجل التجاري مطلوبان.",
       u"business",
       {{u"بيانات إلزامية",
         u"اسم الشركة ورقم السجل التجاري",
         u"هذان الحقلان وحدهما مطلوبان لحفظ الشركة.",
         u"verified_user",
         kMandatory,
         {req(u"company_name", u"اسم الشركة", u"business"),
          req(u"commercial_registration_number", u"رقم السجل التجاري", u"receipt_long")}},
        {u"بيانات اختيارية",
         u"النشاط والتواريخ والتواصل والمديرون والتوكيلات",
         u"الحقول الاختيارية لا تمنع المراجعة أو الحفظ.",
         u"store",
         kOptional,
         {dated(opt(u"company_start_date", u"تاريخ بداية الشركة", u"today")),
          dated(opt(u"company_end_date", u"تاريخ الانتهاء", u"today")),
          opt(u"company_activity", u"نشاط الشركة", u"store"), opt(u"tax_card_number", u"رقم البطاقة الضريبية", u"credit_card"),
          opt(u"unifiedNumber", u"الرقم الموحد", u"badge"), opt(u"law", u"القانون الخاضعة له", u"gavel"),
          multi(opt(u"contract", u"بيانات عقد الشركة", u"article")), phoned(opt(u"company_phone", u"هاتف الشركة", u"phone")),
          multi(opt(u"company_address", u"عنوان الشركة", u"location_on")),
          opt(u"director_name", u"اسم المدير", u"person"), opt(u"director_title", u"صفة المدير", u"badge"),
          opt(u"company_poa", u"بيانات التوكيل", u"history_edu"),
          multi(opt(u"company_notes", u"ملاحظات", u"edit_note"))},
         {{u"إضافة هاتف آخر"}, {u"إضافة عنوان آخر"}, {u"إضافة مدير آخر"}, {u"إضافة توكيل آخر"}}},
        {u"مستندات",
         u"السجل والبطاقة الضريبية والعقد والمرفقات",
         u"تُراجع المستندات قبل رفعها.",
         u"folder_open",
         kOther,
         {choice(opt(u"corporate_document_type", u"نوع المستند", u"article"),
                 {u"سجل تجاري", u"بطاقة ضريبية", u"عقد الشركة", u"مستند آخر"}),
          opt(u"corporate_document_title", u"اسم المستند", u"description"),
          opt(u"corporate_document_file", u"اختيار الملف", u"folder_open")},
         {{u"إضافة مستند آخر"}}}},
       true},
      {u"opponentEdit",
       u"إضافة خصم",
       u"بيانات الخصم فردًا كان أو شركة؛ الاسم وحده مطلوب.",
       u"person_off",
       {{u"بيانات إلزامية",
         u"اسم الخصم فقط مطلوب",
         u"اختيار فرد أو شركة لا يضيف حقولًا مطلوبة.",
         u"verified_user",
         kMandatory,
         {req(u"opponent_name", u"اسم الخصم", u"person_off")}},
        {u"بيانات اختيارية",
         u"النوع والصفة والهوية والتواصل",
         u"هذه البيانات تظهر فقط إذا كانت متاحة من المصدر.",
         u"badge",
         kOptional,
         {choice(opt(u"opponent_record_type", u"نوع السجل", u"account_tree"), {u"فرد", u"شركة"}),
          opt(u"opponent_type", u"صفة الخصم", u"badge"), opt(u"opponent_national_id", u"الرقم القومي", u"badge"),
          opt(u"opponent_nationality", u"الجنسية", u"public"), opt(u"opponent_passport", u"رقم جواز السفر", u"badge"),
          opt(u"opponent_job", u"المهنة", u"work_outline"), opt(u"opponent_company", u"جهة العمل", u"business"),
          phoned(opt(u"opponent_phone", u"الهاتف", u"phone")),
          multi(opt(u"opponent_address", u"العنوان", u"location_on"))},
         {{u"إضافة هاتف آخر"}, {u"إضافة عنوان آخر"}}},
        {u"مرفقات الهوية",
         u"وجه وظهر البطاقة أو جواز السفر عند توافرها",
         u"هذه صور اختيارية ولا تعرض كبيانات إذا لم يرجعها المصدر.",
         u"folder_open",
         kOther,
         {opt(u"opponent_id_front", u"صورة وجه البطاقة", u"badge"), opt(u"opponent_id_back", u"صورة ظهر البطاقة", u"badge"),
          opt(u"opponent_passport_image", u"صورة جواز السفر", u"badge")}}},
       false},
      {u"taskEdit",
       u"إضافة عمل إداري",
       u"الموكل والعمل ومكان التنفيذ ونوعه وموعده.",
       u"assignment",
       {{u"بيانات إلزامية",
         u"الموكل والعمل ومكان ونوع وموعد التنفيذ",
         u"الموظف المنفذ يُحدد من المستخدم الحالي في الخادم ولا نطلبه هنا.",
         u"verified_user",
         kMandatory,
         {req(u"task_client", u"الموكل", u"person"), req(u"administrative_work_name", u"اسم العمل الإداري", u"assignment"),
          req(u"execution_place", u"مكان التنفيذ", u"location_on"),
          choice(req(u"work_type", u"نوع العمل", u"list_alt"), {u"كتابي", u"إجرائي", u"استخراج"}),
          multi(req(u"requirements", u"المطلوب أثناء التنفيذ", u"edit_note")),
          dated(req(u"execution_date", u"تاريخ التنفيذ", u"today")), req(u"execution_time", u"وقت التنفيذ", u"alarm")}},
        {u"بيانات اختيارية",
         u"ربط القضية والملاحظات",
         u"القضية اختيارية ويمكن إضافة العمل للموكل مباشرة.",
         u"folder_open",
         kOptional,
         {opt(u"task_case", u"القضية المرتبطة", u"gavel"), multi(opt(u"task_notes", u"ملاحظات", u"edit_note"))}},
        {u"المراجعة", u"تحقق من الموعد وعلاقة الموكل قبل الحفظ", u"لا مرفقات لهذا النوع من السجلات.", u"fact_check",
         kOther, {}}},
       false},
      {u"reportEdit",
       u"إضافة محضر",
       u"بيانات الإعلان والتسليم والاستلام.",
       u"markunread_mailbox",
       {{u"بيانات إلزامية",
         u"الموكل والإعلان والمحكمة والقلم وتواريخ التسليم والاستلام",
         u"الحالة والموظف لا يطلبان يدويًا في نموذج الإضافة.",
         u"verified_user",
         kMandatory,
         {req(u"report_client", u"الموكل", u"person"), req(u"notice_type", u"طبيعة الإعلان", u"mail_outline"),
          req(u"notice_number", u"رقم الإعلان", u"receipt_long"),
          req(u"court_department", u"المحكمة أو قسم المحكمة", u"account_balance"),
          req(u"officer_pen", u"قلم المحضرين", u"local_police"),
          dated(req(u"delivery_date", u"تاريخ التسليم", u"today")),
          dated(req(u"receiving_date", u"تاريخ الاستلام", u"today"))}},
        {u"بيانات اختيارية",
         u"القضية وتاريخ الجلسة والملاحظات",
         u"تظهر هذه البيانات عند ربط المحضر بقضية أو جلسة.",
         u"folder_open",
         kOptional,
         {opt(u"report_case", u"القضية المرتبطة", u"gavel"), dated(opt(u"report_session_date", u"تاريخ الجلسة", u"today")),
          multi(opt(u"report_notes", u"ملاحظات", u"edit_note"))}},
        {u"المراجعة", u"راجع أرقام الإعلان والتواريخ قبل الحفظ", u"لا مرفقات لهذا النوع من السجلات.", u"fact_check",
         kOther, {}}},
       false},
  };
  return table;
}

// Compares the ids exactly, case included, and returns null when there is no match. The pointer
// refers to the static table, so callers may keep it and must not delete it.
const EntryFormSpec* specFor(const QString& id) {
  for (const EntryFormSpec& spec : formTable())
    if (text(spec.id) == id) return &spec;
  return nullptr;
}

}  // namespace

// Lists the forms of the table. The id "caseCreate" is not among them, although the constructor
// accepts it, because that screen is a wizard and not a table form.
QStringList OfficeEntryDesign::formIds() {
  QStringList ids;
  for (const EntryFormSpec& spec : formTable()) ids.append(text(spec.id));
  return ids;
}

// The form is looked up in inputs_, not in the parameter, which has already been moved from by
// then. This relies on inputs_ being declared before spec_ in the class, since members are
// initialised in the order of declaration.
OfficeEntryDesign::OfficeEntryDesign(OfficeEntryInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), spec_(specFor(inputs_.screenId)) {
  setObjectName(QStringLiteral("office-entry-design"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The wizard is the whole content in this case: spec_ stays null, and the early return skips the
  // code below, which reads it.
  if (spec_ == nullptr && inputs_.screenId == QStringLiteral("caseCreate")) {
    caseWizard_ = new CaseCreationDesign(casePreviewInputs(), inputs_.metrics, this);
    column->addWidget(caseWizard_);
    return;
  }
  // An unknown id gets a message panel. No review button is made on this path, which matters
  // because review() uses spec_ without checking it.
  if (spec_ == nullptr) {
    column->addWidget(new StatePanel(QStringLiteral("لا توجد معاينة لهذا النموذج"), QString()));
    return;
  }
  // Default metrics stand in when none are given, so the icon sizes below can be computed either
  // way.
  const Metrics m = inputs_.metrics.value_or(Metrics{});

  EntryFormInputs form;
  form.title = text(spec_->title);
  form.subtitle = text(spec_->subtitle);
  form.icon = text(spec_->icon);
  form.requiredCount = spec_->requiredCount();
  for (const EntrySectionSpec& sectionSpec : spec_->sections) {
    EntryFormSection section;
    section.halfWidth = false;
    section.title = text(sectionSpec.title);
    section.subtitle = text(sectionSpec.subtitle);
    section.hint = text(sectionSpec.hint);
    section.icon = text(sectionSpec.icon);
    section.accent = rgba(sectionSpec.colour);
    // Goes through the fields in table order, which is therefore their order in the section. Each
    // call also creates the field's controller if it is not there yet.
    for (const EntryFieldSpec& field : sectionSpec.fields) section.fields.append(fieldView(field));
    for (const EntryActionSpec& action : sectionSpec.actions) {
      // A name that is not a known icon falls back to the edit icon instead of leaving the button
      // without one.
      auto* button = new QPushButton(iconOf(materialIconNamed(action.icon).value_or(icons::edit), rgba(kOther), m.px(18)), text(action.label));
      button->setObjectName(QStringLiteral("entry-row-action"));
      button->setProperty("variant", QStringLiteral("outlined"));
      const QString message = text(action.label) + QStringLiteral(": أضيف صف جديد داخل التصميم فقط.");
      // The message is captured by value because it is local to this pass of the loop and the
      // click comes long after. Naming this widget as the context ends the connection when the
      // widget is destroyed.
      connect(button, &QPushButton::clicked, this,
              [this, message] { showTransientNote(this, message, std::chrono::seconds(3)); });
      section.actions.append(button);
    }
    form.sections.append(section);
  }
  form.statusTitle = QStringLiteral("مراجعة قبل الربط");
  form.statusNote = QStringLiteral("لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة. الزر يعرض نتيجة التحقق فقط.");
  auto* reviewButton = new QPushButton(iconOf(icons::checklist, QColor(Qt::white), m.px(18)), QStringLiteral("مراجعة البيانات"));
  reviewButton->setObjectName(QStringLiteral("structured-form-review"));
  reviewButton->setDefault(true);
  connect(reviewButton, &QPushButton::clicked, this, [this] { review(); });
  form.primaryAction = reviewButton;
  form.assistance = new EntryAssistanceBar(spec_->documentImport, [this] { openSmartImport(); });
  form.showAllSections = false;
  // The form is moved into the layout, so it must be completely filled by now and must not be read
  // afterwards. The metrics are passed on only if the caller gave some; otherwise the layout's
  // other constructor is used and the defaults above stay local to this function.
  form_ = inputs_.metrics ? new EntryFormLayout(std::move(form), *inputs_.metrics, this)
                          : new EntryFormLayout(std::move(form), this);
  column->addWidget(form_);
}

// Passes on the caller's row loader and file picker, so the wizard gets its data from the same
// sources as this widget, and turns the fees off.
CaseCreationInputs OfficeEntryDesign::casePreviewInputs() const {
  CaseCreationInputs inputs;
  inputs.loadRows = inputs_.loadRows;
  inputs.pickFiles = inputs_.pickFiles;
  inputs.showFees = false;
  return inputs;
}

// Creates the controller on first use and returns the same one from then on, which is how review()
// sees what was typed into the widgets of fieldView(). The reference points at the slot in
// values_, so assigning to it stores the new controller there. The controllers are children of
// this widget and are deleted with it.
TextController* OfficeEntryDesign::valueOf(const QString& key) {
  TextController*& controller = values_[key];
  if (controller == nullptr) controller = new TextController(QString(), this);
  return controller;
}

// Picks the input widget by the field's kind, ties it to the field's controller and wraps it in
// its label, icon and hint. The order of the tests settles mixed flags: a field with options
// becomes a combo box even if it is also marked multiline.
QWidget* OfficeEntryDesign::fieldView(const EntryFieldSpec& field) {
  const QString key = text(field.key);
  TextController* value = valueOf(key);
  QWidget* input = nullptr;
  QWidget* suffix = nullptr;
  if (!field.options.empty()) {
    auto* combo = new QComboBox();
    for (const char16_t* option : field.options) combo->addItem(text(option));
    // Needed because a combo box selects its first item as soon as it is added. Without this line
    // the field would show a choice that its controller does not hold, and review() would report a
    // field that looks filled as missing. An empty value matches none of the options, so the box
    // starts blank.
    combo->setCurrentIndex(combo->findText(value->text()));  // -1: nothing chosen yet
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The activated signal comes from the user's choices and not from setCurrentIndex(), so
    // preparing the box does not write to the controller.
    connect(combo, &QComboBox::activated, value, [combo, value](int) { value->setText(combo->currentText()); });
    input = combo;
  } else if (field.multiline) {
    auto* edit = new QPlainTextEdit();
    // The height follows the font: at a line spacing of 18 the editor may be between 3 * 18 + 16 =
    // 70 and 5 * 18 + 16 = 106 pixels high.
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(line * 3 + 16);
    edit->setMaximumHeight(line * 5 + 16);
    bindText(edit, value);
    input = edit;
  } else {
    auto* edit = new QLineEdit();
    // These hints guide input methods such as an on-screen keyboard and do not validate the text.
    // If a field were marked both number and phone, number would win.
    edit->setInputMethodHints(field.number  ? Qt::ImhDigitsOnly
                              : field.phone ? Qt::ImhDialableCharactersOnly
                                            : Qt::ImhNone);
    bindText(edit, value);
    input = edit;
  }
  // The name is derived from the key, for example "field-company_name", so each input can be found
  // through the table's key.
  input->setObjectName(QStringLiteral("field-") + key);
  // The icon is a plain label, not a button; the date itself is entered as text.
  if (field.date) {
    auto* calendar = plainTextLabel();
    calendar->setObjectName(QStringLiteral("field-calendar"));
    calendar->setPixmap(iconPixmap(kCalendar, rgba(tokens::neutralIcon), 19));
    suffix = calendar;
  }
  return new DecoratedField(entryFieldDecoration(text(field.label), text(field.icon), text(field.hint), field.required, suffix),
                            input);
}

// Collects every missing field before saying anything, so the user gets the full list at once and
// in the order of the form. An untouched taskEdit names seven fields; a corporateClient with just
// the company name filled in names only the registration number. Text made of spaces alone counts
// as missing. It needs spec_ to be set, which holds because its button exists only on table forms.
void OfficeEntryDesign::review() {
  QStringList missing;
  for (const EntrySectionSpec& section : spec_->sections)
    for (const EntryFieldSpec& field : section.fields)
      if (field.required && valueOf(text(field.key))->text().trimmed().isEmpty()) missing.append(text(field.label));
  if (!missing.isEmpty()) {
    showDialog(QStringLiteral("structured-form-missing"), false, QStringLiteral("بيانات مطلوبة"),
               QStringLiteral("أكمل الحقول التالية: ") + missing.join(QStringLiteral("، ")));
  } else {
    showDialog(QStringLiteral("structured-form-ready"), true, QStringLiteral("البيانات جاهزة للمراجعة"),
               QStringLiteral("اكتملت الحقول الإلزامية. لا يزال الحفظ والإرسال متوقفين في نسخة التصميم."));
  }
}

// Shows one message with an OK button and returns without waiting for the answer. That is why the
// dialog is allocated on the heap and deletes itself when closed. While it is open it blocks the
// window beneath, so a second review cannot be started on top of it.
void OfficeEntryDesign::showDialog(const QString& name, bool ready, const QString& title, const QString& message) {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(name);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout();
  auto* icon = plainTextLabel(QString(), dialog);
  // The flag changes just the icon and its colour; the wording comes entirely from the caller.
  icon->setPixmap(iconPixmap(ready ? kCheckCircle : kInfo, rgba(ready ? kReady : kOther), 28));
  head->addWidget(icon);
  auto* titleLabel = plainTextLabel(title, dialog);
  titleLabel->setObjectName(QStringLiteral("dialog-title"));
  titleLabel->setFont(textFont(16, QFont::Bold));
  head->addWidget(titleLabel, 1);
  column->addLayout(head);
  auto* body = plainTextLabel(message, dialog);
  body->setObjectName(QStringLiteral("dialog-text"));
  body->setWordWrap(true);
  column->addWidget(body);
  auto* ok = new QPushButton(QStringLiteral("حسنًا"), dialog);
  ok->setObjectName(QStringLiteral("dialog-ok"));
  connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(ok, 0, Qt::AlignLeft);
  // Unlike exec(), open() starts no event loop of its own, so review() finishes while the dialog
  // is still on screen.
  dialog->open();
}

// Explains which documents can be read and offers to choose one. The constructor hands this to the
// assistance bar as its callback. No file is opened here: both buttons close the dialog, and
// choosing a document also shows a note.
void OfficeEntryDesign::openSmartImport() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("smart-import-dialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("الإضافة الذكية من مستند"));
  auto* column = new QVBoxLayout(dialog);
  auto* title = plainTextLabel(QStringLiteral("الإضافة الذكية من مستند"), dialog);
  title->setObjectName(QStringLiteral("dialog-title"));
  title->setFont(textFont(16, QFont::Bold));
  column->addWidget(title);
  auto* body = plainTextLabel(
      QStringLiteral("الخدمة الحالية تدعم قراءة بطاقة الرقم القومي وجواز السفر والتوكيل، وتدعم للشركات السجل التجاري "
                     "والبطاقة الضريبية والمستندات المرتبطة. بعد الربط ستظهر البيانات المستخرجة هنا للمراجعة قبل الحفظ."),
      dialog);
  body->setObjectName(QStringLiteral("dialog-text"));
  body->setWordWrap(true);
  column->addWidget(body);
  auto* buttons = new QHBoxLayout();
  auto* close = new QPushButton(QStringLiteral("إغلاق"), dialog);
  close->setObjectName(QStringLiteral("smart-import-close"));
  auto* choose = new QPushButton(iconOf(kUpload, rgba(kOther), 18), QStringLiteral("اختيار مستند"), dialog);
  choose->setObjectName(QStringLiteral("smart-import-choose"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  // The dialog is closed first, then the note is shown on this widget, because the dialog is about
  // to be deleted and could not carry it. Deletion on close is deferred, so the dialog pointer is
  // still valid while this handler runs.
  connect(choose, &QPushButton::clicked, this, [this, dialog] {
    dialog->reject();
    showTransientNote(this, QStringLiteral("اختيار الملف غير متاح في هذه المعاينة."), std::chrono::seconds(4));
  });
  // The stretch comes before the buttons, so it takes up the spare width and keeps the two
  // together at the end of the row.
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(choose);
  column->addLayout(buttons);
  dialog->open();
}

}  // namespace desktop_workspace
