/*
 * Loads, edits and saves an office's profile: its texts, the list of assistant lawyers and a set
 * of image slots. Typed text lives in controllers owned by the page, so rebuild() can recreate the
 * whole frame from config() without losing it. Images picked here wait in chosen_, which takes
 * precedence over the server's values in profile_ until a save succeeds. load() fills the
 * controllers and must succeed once before save() will write anything; save() sends a changed
 * lawyer name first, then the office draft, and then loads again. The coroutines check an
 * OwnerGuard after waiting, before they touch the page.
 */
#include "corvel/features/settings/presentation/office_profile_page.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <array>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/network/failure_messages.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_fields.h"
#include "corvel/features/settings/data/office_profile_draft.h"
#include "corvel/core/utils/image_download.h"
#include "corvel/features/settings/data/plain_fetcher.h"
#include "corvel/features/settings/domain/office_logo_use_case.h"
#include "corvel/features/settings/domain/settings_use_cases.h"
#include "desktop_workspace/src/design/images.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace {

// The key is both the profile's JSON name and the index into fields_. A null label marks a row
// that the plain field loop in config() skips.
struct FieldRow {
  const char* key;
  const char16_t* label;
  const char* icon;
  bool phone;
};

// Each key here must also be in OfficeProfileDraft::textKeys(), because the constructor creates
// controllers for those keys and no others. The assistants' key has no label since
// assistantsEditor() shows it as separate rows.
constexpr std::array<FieldRow, 7> kOfficeRows = {{
    {"subtitle", u"وصف المكتب", "short_text", false},
    {"email", u"البريد الإلكتروني", "alternate_email", false},
    {"phone", u"الهاتف", "call", true},
    {"mobile", u"المحمول", "smartphone", true},
    {"address", u"العنوان", "location_on", false},
    {"website", u"الموقع الإلكتروني", "language", false},
    {"assistant_lawyers", nullptr, nullptr, false},
}};

constexpr std::array<FieldRow, 4> kSocialRows = {{
    {"facebook_url", u"فيسبوك", "link", false},
    {"youtube_url", u"يوتيوب", "link", false},
    {"tiktok_url", u"تيك توك", "link", false},
    {"whatsapp_url", u"واتساب", "link", false},
}};

// The first part is the slot name, used as key in both profile_ and chosen_; the rows appear in
// this order.
const std::array<std::pair<const char*, const char16_t*>, 6> kImageSlots = {{
    {"logo", u"شعار المكتب"},
    {"tax_card", u"البطاقة الضريبية"},
    {"union_card", u"كارنيه النقابة"},
    {"national_id_front", u"البطاقة (وجه)"},
    {"national_id_back", u"البطاقة (ظهر)"},
    {"medical_card", u"الكارنيه الطبي"},
}};

const QString kUnavailable = QStringLiteral("الصورة غير متاحة");
const QString kDownloadFailed = QStringLiteral("تعذّر تحميل الملف، تأكد من الاتصال");

// A profile value as a field shows it: trimmed, with null and "null" as the empty text.
QString profileText(const std::optional<Json>& profile, const QString& key) {
  // A missing profile, one that is not an object and a missing key all come out as empty text,
  // which currentValue() reads as "no image".
  if (!profile || !profile->is_object()) return {};
  const Json* value = json::find(*profile, json::toStd(key));
  if (!value || value->is_null()) return {};
  const QString text = json::textForm(*value).trimmed();
  return text == QStringLiteral("null") ? QString() : text;
}

template <typename T>
QString profileFailureText(const ApiResult<T>& result) {
  // Prefers the text written for users, then the failure's own message, and ends with an empty
  // string if there is no failure object.
  const FailureRef failure = result.failure();
  return userMessageFor(failure).value_or(failure ? failure->message() : QString());
}

void keyField(DecoratedField* field, const QString& key) {
  // The name goes on the inner line edit, not on the decorated wrapper; a field without a line
  // edit is left unnamed.
  if (auto* edit = field->findChild<QLineEdit*>()) edit->setObjectName(key);
}

// Zooms with the wheel and pans by dragging.
class ImageView : public QGraphicsView {
 public:
  using QGraphicsView::QGraphicsView;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    // The two factors are inverses, so one step in and one step out return to the same scale: 1.15
    // * (1 / 1.15) = 1. The base handler is not called, so the wheel does not scroll as well.
    const qreal factor = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
    scale(factor, factor);
    event->accept();
  }
};

}  // namespace

