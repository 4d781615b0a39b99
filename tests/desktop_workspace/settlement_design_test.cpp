// The settlement request screen offscreen, driven as a user would, with host callbacks whose
// futures the test settles: steps and checks, dates, party loads, the debounced preview with its
// stale answers, generation, and the layout's breakpoints.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/theme.h"
#include "desktop_workspace/src/special_pages/settlement_design.h"
#include "tests/desktop_workspace/panel_test_kit.h"
#include "tests/support/snapshot.h"

namespace settlement_design_tests {

using namespace panel_test_kit;
using namespace std::chrono_literals;
using dw::SettlementDesign;
using Party = std::optional<QMap<QString, QString>>;

// Looks the widget up by object name at any depth below root. A miss is a non-fatal failure that
// names the widget and returns null, so a caller that uses the result straight away will crash
// just after that message.
template <typename T>
T* child(QWidget* root, const QString& name) {
  T* found = root->findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

// Field keys are the step index, a dash and the field's own name: "0-name" finds the line edit
// called "settlement-0-name". The same keys index values() and text().
QLineEdit* line(SettlementDesign* design, const char* key) {
  return child<QLineEdit>(design, QStringLiteral("settlement-") + QString::fromLatin1(key));
}

// Gives the text of the message under a field, or an empty string while that label is hidden, so
// comparing with QString() means "no complaint shown". isVisibleTo(design) also counts a hidden
// ancestor between the label and the screen.
QString messageUnder(SettlementDesign* design, const char* key) {
  auto* message = child<QLabel>(design, QStringLiteral("settlement-") + QString::fromLatin1(key) + "-message");
  return message && message->isVisibleTo(design) ? message->text() : QString();
}

// Sends a real mouse press and release, which a disabled button ignores, then settles so that the
// checks after it see the finished step or layout.
void click(QWidget* root, const QString& name) {
  auto* button = child<QPushButton>(root, name);
  if (button) QTest::mouseClick(button, Qt::LeftButton);
  settle();
}

// The order is that of findChildren, which follows the widget tree, so tests that compare the
// whole list also pin the order in which the review adds its lines.
QStringList reviewLines(SettlementDesign* design) {
  QStringList texts;
  for (QLabel* label : design->findChildren<QLabel*>(QStringLiteral("settlement-review-line"))) texts << label->text();
  return texts;
}

QByteArray png(QColor color) {
  QImage image(21, 30, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Keeps the event loop turning until done() holds or ms have passed, since futures and timers
// deliver their results through it. A timeout is recorded but doesn't stop the test, which is why
// callers that go on to index a recorded call assert the count first.
void waitFor(const std::function<bool()>& done, int ms = 2000) {
  EXPECT_TRUE(QTest::qWaitFor(done, ms)) << "timed out";
  settle();
}

// A bound screen whose three callbacks record their calls and answer when the test says.
struct BoundScreen {
  // Every call of a callback takes the next open answer, and tests settle them by index in the
  // order asked: answer(0, ...) settles the first call, fail(2, ...) the third. They may be
  // settled out of order.
  HostAnswers<std::optional<QString>> generated;
  // Party is itself optional: an answer without a map stands for a load the user cancelled, which
  // is different from one that failed.
  HostAnswers<Party> loads;
  HostAnswers<std::optional<QByteArray>> previews;
  QList<dw::SettlementFields> generatedWith;
  QList<int> loadedTabs;
  // The flag tells which page was asked for: true for the dispute page, false for the parties
  // page.
  QList<std::pair<dw::SettlementFields, bool>> previewedWith;
  // Nothing in this struct deletes the screen. Its callbacks hold a pointer to this struct, so the
  // struct must stay where it is and outlive the screen; tests declare it before the ShownWindow
  // so that it is destroyed after it.
  SettlementDesign* design = nullptr;

  // The delay is the quiet time before a preview is requested. One millisecond keeps tests that
  // don't measure it quick.
  explicit BoundScreen(std::chrono::milliseconds delay = 1ms) {
    design = new SettlementDesign(
        [this](const dw::SettlementFields& fields) {
          generatedWith << fields;
          return generated.next();
        },
        [this](int tab) {
          loadedTabs << tab;
          return loads.next();
        },
        [this](const dw::SettlementFields& fields, bool dispute) {
          previewedWith.append({fields, dispute});
          return previews.next();
        },
        {}, nullptr, delay);
  }
};

TEST(SettlementSteps, NextChecksTheStepWhileChipsAndBackMoveFreely) {
  auto* design = new SettlementDesign;
  ShownWindow shown(design, 1200, 1400);
  EXPECT_EQ(child<QPushButton>(design, "settlement-step-0")->text(), u(u"1. بيانات المدعي"));
  EXPECT_EQ(child<QPushButton>(design, "settlement-step-3")->text(), u(u"4. مراجعة"));
  EXPECT_EQ(design->values().size(), 30);

  // Everything is blank here. Name and address are required and both complain at once, while the
  // optional job stays silent.
  click(design, "settlement-next-0");
  EXPECT_EQ(design->step(), 0);
  EXPECT_EQ(messageUnder(design, "0-name"), u(u"هذا الحقل مطلوب"));
  EXPECT_EQ(messageUnder(design, "0-address"), u(u"هذا الحقل مطلوب"));
  EXPECT_EQ(messageUnder(design, "0-job"), QString());

  // The name's outer spaces are there on purpose: values() trims them, whereas text() must still
  // return them as typed after the steps have changed.
  line(design, "0-name")->setText(u(u"  سارة  "));
  line(design, "0-address")->setText(u(u"   "));
  click(design, "settlement-next-0");
  EXPECT_EQ(design->step(), 0) << "white space is blank";
  line(design, "0-address")->setText(u(u"الدقي"));
  click(design, "settlement-next-0");
  EXPECT_EQ(design->step(), 1);
  EXPECT_EQ(design->values().value("0-name"), u(u"سارة"));

  // The defendant is blank: the chip to the review skips every check, "السابق" too.
  click(design, "settlement-step-3");
  EXPECT_EQ(design->step(), 3);
  click(design, "settlement-back-3");
  EXPECT_EQ(design->step(), 2);
  click(design, "settlement-back-2");
  EXPECT_EQ(design->step(), 1);
  EXPECT_EQ(design->text("0-name"), u(u"  سارة  ")) << "texts survive the steps";
  // Having already visited the review earns no exemption: "next" on the defendant's step still
  // runs that step's own checks.
  click(design, "settlement-next-1");
  EXPECT_EQ(design->step(), 1);
  EXPECT_EQ(messageUnder(design, "1-name"), u(u"هذا الحقل مطلوب"));
}

// Name and address are filled in first, so only the divorces field can hold the step back in the
// cases below.
TEST(SettlementSteps, CountsAreWholeAsciiNumbersUpToHundred) {
  auto* design = new SettlementDesign;
  ShownWindow shown(design, 1200, 1400);
  line(design, "0-name")->setText(u(u"سارة"));
  line(design, "0-address")->setText(u(u"الدقي"));
  struct Case {
    const char16_t* text;
    bool passes;
  };
  // Both limits are covered from each side: 0 and 100 pass, -1 and 101 don't. Blank passes because
  // the field is optional, and outer spaces are ignored. Arabic-Indic digits are refused, alone or
  // mixed with ASCII ones, although Unicode classes them as digits.
  const Case cases[] = {{u"150", false}, {u"-1", false},  {u"2.5", false}, {u"٥", false}, {u"1٠", false},
                        {u"عشرة", false}, {u"101", false}, {u"", true},     {u"0", true},  {u"100", true},
                        {u" 7 ", true}};
  for (const Case& c : cases) {
    // A passing case leaves the screen on step 1, so every round has to return to step 0 before
    // its "next" button can be pressed.
    design->setStep(0);
    line(design, "0-divorces")->setText(u(c.text));
    click(design, "settlement-next-0");
    EXPECT_EQ(design->step(), c.passes ? 1 : 0) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(messageUnder(design, "0-divorces"), c.passes ? QString() : u(u"أدخل عددًا من 0 إلى 100"))
        << QString::fromUtf16(c.text).toStdString();
  }
}

// The fake picker records the range and start date of every request and replies with the answer
// set beforehand, so no dialog opens.
TEST(SettlementSteps, DatesComeFromThePickerWithinTheCenturies) {
  FakePickers pickers;
  // The UI's notion of today is shared by the whole process. It is pinned so that the picker's
  // start date can be checked, and the previous source is kept for putting back at the end.
  const auto previousToday = dw::setUiToday([] { return QDate(2026, 12, 15); });
  auto* design = new SettlementDesign;
  ShownWindow shown(design, 1200, 1400);
  QLineEdit* dob = line(design, "0-dob");
  // The field takes no typing: a click on it is what asks for a date, which leaves the picker's
  // range as the only limit needed.
  EXPECT_TRUE(dob->isReadOnly());

  pickers.dates->answer = QDate(1987, 3, 5);
  QTest::mouseClick(dob, Qt::LeftButton);
  EXPECT_EQ(dob->text(), QStringLiteral("1987-03-05"));
  ASSERT_EQ(pickers.dates->asked.size(), 1u);
  EXPECT_EQ(pickers.dates->asked[0].first, QDate(1900, 1, 1));
  EXPECT_EQ(pickers.dates->asked[0].last, QDate(2100, 1, 1));
  EXPECT_EQ(pickers.dates->asked[0].initial, QDate(2026, 12, 15)) << "blank starts today";

  pickers.dates->answer.reset();  // cancelled: the date stays
  QTest::mouseClick(dob, Qt::LeftButton);
  // Once a date is set, the next request starts from it and no longer from today.
  EXPECT_EQ(pickers.dates->asked[1].initial, QDate(1987, 3, 5));
  EXPECT_EQ(dob->text(), QStringLiteral("1987-03-05"));
  // Without this, tests that run later in the same process would still see the pinned date.
  dw::setUiToday(previousToday);
}

// Built with no callbacks, the screen has nobody to load, render or generate for. It must then
// leave out the load buttons, draw its own live paper and replace the generate button with a
// disabled one under another name.
TEST(SettlementPreviewOnly, NoLoadsLivePaperTaggedReviewAndNoGeneration) {
  auto* design = new SettlementDesign;
  ShownWindow shown(design, 1200, 1400);
  EXPECT_EQ(design->findChild<QPushButton*>(QStringLiteral("settlement-load-0")), nullptr);
  EXPECT_EQ(design->findChild<QPushButton*>(QStringLiteral("settlement-load-1")), nullptr);
  EXPECT_NE(design->findChild<QWidget*>(QStringLiteral("settlement-paper-live")), nullptr);
  EXPECT_EQ(design->findChild<QWidget*>(QStringLiteral("settlement-paper-file")), nullptr);
  EXPECT_EQ(child<QLabel>(design, "settlement-paper-note")->text(), u(u"تتحدث مع كل حرف"));

  // The accessible description carries the paper's text, so the checks can read what it shows
  // without comparing pixels.
  QWidget* paper = child<QWidget>(design, "settlement-paper-live");
  line(design, "0-name")->setText(u(u"سارة"));
  // The paper follows the typing without a wait. A blank field keeps its caption with a row of
  // dots after it, as on a form to be filled by hand.
  EXPECT_TRUE(paper->accessibleDescription().contains(u(u"بيانات المدعي\nالاسم كاملًا: سارة\nتاريخ الميلاد: ................")))
      << paper->accessibleDescription().toStdString();
  line(design, "1-childrenPrev")->setText(u(u"2"));
  auto* status = child<QComboBox>(design, "settlement-1-status");
  status->setCurrentIndex(status->findText(u(u"مطلق")));
  // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so the test
  // emits it by hand to imitate the choice.
  emit status->activated(status->currentIndex());
  // The tags are typed to show that user text is never read as markup: they must appear literally
  // on the paper and in the review.
  child<QPlainTextEdit>(design, "settlement-2-reasons")->setPlainText(u(u"خلاف <b>مالي</b>"));
  click(design, "settlement-step-2");
  EXPECT_TRUE(paper->accessibleDescription().contains(u(u"بيانات النزاع\nنوع النزاع: ................\nأسباب النزاع: خلاف <b>مالي</b>")))
      << paper->accessibleDescription().toStdString();
  // The paper changes page with the step: on the dispute step the party data is gone from it.
  EXPECT_FALSE(paper->accessibleDescription().contains(u(u"سارة")));
  click(design, "settlement-step-3");
  EXPECT_FALSE(design->paper()->isVisibleTo(design));
  EXPECT_EQ(child<dw::Tag>(design, "settlement-review-tag")->text(), u(u"معاينة بيانات فقط — ليست وثيقة قانونية نهائية"));
  // The review lists filled fields only, in step order: 30 fields exist and four have a value, so
  // there are four lines, with no dots for the rest.
  EXPECT_EQ(reviewLines(design), (QStringList{u(u"الاسم كاملًا: سارة"), u(u"الحالة الاجتماعية: مطلق"),
                                              u(u"عدد الأولاد من زواج سابق: 2"), u(u"أسباب النزاع: خلاف <b>مالي</b>")}));
  // QLabel guesses rich text by default, so the format has to be plain or the tags in the reasons
  // would be rendered. Index 3 is the reasons line in the list above.
  EXPECT_EQ(design->findChildren<QLabel*>(QStringLiteral("settlement-review-line"))[3]->textFormat(), Qt::PlainText);
  auto* off = child<QPushButton>(design, "settlement-generate-off");
  EXPECT_FALSE(off->isEnabled());
  EXPECT_EQ(off->text(), u(u"توليد الملف — يُفعّل عند الدمج"));
  EXPECT_EQ(design->findChild<QPushButton*>(QStringLiteral("settlement-generate")), nullptr);
  EXPECT_EQ(design->values().value("1-status"), u(u"مطلق"));
}

TEST(SettlementLoad, FillsTheNotedStepWithUsableValuesOnly) {
  BoundScreen host;
  SettlementDesign* design = host.design;
  ShownWindow shown(design, 1200, 1400);
  auto* load = child<QPushButton>(design, "settlement-load-0");
  EXPECT_EQ(load->text(), u(u"تحميل بيانات موكل"));
  EXPECT_EQ(child<QPushButton>(design, "settlement-load-1")->text(), u(u"تحميل بيانات خصم"));
  // Job and address are filled beforehand so that the answer below can show which loaded values
  // are allowed to replace existing text.
  line(design, "0-job")->setText(u(u"مهندسة"));
  line(design, "0-address")->setText(u(u"الدقي"));

  QTest::mouseClick(load, Qt::LeftButton);
  EXPECT_TRUE(design->loading());
  EXPECT_FALSE(load->isEnabled());
  EXPECT_EQ(load->text(), u(u"جارٍ التحميل…"));
  // The user moves on to the defendant; a second load waits for the first.
  click(design, "settlement-step-1");
  // click() does nothing on a disabled button and otherwise goes through the normal handler.
  // Either way the callback must not be reached while the first load is open.
  design->findChild<QPushButton*>(QStringLiteral("settlement-load-1"))->click();
  EXPECT_EQ(host.loadedTabs, QList<int>{0});

  // One entry for each rule: a padded name is trimmed, an empty job and the literal text "null"
  // leave the fields alone, a status picks the matching entry of the combo box, and a key that has
  // no field is ignored.
  host.loads.answer(0, Party(QMap<QString, QString>{{"name", u(u"  سارة محمود ")},
                                                    {"job", QString()},
                                                    {"address", QStringLiteral("null")},
                                                    {"status", u(u"متزوج")},
                                                    {"unknown", u(u"لا مكان له")}}));
  waitFor([&] { return !design->loading(); });
  EXPECT_EQ(design->text("0-name"), u(u"سارة محمود"));
  EXPECT_EQ(design->text("0-job"), u(u"مهندسة"));
  EXPECT_EQ(design->text("0-address"), u(u"الدقي"));
  EXPECT_EQ(child<QComboBox>(design, "settlement-0-status")->currentText(), u(u"متزوج"));
  // The answer goes to the step that asked for it, not to the one on show: the user is on step 1,
  // yet only step 0 was filled.
  EXPECT_EQ(design->text("1-name"), QString());
  EXPECT_EQ(load->text(), u(u"تحميل بيانات موكل"));
  EXPECT_TRUE(load->isEnabled());

  // Cancelled: nothing changes. Failed: the host's sentence, fields kept.
  design->findChild<QPushButton*>(QStringLiteral("settlement-load-1"))->click();
  // An answer with no map ends the load quietly, and the button can be used again.
  host.loads.answer(1, Party());
  waitFor([&] { return !design->loading(); });
  // Tab 1 appears once: the click refused during the first load was dropped, not queued for later.
  EXPECT_EQ(host.loadedTabs, (QList<int>{0, 1}));
  EXPECT_EQ(design->text("1-name"), QString());
  design->findChild<QPushButton*>(QStringLiteral("settlement-load-1"))->click();
  host.loads.fail(2, u(u"تعذّر تحميل بيانات الخصم"));
  waitFor([&] { return !design->loading(); });
  EXPECT_EQ(shown.notes(), QStringList{u(u"تعذّر تحميل بيانات الخصم")});
  EXPECT_EQ(design->text("0-name"), u(u"سارة محمود"));

  // An answer after the screen is gone changes nothing and breaks nothing.
  design->findChild<QPushButton*>(QStringLiteral("settlement-load-1"))->click();
  // The fourth load is still open when the screen is deleted. Its index is 3 because the refused
  // click never reached the callback and so took no answer.
  delete design;
  host.loads.answer(3, Party(QMap<QString, QString>{{"name", u(u"متأخر")}}));
  settle();
}

TEST(SettlementPreview, OneRenderAfterTheLastChangeOfTheShownPage) {
  // Long enough that typing three keys never spans it on a loaded machine.
  BoundScreen host(300ms);
  SettlementDesign* design = host.design;
  ShownWindow shown(design, 1200, 1400);
  EXPECT_EQ(child<QLabel>(design, "settlement-paper-note")->text(), u(u"نفس صفحة الملف"));
  EXPECT_TRUE(child<QWidget>(design, "settlement-paper-spinner")->isVisibleTo(design));
  // The first page is asked for on its own.
  waitFor([&] { return host.previews.count() == 1; });
  EXPECT_FALSE(host.previewedWith[0].second);
  host.previews.answer(0, std::optional<QByteArray>(png(Qt::red)));
  waitFor([&] { return !design->previewImage().isNull(); });
  EXPECT_FALSE(child<QWidget>(design, "settlement-paper-spinner")->isVisibleTo(design));
  QWidget* sheet = child<QWidget>(design, "settlement-paper-file");
  // 297 / 210 is about 1.414; the tolerance leaves room for rounding to whole pixels.
  EXPECT_NEAR(double(sheet->height()) / sheet->width(), 297.0 / 210.0, 0.06) << "an A4 sheet";
  EXPECT_EQ(design->previewDispute(), false);

  click(design, "settlement-step-2");
  auto* reasons = child<QPlainTextEdit>(design, "settlement-2-reasons");
  // The step change above has already started the quiet time. Each key must start it again, so
  // that the four changes end in a single request.
  QTest::keyClicks(reasons, QStringLiteral("abc"));
  EXPECT_TRUE(design->previewWaiting());
  EXPECT_EQ(host.previews.count(), 1) << "nothing before the quiet time";
  waitFor([&] { return host.previews.count() >= 2; });
  // Waits longer than the 300 ms delay, so a surplus request left over from one of the keys would
  // have arrived by now and be counted.
  QTest::qWait(400);
  EXPECT_EQ(host.previews.count(), 2) << "one render for the step change and the three keys";
  EXPECT_TRUE(host.previewedWith[1].second);
  EXPECT_EQ(host.previewedWith[1].first.value("2-reasons"), QStringLiteral("abc"));
  host.previews.answer(1, std::optional<QByteArray>(png(Qt::blue)));
  // previewDispute() tells which page the picture on show belongs to, so it changes when the
  // answer arrives and not when the step does.
  waitFor([&] { return design->previewDispute() == true; });
  EXPECT_EQ(design->previewImage().pixelColor(0, 0), QColor(Qt::blue));

  // Back on a party step the parties page is drawn again.
  click(design, "settlement-back-2");
  waitFor([&] { return host.previews.count() >= 3; });
  // The wait above accepts three or more so that it can end; this demands exactly three and
  // protects the indexing that follows.
  ASSERT_EQ(host.previews.count(), 3);
  EXPECT_FALSE(host.previewedWith[2].second);
  // None, a failure and bytes that are no picture all keep the last page.
  host.previews.answer(2, std::optional<QByteArray>());
  // Each edit only serves to bring on another request, so that the next kind of useless answer can
  // be given.
  line(design, "1-job")->setText(QStringLiteral("x"));
  waitFor([&] { return host.previews.count() >= 4; });
  ASSERT_EQ(host.previews.count(), 4);
  host.previews.fail(3, QStringLiteral("no page"));
  line(design, "1-job")->setText(QStringLiteral("xy"));
  waitFor([&] { return host.previews.count() >= 5; });
  ASSERT_EQ(host.previews.count(), 5);
  host.previews.answer(4, std::optional<QByteArray>(QByteArray("not a png")));
  settle();
  EXPECT_EQ(design->previewImage().pixelColor(0, 0), QColor(Qt::blue));
  // The screen stands on a party step by now, but the three useless answers brought no parties
  // page. The blue dispute page stays, and the flag still describes that picture.
  EXPECT_EQ(design->previewDispute(), true);
}

TEST(SettlementPreview, AStaleAnswerNeverReplacesANewerPage) {
  BoundScreen host(1ms);
  SettlementDesign* design = host.design;
  ShownWindow shown(design, 1200, 1400);
  waitFor([&] { return host.previews.count() == 1; });
  line(design, "0-name")->setText(QStringLiteral("a"));
  waitFor([&] { return host.previews.count() == 2; });
  // The second request is answered before the first. Green therefore belongs to the newer text,
  // and the red page that follows is out of date however late it comes.
  host.previews.answer(1, std::optional<QByteArray>(png(Qt::green)));
  waitFor([&] { return !design->previewImage().isNull(); });
  host.previews.answer(0, std::optional<QByteArray>(png(Qt::red)));
  settle();
  EXPECT_EQ(design->previewImage().pixelColor(0, 0), QColor(Qt::green));

  // Gone before its page came: the late page is dropped quietly.
  line(design, "0-name")->setText(QStringLiteral("ab"));
  // This is the third request, index 2, and it is left open so that the screen can be deleted
  // while waiting for it.
  waitFor([&] { return host.previews.count() == 3; });
  delete design;
  host.previews.answer(2, std::optional<QByteArray>(png(Qt::red)));
  settle();
}

TEST(SettlementGenerate, OneAtATimeAndTheHostsWordsShown) {
  BoundScreen host;
  SettlementDesign* design = host.design;
  ShownWindow shown(design, 1200, 1400);
  // The spaces show the difference again: the host receives the trimmed name, while the field
  // keeps what was typed even after a failure.
  line(design, "0-name")->setText(u(u" سارة "));
  click(design, "settlement-step-3");
  EXPECT_EQ(design->findChild<QWidget*>(QStringLiteral("settlement-review-tag")), nullptr);
  auto* generate = child<QPushButton>(design, "settlement-generate");
  EXPECT_EQ(generate->text(), u(u"توليد ملف التسوية"));

  QTest::mouseClick(generate, Qt::LeftButton);
  EXPECT_FALSE(generate->isEnabled());
  // A second press while the first request is open must not reach the host, or two files could be
  // made at once.
  generate->click();
  ASSERT_EQ(host.generatedWith.size(), 1);
  // Blank fields are sent too: only the name was filled in, yet the host gets all 30 keys.
  EXPECT_EQ(host.generatedWith[0].size(), 30);
  EXPECT_EQ(host.generatedWith[0].value("0-name"), u(u"سارة"));
  EXPECT_EQ(host.generatedWith[0].value("2-documents"), QString());
  // A failure brings the button back and shows the host's sentence word for word, so the user can
  // correct the form and try again.
  host.generated.fail(0, u(u"أكمل: عنوان المدعي"));
  waitFor([&] { return generate->isEnabled(); });
  EXPECT_EQ(shown.notes(), QStringList{u(u"أكمل: عنوان المدعي")});
  EXPECT_EQ(design->text("0-name"), u(u" سارة "));

  generate->click();  // a cancelled save: nothing to say
  host.generated.answer(1, std::optional<QString>());
  waitFor([&] { return generate->isEnabled(); });
  generate->click();
  host.generated.answer(2, std::optional<QString>(u(u"تم إنشاء ملف التسوية")));
  waitFor([&] { return shown.notes().contains(u(u"تم إنشاء ملف التسوية")); });
  EXPECT_TRUE(generate->isEnabled());
  // Three requests in all: the failed one, the cancelled one and the saved one. The press made
  // while the button was disabled isn't among them.
  EXPECT_EQ(host.generatedWith.size(), 3);
}

TEST(SettlementLayout, PaperBesideFromNineHundredUnitsAndFieldsInPairsFromSixHundredTwenty) {
  struct Case {
    int width;
    double scale;
    bool beside;
  };
  // The breakpoint is in scaled units, not pixels: 1350 / 1.5 is exactly 900, so the paper goes
  // beside the form, while 1300 / 1.5 is about 867, so it goes below, although 1300 pixels would
  // be ample at scale 1.
  for (const Case& c : {Case{899, 1.0, false}, Case{900, 1.0, true}, Case{1350, 1.5, true}, Case{1300, 1.5, false}}) {
    auto* design = new SettlementDesign({}, {}, {}, dw::Metrics{c.scale, 1.0});
    ShownWindow shown(design, c.width, 1600);
    EXPECT_EQ(design->sideBySide(), c.beside) << c.width;
    QWidget* form = child<QWidget>(design, "settlement-form");
    QWidget* paper = design->paper();
    if (c.beside) {
      EXPECT_GT(form->x(), paper->x()) << "right to left: the form at the right";
      EXPECT_EQ(form->y(), paper->y());
      // The form gets 11 parts of the width to the paper's 9, a ratio of about 1.22.
      EXPECT_NEAR(double(form->width()) / paper->width(), 11.0 / 9.0, 0.15);
    } else {
      EXPECT_GE(paper->y(), form->y() + form->height());
      EXPECT_EQ(paper->width(), form->width());
    }
  }

  auto* design = new SettlementDesign;
  ShownWindow shown(design, 1400, 1600);
  EXPECT_TRUE(design->twoColumns(0));
  // y() is relative to the parent, so the parent's own offset is added before the two fields are
  // compared. Equal sums mean that name and birth date share a row.
  EXPECT_EQ(line(design, "0-name")->y() + line(design, "0-name")->parentWidget()->y(),
            line(design, "0-dob")->y() + line(design, "0-dob")->parentWidget()->y());
  // 600 is under the 620 units that two columns need, so the same screen must fall back to one
  // column when resized, not just when built.
  shown.window->resize(600, 1600);
  settle();
  EXPECT_FALSE(design->twoColumns(0));
  design->setStep(3);
  settle();
  EXPECT_FALSE(design->paper()->isVisibleTo(design));
}

// Checks nothing by itself. It is skipped unless the environment names a folder for the pictures,
// and then saves one per step for a person to look at.
TEST(SettlementLook, Snapshots) {
  if (qEnvironmentVariable("CORVEL_SNAPSHOT_DIR").isEmpty()) GTEST_SKIP() << "only for looking at";
  for (int step : {0, 2, 3}) {
    auto* design = new SettlementDesign;
    ShownWindow shown(design, 1440, 1100);
    dw::applyTheme(shown.window.get(), dw::workspaceTheme());
    line(design, "0-name")->setText(u(u"سارة محمود"));
    line(design, "0-address")->setText(u(u"الدقي، الجيزة"));
    design->setStep(step);
    corvel::testing::saveSnapshot(shown.window.get(), QStringLiteral("settlement_step_") + QString::number(step));
  }
}

}  // namespace settlement_design_tests
