// The case wizard against a made-up host, walked to one of its stages, for looking at:
//   case_wizard_preview [type|degree|mandatory|session|documents|review|saved|settlement|investigation]
//                       [--pick-date] [--width W --height H]
//                       [--snapshot file.png]
// Every stage is reached through the wizard's own buttons, as a user's clicks would. With
// --pick-date the session step's date field is clicked and the picker opens beside it (elsewhere
// every picker answers at once). With --snapshot the window is saved once it has been drawn, and
// the tool ends.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPromise>
#include <QTimer>

#include "desktop_workspace/src/case_wizard/case_creation_design.h"
#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

// Returns a future that is already finished: the one result is added and finish() is called before
// the function returns, so no thread or timer is involved. The result lives in state shared with
// the future and outlives the local promise. Without finish(), the promise's destructor would
// cancel the future.
template <typename T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

// Answers every picker at once: 5 March 2026, 09:30.
struct FixedDays : dw::DateDialogs {
  // The widget and the three dates handed in are ignored, and the answer runs on the caller's
  // stack before the call returns.
  void pickDate(QWidget*, QDate, QDate, QDate, Answer answer) override { answer(QDate(2026, 3, 5)); }
  void pickTime(QWidget*, QTime, TimeAnswer answer) override { answer(QTime(9, 30)); }
};

dw::CaseCreationInputs madeUpHost() {
  dw::CaseCreationInputs inputs;
  // Only "clients" gets the two clients; any other kind gets the single row of id 3. walk()
  // searches for names from both lists, so renaming a person here means changing its queries too.
  inputs.loadRows = [](const QString& kind) {
    if (kind == QStringLiteral("clients"))
      return ready(QList<Json>{Json{{"id", 7}, {"name", "سارة محمود"}, {"type", "فرد"}},
                               Json{{"id", 40}, {"name", "شركة النور للتجارة"}, {"type", "شركة"}}});
    return ready(QList<Json>{Json{{"id", 3}, {"name", "كريم عادل"}}});
  };
  // The arguments are ignored and both files come back on each call. walk() relies on at least one
  // of them, because it fills in the name of document 0 after attaching.
  inputs.pickFiles = [](const QStringList&, bool) {
    return ready(QList<dw::PickedFile>{{QStringLiteral("صحيفة الدعوى.pdf"), QStringLiteral("/tmp/a.pdf"), 1200},
                                       {QStringLiteral("scan.PNG"), QStringLiteral("/tmp/scan.PNG"), 800}});
  };
  // Accepts whatever the wizard hands over and answers with a default-constructed result, so the
  // save press that ends walk() is never refused.
  inputs.onSubmit = [](const dw::CaseWizardData&) { return ready(dw::CaseWizardSaved{}); };
  inputs.onClose = [] {};
  inputs.showFees = true;
  return inputs;
}

// Looks the button up by object name among all descendants of root. A missing name is passed over
// silently and a disabled button ignores click(), so a renamed button leaves the walk at an
// earlier stage without an error. The events are processed before returning, so work queued by the
// click has its turn before the next widget is looked up.
void press(QWidget* root, const QString& name) {
  if (auto* button = root->findChild<QAbstractButton*>(name)) button->click();
  QCoreApplication::processEvents();
}

// setText() emits textChanged but not textEdited, so only code listening to the former notices the
// text. A missing field is skipped.
void type(QWidget* root, const QString& name, const QString& text) {
  if (auto* edit = root->findChild<QLineEdit*>(name)) edit->setText(text);
}

// Types the query into one picker and takes its first result. The lookup starts at the picker, not
// at the wizard, because the result's name carries no picker name and both pickers are driven with
// the same one. It follows setText() directly, with no event processing in between.
void choose(QWidget* root, const QString& picker, const QString& query) {
  auto* shown = root->findChild<dw::PartyPicker*>(picker);
  if (!shown) return;
  shown->searchField()->setText(query);
  press(shown, QStringLiteral("party-picker-result-0"));
}

