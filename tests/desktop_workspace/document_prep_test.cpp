// The document preparation screen: its rules in the widget-free model as tables, then the screen
// offscreen, driven like a user with a host whose futures the tests answer.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "desktop_workspace/src/document_prep_page/document_prep_design.h"
#include "desktop_workspace/src/document_prep_page/document_prep_model.h"
#include "tests/desktop_workspace/panel_test_kit.h"

namespace document_prep_test {

namespace dw = desktop_workspace;
using Model = dw::DocumentPrepModel;
using Step = Model::Step;
using panel_test_kit::HostAnswers;
using panel_test_kit::settle;
using panel_test_kit::ShownWindow;

// The path is always "/p/" plus the name and the size is fixed, so a test can write out the paths
// it expects from the names alone: "front.jpg" becomes "/p/front.jpg".
dw::PickedFile file(const QString& name) { return dw::PickedFile{name, QStringLiteral("/p/") + name, 1024}; }

// Keeps the order of the entries, so comparing the result with a list checks the order as well as
// the names.
QStringList namesOf(const QList<dw::PrepOutputEntry>& entries) {
  QStringList names;
  for (const auto& e : entries) names << e.name;
  return names;
}

// Four files go in and three entries come out: the extension check ignores case, so "b.JPG" stays,
// and "d.docx" is dropped. addPicked answers true when it dropped something, which is what the
// screen's "ignored files" note needs, and false when the whole pick was kept.
TEST(DocumentPrepRules, PickingKeepsSupportedFilesAndEachPickIsAnEntry) {
  Model m;
  EXPECT_TRUE(m.addPicked({file("a.pdf"), file("b.JPG"), file("c.png"), file("d.docx")}));
  EXPECT_EQ(m.entries().size(), 3);
  EXPECT_EQ(m.step, Step::arrange);
  EXPECT_FALSE(m.addPicked({file("a.pdf")}));  // the same file again: a second entry
  EXPECT_EQ(m.entries().size(), 4);
  // Selection goes by id and not by path, so the two entries for a.pdf can be toggled apart from
  // each other.
  EXPECT_NE(m.entries()[0].id, m.entries()[3].id);
  m.toggle(m.entries()[0].id);
  EXPECT_TRUE(m.isSelected(m.entries()[0].id));
  EXPECT_FALSE(m.isSelected(m.entries()[3].id));

  Model empty;
  EXPECT_FALSE(empty.addPicked({}));
  EXPECT_EQ(empty.step, Step::add);  // nothing picked yet: stays
  // step is a plain public field. Setting it back by hand stands for a user who returned to the
  // first step with files already picked.
  m.step = Step::add;
  m.addPicked({});  // a cancelled pick with earlier files moves on
  EXPECT_EQ(m.step, Step::arrange);
}

TEST(DocumentPrepRules, OutputNames) {
  // The name is cut at its last dot, so "scan.front.jpg" loses just ".jpg". A dot in first place
  // doesn't count as the start of an extension, otherwise ".png" would end up with an empty output
  // name.
  const std::pair<QString, QString> names[] = {{"scan.front.jpg", "scan.front"}, {".png", ".png"},
                                               {"noext", "noext"},             {"a.", "a"}};
  for (const auto& [name, base] : names) EXPECT_EQ(Model::baseName(name), base) << name.toStdString();
}

TEST(DocumentPrepRules, MergingNumbersNamesAndPageOrder) {
  Model m;
  m.addPicked({file("front.jpg"), file("back.jpg"), file("x.png"), file("y.png")});
  const int front = m.entries()[0].id, back = m.entries()[1].id, x = m.entries()[2].id, y = m.entries()[3].id;
  // back is toggled before front on purpose: the two orders must differ for the check on the
  // group's files to prove which one wins.
  m.toggle(back);
  // A refused merge leaves the selection alone. The next toggle adds front to the still selected
  // back, and that makes the two files the merge needs.
  EXPECT_FALSE(m.merge(QString()));  // one selected
  m.toggle(front);
  // A name of nothing but spaces counts as no name, so the group gets the default one, numbered by
  // the groups that exist plus one.
  EXPECT_TRUE(m.merge(QStringLiteral("  ")));
  EXPECT_EQ(m.groups()[0].name, QStringLiteral("مجموعة 1"));
  EXPECT_EQ(m.groups()[0].files, (QList<int>{front, back}));  // picking order, not clicking order
  m.toggle(x);
  m.toggle(y);
  m.merge(QString());
  EXPECT_EQ(m.groups()[1].name, QStringLiteral("مجموعة 2"));
  // Dropping the first group moves the x and y group to index 0 with its name unchanged. One group
  // is left, so the next default number is 1 + 1 = 2, a name already taken.
  m.ungroup(0);
  m.toggle(front);
  m.toggle(back);
  m.merge(QString());  // named after the groups that exist: 2 again
  // entriesForHost makes repeated names distinct with a counter, so two outputs don't reach the
  // host under one name. The group's own name isn't changed by this.
  EXPECT_EQ(namesOf(m.entriesForHost()), (QStringList{QStringLiteral("مجموعة 2"), QStringLiteral("مجموعة 2 (2)")}));
  EXPECT_EQ(m.outputs()[1].name, QStringLiteral("مجموعة 2"));  // cards show the plain name
  EXPECT_EQ(m.entriesForHost()[1].paths, (QStringList{"/p/front.jpg", "/p/back.jpg"}));
  EXPECT_TRUE(m.ungrouped().isEmpty());
}

TEST(DocumentPrepRules, GroupsRenamesAndRemovals) {
  Model m;
  m.addPicked({file("a.jpg"), file("b.jpg"), file("c.jpg")});
  const int a = m.entries()[0].id, b = m.entries()[1].id, c = m.entries()[2].id;
  // The new name is trimmed before it is stored. Since a blank one is ignored, an entry can't lose
  // its name through a rename.
  m.renameEntry(a, QStringLiteral(" بطاقة "));
  m.renameEntry(a, QStringLiteral("   "));  // blank keeps the name
  EXPECT_EQ(m.nameOf(a), QStringLiteral("بطاقة"));
  m.toggle(a);
  m.toggle(b);
  m.merge(QStringLiteral("وجهان"));
  m.toggle(c);
  // Adds the selected files to the group at this index and then empties the selection, so the same
  // files aren't carried into the next action.
  m.addToGroup(0);
  EXPECT_EQ(m.groups()[0].files, (QList<int>{a, b, c}));
  EXPECT_TRUE(m.selected().isEmpty());
  m.renameGroup(0, QString());
  EXPECT_EQ(m.groups()[0].name, QStringLiteral("وجهان"));
  m.removeFromGroup(0, b);
  EXPECT_EQ(m.ungrouped(), QList<int>{b});
  // removeEntry takes the file out of its group and out of the model, unlike removeFromGroup,
  // which puts it back among the ungrouped files. That is why c is missing from the last ungrouped
  // list.
  m.removeEntry(c);
  EXPECT_EQ(m.groups()[0].files, QList<int>{a});
  m.removeFromGroup(0, a);  // the last file takes the group with it
  EXPECT_TRUE(m.groups().isEmpty());
  // b left the group before a did, yet a comes first: the ungrouped list follows picking order,
  // not the order in which files were released.
  EXPECT_EQ(m.ungrouped(), (QList<int>{a, b}));  // back at its picking place
  EXPECT_EQ(m.nameOf(a), QStringLiteral("بطاقة"));  // its custom name came back with it
  m.result = QStringLiteral("done");
  m.clear();
  EXPECT_TRUE(m.entries().isEmpty());
  EXPECT_EQ(m.step, Step::add);
  EXPECT_FALSE(m.result);
}

TEST(DocumentPrepRules, GridAndPreviewText) {
  // The card widths work out with 12 pixels between columns: for 700 and 4 columns, (700 - 3 * 12)
  // / 4 = 166. At 1200 it is (1200 - 5 * 12) / 6 = 190. The 100 wide grid still has two columns,
  // at (100 - 12) / 2 = 44 each.
  const std::tuple<int, int, double> grid[] = {{700, 4, 166}, {250, 2, 119}, {1200, 6, 190}, {100, 2, 44}};
  for (const auto& [width, columns, card] : grid) {
    EXPECT_EQ(Model::columns(width), columns) << width;
    EXPECT_DOUBLE_EQ(Model::cardWidth(width), card) << width;
  }
  Model m;
  m.addPicked({file("a.jpg"), file("b.jpg"), file("c.pdf")});
  m.toggle(m.entries()[0].id);
  m.toggle(m.entries()[1].id);
  m.merge(QStringLiteral("بطاقة"));
  // Three files give two outputs. The group comes first with its file count, then the lone file
  // under its base name with ".pdf" added.
  EXPECT_EQ(m.previewText(), QStringLiteral("سيُنتج 2 ملف PDF مضغوط:\n• بطاقة.pdf (2 ملف)\n• c.pdf (1 ملف)\n\n"
                                            "التحويل والضغط والحفظ تتم عبر التطبيق بعد الربط — لم يُنشأ أي ملف في هذه المعاينة."));
}

// --- The screen ---------------------------------------------------------------------------------

struct Host {
  // Each call from the screen takes the next future, and the test settles it later by call number
  // with answer or fail. This lets a test look at the screen while a request is still open.
  HostAnswers<QList<dw::PickedFile>> picks;
  // An empty optional stands for a cancelled folder dialog, a string for the line shown once the
  // files are saved.
  HostAnswers<std::optional<QString>> converts;
  QList<QStringList> askedExtensions;
  QList<QList<dw::PrepOutputEntry>> converted;
  dw::DocumentPrepDesign::PickFiles pick() {
    // The callback holds a pointer to this Host, so the Host must outlive every call the screen
    // makes. The tests declare it before the window for that reason to hold.
    return [this](const QStringList& extensions, bool multiple) {
      EXPECT_TRUE(multiple);
      askedExtensions << extensions;
      return picks.next();
    };
  }
  dw::DocumentPrepDesign::Convert convert() {
    return [this](const QList<dw::PrepOutputEntry>& entries) {
      converted << entries;
      return converts.next();
    };
  }
};

// Hidden widgets with the same name are passed over, and of several visible ones the last wins.
// The result is null when none is visible.
template <typename T = QPushButton>
T* find(QWidget* root, const QString& name) {
  T* found = nullptr;
  for (T* w : root->findChildren<T*>(name))
    if (w->isVisible()) found = w;
  return found;
}

// Works for push buttons and tool buttons alike. A failed ASSERT in here leaves just this helper,
// not the calling test, so the test runs on and may report follow-up failures.
void click(QWidget* root, const QString& name) {
  auto* button = find<QAbstractButton>(root, name);
  ASSERT_TRUE(button) << name.toStdString();
  ASSERT_TRUE(button->isEnabled()) << name.toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
}

void clickCard(QWidget* root, int position) {
  QWidget* card = find<QWidget>(root, QStringLiteral("prep-file-") + QString::number(position));
  ASSERT_TRUE(card);
  // Clicks halfway across and 4 pixels above the bottom edge, so on a card of 100 by 100 the point
  // is (50, 96). The position must be inside the card itself for the click to toggle it.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 4));
  settle();
}

TEST(DocumentPrepScreen, PickMergeAndConvert) {
  Host host;
  auto* screen = new dw::DocumentPrepDesign(host.pick(), host.convert());
  ShownWindow shown(screen, 1200, 1400);
  click(screen, QStringLiteral("prep-pick"));
  EXPECT_EQ(host.askedExtensions, (QList<QStringList>{{"pdf", "jpg", "jpeg", "png"}}));
  // The pick is still unanswered here, so the button has to be locked and show its busy text. A
  // second file dialog can't be asked for meanwhile.
  EXPECT_FALSE(find(screen, QStringLiteral("prep-pick"))->isEnabled());
  EXPECT_EQ(find(screen, QStringLiteral("prep-pick"))->text(), QStringLiteral("جارٍ الاختيار..."));
  host.picks.answer(0, QList<dw::PickedFile>{file("front.jpg"), file("back.jpg"), file("poa.pdf"), file("x.docx")});
  settle();
  EXPECT_EQ(screen->model().step, Step::arrange);
  EXPECT_EQ(shown.notes(), QStringList{QStringLiteral("تم تجاهل ملفات غير مدعومة — المسموح: PDF و JPG و PNG.")});

  EXPECT_FALSE(find(screen, QStringLiteral("prep-merge"))->isEnabled());
  // Card 1 is clicked before card 0, so the paths checked at the conversion show that picking
  // order also holds when the selection is made through the screen.
  clickCard(screen, 1);
  EXPECT_EQ(find(screen, QStringLiteral("prep-merge"))->text(), QStringLiteral("حدّد ملفين أو أكتر للدمج"));
  clickCard(screen, 0);
  EXPECT_EQ(find(screen, QStringLiteral("prep-merge"))->text(), QStringLiteral("ادمج المحدد (2) في ملف واحد"));
  find<QLineEdit>(screen, QStringLiteral("prep-merge-name"))->setText(QStringLiteral("بطاقة"));
  click(screen, QStringLiteral("prep-merge"));
  EXPECT_EQ(find<QLineEdit>(screen, QStringLiteral("prep-merge-name"))->text(), QString());
  // Two outputs are counted, not three files: the merged pair and the lone PDF.
  EXPECT_EQ(find(screen, QStringLiteral("prep-next"))->text(), QStringLiteral("التالي: ضغط وتحميل (2 ملف)"));

  // Rename the lone PDF through its card's dialog.
  click(screen, QStringLiteral("prep-rename-f2"));
  auto* dialog = screen->findChild<QDialog*>(QStringLiteral("prep-rename-dialog"));
  // The click helper has already returned while the dialog is open, so the dialog must not block
  // its caller. With a blocking one the test would hang before this line.
  ASSERT_TRUE(dialog && dialog->isVisible());
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("prep-rename-field"));
  EXPECT_EQ(field->text(), QStringLiteral("poa"));
  field->setText(QStringLiteral("توكيل"));
  QTest::keyClick(field, Qt::Key_Return);
  settle();
  EXPECT_EQ(screen->model().nameOf(screen->model().entries()[2].id), QStringLiteral("توكيل"));