OfficeProfilePage::OfficeProfilePage(std::function<void()> onBack, di::Registry& registry, QWidget* parent)
    : AccountFormPage(std::move(onBack), registry, parent), lawyerName_(controller()) {
  setObjectName(QStringLiteral("office-profile-page"));
  // The controllers must exist before rebuild(), because config() looks them up by key. The frame
  // appears at once and load() fills it later.
  for (const QString& key : OfficeProfileDraft::textKeys()) fields_.insert(key, controller());
  rebuild();
  async::runDetached(load());
}

std::optional<QString> OfficeProfilePage::currentValue(const QString& slot) const {
  // A file picked here hides the server's value. The result can therefore be a local path or a
  // server text, and callers have to find out which before they open it.
  if (chosen_.contains(slot)) return chosen_.value(slot);
  const QString server = profileText(profile_, slot);
  if (server.isEmpty()) return std::nullopt;
  return server;
}

bool OfficeProfilePage::isChosenHere(const QString& slot, const QString& value) const {
  // Tells a path picked on this page from a server text, so that view() and download() open a
  // local file only for the former.
  return chosen_.contains(slot) && chosen_.value(slot) == value;
}

void OfficeProfilePage::setAssistants(const QStringList& names) {
  // Deletion is deferred because the fields on screen still use the old controllers until the
  // caller's rebuild() replaces them.
  for (desktop_workspace::TextController* row : assistants_) row->deleteLater();
  assistants_.clear();
  for (const QString& name : names) assistants_ << new desktop_workspace::TextController(name, this);
  // Keeps at least one row, so an empty list still offers a place to type.
  if (assistants_.isEmpty()) assistants_ << controller();
}

QCoro::Task<void> OfficeProfilePage::load() {
  const OwnerGuard owner(this);
  const std::shared_ptr<SettingsUseCases> useCases = registry_.get<SettingsUseCases>();
  const ApiResult<std::optional<Json>> profile = co_await useCases->officeProfile();
  // The page may be destroyed during either request, so the guard is tested after each wait and
  // before any member is used.
  if (!owner) co_return;
  const ApiResult<SignedInLawyer> lawyer = co_await useCases->signedInLawyer();
  if (!owner) co_return;
  loading_ = false;
  // The lawyer's name is filled in even if the profile request failed, since the two answers are
  // independent.
  if (lawyer.isSuccess()) {
    loadedName_ = lawyer.data().name;
    lawyerName_->setText(loadedName_);
  }
  // everLoaded_ is left as it was here. If no earlier load succeeded, the next save() therefore
  // reads the profile again instead of writing.
  if (profile.isFailure()) {
    error_ = readFailureMessage(profile.failure());
    rebuild();
    co_return;
  }
  everLoaded_ = true;
  profile_ = profile.data();
  for (auto it = fields_.begin(); it != fields_.end(); ++it) it.value()->setText(profileText(profile_, it.key()));
  // A profile without an email starts with the address of the signed-in lawyer, or stays empty if
  // that request failed.
  if (fields_.value(QStringLiteral("email"))->text().isEmpty()) {
    fields_.value(QStringLiteral("email"))->setText(lawyer.isSuccess() ? lawyer.data().email : QString());
  }
  // Must follow the loop above, which has just put the joined list into its controller; the rows
  // are split from that text.
  setAssistants(OfficeProfileDraft::splitAssistants(fields_.value(QStringLiteral("assistant_lawyers"))->text()));
  rebuild();
}

