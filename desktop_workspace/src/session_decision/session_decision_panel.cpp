/*
 * Lets the user record the outcome of one court session, or shows the outcome if the session
 * already has one. The constructor looks at the session row and takes one of two paths: the
 * recorded box, or a form whose field groups are all built at once and then shown or hidden.
 * Choosing a tile sets decision_, prefills texts and calls refresh(), which derives the visibility
 * of the groups from decision_ and archived_. Typed and picked texts live in the controllers of
 * texts_, while two dates are kept as QDate members; payload() gathers both. Saving runs from
 * submit() through the host's callback, and success replaces the form with the recorded box, while
 * failure leaves the form open for another try.
 */
#include "desktop_workspace/src/session_decision/session_decision_panel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/readers.h"
#include "desktop_workspace/src/design/column_grid.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/tokens.h"
#include "desktop_workspace/src/entry_form/busy_indicator.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"
#include "desktop_workspace/src/office_pages/detail_widgets.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/session_decision/session_form_parts.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace desktop_workspace {
namespace {

using namespace std::chrono_literals;

constexpr QRgb kRecordedGreen = 0xFF2F8F5B;
constexpr MaterialIcon kCheckCircle{0xe86c};
constexpr MaterialIcon kWorkIcon{0xe85d};
const QString kRequired = QStringLiteral("هذا الحقل مطلوب");
const QString kPickDay = QStringLiteral("اختر التاريخ");
// Key of the judgment field in fields_. It differs from "decision" because the judgment and
// postponement groups each have their own decision input, and fields_ can hold just one field per
// key. Both inputs still share a single text, see textField().
const QString kJudgmentDecision = QStringLiteral("decision@hgz");

// Puts two widgets side by side with equal stretch, so they share the width evenly. The returned
// layout has no parent yet; the caller hands it over by adding it to another layout.
QHBoxLayout* pair(QWidget* first, QWidget* second, int spacing) {
  auto* row = new QHBoxLayout;
  row->setSpacing(spacing);
  row->addWidget(first, 1);
  row->addWidget(second, 1);
  return row;
}

}  // namespace

