/*
 * Draws and submits a lawsuit request, either civil or for a signature, as civil_ says. Court
 * choices live in the picker cubit, while the notes, the files and the form's own error live here.
 * Each choice goes to the picker, whose stateChanged calls rebuild, and rebuild makes the whole
 * shell anew from both sources. submit checks the choices in order, fills a payload and passes it
 * to the add cubit, whose states come back through answered. Since the boxes are thrown away on
 * each redraw, nothing may be kept in them alone.
 */
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/features/delegation_note/presentation/cubit/court_pickers.h"
#include "corvel/features/delegation_note/presentation/cubit/request_submission_cubits.h"
#include "corvel/features/delegation_note/presentation/pages/cooperation_forms.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

namespace dw = desktop_workspace;
using async::runDetached;

namespace {

// A missing id is written as "null", which keeps the object names below well formed before a court
// is chosen.
QString lawsuitIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QStringLiteral("null"); }

template <typename Court>
std::optional<qint64> lawsuitIdOf(const std::optional<Court>& court) {
  // Serves both court models, as all it needs is an id member.
  return court ? std::optional<qint64>(court->id) : std::nullopt;
}

DecoratedField* lawsuitChoiceField(const QString& label, const QString& icon, QComboBox* box) {
  return new DecoratedField(dw::entryFieldDecoration(label, icon, {}, true), box);
}

}  // namespace

LawsuitForm::LawsuitForm(bool civil, LawsuitCourtsPickerCubit* courts, AddLawsuitCubit* add, CooperationFormDone done,
                         const dw::Metrics& metrics, QWidget* parent)
    : CooperationRequestForm(QStringLiteral("lawsuit-form"), std::move(done), metrics, parent),
      civil_(civil),
      courts_(courts),
      add_(add),
      notes_(new dw::TextController({}, this)) {
  connect(courts_, &StateHolder::stateChanged, this, [this] { rebuild(); });
  connect(add_, &StateHolder::stateChanged, this,
          [this] { answered<AddLawsuitSuccess, AddLawsuitFailure>(add_->state()); });
  // The first drawing waits until the cubits and the notes controller are set, because rebuild
  // reads all of them.
  rebuild();
}

// There is no flag of its own to keep in step: the add cubit's state alone says whether a request
// is on its way.
bool LawsuitForm::busy() const { return std::holds_alternative<AddLawsuitSubmitting>(add_->state()); }

// A signature request always needs a partial court, and a civil one needs it only at the "partial"
// level.
bool LawsuitForm::partialNeeded() const { return !civil_ || courts_->state().courtLevel == u"partial"; }

// The form's own error hides the picker's until submit clears it.
std::optional<QString> LawsuitForm::shownError() const { return error_ ? error_ : courts_->state().error; }

