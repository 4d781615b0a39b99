// The catalog's record-entry previews and a form with every section shown, for looking at:
//   entry_forms_preview [clientEdit|corporateClient|opponentEdit|taskEdit|reportEdit|all-sections]
//                       |picker [--query text] [--open 0,2] [--width W --height H] [--snapshot file.png]
// With --snapshot the window is saved once it has been drawn, and the tool ends.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop_workspace/src/case_wizard/party_picker.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "desktop_workspace/src/entry_form/text_controller.h"
#include "desktop_workspace/src/office_forms/office_entry_design.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace {

// Builds one of three things: the party picker, a form assembled here from field and section, or a
// catalog screen chosen by its id. field wraps an input with its label, section groups fields
// under a heading, and allSectionsForm hands the groups to one layout. main puts the result on a
// page in a scroll area, and applies the search text or opens the listed sections before showing
// it.
QWidget* field(const QString& label, bool required = false, bool wide = false) {
  QWidget* input = wide ? static_cast<QWidget*>(new QPlainTextEdit()) : new QLineEdit();
  auto* decorated = new dw::DecoratedField(dw::entryFieldDecoration(label, QStringLiteral("edit_note"), {}, required), input);
  // The wide input gets a second wrapper; the cast gives both branches the type QWidget*, which
  // the conditional needs.
  return wide ? static_cast<QWidget*>(new dw::EntryFullWidth(decorated)) : decorated;
}

dw::EntryFormSection section(const QString& title, bool half, QList<QWidget*> fields) {
  dw::EntryFormSection s;
  s.halfWidth = half;
  s.title = title;
  s.subtitle = QStringLiteral("وصف مختصر لقسم ") + title;
  s.hint = QStringLiteral("تلميح تحت عنوان القسم.");
  s.icon = QStringLiteral("event_note");
  // QColor built from a single number ignores the alpha byte, so the colour is opaque whatever the
  // leading FF says.
  s.accent = QColor(0xFF3E607E);
  s.fields = std::move(fields);
  return s;
}

// A session form as the app's forms draw it, with two pairs of half-width sections.
QWidget* allSectionsForm() {
  dw::EntryFormInputs inputs;
  inputs.title = QStringLiteral("تعديل جلسة");
  inputs.subtitle = QStringLiteral("بيانات الجلسة وموعدها وقرارها.");
  inputs.icon = QStringLiteral("gavel");
  // Matches the three fields below marked required: date, time and court. Nothing here counts
  // them, so change both together.
  inputs.requiredCount = 3;
  inputs.sections = {
      section(QStringLiteral("الموعد"), true, {field(QStringLiteral("تاريخ الجلسة"), true), field(QStringLiteral("وقت الجلسة"), true)}),
      section(QStringLiteral("المكان"), true, {field(QStringLiteral("المحكمة"), true), field(QStringLiteral("الدائرة"))}),
      section(QStringLiteral("القرار"), true, {field(QStringLiteral("القرار")), field(QStringLiteral("ملاحظات"), false, true)}),
      section(QStringLiteral("المستندات"), false, {field(QStringLiteral("اسم المستند")), field(QStringLiteral("نوع المستند"))}),
  };
  inputs.statusTitle = QStringLiteral("الحفظ");
  inputs.statusNote = QStringLiteral("يُحفظ على الخادم مباشرةً، وبلا اتصال يُحفظ على هذا الجهاز.");
  inputs.primaryAction = new QPushButton(QStringLiteral("حفظ الجلسة"));
  inputs.backAction = new QPushButton(QStringLiteral("رجوع إلى الجلسات"));
  inputs.assistance = new dw::EntryAssistanceBar(false, {});
  inputs.showAllSections = true;
  return new dw::EntryFormLayout(std::move(inputs));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  auto value = [&args](const QString& name, const QString& fallback) {
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
  };
  // A word other than picker and all-sections is passed on unchanged as the screen id.
  const QString which = args.size() > 1 && !args.at(1).startsWith(QLatin1String("--")) ? args.at(1) : QStringLiteral("clientEdit");
  const QString snapshot = value(QStringLiteral("--snapshot"), QString());

  QScrollArea window;
  window.setWidgetResizable(true);
  window.resize(value(QStringLiteral("--width"), QStringLiteral("1440")).toInt(),
                value(QStringLiteral("--height"), QStringLiteral("900")).toInt());
  dw::applyTheme(&window, dw::workspaceTheme());
  auto* page = new QWidget();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(26, 26, 26, 26);
  if (which == QLatin1String("picker")) {
    QList<Json> rows;
    const QStringList names{QStringLiteral("النور للتجارة"), QStringLiteral("شركة النور"), QStringLiteral("النور"),
                            QStringLiteral("أحمد النوري"), QStringLiteral("منى عبد النور")};
    // Twelve rows from five names by remainder, with the row number added to keep them distinct: i
    // = 5 takes names[0] again and gets id 6.
    for (int i = 0; i < 12; ++i) rows.append(Json{{"id", i + 1}, {"name", (names[i % names.size()] + QStringLiteral(" %1").arg(i)).toStdString()}});
    const QList<dw::PartyRow> shared = dw::sharedParties(rows);
    dw::PartyPickerConfig config;
    config.title = QStringLiteral("الموكلون");
    config.label = QStringLiteral("إضافة موكل");
    // This is the id of the first row, as text where the row holds a number.
    config.fixedId = QStringLiteral("1");
    config.selected = {shared[0], shared[3]};
    auto* controllers = new QObject(page);
    // Each call makes a new controller. Its parent is an object owned by the page, so the
    // controllers are freed with the page at the latest.
    config.roleFor = [controllers](const dw::PartyRow&) { return new dw::TextController(QStringLiteral("مدعي"), controllers); };
    config.feeFor = [controllers](const dw::PartyRow&) { return new dw::TextController(QString(), controllers); };
    auto* picker = new dw::PartyPicker(config, QtFuture::makeReadyFuture(rows));
    column->addWidget(picker);
    // The default text occurs in all five names, as the whole name, at its start, at its end or
    // inside a longer word, which puts several kinds of match on show at once.
    picker->searchField()->setText(value(QStringLiteral("--query"), QStringLiteral("النور")));
  } else if (which == QLatin1String("all-sections")) {
    column->addWidget(allSectionsForm());
  } else {
    dw::OfficeEntryInputs inputs;
    inputs.screenId = which;
    auto* view = new dw::OfficeEntryDesign(std::move(inputs));
    column->addWidget(view);
    // "0,2" opens the first and third sections; empty parts are skipped, and a part that is not a
    // number counts as 0.
    for (const QString& index : value(QStringLiteral("--open"), QString()).split(u',', Qt::SkipEmptyParts)) {
      const int i = index.toInt();
      // Toggling an open section would close it, so one that is already open, or is listed twice,
      // is left alone.
      if (!view->form()->openSections().contains(i)) view->form()->toggleSection(i);
    }
  }
  // Takes up the spare height, so short content stays at the top.
  column->addStretch();
  window.setWidget(page);
  window.show();
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(600, &window, [&window, snapshot] {
      window.grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
