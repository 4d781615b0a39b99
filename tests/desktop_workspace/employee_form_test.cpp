// The employee form offscreen: kinds and the fields each shows, the values handed to the host,
// dates through an injected picker, documents, validation, one save at a time, and the preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <nlohmann/json.hpp>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/employees_page/employee_form_design.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;
using dw::Json;

namespace employee_form_test {

// Test text is written as UTF-16 literals, so the Arabic strings don't depend on how narrow
// strings are decoded. The pointer carries no length; reading stops at the terminating null.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Answers every date question with the day it holds, and records the bounds it was given.
class FixedDay final : public dw::DateDialogs {
 public:
  // Empty means the user cancelled the picker.
  std::optional<QDate> answer;
  QDate first, initial, last;
  // The answer is given before this call returns, so a test can read the field straight after its
  // mouse click, without settle().
  void pickDate(QWidget*, QDate f, QDate i, QDate l, Answer done) override {
    first = f;
    initial = i;
    last = l;
    done(answer);
  }
};

// The closures from connected() write into this fixture's members, and the tests read those
// members or resolve the pending save through them. The window owns the form, so `form` is a plain
// pointer that dangles once the window or the form is deleted.
class EmployeeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1000, 1400);
    layout = new QVBoxLayout(window.get());
    window->show();
    days = std::make_shared<FixedDay>();
    // The picker is shared beyond this fixture. The one being replaced is kept so that TearDown
    // can put it back for later tests.
    previous = dw::setDateDialogs(days);
  }
  void TearDown() override {
    dw::setDateDialogs(previous);
    // Takes the form with it, because adding the form to the layout made it a child of the window.
    // settle() afterwards runs deletions that are still posted.
    window.reset();
    settle();
  }
  static void settle() {
    // Outside a running event loop processEvents() leaves deleteLater() objects alive, so their
    // events are sent by hand. Several rounds are needed because handling one event may post
    // another; five is a fixed bound, not a wait until the queue is empty.
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  dw::EmployeeFormConfig connected(std::optional<Json> initial = std::nullopt) {
    dw::EmployeeFormConfig c;
    c.initial = std::move(initial);
    c.navigate = [this](const QString& id) { navigated << id; };
    c.save = [this](const Json& values) {
      saves << values;
      // Started but not finished, so the form stays in its saving state until the test resolves
      // it. Each save replaces the promise, and `saving` then refers to the latest one.
      saving = std::make_shared<QPromise<void>>();
      saving->start();
      return saving->future();
    };
    c.close = [this] { ++closes; };
    // `picked` is read at the click, not when the config is built, so a test can change the
    // outcome between two uploads.
    c.pickImage = [this] { return dw::readyFuture(picked); };
    // A fixed today keeps the picker's bounds predictable; the date checks expect exactly this
    // day.
    c.today = [] { return QDate(2026, 12, 15); };
    return c;
  }
  dw::EmployeeFormDesign* show(dw::EmployeeFormConfig c) {
    form = new dw::EmployeeFormDesign(std::move(c));
    layout->addWidget(form);
    settle();
    return form;
  }
  template <typename T = QWidget>
  T* find(const QString& key) const {
    // A field hidden by the chosen kind still exists as a widget, so visibility is tested as well.
    // Null therefore means either absent or hidden.
    for (T* found : window->findChildren<T*>(key))
      if (found->isVisibleTo(window.get())) return found;
    return nullptr;
  }
  void click(const QString& key) {
    auto* button = find<QAbstractButton>(key);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(button, nullptr) << key.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void type(const QString& key, const QString& text) {
    auto* edit = find<QLineEdit>(QStringLiteral("employee-form-") + key);
    ASSERT_NE(edit, nullptr) << key.toStdString();
    // Replaces the whole content, so a second call for the same key doesn't append.
    edit->setText(text);
  }
  QString textOf(const QString& key) const {
    auto* label = find<QLabel>(key);
    // The placeholder turns a missing label into a readable mismatch instead of a null
    // dereference.
    return label ? label->text() : QStringLiteral("<none>");
  }
  bool shown(const QString& key) const { return find(QStringLiteral("employee-form-") + key) != nullptr; }

  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  std::shared_ptr<FixedDay> days;
  std::shared_ptr<dw::DateDialogs> previous;
  dw::EmployeeFormDesign* form = nullptr;
  QList<Json> saves;
  std::shared_ptr<QPromise<void>> saving;
  std::optional<QString> picked;
  QStringList navigated;
  int closes = 0;
};

TEST_F(EmployeeFormTest, EachSettingShowsItsKindFieldsAndNote) {
  struct Case {
    const char* name;
    bool connected;
    std::optional<Json> initial;
    QString kind;
    bool birthDate;
    bool syndicate;
    QString note;
    const char* button;
  };
  // The birth date depends on both kind and connection: a connected lawyer lacks it, an admin has
  // it, and a lawyer in the preview has it too. The syndicate field and the licence card follow
  // the lawyer kind alone.
  const Case cases[] = {
      {"adding", true, std::nullopt, "assistantLawyer", false, true,
       u(u"يُنشأ للموظف حساب دخول تلقائياً برقم هاتفه، وتظهر بياناته بعد الحفظ."), "employee-form-save"},
      {"editingAdmin", true, Json::parse(R"({"type": "admin", "birthDate": " 1/2/1990 ", "name": "سعيد"})"), "admin", true,
       false, u(u"تُحفظ التعديلات على بيانات الموظف."), "employee-form-save"},
      {"previewLawyer", false, std::nullopt, "assistantLawyer", true, true,
       u(u"لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة. الزر يعرض نتيجة التحقق فقط."), "employee-form-review"},
  };
  for (const Case& c : cases) {
    auto config = connected(c.initial);
    // A missing save callback is what makes the form a preview, with its own note and a review
    // button in place of save.
    if (!c.connected) config.save = nullptr;
    show(config);
    EXPECT_EQ(form->kind(), c.kind) << c.name;
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("employee-kind-") + c.kind)->isChecked()) << c.name;
    EXPECT_EQ(shown("birthDate"), c.birthDate) << c.name;
    EXPECT_EQ(shown("syndicate"), c.syndicate) << c.name;
    EXPECT_EQ(find("upload-licenseCard") != nullptr, c.syndicate) << c.name;
    EXPECT_EQ(textOf("employee-form-note"), c.note) << c.name;
    EXPECT_NE(find(QString::fromLatin1(c.button)), nullptr) << c.name;
    // Each form uses the same object names, so the old one must go before the next is shown or
    // find() could return its widgets.
    delete form;
    settle();
  }
  show(connected(Json::parse(R"({"type": "admin", "birthDate": " 1/2/1990 "})")));
  // The blanks around the stored date are gone as soon as the field is filled, not only at saving.
  EXPECT_EQ(find<QLineEdit>("employee-form-birthDate")->text(), "1/2/1990");
  EXPECT_EQ(textOf("employee-form-name-label"), u(u"اسم الموظف *"));
  EXPECT_EQ(textOf("employee-form-identity-heading"), u(u"بيانات الموظف"));
}