QCoro::Task<void> OfficeProfilePage::save() {
  const OwnerGuard owner(this);
  if (!form_->validate()) co_return;
  // Before any profile was read the page does not know what it would overwrite: read first.
  if (!everLoaded_) {
    error_.reset();
    rebuild();
    co_await load();
    co_return;
  }
  setSaving(true);
  QStringList names;
  for (const desktop_workspace::TextController* row : assistants_) names << row->text();
  // Joins the rows back into the one text field before the draft is filled, so the loop over
  // fields_ below carries them along. Without this step the draft would hold the list as it was
  // last loaded.
  fields_.value(QStringLiteral("assistant_lawyers"))->setText(OfficeProfileDraft::joinAssistants(names));
  // All that the writes need is taken now: the page may go while the server answers, and the
  // save still ends (in the session that asked for it); the page then hears nothing.
  di::Registry& registry = registry_;
  const std::shared_ptr<SettingsUseCases> useCases = registry.get<SettingsUseCases>();
  const QString name = lawyerName_->text().trimmed();
  // Both sides are trimmed, so a loaded "A " and a typed "A" count as the same name and no rename
  // is sent.
  const bool renaming = name != loadedName_.trimmed();
  OfficeProfileDraft draft;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) draft.fields.insert(it.key(), it.value()->text());
  draft.files = chosen_;
  // Tells saveOffice() whether the last load found a profile object; a null or absent profile
  // gives false.
  const bool exists = profile_.has_value() && profile_->is_object();
  if (renaming) {
    const ApiResult<void> renamed = co_await useCases->saveLawyerName(name);
    // A failed rename ends the save before any office data is sent.
    if (renamed.isFailure()) {
      if (owner) setSaving(false, profileFailureText(renamed));
      co_return;
    }
    // Remembered straight away: if the office write below fails, a second attempt does not send
    // the same rename again.
    if (owner) loadedName_ = name;
    if (!owner.sessionOpen()) co_return;
  }
  const ApiResult<void> saved = co_await useCases->saveOffice(draft, exists);
  if (saved.isFailure()) {
    // chosen_ is not cleared on failure, so the picked images are still there for the next
    // attempt.
    if (owner) setSaving(false, profileFailureText(saved));
    co_return;
  }
  if (owner) {
    // Cleared before setSaving() builds the frame again, so the image rows go back to showing the
    // server's values.
    chosen_.clear();
    setSaving(false);
    entry_form_shell::showSavedMessage(this, QStringLiteral("تم حفظ بيانات المكتب"));
  }
  // Uses the local registry reference and not the member, because this step also runs when the
  // page is already gone.
  if (owner.sessionOpen() && registry.isRegistered<OfficeLogoUseCase>())
    async::runDetached(registry.get<OfficeLogoUseCase>()->refresh());
  // Reads the stored profile back, so the fields, the image rows and the next save's "exists" flag
  // follow what the server now holds.
  if (owner) co_await load();
}

// The slot is taken by value: the coroutine outlives the click handler that started it, and a
// reference could dangle during the wait.
QCoro::Task<void> OfficeProfilePage::pick(QString slot) {
  const OwnerGuard owner(this);
  const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
  const std::optional<QString> path = co_await pickOneFile(extensions, this);
  // A picker closed without a file leaves an earlier choice in place.
  if (!owner || !path) co_return;
  chosen_.insert(slot, *path);
  rebuild();
}

QCoro::Task<void> OfficeProfilePage::download(QString slot, QString label) {
  const OwnerGuard owner(this);
  const std::optional<QString> value = currentValue(slot);
  if (!value) co_return;
  // Every failure, from fetching, reading or writing, ends in this flag, so a single note at the
  // end reports them all.
  bool failed = false;
  QByteArray bytes;
  if (isFetchableLink(*value)) {
    try {
      bytes = co_await fetchPlain(QUrl(value->trimmed()));
    } catch (...) {
      failed = true;
    }
  } else if (isChosenHere(slot, *value)) {
    QFile file(*value);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    else failed = true;
  } else {
    failed = true;  // a server value that is not an https link is neither fetched nor read
  }
  if (!owner) co_return;
  if (!failed) {
    try {
      const std::optional<QString> written =
          co_await desktop_file_picker::saveDesktopFile(label, bytes, downloadExtension(*value), this);
      if (!owner) co_return;
      // No path comes back when nothing was written; the method then ends without a message.
      if (written) entry_form_shell::showSavedMessage(this, QStringLiteral("تم حفظ الملف"));
      co_return;
    } catch (...) {
      failed = true;
    }
    if (!owner) co_return;
  }
  desktop_workspace::showTransientNote(this, kDownloadFailed, std::chrono::seconds(4));
}