  click(screen, QStringLiteral("prep-next"));
  EXPECT_EQ(screen->model().step, Step::save);
  click(screen, QStringLiteral("prep-start"));
  ASSERT_EQ(host.converted.size(), 1);
  // The host receives bare names without ".pdf", groups before lone files, and the renamed PDF
  // under its new name but with its old path.
  EXPECT_EQ(host.converted[0], (QList<dw::PrepOutputEntry>{{QStringLiteral("بطاقة"), {"/p/front.jpg", "/p/back.jpg"}},
                                                           {QStringLiteral("توكيل"), {"/p/poa.pdf"}}}));
  EXPECT_FALSE(find(screen, QStringLiteral("prep-start"))->isEnabled());
  EXPECT_FALSE(find(screen, QStringLiteral("prep-back-edit"))->isEnabled());
  // Called directly because the button is disabled. The guard must sit in start() itself, not just
  // in the button's state.
  screen->start();  // a second start while converting is ignored
  EXPECT_EQ(host.converted.size(), 1);

  // A failed conversion shows the host's own message and stays on the save step with the button
  // enabled again, so the user can retry without arranging the files anew.
  host.converts.fail(0, QStringLiteral("دمج ملفات PDF مع غيرها غير مدعوم بعد"));
  settle();
  EXPECT_TRUE(shown.notes().contains(QStringLiteral("دمج ملفات PDF مع غيرها غير مدعوم بعد")));
  EXPECT_EQ(screen->model().step, Step::save);
  EXPECT_TRUE(find(screen, QStringLiteral("prep-start"))->isEnabled());