// The row decides which view is built, and form_ stays null when the session already has a
// decision. A row whose id yields no text gets the object name "session-decision-null".
SessionDecisionPanel::SessionDecisionPanel(Json row, Save save, std::function<void()> onSaved, const Metrics& metrics,
                                           QWidget* parent)
    : QWidget(parent),
      row_(std::move(row)),
      save_(std::move(save)),
      onSaved_(std::move(onSaved)),
      metrics_(metrics),
      now_([] { return QDateTime::currentDateTime(); }) {
  setObjectName(QStringLiteral("session-decision-") + textValue(member(row_, "id")).value_or(QStringLiteral("null")));
  archived_ = isArchivedSession(row_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (sessionHasDecision(row_))
    showRecorded();
  else
    buildForm();
}

// Returns the text stored under the key, creating an empty one on first use. Repeated calls with
// one key give the same object, which is what lets two inputs share a text. The panel is the
// parent, so the pointers in texts_ last as long as the panel does.
TextController* SessionDecisionPanel::controller(const QString& key) {
  auto found = texts_.constFind(key);
  if (found != texts_.constEnd()) return *found;
  auto* text = new TextController({}, this);
  texts_.insert(key, text);
  return text;
}

// Builds a labelled input, binds it to its controller and registers it in fields_ under the key.
// The judgment key is mapped to the text "decision", so what is typed as a judgment is also there
// in the postponement field after switching tiles, and payload() finds it under one name. The
// object name and the fields_ entry keep the unmapped key.
QWidget* SessionDecisionPanel::textField(const QString& key, const QString& label, int lines, bool required) {
  const QString textKey = key == kJudgmentDecision ? QStringLiteral("decision") : key;
  QWidget* input;
  if (lines > 1) {
    // The second number is the first plus two, so a field asked for with 3 lines passes 3 and 5.
    auto* edit = new GrowingTextEdit(lines, lines + 2);
    bindText(edit, controller(textKey));
    input = edit;
  } else {
    auto* edit = new QLineEdit;
    edit->setLayoutDirection(Qt::RightToLeft);
    bindText(edit, controller(textKey));
    input = edit;
  }
  input->setObjectName(QStringLiteral("decision-field-") + key);
  auto* field = new DecoratedField(entryFieldDecoration(label, {}, {}, required), input);
  if (required) {
    TextController* text = controller(textKey);
    // The check reads the controller and not the input widget. Text made up of spaces alone is
    // trimmed to nothing and counts as missing.
    field->setCheck([text]() -> std::optional<QString> {
      if (text->text().trimmed().isEmpty()) return kRequired;
      return std::nullopt;
    });
  }
  fields_.insert(key, field);
  return field;
}

// A field filled from a date or time dialog. Unlike pickDay(), it keeps the result as written text
// in the key's controller, so the value travels with the typed texts in payload() and can be
// checked for emptiness in the same way.
QWidget* SessionDecisionPanel::pickedField(const QString& key, const QString& label, bool time, bool required) {
  auto* line = new PickerLine;
  line->setObjectName(QStringLiteral("decision-field-") + key);
  line->setLayoutDirection(Qt::LeftToRight);
  TextController* text = controller(key);
  bindText(line, text);
  QPointer<SessionDecisionPanel> self(this);
  // The dialog answers later, when the panel may be gone. The controller is a child of the panel,
  // so testing self also protects the use of text. An empty answer leaves the earlier value as it
  // was.
  connect(line, &PickerLine::activated, this, [this, self, text, time, line] {
    if (time) {
      timeDialogs().pickTime(line, now_().time(), [self, text](std::optional<QTime> picked) {
        if (self && picked) text->setText(writtenTime(*picked));
      });
    } else {
      dateDialogs().pickDate(line, QDate(2000, 1, 1), now_().date(), QDate(2100, 1, 1),
                             [self, text](std::optional<QDate> picked) {
                               if (self && picked) text->setText(writtenDay(*picked));
                             });
    }
  });
  auto* field = new DecoratedField(entryFieldDecoration(label, {}, {}, required), line);
  if (required)
    field->setCheck([text]() -> std::optional<QString> {
      if (text->text().trimmed().isEmpty()) return kRequired;
      return std::nullopt;
    });
  fields_.insert(key, field);
  return field;
}

// Picks a day into one of the panel's QDate members and writes it on the line. The prompt first
// shown on the line is display text only: the member stays empty until a day is picked, so the
// prompt can't end up in the payload.
void SessionDecisionPanel::pickDay(PickerLine* line, std::optional<QDate>* day) {
  QPointer<SessionDecisionPanel> self(this);
  QPointer<PickerLine> shown(line);
  dateDialogs().pickDate(line, QDate(2000, 1, 1), now_().date(), QDate(2100, 1, 1),
                         [self, shown, day](std::optional<QDate> picked) {
                           // The pointer day refers to a member of the panel, so self has to be
                           // tested before anything is written through it. The line is guarded
                           // separately, because the day is still worth storing if only the line
                           // has gone.
                           if (!self || !picked) return;
                           *day = *picked;
                           if (shown) shown->setText(writtenDay(*picked));
                         });
}

// Builds the groups for every decision up front, so switching tiles only changes visibility and
// keeps what was entered. refresh() has to come last: it dereferences the groups, the save button
// and several entries of fields_, which must all exist by then.
void SessionDecisionPanel::buildForm() {
  const Metrics& m = metrics_;
  form_ = new QWidget;
  form_->setObjectName(QStringLiteral("session-decision-form"));
  auto* column = new QVBoxLayout(form_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(m.px(12));
  column->addWidget(new SectionHeading(QStringLiteral("قرار الجلسة"),
                                       QStringLiteral("اختر ما قررته المحكمة؛ كل قرار يحدد ما يحدث للقضية بعده."), nullptr, m));

  auto* tiles = new QWidget;
  tiles->setObjectName(QStringLiteral("session-decision-tiles"));
  // Two columns from a design width of 560 upwards, one below it: 559 gives one, 560 gives two.
  // The metrics are captured by copy because the layout keeps the function after buildForm()
  // returns.
  auto* grid = new ColumnGridLayout([m](int width) { return m.designWidth(width) >= 560 ? 2 : 1; }, m.px(10), m.px(10),
                                    tiles);
  grid->setContentsMargins(0, 0, 0, 0);
  for (SessionDecision decision : kSessionDecisions) {
    const SessionDecisionInfo& info = sessionDecisionInfo(decision);
    auto* tile = new ChoiceCard(info.icon, info.label, info.description, QColor::fromRgba(info.color), m);
    tile->setObjectName(QStringLiteral("session-decision-") + QString::fromLatin1(info.outcomeType));
    connect(tile, &ChoiceCard::clicked, this, [this, decision] { choose(decision); });
    grid->addWidget(tile);
    tiles_[decision] = tile;
  }
  column->addWidget(tiles);

  judgment_ = new FramedGroup(QStringLiteral("بيانات الحكم"), icons::gavel, m);
  judgment_->setObjectName(QStringLiteral("decision-group-judgment"));
  judgment_->body()->addWidget(textField(kJudgmentDecision, QStringLiteral("نص الحكم"), 3, true));
  column->addWidget(judgment_);

  postpone_ = new FramedGroup(QStringLiteral("بيانات التأجيل"), icons::event, m);
  postpone_->setObjectName(QStringLiteral("decision-group-next"));
  postpone_->body()->addWidget(textField(QStringLiteral("decision"), QStringLiteral("القرار"), 2, true));
  nextDateLine_ = new PickerLine;
  nextDateLine_->setObjectName(QStringLiteral("decision-field-nextDate"));
  nextDateLine_->setText(kPickDay);
  connect(nextDateLine_, &PickerLine::activated, this, [this] { pickDay(nextDateLine_, &nextDate_); });
  // This field is not registered in fields_, so the loop in submit() does not visit it. Its widget
  // and caption are kept in members instead, because refresh() hides the one and rewords the
  // other.
  auto* nextDate = new DecoratedField(entryFieldDecoration(QStringLiteral("تاريخ الجلسة القادمة"), {}), nextDateLine_);
  nextDateLabel_ = nextDate->caption();
  nextDateField_ = nextDate;
  postpone_->body()->addWidget(nextDate);
  postpone_->body()->addWidget(textField(QStringLiteral("requirements"), QStringLiteral("المطلوب للجلسة القادمة"), 2, true));
  postpone_->body()->addWidget(textField(QStringLiteral("nextTitle"), QStringLiteral("عنوان الجلسة الجديدة"), 1, false));
  postpone_->body()->addWidget(textField(QStringLiteral("notes"), QStringLiteral("الملاحظات"), 2, false));
  column->addWidget(postpone_);

  expert_ = new FramedGroup(QStringLiteral("بيانات جلسة الخبراء"), icons::science, m);
  expert_->setObjectName(QStringLiteral("decision-group-expert"));
  QVBoxLayout* body = expert_->body();
  const int gap = m.px(10);
  body->addLayout(pair(pickedField(QStringLiteral("expert_date"), QStringLiteral("التاريخ"), false, true),
                       pickedField(QStringLiteral("expert_time"), QStringLiteral("الوقت"), true, false), gap));
  body->addWidget(textField(QStringLiteral("expert_title"), QStringLiteral("عنوان الجلسة"), 1, true));
  body->addLayout(pair(textField(QStringLiteral("expert_outgoing_number"), QStringLiteral("رقم الصادر"), 1, false),
                       pickedField(QStringLiteral("expert_outgoing_date"), QStringLiteral("تاريخه"), false, false), gap));
  body->addLayout(pair(textField(QStringLiteral("expert_incoming_number"), QStringLiteral("رقم الوارد"), 1, false),
                       pickedField(QStringLiteral("expert_incoming_date"), QStringLiteral("تاريخه"), false, false), gap));
  // Looks the inputs up in fields_, so it must follow the textField() calls that register them.
  // The hint guides on-screen keyboards; it is not a check on the text.
  for (const char* number : {"expert_outgoing_number", "expert_incoming_number"})
    fields_.value(QString::fromLatin1(number))->input()->setInputMethodHints(Qt::ImhDigitsOnly);
  body->addWidget(textField(QStringLiteral("expert_name"), QStringLiteral("اسم الخبير"), 1, false));
  body->addWidget(textField(QStringLiteral("expert_place"), QStringLiteral("مكان الخبير"), 1, false));
  body->addWidget(textField(QStringLiteral("expert_work_days"), QStringLiteral("أيام عمل الخبير"), 1, false));
  body->addWidget(textField(QStringLiteral("expert_mission"), QStringLiteral("مهمة الخبير"), 2, false));
  body->addWidget(textField(QStringLiteral("expert_requirements"), QStringLiteral("المتطلبات"), 2, false));
  body->addWidget(textField(QStringLiteral("expert_notes"), QStringLiteral("الملاحظات"), 2, false));
  column->addWidget(expert_);

  work_ = new FramedGroup(QStringLiteral("العمل الإداري (اختياري)"), kWorkIcon, m);
  work_->setObjectName(QStringLiteral("decision-group-work"));
  workDateLine_ = new PickerLine;
  workDateLine_->setObjectName(QStringLiteral("decision-field-workDate"));
  workDateLine_->setText(kPickDay);
  connect(workDateLine_, &PickerLine::activated, this, [this] { pickDay(workDateLine_, &workDate_); });
  work_->body()->addWidget(new DecoratedField(entryFieldDecoration(QStringLiteral("تاريخ العمل الإداري"), {}), workDateLine_));
  work_->body()->addWidget(textField(QStringLiteral("workRequirements"), QStringLiteral("المطلوب في العمل الإداري"), 3, false));
  work_->body()->addWidget(textField(QStringLiteral("workPlace"), QStringLiteral("مكان العمل"), 1, false));
  column->addWidget(work_);

  saveRow_ = new QWidget;
  auto* saveColumn = new QVBoxLayout(saveRow_);
  saveColumn->setContentsMargins(0, 0, 0, 0);
  saveButton_ = new QPushButton(QStringLiteral("حفظ قرار الجلسة"));
  saveButton_->setObjectName(QStringLiteral("session-decision-save"));
  saveButton_->setIcon(iconOf(MaterialIcon{0xe161}, Qt::white, m.px(18)));
  connect(saveButton_, &QPushButton::clicked, this, &SessionDecisionPanel::submit);
  saveColumn->addWidget(saveButton_, 0, Qt::AlignLeading);
  // Without a save callback nothing is sent, as submit() then opens a preview message, so the note
  // about needing a connection is left out.
  if (save_) {
    auto* online = plainTextLabel(QStringLiteral("يحتاج اتصالًا بالإنترنت."));
    online->setObjectName(QStringLiteral("session-decision-online"));
    online->setProperty("textStyle", QStringLiteral("smallBody"));
    saveColumn->addWidget(online);
  }
  column->addWidget(saveRow_);
  layout()->addWidget(form_);
  refresh();
}

// Switches to a decision and lets the rules fill in texts for it. The current texts are copied
// into a map, prefillDecision() works on that map, and the differences are written back. Entries
// it leaves alone keep what the user typed.
void SessionDecisionPanel::choose(SessionDecision decision) {
  decision_ = decision;
  DecisionTexts texts;
  for (auto it = texts_.constBegin(); it != texts_.constEnd(); ++it) texts[it.key()] = it.value()->text();
  prefillDecision(decision, archived_, texts);
  // Only changed texts are set, so untouched fields are not rewritten. Going through controller()
  // also covers a key that has no text object yet, since one is created for it.
  for (const auto& [key, text] : texts)
    if (controller(key)->text() != text) controller(key)->setText(text);
  refresh();
}

// Brings the form in line with decision_, archived_ and saving_. It only reads that state, so it
// can be called after any change to it.
void SessionDecisionPanel::refresh() {
  for (const auto& [decision, tile] : tiles_) tile->setChosen(decision_ == decision);
  const bool chosen = decision_.has_value();
  // The fallback just gives the comparisons below a value to work with. With no tile chosen,
  // decision reads as tajil, but chosen is false and so the four groups and the save row stay
  // hidden.
  const SessionDecision decision = decision_.value_or(SessionDecision::tajil);
  const bool next = chosen && hasNextSession(decision, archived_);
  judgment_->setVisible(chosen && decision == SessionDecision::hgz);
  // Two decisions share this group; the title and the date caption further down are what tell them
  // apart.
  postpone_->setVisible(chosen && (decision == SessionDecision::tajil || decision == SessionDecision::shatb));
  expert_->setVisible(chosen && decision == SessionDecision::expert);
  work_->setVisible(chosen && decision != SessionDecision::expert);
  saveRow_->setVisible(chosen);
  postpone_->setTitle(decision == SessionDecision::shatb ? QStringLiteral("بيانات الشطب") : QStringLiteral("بيانات التأجيل"));
  // The date and the requirements appear only when the decision leads to a next session. submit()
  // asks hasNextSession() the same question before requiring the requirements, and the two must
  // agree, or a hidden empty field could block the save.
  nextDateField_->setVisible(next);
  fields_.value(QStringLiteral("requirements"))->setVisible(next);
  nextDateLabel_->setText(decision == SessionDecision::shatb ? QStringLiteral("تاريخ التذكير بالتجديد من الشطب")
                                                             : QStringLiteral("تاريخ الجلسة القادمة"));
  // Only the shown decision field answers to its key.
  const bool judgment = decision == SessionDecision::hgz;
  // For hgz the judgment input takes the plain name and the postponement input the hidden one; in
  // every other case, including before a choice, it is the reverse. A search by object name
  // therefore finds a single match.
  fields_.value(kJudgmentDecision)->input()->setObjectName(judgment ? QStringLiteral("decision-field-decision")
                                                                    : QStringLiteral("decision-field-decision-hidden"));
  fields_.value(QStringLiteral("decision"))->input()->setObjectName(judgment ? QStringLiteral("decision-field-decision-hidden")
                                                                            : QStringLiteral("decision-field-decision"));
  saveButton_->setEnabled(!saving_);
  showBusySpinner(saveButton_, saving_);
}

// Collects every text and both dates, including those in groups that are hidden now. Someone who
// fills in the expert fields and then switches to tajil still has those texts in the form, so
// picking out what belongs to the decision is left to decisionPayload().
Json SessionDecisionPanel::payload() const {
  DecisionForm form;
  form.decision = decision_;
  form.nextDate = nextDate_;
  form.workDate = workDate_;
  for (auto it = texts_.constBegin(); it != texts_.constEnd(); ++it) form.texts[it.key()] = it.value()->text();
  return decisionPayload(row_, form);
}

// Validates, then either previews or saves. The first test stops a second send while one is
// running and after one has succeeded; saved_ is not reset, whereas a failure clears saving_ and
// so allows a retry.
void SessionDecisionPanel::submit() {
  if (saving_ || saved_) return;
  if (!decision_) {
    showTransientNote(this, QStringLiteral("الرجاء اختيار القرار"), 4s);
    return;
  }
  // Fields carry their checks even while their group is hidden, so the ones that matter are listed
  // for each decision. Validating all of fields_ would let an empty expert_title block a judgment.
  QStringList required;
  switch (*decision_) {
    case SessionDecision::hgz:
      required << kJudgmentDecision;
      break;
    case SessionDecision::tajil:
    case SessionDecision::shatb:
      required << QStringLiteral("decision");
      if (hasNextSession(*decision_, archived_)) required << QStringLiteral("requirements");
      break;
    case SessionDecision::expert:
      required << QStringLiteral("expert_date") << QStringLiteral("expert_title");
      break;
  }
  bool valid = true;
  for (auto it = fields_.constBegin(); it != fields_.constEnd(); ++it) {
    if (required.contains(it.key()))
      valid = it.value()->validate() && valid;
  }
  if (!valid) return;
  // With no save callback the completed form just gets a message. saving_ and saved_ are left
  // alone, so the user can go on editing and press the button again.
  if (!save_) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("session-decision-preview"));
    dialog->setWindowTitle(QStringLiteral("تمت مراجعة القرار"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(dialog);
    auto* title = plainTextLabel(QStringLiteral("تمت مراجعة القرار"));
    title->setProperty("textStyle", QStringLiteral("mediumTitle"));
    column->addWidget(title);
    auto* text = plainTextLabel(QStringLiteral("البيانات مكتملة. هذه نسخة المعاينة، فلا يُرسل شيء للخادم."));
    text->setObjectName(QStringLiteral("session-decision-preview-text"));
    text->setWordWrap(true);
    column->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("حسنًا"));
    ok->setObjectName(QStringLiteral("session-decision-preview-ok"));
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    column->addWidget(ok, 0, Qt::AlignLeading);
    // open() returns at once, so the dialog must outlive this function; it is allocated on the
    // heap and deletes itself when closed.
    dialog->open();
    return;
  }
  // Set before the callback is called, so that the guard at the top and the disabled button are
  // already in force while the save is under way.
  saving_ = true;
  refresh();
  const Json sent = payload();
  QFuture<void> answer = futureOf<void>([&] { return save_(row_, sent); });
  whenAnswered(
      this, answer,
      [this] {
        saving_ = false;
        // Must be set before showRecorded(), which passes on the chosen decision only when saved_
        // is true. The host is told last, once the panel already shows the result.
        saved_ = true;
        showRecorded();
        if (onSaved_) onSaved_();
      },
      [this](std::exception_ptr failure) {
        // The form was not hidden and its texts were not touched, so refresh() only has to enable
        // the button again and stop the spinner.
        saving_ = false;
        refresh();
        showTransientError(this, QStringLiteral("فشل في حفظ نتيجة الجلسة — ") + actionErrorText(failure), 4s);
      });
}

// Adds the box with the recorded decision, either from the constructor or after a successful save.
// The row is not updated by a save, so in the second case the decision and its text come from the
// panel's own state.
void SessionDecisionPanel::showRecorded() {
  const Metrics& m = metrics_;
  // When called from the constructor no controllers exist, and value() would return a null pointer
  // for the missing key; hence the test with contains().
  const QString savedText = texts_.contains(QStringLiteral("decision")) ? texts_.value(QStringLiteral("decision"))->text()
                                                                          : QString();
  const RecordedDecision recorded = recordedDecision(row_, saved_ ? decision_ : std::nullopt, savedText);
  // If the recorded decision matches none of the known ones, the box falls back to green with a
  // check mark, and the description below is left out.
  const QColor color = QColor::fromRgba(recorded.match ? sessionDecisionInfo(*recorded.match).color : kRecordedGreen);
  const MaterialIcon icon = recorded.match ? sessionDecisionInfo(*recorded.match).icon : kCheckCircle;
  // The form is hidden and not deleted, so the widget pointers kept in the members and in fields_
  // remain valid. It is null when the session had a decision from the start.
  if (form_ != nullptr) form_->hide();
  auto* box = new TintedBox({withOpacity(color, 0.08), withOpacity(color, 0.45), false, 1, 12}, m);
  box->setObjectName(QStringLiteral("session-decision-recorded"));
  box->setProperty("accent", color);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(m.px(14), m.px(12), m.px(14), m.px(12));
  row->setSpacing(m.px(10));
  auto* glyph = plainTextLabel();
  glyph->setPixmap(iconPixmap(icon, color, m.px(22)));
  row->addWidget(glyph, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(m.px(4));
  auto* title = plainTextLabel(recorded.title);
  title->setObjectName(QStringLiteral("session-decision-recorded-title"));
  title->setWordWrap(true);
  title->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; font-size: %1px; }").arg(m.body()));
  texts->addWidget(title);
  if (!recorded.text.isEmpty()) {
    auto* text = plainTextLabel(recorded.text);
    text->setObjectName(QStringLiteral("session-decision-recorded-text"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    texts->addWidget(text);
  }
  if (recorded.match) {
    auto* description = plainTextLabel(sessionDecisionInfo(*recorded.match).description);
    description->setObjectName(QStringLiteral("session-decision-recorded-description"));
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("QLabel { color: #677587; font-size: %1px; }").arg(m.smallBody()));
    texts->addWidget(description);
  }
  row->addLayout(texts, 1);
  // From here on showsRecorded() returns true, as it only tests this pointer.
  recorded_ = box;
  layout()->addWidget(box);
}

}  // namespace desktop_workspace
