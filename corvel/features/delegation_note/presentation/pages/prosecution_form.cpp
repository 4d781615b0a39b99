/*
 * Collects a prosecution request in two steps within one form: first the case data and files, then
 * the code that confirms them. The step is not stored as a choice but worked out from the cubit's
 * state and the code field, and rebuild() draws whichever applies. Saving in the first step runs
 * send(), which validates and calls initiate(); saving in the second calls verify(). The texts sit
 * in controllers and the files in member lists, so both outlast the widgets of a single drawing.
 */
#include <QBoxLayout>
#include <QPushButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/delegation/prosecution_subtype.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/delegation_note/presentation/cubit/prosecution_cubit.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

// The cubit comes from the caller and is used without a null check, so it must exist and outlive
// the form. rebuild() comes last because it reads the cubit's state and binds the controllers made
// above.
ProsecutionForm::ProsecutionForm(QString subtypeKey, ProsecutionCubit* prosecution, CooperationFormDone done,
                                 const dw::Metrics& metrics, QWidget* parent)
    : CooperationRequestForm(QStringLiteral("prosecution-form"), std::move(done), metrics, parent),
      subtypeKey_(std::move(subtypeKey)),
      prosecution_(prosecution),
      caseNumber_(new dw::TextController({}, this)),
      caseYear_(new dw::TextController({}, this)),
      schedule_(new dw::TextController({}, this)),
      policeStation_(new dw::TextController({}, this)),
      fullProsecution_(new dw::TextController({}, this)),
      partialProsecution_(new dw::TextController({}, this)),
      code_(new dw::TextController({}, this)) {
  connect(prosecution_, &StateHolder::stateChanged, this,
          [this] { answered<ProsecutionSuccess, ProsecutionFailure>(prosecution_->state()); });
  rebuild();
}

// True while a request is under way. rebuild() uses it to disable the inputs, and send() and the
// save action use it to ignore a second press.
bool ProsecutionForm::busy() const {
  const ProsecutionState& state = prosecution_->state();
  return std::holds_alternative<ProsecutionSending>(state) || std::holds_alternative<ProsecutionVerifying>(state);
}

// Picks the step to draw. If "123" is typed and refused, the state is a failure with text in the
// field, so the code step stays; a refusal with the field empty gives false, and the data step
// returns. While the first request is being sent the answer is still false.
bool ProsecutionForm::codeStep() const {
  const ProsecutionState& state = prosecution_->state();
  if (std::holds_alternative<ProsecutionOtpSent>(state) || std::holds_alternative<ProsecutionVerifying>(state)) return true;
  // A refused code keeps the step while something is typed; a refusal with no code in hand is
  // the way back to the data, all of it kept.
  return std::holds_alternative<ProsecutionFailure>(state) && !code_->text().isEmpty();
}