// Fills the form as a lawyer, then switches to admin before saving. The lawyer's values stay in
// the result although their fields are hidden by then, and birthDate joins it, empty, because the
// switch showed it.
TEST_F(EmployeeFormTest, SavesTrimmedValuesOfEveryFieldEverShownAndNeverOfOthers) {
  show(connected());
  type("name", "  سعيد  ");
  type("nationalId", "2900");
  type("phone", " 0100 ");
  type("syndicate", u(u"القاهرة"));
  type("degree", u(u"ابتدائي"));
  type("licenseNumber", "77");
  days->answer = QDate(1990, 3, 7);
  QTest::mouseClick(find<QLineEdit>("employee-form-licenseDate"), Qt::LeftButton);
  // Day first and without leading zeros: 1990-03-07 becomes 7/3/1990.
  EXPECT_EQ(find<QLineEdit>("employee-form-licenseDate")->text(), "7/3/1990");
  EXPECT_EQ(days->first, QDate(1950, 1, 1));
  // The field was still empty, so the picker opens on today, which is also the latest day allowed.
  EXPECT_EQ(days->initial, QDate(2026, 12, 15));
  EXPECT_EQ(days->last, QDate(2026, 12, 15));
  days->answer.reset();  // a cancelled picker changes nothing
  QTest::mouseClick(find<QLineEdit>("employee-form-licenseDate"), Qt::LeftButton);
  EXPECT_EQ(find<QLineEdit>("employee-form-licenseDate")->text(), "7/3/1990");
  picked = QStringLiteral("C:\\scans\\card.png");
  click("upload-licenseCard");
  EXPECT_TRUE(find("upload-licenseCard")->property("picked").toBool());
  // The tooltip holds the file name only, while the saved value below keeps the full path.
  EXPECT_EQ(find<QPushButton>("upload-licenseCard")->toolTip(), "card.png");
  picked.reset();  // nothing picked: the earlier file stays
  click("upload-licenseCard");

  click("employee-kind-admin");
  EXPECT_FALSE(shown("syndicate"));
  EXPECT_TRUE(shown("birthDate"));
  click("employee-form-save");
  ASSERT_EQ(saves.size(), 1);
  // Comparing the dumped text checks the order of the keys along with their values. The doubled
  // backslashes are JSON escapes for single ones.
  EXPECT_EQ(saves[0].dump(),
            R"({"type":"admin","department":"","name":"سعيد","nationalId":"2900","phone":"0100","address":"",)"
            R"("birthDate":"","syndicate":"القاهرة","degree":"ابتدائي","licenseNumber":"77","licenseDate":"7/3/1990",)"
            R"("licenseCard":"C:\\scans\\card.png"})");
}

TEST_F(EmployeeFormTest, AConnectedLawyerHandsNoBirthDate) {
  show(connected());
  type("name", "a");
  type("nationalId", "1");
  type("phone", "2");
  click("employee-form-save");
  ASSERT_EQ(saves.size(), 1);
  // The key is absent rather than empty, since the field was never shown in this form.
  EXPECT_FALSE(saves[0].contains("birthDate"));
  EXPECT_EQ(saves[0]["type"], "assistantLawyer");
}