void OfficeProfilePage::view(const QString& slot, const QString& label) {
  const std::optional<QString> value = currentValue(slot);
  if (!value) return;
  auto* dialog = new QDialog(this);
  viewer_ = dialog;
  dialog->setObjectName(QStringLiteral("office-image-viewer"));
  // Closing the dialog deletes it, together with the scene, which is its child. The view would not
  // do that, as a QGraphicsView does not own its scene.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(label);
  auto* column = new QVBoxLayout(dialog);
  auto* title = desktop_workspace::plainTextLabel(label);
  title->setProperty("textStyle", QStringLiteral("mediumTitle"));
  column->addWidget(title);
  auto* scene = new QGraphicsScene(dialog);
  auto* area = new ImageView(scene);
  area->setObjectName(QStringLiteral("office-image-area"));
  area->setFixedSize(640, 480);
  area->setDragMode(QGraphicsView::ScrollHandDrag);
  column->addWidget(area);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("إغلاق"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  QPointer<QGraphicsScene> target(scene);
  auto show = [target](const QImage& image) {
    if (!target) return;
    // Each call replaces what the scene held, with either the picture or, for a null image, the
    // "not available" text.
    target->clear();
    if (image.isNull()) {
      target->addText(kUnavailable)->setObjectName(QStringLiteral("office-image-unavailable"));
    } else {
      target->addPixmap(QPixmap::fromImage(image));
    }
  };
  if (isFetchableLink(*value)) {
    const QUrl address(value->trimmed());
    auto fetchAndShow = [address, show]() -> QCoro::Task<void> {
      QImage image;
      try {
        const QByteArray bytes = co_await fetchPlain(address);
        image = decodePicture(bytes);
      } catch (...) {
      }
      show(image);
    };
    async::runDetached(fetchAndShow());
  } else if (isChosenHere(slot, *value)) {
    show(desktop_workspace::localImage(*value));
  } else {
    // The value is neither a link that may be fetched nor a file picked here, so the null image
    // brings up the "not available" text.
    show(QImage());
  }
  // open() returns at once and blocks only the parent window, unlike exec(), which would run a
  // nested event loop.
  dialog->open();
}

QWidget* OfficeProfilePage::assistantsEditor() {
  auto* editor = new QWidget;
  editor->setObjectName(QStringLiteral("office-assistants"));
  auto* column = new QVBoxLayout(editor);
  column->setContentsMargins(0, 0, 0, 0);
  auto* heading = desktop_workspace::plainTextLabel(QStringLiteral("المحامون المساعدون"));
  heading->setProperty("textStyle", QStringLiteral("strong"));
  column->addWidget(heading);
  auto* hint = desktop_workspace::plainTextLabel(QStringLiteral("اكتب كل محامٍ في خانة، واضغط «إضافة محامٍ مساعد» لخانة جديدة."));
  hint->setProperty("textStyle", QStringLiteral("muted"));
  hint->setWordWrap(true);
  column->addWidget(hint);
  const bool editable = !loading_ && !saving_;
  for (int i = 0; i < assistants_.size(); ++i) {
    auto* row = new QHBoxLayout;
    // Labels count from 1 and object names from 0: the first row reads "1" and is named
    // office-assistant-0.
    DecoratedField* field = entryText(assistants_[i], QStringLiteral("المحامي المساعد %1").arg(i + 1),
                                      QStringLiteral("person"), editable);
    keyField(field, QStringLiteral("office-assistant-%1").arg(i));
    row->addWidget(field, 1);
    // A single remaining row has no remove button, so the list cannot be emptied by hand.
    if (assistants_.size() > 1) {
      auto* remove = new QToolButton;
      remove->setObjectName(QStringLiteral("office-assistant-remove-%1").arg(i));
      remove->setToolTip(QStringLiteral("حذف"));
      remove->setText(QStringLiteral("×"));
      remove->setEnabled(editable);
      // Captured as a pointer, not as an index, because the indexes shift once a row is removed.
      // The local name hides the controller() method inside this block.
      desktop_workspace::TextController* controller = assistants_[i];
      connect(remove, &QToolButton::clicked, this, [this, controller] {
        // Leaves the list first, so that rebuild() makes no field for it; the deferred deletion
        // lets the current field go before its controller.
        assistants_.removeOne(controller);
        controller->deleteLater();
        rebuild();
      });
      row->addWidget(remove);
    }
    column->addLayout(row);
  }
  QPushButton* add = entry_form_shell::addButton(QStringLiteral("إضافة محامٍ مساعد"), QStringLiteral("add"), !editable,
                                                 [this] {
                                                   assistants_ << controller();
                                                   rebuild();
                                                 });
  add->setObjectName(QStringLiteral("office-assistant-add"));
  column->addWidget(add, 0, Qt::AlignRight);
  return new EntryFullWidth(editor);
}

QWidget* OfficeProfilePage::imageRow(const QString& slot, const QString& label) {
  const std::optional<QString> value = currentValue(slot);
  EntryFileRowActions actions;
  actions.onPick = [this, slot] { async::runDetached(pick(slot)); };
  // With no value there is nothing to view or save, so those actions stay unset.
  if (value) {
    actions.onView = [this, slot, label] { view(slot, label); };
    actions.onDownload = [this, slot, label] { async::runDetached(download(slot, label)); };
  }
  // Only a choice made here can be taken back. Removing it brings the server's image back into
  // view and deletes nothing on the server.
  if (chosen_.contains(slot)) {
    actions.onRemove = [this, slot] {
      chosen_.remove(slot);
      rebuild();
    };
  }
  std::optional<QString> shown;
  // A server value is shown as "saved on the server" in place of its raw text.
  if (value && !chosen_.contains(slot)) shown = QStringLiteral("محفوظ على الخادم");
  DecoratedField* row = entryFilePick(label, value, actions, shown);
  row->setObjectName(QStringLiteral("office-image-") + slot);
  // save() copies chosen_ at the start and clears it on success, so an image picked in between
  // would be dropped without being sent.
  if (auto* pickButton = row->findChild<QToolButton*>(QStringLiteral("entry-file-pick"))) pickButton->setEnabled(!saving_);
  return row;
}

EntryFormShellConfig OfficeProfilePage::config() {
  const bool editable = !loading_ && !saving_;
  EntryFormShellConfig config;
  config.form = form_;
  config.title = QStringLiteral("بيانات المكتب");
  config.subtitle = loading_ ? QStringLiteral("جارٍ تحميل بيانات المكتب...")
                             : QStringLiteral("تظهر في المستندات والنماذج التي يجهّزها التطبيق.");
  config.icon = QStringLiteral("business");
  // Matches the fields built with the "required" options below, the lawyer's name and the office's
  // name; change them together.
  config.requiredCount = 2;
  config.saveLabel = QStringLiteral("حفظ بيانات المكتب");
  config.backLabel = QStringLiteral("رجوع إلى الإعدادات");
  // Loading counts as saving for the frame, in line with the fields, which are also locked during
  // both.
  config.saving = loading_ || saving_;
  config.error = error_;
  config.onBack = onBack_;
  config.onSave = [this] { async::runDetached(save()); };

  EntryTextOptions required;
  required.required = true;
  EntryTextOptions phone;
  phone.phone = true;
  // Captures by reference, so it may only be used while config() runs; it must not be stored in a
  // callback.
  auto field = [&](const QString& key, const QString& label, const char* icon, bool isPhone) {
    DecoratedField* built = entryText(fields_.value(key), label, QString::fromLatin1(icon), editable,
                                      isPhone ? phone : EntryTextOptions{});
    keyField(built, QStringLiteral("office-") + key);
    return built;
  };
  EntryFormSection office;
  office.title = QStringLiteral("بيانات المكتب");
  office.subtitle = QStringLiteral("الاسم والتواصل والعنوان");
  office.hint = QStringLiteral("شعار التطبيق ليس شعار المكتب.");
  office.icon = QStringLiteral("fact_check");
  DecoratedField* lawyer = entryText(lawyerName_, QStringLiteral("اسم المحامي"), QStringLiteral("person"), editable, required);
  keyField(lawyer, QStringLiteral("office-lawyer_name"));
  DecoratedField* name = entryText(fields_.value(QStringLiteral("name")), QStringLiteral("اسم المكتب"),
                                   QStringLiteral("business"), editable, required);
  keyField(name, QStringLiteral("office-name"));
  office.fields = {lawyer, name};
  for (const FieldRow& row : kOfficeRows) {
    // Skips the assistants' row, whose editor is added after this loop.
    if (!row.label) continue;
    office.fields << field(QString::fromLatin1(row.key), QString::fromUtf16(row.label), row.icon, row.phone);
  }
  // Its rows come with the first successful load: before that it has none.
  office.fields << assistantsEditor();

  EntryFormSection social;
  social.title = QStringLiteral("التواصل الاجتماعي");
  social.subtitle = QStringLiteral("روابط صفحات المكتب");
  social.hint = QStringLiteral("اختيارية.");
  social.icon = QStringLiteral("share");
  for (const FieldRow& row : kSocialRows) {
    social.fields << field(QString::fromLatin1(row.key), QString::fromUtf16(row.label), row.icon, row.phone);
  }

  EntryFormSection images;
  images.title = QStringLiteral("الشعار والمستندات الرسمية");
  images.subtitle = QStringLiteral("صور على هذا الجهاز");
  images.hint = QStringLiteral("ما لم تختره يبقى كما هو على الخادم.");
  images.icon = QStringLiteral("image");
  for (const auto& [slot, label] : kImageSlots) {
    images.fields << imageRow(QString::fromLatin1(slot), QString::fromUtf16(label));
  }
  config.sections = {office, social, images};
  return config;
}

}  // namespace corvel