void ProsecutionForm::rebuild() {
  // Once the form has finished, a late state change must not draw it again.
  if (finished_) return;
  const bool isBusy = busy();
  const bool code = codeStep();
  QPointer<ProsecutionForm> self(this);
  QList<EntryFormSection> sections;
  if (code) {
    EntryFormSection otp;
    otp.title = QStringLiteral("رمز التحقق");
    otp.subtitle = QStringLiteral("من رسالة SMS");
    otp.hint = QStringLiteral("لم يصلك؟ أعد الإرسال.");
    otp.icon = QStringLiteral("password");
    otp.accent = QColor::fromRgb(0xA7, 0x7D, 0x3B);
    EntryTextOptions options;
    options.required = true;
    options.number = true;
    DecoratedField* field = entryText(code_, QStringLiteral("الرمز"), QStringLiteral("key"), !isBusy, options);
    field->setObjectName(QStringLiteral("prosecution-code"));
    otp.fields << field;
    auto* resend = new QPushButton(QStringLiteral("إعادة إرسال الرمز"));
    resend->setObjectName(QStringLiteral("prosecution-resend"));
    resend->setFlat(true);
    resend->setEnabled(!isBusy);
    ProsecutionCubit* holder = prosecution_;
    connect(resend, &QPushButton::clicked, this, [holder] { runDetached(holder->resend()); });
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(resend);
    rowLayout->addStretch(1);
    otp.fields << new EntryFullWidth(row);
    sections << otp;
  } else {
    EntryFormSection data;
    data.title = QStringLiteral("بيانات القضية");
    data.subtitle = QStringLiteral("كما في أوراق النيابة");
    data.hint = QStringLiteral("كل الحقول مطلوبة.");
    data.icon = QStringLiteral("fact_check");
    data.accent = QColor::fromRgb(0x34, 0x4D, 0x70);
    struct Field {
      dw::TextController* input;
      QString label;
      const char* key;
      bool number;
    };
    // One row for each text field, in display order. The key completes the object name, so
    // "case-year" becomes "prosecution-case-year". Only the year is marked as a number and limited
    // to digits; the case number stays free text.
    const Field fields[] = {
        {caseNumber_, QStringLiteral("رقم القضية"), "case-number", false},
        {caseYear_, QStringLiteral("سنة القضية"), "case-year", true},
        {schedule_, QStringLiteral("الجدول"), "schedule", false},
        {policeStation_, QStringLiteral("قسم الشرطة التابع لها"), "police-station", false},
        {fullProsecution_, QStringLiteral("النيابة الكلية"), "full-prosecution", false},
        {partialProsecution_, QStringLiteral("النيابة الجزئية"), "partial-prosecution", false},
    };
    for (const Field& f : fields) {
      EntryTextOptions options;
      options.required = true;
      options.number = f.number;
      DecoratedField* field = entryText(f.input, f.label, QStringLiteral("tag"), !isBusy, options);
      field->setObjectName(QStringLiteral("prosecution-") + QLatin1String(f.key));
      if (f.number) digitsOnly(field);
      data.fields << field;
    }
    sections << data;

    EntryFormSection files;
    files.title = QStringLiteral("المرفقات");
    files.subtitle = QStringLiteral("التوكيل مطلوب");
    files.hint = QStringLiteral("صور أو PDF.");
    files.icon = QStringLiteral("folder");
    files.accent = QColor::fromRgb(0xA7, 0x7D, 0x3B);
    // Two tiles, the required power of attorney first. Each tile gets the address of the member
    // list it fills, the same list send() reads, so picked files survive a rebuild.
    for (const bool attorney : {true, false}) {
      QWidget* tile = filesTile(
          attorney ? QStringLiteral("صورة التوكيل (مطلوب)") : QStringLiteral("صورة كارنيه النقابة (اختياري)"),
          attorney ? &attorney_ : &syndicateCards_, false);
      tile->setObjectName(attorney ? QStringLiteral("prosecution-attorney") : QStringLiteral("prosecution-syndicate"));
      files.fields << new EntryFullWidth(tile);
    }
    sections << files;
  }

  EntryFormShellConfig config;
  config.form = form_;
  config.title = ProsecutionSubtype::labelFor(subtypeKey_);
  config.subtitle = code ? QStringLiteral("أدخل رمز التحقق المرسل إلى هاتفك") : QStringLiteral("النيابة العامة");
  config.icon = QStringLiteral("shield");
  // Seven is the six text fields plus the power of attorney; the syndicate card is optional and
  // not counted. Adding a required field means raising this number too.
  config.requiredCount = code ? 1 : 7;
  config.sections = sections;
  config.saveLabel = code ? QStringLiteral("تأكيد الرمز") : QStringLiteral("إرسال كود التحقق");
  // The step is captured as it was drawn, so the press acts on what the user saw and not on a step
  // worked out anew.
  config.onSave = [self, code] {
    if (!self || self->busy()) return;
    // The code goes as typed, blank included: the server's refusal of a blank code is how the
    // user gets back to the data step.
    if (code) {
      runDetached(self->prosecution_->verify(self->code_->text().trimmed()));
    } else {
      self->send();
    }
  };
  config.backLabel = QStringLiteral("رجوع إلى الخدمات");
  config.onBack = backAction();
  config.saving = isBusy;
  config.error = error_;
  config.showAllSections = false;

  // Within a step the sections the user opened stay open; a new step starts on its first.
  showShell(std::move(config), openSections(shownCodeStep_ == code));
  // Updated only after the comparison above, which needs the step of the previous drawing. Going
  // from data to code compares false with true, so the sections count as new.
  shownCodeStep_ = code;
}

// Clears the old error and redraws before validating, because rebuild() makes new fields:
// validating first would check fields that are about to be replaced. The file check comes after
// the text fields, so a missing power of attorney is reported only once they pass.
void ProsecutionForm::send() {
  if (finished_ || busy()) return;
  error_.reset();
  rebuild();
  if (!form_->validate()) return;
  if (attorney_.isEmpty()) {
    error_ = QStringLiteral("ارفع صورة التوكيل");
    rebuild();
    return;
  }
  ProsecutionInitiatePayload payload;
  payload.subtypeKey = subtypeKey_;
  payload.caseNumber = caseNumber_->text().trimmed();
  payload.caseYear = yearOf(caseYear_->text());
  payload.schedule = schedule_->text().trimmed();
  payload.policeStation = policeStation_->text().trimmed();
  payload.fullProsecution = fullProsecution_->text().trimmed();
  payload.partialProsecution = partialProsecution_->text().trimmed();
  // Both lists are copied, so the form still has its files if the request is refused. The
  // syndicate list may be empty here.
  payload.syndicateCardFiles = syndicateCards_;
  payload.attorneyFiles = attorney_;
  runDetached(prosecution_->initiate(std::move(payload)));
}

}  // namespace corvel