TEST_F(EmployeeFormTest, RequiredFieldsRefuseBlanksAndOneSaveRunsAtATime) {
  show(connected());
  type("name", "a");
  type("nationalId", "1");
  // Three blanks trim to nothing, so the field counts as missing.
  type("phone", "   ");
  click("employee-form-save");
  EXPECT_TRUE(saves.isEmpty());
  EXPECT_EQ(textOf("employee-form-phone-error"), u(u"هذا الحقل مطلوب"));
  EXPECT_EQ(find("employee-form-name-error"), nullptr);

  type("phone", "2");
  auto* save = find<QPushButton>("employee-form-save");
  QTest::mouseClick(save, Qt::LeftButton);
  QTest::mouseClick(save, Qt::LeftButton);
  // Two mouse clicks and one programmatic click arrive before any settling, and still only one
  // save may reach the host. findChild() is used because it finds the button whether or not it is
  // visible.
  form->findChild<QPushButton*>("employee-form-save")->click();
  settle();
  EXPECT_EQ(saves.size(), 1);
  EXPECT_NE(find("employee-form-progress"), nullptr);
  EXPECT_FALSE(form->findChild<QPushButton*>("employee-form-cancel")->isEnabled());
  saving->setException(std::make_exception_ptr(dw::WorkspaceActionException(u(u"الرقم القومي مسجل"))));
  saving->finish();
  settle();
  EXPECT_EQ(textOf("employee-form-error"), u(u"الرقم القومي مسجل"));
  EXPECT_EQ(find<QLineEdit>("employee-form-name")->text(), "a");  // typed values stay for a new attempt
  click("employee-form-save");
  EXPECT_EQ(saves.size(), 2);
  EXPECT_EQ(find("employee-form-error"), nullptr);  // cleared when the second save starts
  // This is the second save's promise; the failed one was replaced when the new save began.
  saving->finish();
  settle();
  EXPECT_EQ(closes, 0);  // the host closes the form
  click("employee-form-cancel");
  EXPECT_EQ(closes, 1);
}

TEST_F(EmployeeFormTest, ThePreviewReviewsWithoutSavingAndOffersNoUpload) {
  auto config = connected();
  config.save = nullptr;
  // Without a close callback, cancel navigates to "employees" instead, as checked at the end.
  config.close = nullptr;
  config.pickImage = nullptr;
  show(config);
  click("employee-form-review");
  EXPECT_EQ(textOf("employee-form-name-error"), u(u"هذا الحقل مطلوب"));
  // The missing required fields are marked and the dialog is held back until they are filled.
  EXPECT_EQ(find("employee-form-review-dialog"), nullptr);
  type("name", "a");
  type("nationalId", "1");
  type("phone", "2");
  click("employee-form-review");
  QPointer<QDialog> dialog = window->findChild<QDialog*>("employee-form-review-dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("employee-form-review-text")->text(),
            u(u"الحقول المطلوبة مكتملة. لا يتم حفظ أو إرسال أي بيانات من هذه المعاينة — إنشاء الحساب الفعلي يتم من التطبيق المضيف."));
  dialog->findChild<QPushButton*>("employee-form-review-ok")->click();
  settle();
  click("upload-idBack");
  QStringList notes;
  for (auto* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName))) notes << note->text();
  EXPECT_TRUE(notes.contains(u(u"رفع الملفات يتطلب الربط بالخادم — واجهة تجريبية فقط.")));
  // Without an image picker the upload button only shows a note, and its state must stay unpicked.
  EXPECT_FALSE(find("upload-idBack")->property("picked").toBool());
  click("employee-form-cancel");
  EXPECT_EQ(navigated, QStringList{"employees"});
}

TEST_F(EmployeeFormTest, TheActionBarPutsItsButtonsBesideTheTextsFrom680Wide) {
  show(connected());
  // Out of the layout, the form keeps the geometry set by hand; it remains a child of the window,
  // so find() still reaches it.
  layout->removeWidget(form);
  form->setGeometry(0, 0, 900, 1200);
  settle();
  auto* bar = form->findChild<QWidget*>("employee-form-bar-content");
  // The breakpoint applies to the bar's inner width, not the form's. Adding the measured
  // difference gives a bar of exactly 679 or 680, which the ASSERT below confirms.
  const int margins = form->width() - bar->width();
  for (const auto& [width, wide] : {std::pair{679, false}, std::pair{680, true}}) {
    form->setGeometry(0, 0, width + margins, 1200);
    settle();
    ASSERT_EQ(bar->width(), width);
    EXPECT_EQ(form->property("barWide").toBool(), wide) << width;
    const QRect save = find("employee-form-save")->geometry();
    const QRect note = find("employee-form-note")->geometry();
    // Beside each other, the button starts above the note's bottom edge; stacked, it starts at or
    // below it.
    EXPECT_EQ(save.top() < note.bottom(), wide) << width;
  }
}

}  // namespace employee_form_test
