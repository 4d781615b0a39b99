/*
 * Joins the preparation screen to file picking, folder choice and conversion, all reached through
 * a replaceable bundle of callables. The screen's convert call asks for the folder first, then
 * runs the conversion and turns its result into one sentence. Coroutines are handed to the screen
 * as futures.
 */
#include "corvel/features/document_preparation/presentation/pages/document_preparation_page.h"

#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/di/service_registry.h"
#include "corvel/core/navigation/workspace_bridge.h"
#include "corvel/core/services/desktop_file_picker.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "corvel/features/document_preparation/domain/document_preparation_usecases.h"
#include "desktop_workspace/src/document_prep_page/document_prep_design.h"

namespace corvel {

DocumentPreparationServices DocumentPreparationServices::fromRegistry(di::Registry& registry) {
  DocumentPreparationServices services;
  // Only the convert callable uses the registry, at each call, so the registry must outlive the
  // services and their copies.
  di::Registry* owner = &registry;
  services.pickFiles = [](QStringList extensions, bool multiple) {
    return desktop_file_picker::pickDesktopFiles(std::move(extensions), multiple);
  };
  services.chooseFolder = [] { return entryDialogs().chooseFolder(nullptr, QStringLiteral("حفظ هنا")); };
  services.convert = [owner](QList<OutputEntry> entries, QString folder) {
    return owner->get<DocumentPreparationUseCases>()->convert(std::move(entries), std::move(folder));
  };
  return services;
}

QCoro::Task<std::optional<QString>> DocumentPreparationPage::convert(DocumentPreparationServices services,
                                                                     QList<desktop_workspace::PrepOutputEntry> entries) {
  QCoro::Task<std::optional<QString>> choosing = services.chooseFolder();
  const std::optional<QString> folder = co_await std::move(choosing);
  // Cancelling the folder dialog ends here, before anything is converted or written.
  if (!folder) co_return std::nullopt;
  QList<OutputEntry> outputs;
  // The screen's entries are copied into the converter's own type. Their order is kept, as it
  // decides which of two equal names gets the number, and the order of paths is the page order.
  for (const auto& entry : entries) outputs << OutputEntry{entry.name, entry.paths};
  QCoro::Task<ApiResult<ConvertedDocuments>> converting = services.convert(outputs, *folder);
  // A failure leaves here as an exception, so the sentence below is built only for a finished
  // conversion. It names the folder really made, which can differ from the chosen one.
  const ConvertedDocuments done = co_await unwrapResult(std::move(converting));
  QString text = QStringLiteral("تم حفظ المستندات في: ") + done.folder;
  // The screen promised under 1 MB; whatever could not be brought under it is named.
  if (!done.oversized.isEmpty())
    text += QStringLiteral("\nأكبر من 1 ميجا: ") + done.oversized.join(QStringLiteral("، "));
  co_return text;
}

DocumentPreparationPage::DocumentPreparationPage(di::Registry& registry, QWidget* parent)
    : DocumentPreparationPage(DocumentPreparationServices::fromRegistry(registry), parent) {}

DocumentPreparationPage::DocumentPreparationPage(DocumentPreparationServices services, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("document-preparation-page"));
  // The screen scrolls on its own, down to the window's bottom.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  // Both lambdas copy the services and do not capture the page, so a dialog or conversion still
  // running holds what it needs by itself.
  auto pick = [services](const QStringList& extensions, bool multiple) {
    return async::toFuture(services.pickFiles(extensions, multiple));
  };
  auto convertCall = [services](const QList<desktop_workspace::PrepOutputEntry>& entries) {
    return async::toFuture(convert(services, entries));
  };
  // The layout below makes this page the parent, so the pointer is valid as long as the page is
  // and must not be deleted through it.
  design_ = new desktop_workspace::DocumentPrepDesign(pick, convertCall);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(design_);
}

}  // namespace corvel