void LawsuitForm::rebuild() {
  // After the form has reported its end, late changes from the cubits no longer redraw it.
  if (finished_) return;
  const LawsuitCourtsPickerState& state = courts_->state();
  const bool isBusy = busy();
  const bool partial = partialNeeded();
  QPointer<LawsuitForm> self(this);
  LawsuitCourtsPickerCubit* picker = courts_;

  EntryFormSection court;
  court.title = QStringLiteral("المحكمة");
  court.subtitle = civil_ ? QStringLiteral("جزئي أو كلي") : QStringLiteral("الكلية ثم الجزئية");
  court.hint = QStringLiteral("من قوائم المنصة.");
  court.icon = QStringLiteral("account_balance");
  court.accent = QColor::fromRgb(0x34, 0x4D, 0x70);
  if (civil_) {
    auto* levels = new QWidget;
    levels->setObjectName(QStringLiteral("lawsuit-level"));
    auto* row = new QHBoxLayout(levels);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(levels);
    for (const auto& [value, label] : {std::pair{QStringLiteral("partial"), QStringLiteral("جزئي")},
                                       std::pair{QStringLiteral("full"), QStringLiteral("كلي")}}) {
      auto* button = new QPushButton(label);
      button->setObjectName(QStringLiteral("lawsuit-level-") + value);
      button->setCheckable(true);
      // The checked state comes from the picker on each redraw, not from the button that was
      // pressed last.
      button->setChecked(state.courtLevel == value);
      button->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #CBD3DE;padding:6px 18px;background:#FFFFFF;color:#344D70;}"
                                           "QPushButton:checked{background:#344D70;color:#FFFFFF;}"));
      group->addButton(button);
      const QString level = value;
      connect(button, &QPushButton::clicked, this, [picker, level] {
        // A click on the level that is already chosen also arrives here, and it must not set the
        // level again.
        if (picker->state().courtLevel != level) runDetached(picker->setCourtLevel(level));
      });
      row->addWidget(button);
    }
    row->addStretch(1);
    court.fields << new EntryFullWidth(levels);
  }

  auto* primaryBox = new QComboBox;
  // The name carries the chosen id and the number of courts: with 27 courts it is
  // "primary-null-27" before a choice and "primary-12-27" once the court with id 12 is chosen.
  primaryBox->setObjectName(QStringLiteral("primary-") + lawsuitIdText(lawsuitIdOf(state.selectedPrimary)) + QLatin1Char('-') +
                            QString::number(state.primaryCourts.size()));
  for (const LawsuitPrimaryCourtModel& c : state.primaryCourts) primaryBox->addItem(c.name, c.id);
  // A combo box selects its first item by itself when items are added. Index -1 undoes that, so
  // the user does not see a court that the picker does not have.
  primaryBox->setCurrentIndex(state.selectedPrimary ? primaryBox->findData(state.selectedPrimary->id) : -1);
  // The handler searches a copy of the list as it was drawn, so the item's id is matched against
  // the same courts the user saw.
  const QList<LawsuitPrimaryCourtModel> primaries = state.primaryCourts;
  // activated fires only for a choice made by the user. The setCurrentIndex above does not set it
  // off, so a redraw does not feed back into the picker.
  connect(primaryBox, &QComboBox::activated, this, [primaryBox, primaries, picker](int index) {
    const qint64 id = primaryBox->itemData(index).toLongLong();
    for (const LawsuitPrimaryCourtModel& c : primaries) {
      if (c.id == id) runDetached(picker->selectPrimary(c));
    }
  });
  court.fields << lawsuitChoiceField(QStringLiteral("المحكمة الكلية"), QStringLiteral("account_balance"), primaryBox);

  // The second box depends on the level: a civil request at the "full" level goes without it.
  if (partial) {
    auto* partialBox = new QComboBox;
    partialBox->setObjectName(QStringLiteral("partial-") + lawsuitIdText(lawsuitIdOf(state.selectedPrimary)) + QLatin1Char('-') +
                              lawsuitIdText(lawsuitIdOf(state.selectedPartial)));
    for (const LawsuitPartialCourtModel& c : state.partialCourts) partialBox->addItem(c.name, c.id);
    partialBox->setCurrentIndex(state.selectedPartial ? partialBox->findData(state.selectedPartial->id) : -1);
    const QList<LawsuitPartialCourtModel> partials = state.partialCourts;
    connect(partialBox, &QComboBox::activated, this, [partialBox, partials, picker](int index) {
      const qint64 id = partialBox->itemData(index).toLongLong();
      for (const LawsuitPartialCourtModel& c : partials) {
        if (c.id == id) picker->selectPartial(c);
      }
    });
    court.fields << lawsuitChoiceField(QStringLiteral("المحكمة الجزئية"), QStringLiteral("call_split"), partialBox);
  }
  // A civil request asks for one more choice, a schedule from the partial court here or a case
  // type from the primary court below. A signature request asks for neither.
  if (civil_ && partial) {
    auto* scheduleBox = new QComboBox;
    scheduleBox->setObjectName(QStringLiteral("schedule-") + lawsuitIdText(lawsuitIdOf(state.selectedPartial)));
    // Without a partial court there are no schedules to offer, and the box stays empty.
    if (state.selectedPartial) {
      for (const KeyLabelOption& option : state.selectedPartial->scheduleTypes) {
        // This box appears only for civil requests, so the schedule keyed "signature" is left out.
        if (option.key != u"signature") scheduleBox->addItem(option.label, option.key);
      }
    }
    scheduleBox->setCurrentIndex(state.scheduleType ? scheduleBox->findData(*state.scheduleType) : -1);
    connect(scheduleBox, &QComboBox::activated, this, [scheduleBox, picker](int index) {
      picker->selectScheduleType(scheduleBox->itemData(index).toString());
    });
    court.fields << lawsuitChoiceField(QStringLiteral("الجدول"), QStringLiteral("tag"), scheduleBox);
  }
  // The case types come from the primary court, so this box is filled once that court is chosen.
  if (civil_ && !partial) {
    auto* typeBox = new QComboBox;
    typeBox->setObjectName(QStringLiteral("casetype-") + lawsuitIdText(lawsuitIdOf(state.selectedPrimary)));
    if (state.selectedPrimary) {
      for (const KeyLabelOption& option : state.selectedPrimary->lawsuitTypes) typeBox->addItem(option.label, option.key);
    }
    typeBox->setCurrentIndex(state.caseType ? typeBox->findData(*state.caseType) : -1);
    connect(typeBox, &QComboBox::activated, this, [typeBox, picker](int index) {
      picker->selectCaseType(typeBox->itemData(index).toString());
    });
    court.fields << lawsuitChoiceField(QStringLiteral("نوع الدعوى"), QStringLiteral("tag"), typeBox);
  }

  EntryFormSection request;
  request.title = QStringLiteral("الطلب والمستندات");
  request.subtitle = QStringLiteral("المطلوب وملفات الدعوى");
  request.hint = QStringLiteral("الملفات مطلوبة.");
  request.icon = QStringLiteral("description");
  request.accent = QColor::fromRgb(0xA7, 0x7D, 0x3B);
  EntryTextOptions notesOptions;
  notesOptions.required = true;
  notesOptions.multiline = true;
  DecoratedField* notes =
      entryText(notes_, QStringLiteral("المطلوب وتفاصيل الدعوى"), QStringLiteral("notes"), !isBusy, notesOptions);
  notes->setObjectName(QStringLiteral("lawsuit-notes"));
  // The check runs later, from the field, so it holds the controller weakly and passes no text if
  // it is gone.
  QPointer<dw::TextController> notesText(notes_);
  notes->setCheck([notesText]() {
    return minCharsProblem(notesText ? std::optional<QString>(notesText->text()) : std::nullopt);
  });
  request.fields << new EntryFullWidth(notes);
  // The tile gets the address of files_ and edits it in place, so submit reads the same list the
  // user sees.
  QWidget* files = filesTile(QStringLiteral("ملفات الدعوى"), &files_, false);
  files->setObjectName(QStringLiteral("lawsuit-files"));
  request.fields << new EntryFullWidth(files);

  EntryFormShellConfig config;
  config.form = form_;
  config.title = civil_ ? QStringLiteral("دعوى مدنية") : QStringLiteral("دعوى صحة توقيع");
  config.subtitle = QStringLiteral("عبر مصر الرقمية");
  config.icon = QStringLiteral("description");
  config.requiredCount = 3;
  config.sections = {court, request};
  config.saveLabel = QStringLiteral("إرسال الطلب");
  config.onSave = [self] {
    if (self) self->submit();
  };
  config.backLabel = QStringLiteral("رجوع إلى الخدمات");
  // The base's back action does nothing while a request is being sent or after the form is
  // finished.
  config.onBack = backAction();
  config.saving = isBusy;
  config.error = shownError();
  config.showAllSections = false;

  // The sections the user opened stay open across redraws.
  showShell(std::move(config), openSections());
}