// Stages build on one another: each return stops where the named stage is showing, and later
// stages go on from there. Settlement and investigation branch off first, since they start from
// other case types. A name that matches none of the checks runs through to the save press, which
// is how "saved" is reached.
void walk(dw::CaseCreationDesign* wizard, const QString& stage) {
  if (stage == QStringLiteral("type")) return;
  if (stage == QStringLiteral("settlement")) {
    press(wizard, QStringLiteral("case-type-أسرة"));
    press(wizard, QStringLiteral("case-degree-settlement"));
    press(wizard, QStringLiteral("case-step-settlementAction"));
    press(wizard, QStringLiteral("case-settlement-writeFile"));
    return;
  }
  if (stage == QStringLiteral("investigation")) {
    press(wizard, QStringLiteral("case-type-جنايات"));
    press(wizard, QStringLiteral("case-degree-investigation"));
    press(wizard, QStringLiteral("case-report-type-جنح"));
    return;
  }
  press(wizard, QStringLiteral("case-type-مدني"));
  if (stage == QStringLiteral("degree")) return;
  press(wizard, QStringLiteral("case-degree-first"));
  choose(wizard, QStringLiteral("case-clients-picker"), QStringLiteral("سارة"));
  choose(wizard, QStringLiteral("case-opponents-picker"), QStringLiteral("كريم"));
  // Covers both parties in one pass: row 0 is the person choose() has just added, and the picker's
  // object name decides which role is written. The fee is written only where a picker has such a
  // field.
  for (dw::PartyPicker* picker : wizard->findChildren<dw::PartyPicker*>()) {
    if (auto* role = picker->findChild<QLineEdit*>(QStringLiteral("party-picker-role-0")))
      role->setText(picker->objectName() == QStringLiteral("case-clients-picker") ? QStringLiteral("مدعية")
                                                                                  : QStringLiteral("مدعى عليه"));
    if (auto* fee = picker->findChild<QLineEdit*>(QStringLiteral("party-picker-fee-0"))) fee->setText(QStringLiteral("15000"));
  }
  type(wizard, QStringLiteral("case-field-caseNumber"), QStringLiteral("1234"));
  type(wizard, QStringLiteral("case-field-year"), QStringLiteral("2026"));
  type(wizard, QStringLiteral("case-field-courtName"), QStringLiteral("محكمة الجيزة الابتدائية"));
  type(wizard, QStringLiteral("case-field-courtNumber"), QStringLiteral("12"));
  type(wizard, QStringLiteral("case-field-subject"), QStringLiteral("مطالبة مالية"));
  if (stage == QStringLiteral("mandatory")) return;
  // The session stage lies two presses of the same button further on; the second press looks the
  // button up again after the first one's events have run.
  press(wizard, QStringLiteral("case-next"));
  press(wizard, QStringLiteral("case-next"));
  if (stage == QStringLiteral("session")) return;
  type(wizard, QStringLiteral("case-field-sessionTitle"), QStringLiteral("الجلسة الأولى"));
  wizard->model().field(QStringLiteral("sessionDate"))->setText(QStringLiteral("5/3/2026"));
  press(wizard, QStringLiteral("case-period-مسائي"));
  press(wizard, QStringLiteral("case-next"));
  // The made-up host answers with a finished future, and press() processes events before
  // returning, so the row for document 0 can exist when its name is typed on the next line.
  press(wizard, QStringLiteral("case-wizard-attach"));
  type(wizard, QStringLiteral("case-doc-name-0"), QStringLiteral("صحيفة الدعوى"));
  if (stage == QStringLiteral("documents")) return;
  press(wizard, QStringLiteral("case-next"));
  if (stage == QStringLiteral("review")) return;
  press(wizard, QStringLiteral("case-wizard-save"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  const QStringList args = QCoreApplication::arguments();
  // Gives the argument that follows the flag, or the fallback when the flag is absent or comes
  // last.
  const auto value = [&args](const QString& flag, const QString& fallback) {
    const int at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
  };
  // The stage counts only as the very first argument: "session --width 800" shows the session
  // step, while "--width 800 session" falls back to review.
  const QString stage = args.size() > 1 && !args.at(1).startsWith(QStringLiteral("--")) ? args.at(1) : QStringLiteral("review");
  const QString snapshot = value(QStringLiteral("--snapshot"), QString());
  const bool pickDate = args.contains(QStringLiteral("--pick-date"));
  if (!pickDate) dw::setDateDialogs(std::make_shared<FixedDays>());

  QWidget window;
  dw::applyTheme(&window, dw::workspaceTheme());
  window.resize(value(QStringLiteral("--width"), QStringLiteral("1440")).toInt(),
                value(QStringLiteral("--height"), QStringLiteral("900")).toInt());
  auto* wizard = new dw::CaseCreationDesign(madeUpHost(), std::nullopt, &window);
  // Leaves a 24 pixel border, so a 1440x900 window gives a wizard of 1392x852. No layout is
  // involved: resizing the window later does not resize the wizard.
  wizard->setGeometry(window.rect().adjusted(24, 24, -24, -24));
  window.show();
  walk(wizard, stage);
  if (pickDate) {
    QTimer::singleShot(300, wizard, [wizard] {
      auto* date = wizard->findChild<QLineEdit*>(QStringLiteral("case-field-sessionDate"));
      if (!date) return;
      const QPointF at = QRectF(date->rect()).center();
      // The release names the left button as its cause but passes an empty set of held buttons, as
      // a real release does. sendEvent() delivers at once, so both events can live on the stack.
      QMouseEvent pressed(QEvent::MouseButtonPress, at, date->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
      QMouseEvent released(QEvent::MouseButtonRelease, at, date->mapToGlobal(at), Qt::LeftButton, {}, {});
      QCoreApplication::sendEvent(date, &pressed);
      QCoreApplication::sendEvent(date, &released);
    });
  }

  if (!snapshot.isEmpty()) {
    // Fires after the 300 ms click on the date field. The window may be captured by reference
    // because it lives in main() until exec() has returned.
    QTimer::singleShot(600, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QCoreApplication::quit();
    });
  }
  return app.exec();
}
