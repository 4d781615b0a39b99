/*
 * Builds entry forms from small sections and checks which section bodies show as cards are
 * toggled, how the arrangement changes at set widths, and what an update or a failing validation
 * does to the open sections. Two builder helpers make the sections and the form's inputs, settle()
 * gives the widget a size and lets its layouts run, and shownBodies() reads the result back as
 * section indexes. Sizes and positions mean something only after that settling, so a test that
 * resizes a form settles again before it measures. The last test drives the assistance bar without
 * a form.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"
#include "tests/support/widget_driving.h"

using namespace desktop_workspace;

namespace {

// Each field is named from the title and its index, so the first field of a section titled "ج" is
// found as "ج-0". The name is set once here: a later change of the section's title leaves it
// alone, which the update test relies on.
EntryFormSection sectionWith(const QString& title, int fieldCount, bool halfWidth = false) {
  EntryFormSection section;
  section.halfWidth = halfWidth;
  section.title = title;
  section.subtitle = title + QStringLiteral(" — وصف");
  section.hint = QStringLiteral("تلميح ") + title;
  section.icon = QStringLiteral("person");
  section.accent = QColor(0xFF3E607E);
  for (int i = 0; i < fieldCount; ++i) {
    auto* edit = new QLineEdit();
    edit->setObjectName(QStringLiteral("%1-%2").arg(title).arg(i));
    section.fields.append(new DecoratedField(entryFieldDecoration(title, QStringLiteral("person")), edit));
  }
  return section;
}

// The sections are taken by value, but a copied section still points at the same field widgets, so
// calling this twice with one list hands the same fields over twice. The primary button, in
// contrast, is a new one on each call.
EntryFormInputs inputsWith(QList<EntryFormSection> sections, bool showAll) {
  EntryFormInputs inputs;
  inputs.title = QStringLiteral("إضافة موكل");
  inputs.subtitle = QStringLiteral("بيانات الموكل");
  inputs.icon = QStringLiteral("person");
  inputs.requiredCount = 0;
  inputs.sections = std::move(sections);
  inputs.statusTitle = QStringLiteral("الحفظ");
  inputs.statusNote = QStringLiteral("ملاحظة");
  inputs.primaryAction = new QPushButton(QStringLiteral("حفظ"));
  inputs.showAllSections = showAll;
  return inputs;
}

void settle(QWidget& widget, int width) {
  widget.resize(width, 2400);
  widget.show();
  corvel::testing::settleLayouts();
}

// Asks whether a body would show within the form, not whether it is on screen, so the answer
// depends on the form's own hiding and not on the state of the window.
QList<int> shownBodies(const EntryFormLayout& form) {
  QList<int> shown;
  for (int i = 0; i < form.sectionBodies().size(); ++i)
    if (form.sectionBodies().at(i)->isVisibleTo(&form)) shown.append(i);
  return shown;
}

// The shown set goes {0}, {}, {2}, {0, 2}: the last open card may be closed, and opening one card
// leaves another open one as it is. The mouse and the space key toggle alike.
TEST(EntryFormLayoutCards, FirstSectionOpensAloneAndCardsToggleByClickAndKey) {
  EntryFormLayout form(inputsWith({sectionWith(QStringLiteral("أ"), 1), sectionWith(QStringLiteral("ب"), 1),
                                   sectionWith(QStringLiteral("ج"), 1)},
                                  false));
  settle(form, 1000);
  EXPECT_EQ(shownBodies(form), QList<int>({0}));

  auto* first = form.findChild<EntrySectionCard*>(QStringLiteral("entry-section-0"));
  ASSERT_NE(first, nullptr);
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_TRUE(shownBodies(form).isEmpty());
  EXPECT_FALSE(first->isOpen());

  auto* third = form.findChild<EntrySectionCard*>(QStringLiteral("entry-section-2"));
  third->setFocus();
  QTest::keyClick(third, Qt::Key_Space);
  EXPECT_EQ(shownBodies(form), QList<int>({2}));
  QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_EQ(shownBodies(form), QList<int>({0, 2}));
  EXPECT_EQ(form.openSections(), QSet<int>({0, 2}));
  // The open look runs on its own; what is shown has changed already.
  EXPECT_TRUE(first->animating());
}

// A required count of 0 is still written out as a tag, while an empty subtitle gets no label at
// all. With no sections the card holder and the status panel still exist.
TEST(EntryFormLayoutCards, HeaderKeepsZeroCountAndDropsAnEmptySubtitle) {
  EntryFormInputs inputs = inputsWith({}, false);
  inputs.subtitle.clear();
  EntryFormLayout form(std::move(inputs));
  settle(form, 800);
  auto* tag = form.findChild<Tag*>(QStringLiteral("entry-form-required"));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->text(), QStringLiteral("0 إلزامي"));
  EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("entry-form-subtitle")), nullptr);
  EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("entry-section-cards")), nullptr);
  EXPECT_NE(form.statusPanel(), nullptr);
}

struct Breakpoint {
  // Pixels per design unit: 679 units at 1.25 are 848.75, rounded to 849 pixels, which is 679.2
  // units and so still below the switch at 680.
  double scale;
  int units;        // the form's width in design units
  int cardsPerRow;
  int fieldColumns;
  bool statusBeside;
  bool pairsBeside;
  bool assistBeside;
};

class EntryFormLayoutBreakpoints : public ::testing::TestWithParam<Breakpoint> {};

TEST_P(EntryFormLayoutBreakpoints, SwitchAtTheirWidthInDesignUnits) {
  const Breakpoint& c = GetParam();
  EntryFormInputs inputs = inputsWith({sectionWith(QStringLiteral("أ"), 3, true), sectionWith(QStringLiteral("ب"), 1, true)},
                                      true);
  inputs.assistance = new EntryAssistanceBar(true, {});
  Metrics metrics;
  metrics.scale = c.scale;
  EntryFormLayout form(std::move(inputs), metrics);
  settle(form, qRound(c.units * c.scale));
  EXPECT_EQ(form.cardsPerRow(), c.cardsPerRow);
  EXPECT_EQ(form.pairsBeside(), c.pairsBeside);
  EXPECT_EQ(form.statusPanel()->actionBesideTexts(), c.statusBeside);
  EXPECT_EQ(form.findChild<EntryAssistanceBar*>()->buttonsBesideLead(), c.assistBeside);

  // A section body measured on its own, at the same width, under a form giving the metrics.
  EntryFormLayout host(inputsWith({}, true), metrics);
  auto* body = new EntrySectionBody(0, sectionWith(QStringLiteral("ج"), 3), &host);
  host.show();
  body->resize(qRound(c.units * c.scale), 400);
  body->show();
  corvel::testing::settleLayouts();
  EXPECT_EQ(body->columnCount(), c.fieldColumns);
}

// The switches are at 680 (status action beside its texts), 720 (three cards a row), 760 (two
// field columns and the assistance buttons beside the lead) and 900 (half sections in pairs). At
// scale 1.0 each is tried one unit below and at the width itself, so a changed breakpoint needs
// both rows changed.
INSTANTIATE_TEST_SUITE_P(
    Widths, EntryFormLayoutBreakpoints,
    ::testing::Values(Breakpoint{1.0, 679, 1, 1, false, false, false}, Breakpoint{1.0, 680, 1, 1, true, false, false},
                      Breakpoint{1.0, 719, 1, 1, true, false, false}, Breakpoint{1.0, 720, 3, 1, true, false, false},
                      Breakpoint{1.0, 759, 3, 1, true, false, false}, Breakpoint{1.0, 760, 3, 2, true, false, true},
                      Breakpoint{1.0, 899, 3, 2, true, false, true}, Breakpoint{1.0, 900, 3, 2, true, true, true},
                      Breakpoint{1.25, 679, 1, 1, false, false, false}, Breakpoint{1.25, 680, 1, 1, true, false, false},
                      Breakpoint{1.25, 720, 3, 1, true, false, false}, Breakpoint{1.25, 759, 3, 1, true, false, false},
                      Breakpoint{1.25, 760, 3, 2, true, false, true}, Breakpoint{1.25, 899, 3, 2, true, false, true},
                      Breakpoint{1.25, 900, 3, 2, true, true, true}));

TEST(EntryFormLayoutSections, HalfWidthSectionsPairTwoByTwo) {
  EntryFormLayout form(inputsWith({sectionWith(QStringLiteral("أ"), 1, true), sectionWith(QStringLiteral("ب"), 1, true),
                                   sectionWith(QStringLiteral("ج"), 1, true), sectionWith(QStringLiteral("د"), 1, false)},
                                  true));
  settle(form, 1200);
  const auto& b = form.sectionBodies();
  EXPECT_EQ(b[0]->y(), b[1]->y());
  EXPECT_NEAR(b[0]->width(), b[1]->width(), 1);
  EXPECT_LT(b[0]->width(), form.width() / 2 + 1);
  EXPECT_GT(b[2]->y(), b[0]->y());
  EXPECT_EQ(b[2]->width(), form.width());  // the third half has no partner
  EXPECT_GT(b[3]->y(), b[2]->y());
  EXPECT_EQ(b[3]->width(), form.width());
  EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("entry-section-cards"))->isHidden());

  // One pixel under the 900 of the table above, the pair comes apart and each half takes the full
  // width, one below the other.
  form.resize(899, 2400);
  corvel::testing::settleLayouts();
  EXPECT_GT(b[1]->y(), b[0]->y());
  EXPECT_EQ(b[1]->width(), form.width());
}

TEST(EntryFormLayoutSections, UpdateKeepsTheOpenSetFieldsFocusAndText) {
  QList<EntryFormSection> sections{sectionWith(QStringLiteral("أ"), 1), sectionWith(QStringLiteral("ب"), 1),
                                   sectionWith(QStringLiteral("ج"), 1)};
  EntryFormLayout form(inputsWith(sections, false));
  settle(form, 1000);
  // Keyboard focus is reported for a widget of the active window, so the focus check at the end
  // needs this.
  form.activateWindow();
  form.findChild<EntrySectionCard*>(QStringLiteral("entry-section-2"))->click();
  auto* edit = form.findChild<QLineEdit*>(QStringLiteral("ج-0"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  corvel::testing::typeText(edit, QStringLiteral("نص"));

  sections[2].title = QStringLiteral("ج بعنوان جديد");
  // The second inputs carry the same three field widgets under a changed title. The form has to
  // take them over without deleting or recreating them; a rebuilt field would lose the typed text
  // and the focus, and the pointer comparison below would fail.
  form.update(inputsWith(sections, false));
  corvel::testing::settleLayouts();
  EXPECT_EQ(form.openSections(), QSet<int>({0, 2}));
  EXPECT_EQ(shownBodies(form), QList<int>({0, 2}));
  EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("ج-0")), edit);
  EXPECT_EQ(edit->text(), QStringLiteral("نص"));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(form.findChild<EntrySectionCard*>(QStringLiteral("entry-section-2"))->isOpen());
  EXPECT_EQ(form.sectionBodies()[2]->findChild<QLabel*>(QStringLiteral("entry-section-title"))->text(),
            QStringLiteral("ج بعنوان جديد"));
}

TEST(EntryFormLayoutSections, FailingFieldInAClosedSectionOpensIt) {
  QList<EntryFormSection> sections{sectionWith(QStringLiteral("أ"), 1), sectionWith(QStringLiteral("ب"), 1),
                                   sectionWith(QStringLiteral("ج"), 1)};
  auto* failing = static_cast<DecoratedField*>(sections[1].fields[0]);
  failing->setCheck([] { return std::optional<QString>(QStringLiteral("مطلوب")); });
  EntryFormLayout form(inputsWith(sections, false));
  settle(form, 1000);
  EXPECT_EQ(shownBodies(form), QList<int>({0}));

  // Validation reaches fields in closed sections too: section 1 opens to show its error, and
  // section 0 stays open.
  EXPECT_FALSE(form.validate());
  EXPECT_EQ(shownBodies(form), QList<int>({0, 1}));
  EXPECT_EQ(failing->errorText(), QStringLiteral("مطلوب"));

  failing->setCheck({});
  EXPECT_TRUE(form.validate());
}

// Without document import the import button does not exist at all and the lead has other words.
// The voice button is there in both cases and switches its own text on each click, without
// touching the import callback.
TEST(EntryFormLayoutAssistance, LeadAndButtonsFollowTheImportFlag) {
  for (bool documentImport : {true, false}) {
    int imports = 0;
    EntryAssistanceBar bar(documentImport, [&imports] { ++imports; });
    settle(bar, 900);
    auto* lead = bar.findChild<QLabel*>(QStringLiteral("entry-assistance-lead"));
    EXPECT_EQ(lead->text(), documentImport ? QStringLiteral("يمكن تجهيز البيانات يدويًا أو من مستند أو بالصوت")
                                           : QStringLiteral("يمكن تجهيز حقول النص بالصوت أو إدخالها يدويًا"));
    auto* import = bar.findChild<QPushButton*>(QStringLiteral("smart-document-entry"));
    EXPECT_EQ(import != nullptr, documentImport);
    if (import) QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_EQ(imports, documentImport ? 1 : 0);

    auto* voice = bar.findChild<QPushButton*>(QStringLiteral("voice-entry"));
    EXPECT_EQ(voice->text(), QStringLiteral("إدخال بالصوت"));
    QTest::mouseClick(voice, Qt::LeftButton);
    EXPECT_EQ(voice->text(), QStringLiteral("إيقاف الاستماع"));
    QTest::mouseClick(voice, Qt::LeftButton);
    EXPECT_EQ(voice->text(), QStringLiteral("إدخال بالصوت"));
    EXPECT_EQ(imports, documentImport ? 1 : 0);
  }
}

}  // namespace