void LawsuitForm::submit() {
  // A second press while the first request is on its way is ignored.
  if (finished_ || busy()) return;
  // The picker's state as drawn: nothing else changes it between the press and this call.
  const LawsuitCourtsPickerState state = courts_->state();
  // The old error goes and the form is redrawn before validation, so validate() works on the
  // fields of the new shell and its marks are not lost to this redraw.
  error_.reset();
  rebuild();
  if (!form_->validate()) return;
  // Each refusal stores one message and redraws to show it. The checks below return at the first
  // problem, so the user sees them one at a time: court, then schedule or case type, then files.
  const auto refuse = [this](const QString& message) {
    error_ = message;
    rebuild();
  };
  const bool partial = partialNeeded();
  // The partial court is checked only where its box is drawn; a civil request at the full level
  // passes with the primary court alone.
  if (!state.selectedPrimary || (partial && !state.selectedPartial)) {
    refuse(QStringLiteral("اختر المحكمة"));
    return;
  }
  if (civil_ && partial && !state.scheduleType) {
    refuse(QStringLiteral("اختر الجدول"));
    return;
  }
  if (civil_ && !partial && !state.caseType) {
    refuse(QStringLiteral("اختر نوع الدعوى"));
    return;
  }
  if (files_.isEmpty()) {
    refuse(QStringLiteral("ارفع ملفات الدعوى"));
    return;
  }
  LawsuitRequestPayload payload;
  payload.primaryCourtId = state.selectedPrimary->id;
  // Optional fields are filled by the same conditions that draw their boxes, so a choice left in
  // the picker from another level is not sent. Civil at "full" gives the primary court, the level
  // and the case type; civil at "partial" gives both courts, the level and the schedule; a
  // signature request gives just the two courts. Notes and files go with all of them.
  if (partial) payload.partialCourtId = state.selectedPartial->id;
  if (civil_) payload.courtLevel = state.courtLevel;
  if (civil_ && partial) payload.scheduleType = state.scheduleType;
  if (civil_ && !partial) payload.caseType = state.caseType;
  payload.lawyerNotes = notes_->text().trimmed();
  payload.files = files_;
  // Nothing is awaited here. The outcome arrives as a state of the add cubit, which the
  // constructor has connected to answered.
  runDetached(civil_ ? add_->submitCivil(std::move(payload)) : add_->submitSignature(std::move(payload)));
}

}  // namespace corvel