  // Each accepted press makes a new request. This one is number 1 and the next is number 2, since
  // the failed one used up 0.
  click(screen, QStringLiteral("prep-start"));
  host.converts.answer(1, std::optional<QString>());  // the folder dialog was cancelled
  settle();
  EXPECT_FALSE(screen->model().result);

  click(screen, QStringLiteral("prep-start"));
  host.converts.answer(2, std::optional<QString>(QStringLiteral("تم حفظ المستندات في: /d")));
  settle();
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("prep-save-title"))->text(), QStringLiteral("ملفاتك جاهزة للرفع على مصر الرقمية"));
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("prep-save-line"))->text(), QStringLiteral("تم حفظ المستندات في: /d"));
  click(screen, QStringLiteral("prep-restart"));
  EXPECT_EQ(screen->model().step, Step::add);
  EXPECT_TRUE(screen->model().entries().isEmpty());
}

TEST(DocumentPrepScreen, GroupCardsAndAFailedPick) {
  Host host;
  auto* screen = new dw::DocumentPrepDesign(host.pick(), host.convert());
  ShownWindow shown(screen, 900, 1600);
  click(screen, QStringLiteral("prep-pick"));
  host.picks.fail(0, QStringLiteral("x"));
  settle();
  // A failed pick shows a fixed text, and the host's message "x" doesn't appear. A failed
  // conversion differs: there the message itself is shown.
  EXPECT_EQ(shown.notes(), QStringList{QStringLiteral("فشل في اختيار الملفات.")});
  EXPECT_EQ(screen->model().step, Step::add);
  EXPECT_TRUE(find(screen, QStringLiteral("prep-pick"))->isEnabled());

  click(screen, QStringLiteral("prep-pick"));
  host.picks.answer(1, QList<dw::PickedFile>{file("a.png"), file("b.png"), file("c.png")});
  settle();
  clickCard(screen, 0);
  clickCard(screen, 1);
  click(screen, QStringLiteral("prep-merge"));
  // One more file into the existing group through the menu.
  clickCard(screen, 2);
  auto* add = find<QToolButton>(screen, QStringLiteral("prep-add-to-group"));
  ASSERT_TRUE(add && add->isEnabled());
  // Triggers the action without opening the menu. The first action belongs to the one group that
  // exists.
  add->menu()->actions().first()->trigger();
  settle();
  EXPECT_EQ(find<QLabel>(screen, QStringLiteral("prep-all-merged"))->text(), QStringLiteral("كل ملفاتك اتدمجت في ملفات البوابة."));
  QStringList titles;
  for (QLabel* title : screen->findChildren<QLabel*>(QStringLiteral("prep-panel-title")))
    if (title->isVisible()) titles << title->text();
  // The first panel counts files still outside a group, the second counts outputs: three files in
  // one group read as 0 and 1.
  EXPECT_EQ(titles, (QStringList{QStringLiteral("ملفاتك (0)"), QStringLiteral("هيترفع على البوابة كده (1 ملف)")}));
  // The button name holds the group index and then the file's place in the group, so this takes
  // the second of three files out and leaves two.
  click(screen, QStringLiteral("prep-unmerge-g0-1"));
  EXPECT_EQ(screen->model().groups()[0].files.size(), 2);
  click(screen, QStringLiteral("prep-ungroup-g0"));
  EXPECT_TRUE(screen->model().groups().isEmpty());
  EXPECT_EQ(screen->model().ungrouped().size(), 3);
  click(screen, QStringLiteral("prep-remove-0"));
  EXPECT_EQ(screen->model().entries().size(), 2);
  click(screen, QStringLiteral("prep-clear"));
  EXPECT_EQ(screen->model().step, Step::add);
}

TEST(DocumentPrepScreen, WithoutConvertTheStartButtonShowsWhatWouldBeMade) {
  Host host;
  // The convert callback is left out, so the start button has no host to ask and opens the preview
  // dialog in its place.
  auto* screen = new dw::DocumentPrepDesign(host.pick());
  ShownWindow shown(screen, 1200, 1400);
  click(screen, QStringLiteral("prep-pick"));
  host.picks.answer(0, QList<dw::PickedFile>{file("a.jpg"), file("b.jpg")});
  settle();
  clickCard(screen, 0);
  clickCard(screen, 1);
  click(screen, QStringLiteral("prep-merge"));
  click(screen, QStringLiteral("prep-next"));
  click(screen, QStringLiteral("prep-start"));
  auto* dialog = screen->findChild<QDialog*>(QStringLiteral("prep-preview-dialog"));
  ASSERT_TRUE(dialog && dialog->isVisible());
  // The merge name field was left empty, so the default group name from the model is what the
  // preview shows.
  EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("prep-preview-text"))
                  ->text()
                  .contains(QStringLiteral("• مجموعة 1.pdf (2 ملف)")));
  dialog->accept();
}

}  // namespace document_prep_test
