/*
 * Lists the forms saved for a client and runs their deletion and Word export as coroutines that
 * check the tab still exists before touching it after a wait. The first show starts load(), which
 * numbers its run in loads_ and puts each answer in latest_; draw() turns latest_ and exporting_
 * into progress, a panel or rows. The rows' buttons start deleteForm and exportWord. A successful
 * delete loads the list again, while an export redraws to swap its button for a spinner and back.
 */
#include "corvel/features/clients/presentation/widgets/client_forms_tab.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/delegation_note/presentation/cubit/cached_first_publisher.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/icons/icons.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/plain_text.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

namespace dw = desktop_workspace;

namespace {

using FormsResult = ApiResult<QList<SavedLegalDocument>>;

// The title is taken by value because a reference could dangle once the coroutine suspends. The
// dialog is held by QPointer because its parent may destroy it while the question is open. Any
// result other than Accepted, such as a cancel, gives false.
QCoro::Task<bool> confirmDelete(QPointer<QWidget> context, QString title) {
  QPointer<QDialog> dialog = new QDialog(context.data());
  dialog->setObjectName(QStringLiteral("client-form-delete-dialog"));
  dialog->setWindowTitle(QStringLiteral("حذف النموذج"));
  auto* layout = new QVBoxLayout(dialog);
  auto* heading = desktop_workspace::plainTextLabel(QStringLiteral("حذف النموذج"), dialog);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  auto* text = desktop_workspace::plainTextLabel(QStringLiteral("هل تريد حذف «") + title + QStringLiteral("» من ملف الموكل؟"), dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* no = new QPushButton(QStringLiteral("إلغاء"), dialog);
  no->setObjectName(QStringLiteral("client-form-delete-cancel"));
  auto* yes = new QPushButton(QStringLiteral("حذف"), dialog);
  yes->setObjectName(QStringLiteral("client-form-delete-confirm"));
  yes->setProperty("variant", QStringLiteral("danger"));
  QObject::connect(no, &QPushButton::clicked, dialog.data(), &QDialog::reject);
  QObject::connect(yes, &QPushButton::clicked, dialog.data(), &QDialog::accept);
  buttons->addWidget(no);
  buttons->addWidget(yes);
  layout->addLayout(buttons);
  const int result = co_await awaitDialog(dialog.data());
  if (dialog) dialog->deleteLater();
  co_return result == QDialog::Accepted;
}

QString messageOf(const FailureRef& failure) { return workspaceMessageFor(failure); }

}  // namespace

ClientFormsTab::ClientFormsTab(qint64 clientId, std::shared_ptr<ClientWorkSources> sources, QWidget* parent)
    : ClientWorkTab(parent),
      clientId_(clientId),
      sources_(sources ? std::move(sources) : di::Registry::instance().get<ClientWorkSources>()) {
  showProgress();
}

QString ClientFormsTab::wordFileName(const QString& title) {
  QString name = title;
  // Replaces the nine characters that Windows forbids in file names, so "a/b: c" becomes "a_b_
  // c.doc".
  for (const QChar c : QStringLiteral("\\/:*?\"<>|")) name.replace(c, u'_');
  return name + QStringLiteral(".doc");
}

void ClientFormsTab::showEvent(QShowEvent* event) {
  ClientWorkTab::showEvent(event);
  // A show event comes each time the tab is brought back, so the flag lets only the first one
  // load. Later loads come from retry() or a successful delete.
  if (started_) return;
  started_ = true;
  load();
}

void ClientFormsTab::load() {
  // Starting a load makes the earlier ones unwanted: if run 1 is still waiting when a retry raises
  // loads_ to 2, its wanted() turns false.
  const quint64 number = ++loads_;
  // Emptied before draw() so that progress is shown in place of the previous rows or failure.
  latest_.reset();
  // A client not on the server has nothing filed there: nothing is asked.
  if (clientId_ <= 0) {
    latest_ = FormsResult(Success<QList<SavedLegalDocument>>{QList<SavedLegalDocument>()});
    draw();
    return;
  }
  draw();
  const OwnerGuard owner(this);
  // Captures the sources and the id rather than the tab, so the request does not depend on the
  // tab's lifetime.
  auto loader = [sources = sources_, id = clientId_](ApiMode mode) { return sources->clientDocuments(id, mode); };
  std::function<bool()> wanted = [owner, this, number] { return owner && loads_ == number; };
  // Each answer replaces the one before it, so rows drawn from the stored list give way to the
  // live list.
  auto take = [owner, this](const FormsResult& result) {
    if (!owner) return;
    latest_ = result;
    draw();
  };
  async::runDetached(delegation::publishCachedFirst(std::move(loader), std::move(wanted), std::move(take)));
}

void ClientFormsTab::draw() {
  if (!latest_) {
    showProgress();
    return;
  }
  if (latest_->isFailure()) {
    // The true flag gives the panel a retry action, which leads back to load(). The empty panel
    // below passes false.
    showPanel({QStringLiteral("تعذّر تحميل النماذج"), messageOf(latest_->failure()), true, dw::icons::cloudOff});
    return;
  }
  const QList<SavedLegalDocument>& documents = latest_->data();
  if (documents.isEmpty()) {
    showPanel({QStringLiteral("لا توجد نماذج"),
               QStringLiteral("النماذج التي تحفظها في ملف هذا الموكل من «كتابة النماذج» تظهر هنا."), false,
               dw::icons::inbox});
    return;
  }
  const QPointer<ClientFormsTab> self(this);
  QList<QWidget*> rows;
  for (const SavedLegalDocument& document : documents) {
    QList<QWidget*> trailing;
    // An empty exporting_ equals no id, so a spinner appears only in the row whose form is being
    // exported.
    if (exporting_ == document.id) {
      auto* progress = new dw::Spinner(18);
      progress->setObjectName(QStringLiteral("client-form-word-progress"));
      trailing << progress;
    } else {
      auto* word = new QPushButton(dw::namedIcon(QStringLiteral("download")), QStringLiteral("ملف Word"));
      word->setObjectName(QStringLiteral("client-form-word"));
      word->setFlat(true);
      // While one export is reading, the Word buttons of the other rows and the delete buttons of
      // all rows are disabled.
      word->setEnabled(!exporting_);
      // The handler owns a copy of the document, because the list it came from lives in latest_
      // and is replaced by the next answer.
      QObject::connect(word, &QPushButton::clicked, word, [self, document] {
        if (self) async::runDetached(self->exportWord(document));
      });
      trailing << word;
    }
    auto* remove = new QToolButton();
    remove->setObjectName(QStringLiteral("client-form-delete"));
    remove->setIcon(dw::namedIcon(QStringLiteral("delete")));
    // Without an icon the button would be blank, so a cross is written instead.
    if (remove->icon().isNull()) remove->setText(QStringLiteral("×"));
    remove->setToolTip(QStringLiteral("حذف"));
    remove->setEnabled(!exporting_);
    QObject::connect(remove, &QToolButton::clicked, remove, [self, document] {
      if (self) async::runDetached(self->deleteForm(document));
    });
    trailing << remove;
    // Keeps the part before the T: "2024-05-01T10:20:00" shows as "2024-05-01". A text without a T
    // is shown whole, and a missing time leaves the subtitle out.
    const QString subtitle = document.createdAt ? document.createdAt->section(u'T', 0, 0) : QString();
    rows << rowWidget(QStringLiteral("client-form-") + document.id, dw::icons::notes, document.title, subtitle, trailing);
  }
  showRows(rows);
}

QCoro::Task<void> ClientFormsTab::deleteForm(SavedLegalDocument document) {
  const OwnerGuard owner(this);
  QCoro::Task<bool> asking = confirmDelete(QPointer<QWidget>(this), document.title);
  const bool yes = co_await std::move(asking);
  // A tab that was hidden or destroyed while the question was open counts as a refusal, so nothing
  // is sent. The owner is tested before isVisible() because that call needs a living tab.
  if (!yes || !owner || !isVisible()) co_return;
  QCoro::Task<ApiResult<void>> deleting = sources_->deleteSavedDocument(document.id);
  const ApiResult<void> result = co_await std::move(deleting);
  if (!owner || !isVisible()) co_return;
  if (result.isSuccess()) {
    dw::showTransientNote(this, QStringLiteral("تم حذف النموذج"), std::chrono::seconds(3), QColor(dw::kSuccessGround));
    // The list is asked for again instead of taking the single row out.
    load();
  } else {
    dw::showTransientError(this, messageOf(result.failure()), std::chrono::seconds(4));
  }
}

QCoro::Task<void> ClientFormsTab::exportWord(SavedLegalDocument document) {
  // The method is public, so it guards itself as well as relying on the disabled buttons.
  if (exporting_) co_return;
  const OwnerGuard owner(this);
  // The local pointer keeps the sources alive if the tab is destroyed during a wait. The second
  // read starts without an owner check and therefore must not go through the member.
  std::shared_ptr<ClientWorkSources> sources = sources_;
  exporting_ = document.id;
  draw();
  QCoro::Task<ApiResult<SavedLegalDocument>> reading = sources->savedDocument(document.id);
  const ApiResult<SavedLegalDocument> full = co_await std::move(reading);
  QCoro::Task<ApiResult<Json>> letterhead = sources->officeData();
  const ApiResult<Json> office = co_await std::move(letterhead);
  if (!owner) co_return;
  // Both reads are over, so the buttons come back here, before the file is built and the save
  // dialog opens.
  exporting_.reset();
  draw();
  if (full.isFailure()) {
    dw::showTransientError(this, messageOf(full.failure()), std::chrono::seconds(4));
    co_return;
  }
  const SavedLegalDocument& loaded = full.data();
  std::optional<Json> officeData;
  // A failed office read does not stop the export; the file is then built with no office data.
  if (office.isSuccess()) officeData = office.data();
  QCoro::Task<ApiResult<QByteArray>> building =
      sources->wordFile(loaded.title, loaded.content.value_or(QString()), officeData, loaded.usesSubjectSidebar);
  const ApiResult<QByteArray> bytes = co_await std::move(building);
  if (!owner) co_return;
  if (bytes.isFailure()) {
    dw::showTransientError(this, messageOf(bytes.failure()), std::chrono::seconds(4));
    co_return;
  }
  std::optional<QString> saved;
  // The picker reports some failures by throwing, so they are caught here and shown like the
  // failed results above.
  try {
    QCoro::Task<std::optional<QString>> saving = desktop_file_picker::saveDesktopFile(
        wordFileName(loaded.title), bytes.data(), QStringLiteral("doc"), QPointer<QWidget>(this));
    saved = co_await std::move(saving);
  } catch (const std::exception& error) {
    if (owner) dw::showTransientError(this, QString::fromUtf8(error.what()), std::chrono::seconds(4));
    co_return;
  }
  // No path means no file was chosen, and the export then ends without a message.
  if (saved && owner && isVisible()) {
    dw::showTransientNote(this, QStringLiteral("تم حفظ ملف Word"), std::chrono::seconds(3), QColor(dw::kSuccessGround));
  }
}

}  // namespace corvel
