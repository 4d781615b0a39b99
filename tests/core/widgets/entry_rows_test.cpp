/*
 * Checks the controllers behind repeating form rows, both by their values and through the widgets
 * they draw. RowsPage asks a controller for its widgets and hands it a callback; removing a row,
 * choosing a type or picking a file calls it, and the page counts the change and draws again.
 * Typing goes straight to the controller without a redraw. Widgets found before a change belong to
 * the old drawing, so the tests look them up again after it. Each controller is captured by
 * reference and must be declared before its page.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "corvel/core/forms/entry_values.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/core/widgets/entry_form_shell.h"
#include "corvel/core/widgets/entry_rows.h"
#include "tests/core/widgets/fake_dialogs.h"
#include "tests/support/snapshot.h"
#include "desktop_workspace/src/bidi.h"
#include "tests/support/widget_driving.h"

using namespace corvel;
using corvel::testing::ScopedFakeDialogs;

namespace {

// A page that draws the rows of one controller and draws them again after every change, as
// the client forms do.
class RowsPage : public QWidget {
 public:
  using Build = std::function<QList<QWidget*>(ChangeCallback)>;
  explicit RowsPage(Build build) : build_(std::move(build)) {
    setLayoutDirection(Qt::RightToLeft);
    new QVBoxLayout(this);
    // No shell stands around these rows, so the form is attached to the page itself; the document
    // test relies on this when validate() reports a row's missing file.
    form.attach(this);
    rebuild();
    resize(700, 500);
    show();
  }

  // Often runs inside a signal from one of the old widgets, such as a click on a remove button.
  // Deleting that row here would destroy the sender while its signal is still being handled, so
  // deletion is left to the event loop. Detaching at once keeps the old widgets out of findChild
  // and findChildren on the page.
  void rebuild() {
    for (QWidget* old : views_) {
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    views_ = build_([this] {
      // Counts changes reported by the controller only; a test that calls rebuild() itself leaves
      // the number alone.
      ++changes;
      rebuild();
    });
    for (QWidget* view : views_) layout()->addWidget(view);
  }

  // Results follow the order of the views, so with one such field in each row the index is the row
  // number. A caption that is not drawn gives an empty list.
  QList<QLineEdit*> edits(const QString& caption) const {
    QList<QLineEdit*> found;
    for (QWidget* view : views_) {
      for (auto* field : view->findChildren<DecoratedField*>()) {
        if (field->caption()->text() == caption) found << qobject_cast<QLineEdit*>(field->input());
      }
    }
    return found;
  }
  QList<QToolButton*> removeButtons() const {
    QList<QToolButton*> found;
    for (QWidget* view : views_) found << view->findChildren<QToolButton*>(QStringLiteral("entry-row-remove"));
    return found;
  }
  const QList<QWidget*>& views() const { return views_; }

  EntryForm form;
  int changes = 0;

 private:
  // Kept for the life of the page and called on each rebuild, so whatever it captures by reference
  // must live as long.
  Build build_;
  // The widgets of the latest drawing in row order; adding them to the layout makes the page their
  // parent.
  QList<QWidget*> views_;
};

// --- Directors.

TEST(TextRowsTest, StartsWithOneRowAndDropsBlankValues) {
  TextRowsController empty;
  EXPECT_EQ(empty.rowCount(), 1);
  EXPECT_TRUE(empty.values().isEmpty());

  // Rows and values differ: the three rows stay for editing, while values() trims the name and
  // drops the row of spaces and the null one, leaving one value.
  TextRowsController filled({QStringLiteral("   "), QStringLiteral(" أحمد علي "), QString()});
  EXPECT_EQ(filled.rowCount(), 3);
  EXPECT_EQ(filled.values(), QStringList{QStringLiteral("أحمد علي")});
}

TEST(TextRowsTest, TypedTextSurvivesRemovingAnotherRowAndTheLastRowStays) {
  TextRowsController rows({QStringLiteral("الأول"), QString()});
  RowsPage page([&](ChangeCallback changed) { return rows.fields(true, changed); });
  QList<QLineEdit*> edits = page.edits(QStringLiteral("اسم المدير"));
  ASSERT_EQ(edits.size(), 2);
  corvel::testing::typeText(edits[1], QStringLiteral("الثاني"));

  // Removing the first row must take away the first row's text and not the last widget's: "الثاني"
  // moves from index 1 to index 0.
  QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
  EXPECT_EQ(page.changes, 1);
  edits = page.edits(QStringLiteral("اسم المدير"));
  ASSERT_EQ(edits.size(), 1);
  EXPECT_EQ(edits[0]->text(), QStringLiteral("الثاني"));
  EXPECT_EQ(rows.values(), QStringList{QStringLiteral("الثاني")});
  // A single row has no remove button, so there is always a row left to type in.
  EXPECT_TRUE(page.removeButtons().isEmpty());

  // add() is not given the callback, so the page has to be drawn again by hand.
  rows.add();
  page.rebuild();
  EXPECT_EQ(page.removeButtons().size(), 2);
}

TEST(TextRowsTest, DisabledRowsCannotBeRemoved) {
  TextRowsController rows({QStringLiteral("أ"), QStringLiteral("ب")});
  RowsPage page([&](ChangeCallback changed) { return rows.fields(false, changed); });
  // Disabled rows still draw their remove buttons; the click below must simply have no effect.
  ASSERT_EQ(page.removeButtons().size(), 2);
  QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
  EXPECT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(page.changes, 0);
}

// --- Phones and addresses.

const QStringList kPhoneTypes{QStringLiteral("موبايل"), QStringLiteral("منزل")};

TEST(ContactRowsTest, UnknownTypesTakeTheFirstAndBlankValuesAreLeftOut) {
  // "تلفون" is not among the types, so the row takes the first one, "موبايل", and its number is
  // trimmed to "0100". The second type is known, but its number is blank, so it counts as a row
  // and not as a value.
  ContactRowsController rows(kPhoneTypes, {{QStringLiteral("تلفون"), QStringLiteral(" 0100 ")},
                                           {QStringLiteral("منزل"), QStringLiteral("   ")}});
  EXPECT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.values(), (QList<ContactEntry>{{QStringLiteral("موبايل"), QStringLiteral("0100")}}));

  ContactRowsController none(kPhoneTypes, {});
  EXPECT_EQ(none.rowCount(), 1);
  // With no types to choose from there can be no row: the given entry is dropped and add() does
  // nothing.
  ContactRowsController noTypes({}, {{QStringLiteral("موبايل"), QStringLiteral("0100")}});
  noTypes.add();
  EXPECT_EQ(noTypes.rowCount(), 0);
}

TEST(ContactRowsTest, TypeChoiceAndRemovalThroughTheRows) {
  ContactRowsController rows(kPhoneTypes, {{QStringLiteral("موبايل"), QStringLiteral("0100")},
                                           {QStringLiteral("موبايل"), QStringLiteral("0122")}});
  RowsPage page([&](ChangeCallback changed) {
    return rows.fields(true, QStringLiteral("phone"), QStringLiteral("رقم الهاتف"), changed, true);
  });
  auto combos = page.views().at(1)->findChildren<QComboBox*>();
  ASSERT_EQ(combos.size(), 1);
  // The signal is emitted directly because QComboBox sends activated for a user's choice and not
  // for setCurrentIndex(). Index 1 is "منزل".
  emit combos[0]->activated(1);
  EXPECT_EQ(page.changes, 1);
  EXPECT_EQ(rows.values().at(1), (ContactEntry{QStringLiteral("منزل"), QStringLiteral("0122")}));
  EXPECT_TRUE(page.edits(QStringLiteral("رقم الهاتف")).at(0)->inputMethodHints().testFlag(Qt::ImhDialableCharactersOnly));

  // Right to left: the type stands at the start, the remove button at the end.
  corvel::testing::settleLayouts();
  QWidget* first = page.views().at(0);
  // Both positions are measured within the same row, so the larger x is the one nearer the right,
  // the start of the line.
  const int typeX = first->findChild<QComboBox*>()->mapTo(first, QPoint()).x();
  const int removeX = first->findChild<QToolButton*>(QStringLiteral("entry-row-remove"))->mapTo(first, QPoint()).x();
  EXPECT_GT(typeX, removeX);

  // The remaining row must keep the type chosen above as well as its number, which shows that the
  // choice was stored in the controller and not just in the combo box.
  QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
  EXPECT_EQ(rows.values(), (QList<ContactEntry>{{QStringLiteral("منزل"), QStringLiteral("0122")}}));
  EXPECT_TRUE(page.removeButtons().isEmpty());
  EXPECT_EQ(page.edits(QStringLiteral("رقم الهاتف")).at(0)->text(), QStringLiteral("0122"));
}

// --- Powers of attorney.

PoaEntry poa(const char* type, const char* number, const char* letter, const char* year, const char* office,
             const QString& attribute, const char* custom = "") {
  // The literals hold Arabic text as UTF-8 bytes, hence fromUtf8 throughout. The last member is
  // left unset, so entries built here compare equal to those from values() only if it is unset
  // there too.
  return PoaEntry{QString::fromUtf8(type), QString::fromUtf8(number), QString::fromUtf8(letter), QString::fromUtf8(year),
                  QString::fromUtf8(office), attribute, QString::fromUtf8(custom), std::nullopt};
}

struct ProblemCase {
  const char* name;
  QList<PoaEntry> entries;
  const char* message;  // empty: none
};
// GoogleTest finds this by argument type and prints the case name on a failure in place of the raw
// bytes of the struct.
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class PoaProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(PoaProblem, NamesTheFirstUnfinishedEntry) {
  const auto problem = entry_values::poaProblem(GetParam().entries);
  const QString expected = QString::fromUtf8(GetParam().message);
  if (expected.isEmpty()) {
    // The streamed part is evaluated only when the check fails, that is, when there is a problem
    // to read, so an empty optional is not dereferenced.
    EXPECT_FALSE(problem.has_value()) << problem->toStdString();
  } else {
    // The fallback text turns a missing problem into a readable mismatch.
    EXPECT_EQ(problem.value_or(QStringLiteral("<none>")), expected);
  }
}

const QString& inPerson = poa_attribute::kInPerson;
const QString& inCapacity = poa_attribute::kInCapacity;

// An entry with only blanks in its text fields is skipped, whatever its attribute, but still
// counts in the numbering: the blank first entry leaves "رقم 2" for the next. That one has just
// the number 12, so the message lists type, letter, year and office. The capacity text, "الصفة",
// is asked for only when the attribute includes a capacity, and spaces do not satisfy it. One
// filled field, even the office alone, is enough to start an entry, and only the first unfinished
// entry is reported.
INSTANTIATE_TEST_SUITE_P(
    Table, PoaProblem,
    ::testing::Values(
        ProblemCase{"empty_list", {}, ""},
        ProblemCase{"blank_entry_skipped_then_number_only",
                    {poa(" ", "", "", "", "", inCapacity), poa("", "12", "", "", "", inPerson)},
                    "يرجى إكمال بيانات التوكيل رقم 2: نوع التوكيل، الحرف، السنة، مكتب التوثيق"},
        ProblemCase{"capacity_without_custom", {poa("عام", "12", "أ", "2024", "الجيزة", inCapacity, "  ")},
                    "يرجى إكمال بيانات التوكيل رقم 1: الصفة"},
        ProblemCase{"in_person_never_asks_custom", {poa("عام", "12", "أ", "2024", "الجيزة", inPerson)}, ""},
        ProblemCase{"first_problem_wins",
                    {poa("عام", "12", "أ", "2024", "الجيزة", inPerson), poa("خاص", "", "ب", "", "", inPerson),
                     poa("", "", "", "", "المعادي", inPerson)},
                    "يرجى إكمال بيانات التوكيل رقم 2: الرقم، السنة، مكتب التوثيق"},
        ProblemCase{"only_office_started",
                    {poa("", "", "", "", "المعادي", poa_attribute::kInPersonAndCapacity)},
                    "يرجى إكمال بيانات التوكيل رقم 1: نوع التوكيل، الرقم، الحرف، السنة، الصفة"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the text and contact rows, powers of attorney may be absent altogether, so no blank block
// is supplied.
TEST(PoaRowsTest, EmptyControllerDrawsNothing) {
  PoaRowsController rows;
  EXPECT_TRUE(rows.fields(true, {}).isEmpty());
  EXPECT_TRUE(rows.values().isEmpty());
}

TEST(PoaRowsTest, BlocksAttributesAndValues) {
  PoaRowsController rows({poa(" عام ", "12", "أ", "2024", "الجيزة", QStringLiteral("غير معروفة"), " x ")});
  rows.add();
  RowsPage page([&](ChangeCallback changed) { return rows.fields(true, changed); });
  ASSERT_EQ(page.views().size(), 2);
  EXPECT_EQ(page.views().at(1)->findChild<QLabel*>(QStringLiteral("poa-block-title"))->text(), QStringLiteral("التوكيل 2"));
  EXPECT_EQ(page.removeButtons().size(), 2);
  EXPECT_EQ(page.removeButtons().at(0)->toolTip(), QStringLiteral("حذف التوكيل"));
  // The capacity field is not drawn, since the unknown attribute is treated as in person; the text
  // " x " stays in the controller meanwhile.
  EXPECT_TRUE(page.edits(QStringLiteral("الصفة")).isEmpty());

  QList<PoaEntry> values = rows.values();
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0], poa("عام", "12", "أ", "2024", "الجيزة", inPerson, "x"));
  // The blank second block is returned as well: values() does not filter here, and poaProblem() is
  // what passes over blank entries.
  EXPECT_EQ(values[1], poa("", "", "", "", "", inPerson));

  QComboBox* attribute = page.views().at(0)->findChild<QComboBox*>();
  // The position is taken from all(), so the combo box must list the attributes in that same
  // order.
  emit attribute->activated(static_cast<int>(poa_attribute::all().indexOf(inCapacity)));
  EXPECT_EQ(page.changes, 1);
  ASSERT_EQ(page.edits(QStringLiteral("الصفة")).size(), 1);
  // The field shows the text as given, spaces included; trimming happens only in values().
  EXPECT_EQ(page.edits(QStringLiteral("الصفة")).at(0)->text(), QStringLiteral(" x "));
  corvel::testing::typeText(page.edits(QStringLiteral("سنة التوكيل")).at(1), QStringLiteral("2023"));

  // Titles follow position, so the second block becomes "التوكيل 1" and keeps the year typed into
  // it.
  QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
  ASSERT_EQ(page.views().size(), 1);
  EXPECT_EQ(page.views().at(0)->findChild<QLabel*>(QStringLiteral("poa-block-title"))->text(), QStringLiteral("التوكيل 1"));
  EXPECT_EQ(page.edits(QStringLiteral("سنة التوكيل")).at(0)->text(), QStringLiteral("2023"));
  EXPECT_EQ(page.removeButtons().size(), 1);  // a single block can still be removed
}

// --- Documents.

TEST(DocumentRowsTest, ValuesNameFilesAndKeepOnlyPickedRows) {
  // Put in place before the page exists, so that a click on a file button gets a prepared answer
  // instead of opening a real dialog and waiting for a person.
  ScopedFakeDialogs dialogs;
  DocumentRowsController rows;
  RowsPage page([&](ChangeCallback changed) { return rows.fields(true, changed); });
  EXPECT_EQ(rows.rowCount(), 1);
  EXPECT_TRUE(page.removeButtons().isEmpty());

  corvel::testing::typeText(page.findChild<QLineEdit*>(QStringLiteral("document-name-0")), QStringLiteral("عقد إيجار"));
  // A name without a file is an unfinished row: validation fails with a message, and values()
  // leaves the row out.
  EXPECT_FALSE(page.form.validate());
  bool sawMessage = false;
  for (auto* field : page.findChildren<DecoratedField*>()) sawMessage |= field->errorText() == QStringLiteral("اختر ملف المستند");
  EXPECT_TRUE(sawMessage);
  EXPECT_TRUE(rows.values().isEmpty());

  dialogs->openAnswer = {QStringLiteral("C:\\docs\\عقد.pdf")};
  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("document-file-0")), Qt::LeftButton);
  // The callback has already run when mouseClick returns, because the fake answers without
  // suspending.
  EXPECT_EQ(page.changes, 1);
  EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("document-file-0"))->text(),
            desktop_workspace::isolate(QStringLiteral("عقد.pdf")));
  // Each letter of an extension is listed in both cases, so the pattern also matches names such as
  // "A.PDF" where matching is case-sensitive.
  EXPECT_TRUE(dialogs->openFilters.value(0).startsWith(QStringLiteral("الملفات المسموح بها (*.[pP][dD][fF] *.[dD][oO][cC] ")));
  EXPECT_EQ(dialogs->openMultiple, std::vector<bool>{false});
  EXPECT_TRUE(page.form.validate());

  // Three rows now exist, but the last never gets a file, so two values are expected below.
  rows.addRow();
  rows.addRow();
  page.rebuild();
  dialogs->openAnswer = {QStringLiteral("/home/office/.env")};
  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("document-file-1")), Qt::LeftButton);
  // With no name typed, the value takes the file's name without its extension: "عقد.pdf" gives
  // "عقد". ".env" has nothing before its dot and is kept whole. The folder is cut off at
  // backslashes as well as slashes.
  page.findChild<QLineEdit*>(QStringLiteral("document-name-0"))->clear();
  EXPECT_EQ(rows.values(), (QList<DocumentEntry>{{QStringLiteral("عقد"), QStringLiteral("C:\\docs\\عقد.pdf")},
                                                 {QStringLiteral(".env"), QStringLiteral("/home/office/.env")}}));
  corvel::testing::saveSnapshot(&page, QStringLiteral("document_rows"));
}

TEST(DocumentRowsTest, RemovingTheOnlyPickedRowLeavesOneEmptyRow) {
  ScopedFakeDialogs dialogs;
  DocumentRowsController rows;
  RowsPage page([&](ChangeCallback changed) { return rows.fields(true, changed); });
  dialogs->openAnswer = {QStringLiteral("/tmp/صورة.png")};
  QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("document-file-0")), Qt::LeftButton);
  // A sole row can be removed once it holds a file; removal then leaves a fresh empty row, with
  // the button back to its prompt and no remove button.
  ASSERT_EQ(page.removeButtons().size(), 1);
  EXPECT_EQ(page.removeButtons().at(0)->toolTip(), QStringLiteral("إزالة"));
  QTest::mouseClick(page.removeButtons().at(0), Qt::LeftButton);
  EXPECT_EQ(rows.rowCount(), 1);
  EXPECT_TRUE(rows.values().isEmpty());
  EXPECT_TRUE(page.removeButtons().isEmpty());
  EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("document-file-0"))->text(), QStringLiteral("اختيار الملف"));
}

// --- A client form section with its rows, to look at.

TEST(RowsInAForm, SnapshotOfAClientSection) {
  TextRowsController directors({QStringLiteral("أحمد علي"), QString()});
  ContactRowsController phones(kPhoneTypes, {{QStringLiteral("موبايل"), QStringLiteral("01001234567")}});
  PoaRowsController powers({poa("عام", "1520", "ب", "2024", "الجيزة", inCapacity, "مدير الشركة")});
  EntryForm form;
  EntryFormSection section;
  section.title = QStringLiteral("بيانات الشركة");
  // Empty callbacks are enough because nothing is clicked; the rows of three controllers simply
  // join one section.
  section.fields << directors.fields(true, {}) << phones.fields(true, QStringLiteral("phone"), QStringLiteral("رقم الهاتف"), {}, true)
                 << powers.fields(true, {});
  section.actions << entry_form_shell::addButton(QStringLiteral("إضافة هاتف"), QStringLiteral("add"), false, [] {});
  EntryFormShellConfig config;
  config.form = &form;
  config.title = QStringLiteral("موكل شركة");
  config.subtitle = QStringLiteral("بيانات الشركة ومديريها وتوكيلاتها");
  config.saveLabel = QStringLiteral("حفظ الموكل");
  config.backLabel = QStringLiteral("رجوع");
  config.requiredCount = 1;
  config.sections = {section};
  EntryFormShell shell(config);
  // No page surrounds this shell, so it sets the direction itself and its children inherit it.
  shell.setLayoutDirection(Qt::RightToLeft);
  shell.resize(1000, 900);
  shell.show();
  corvel::testing::settleLayouts();
  const auto* tag = shell.findChild<QWidget*>(QStringLiteral("entry-form-required"));
  const auto* title = shell.findChild<QLabel*>(QStringLiteral("entry-form-title"));
  EXPECT_LT(tag->mapTo(&shell, QPoint()).x(), title->mapTo(&shell, QPoint()).x());
  corvel::testing::saveSnapshot(&shell, QStringLiteral("client_form_rows"));
}

}  // namespace
