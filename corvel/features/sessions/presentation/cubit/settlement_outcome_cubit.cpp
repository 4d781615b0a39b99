/*
 * Keeps the inputs of a settlement form and saves them as a session outcome, reporting progress
 * through published states. Edits to the decision text or the certificate fields publish a form
 * update, while save() validates, posts the outcome, uploads the certificate image and then
 * refreshes the case's cached data. The outcome post decides success: an upload that fails
 * afterwards is only flagged inside the saved state. Whatever save() needs after a suspension is
 * held in locals, because the cubit may be gone by then.
 */
#include "corvel/features/sessions/presentation/cubit/settlement_outcome_cubit.h"

#include <QFileInfo>
#include <QStringList>

#include "corvel/core/async/owner_guard.h"
#include "corvel/core/network/api_exception.h"
#include "corvel/core/services/smart_sync_service.h"
#include "corvel/core/utils/console.h"
#include "corvel/features/cases/data/repositories/case_details_repository.h"
#include "corvel/features/sessions/data/repositories/session_outcome_repository.h"

namespace corvel {

namespace dw = desktop_workspace;

SettlementOutcomeCubit::SettlementOutcomeCubit(std::shared_ptr<SessionOutcomeRepository> outcomes,
                                               std::shared_ptr<CaseDetailsRepository> cases, QObject* parent)
    : SafeCubit(SettlementOutcomeInitial{}, parent),
      decisionText(new dw::TextController({}, this)),
      outcomes_(std::move(outcomes)),
      cases_(std::move(cases)) {
  // With this as the connection's context object, Qt drops the link when the cubit is destroyed,
  // so the lambda never runs on a dead cubit.
  connect(decisionText, &dw::TextController::textChanged, this, [this] { publish(SettlementOutcomeFormUpdated{}); });
}

void SettlementOutcomeCubit::setCertificateReceived(bool received) {
  certificateReceived_ = received;
  if (!received) certificateImage_.reset();
  publish(SettlementOutcomeFormUpdated{});
}

void SettlementOutcomeCubit::setCertificateImage(std::optional<QString> path) {
  certificateImage_ = std::move(path);
  publish(SettlementOutcomeFormUpdated{});
}

std::optional<QString> SettlementOutcomeCubit::validate() const {
  if (decisionText->text().trimmed().isEmpty()) return QStringLiteral("أدخل القرار أولاً.");
  return std::nullopt;
}

namespace settlement_outcome {

// True when an image was due and did not reach the case's documents.
QCoro::Task<bool> uploadCertificate(std::shared_ptr<CaseDetailsRepository> cases, std::optional<QString> image,
                                    QString caseId) {
  // No image chosen is not a failure, so the saved state then reports no upload problem.
  if (!image || image->isEmpty()) co_return false;
  // A folder or a device path is no picture to send.
  if (caseId.isEmpty() || !QFileInfo(*image).isFile()) co_return true;
  // Failures become a true result instead of escaping: the outcome is already stored by now, and
  // an exception reaching save() would report the whole save as failed.
  try {
    QCoro::Task<Json> sent = cases->addDocument(caseId, *image, QStringLiteral("شهادة التسوية"));
    co_await std::move(sent);
  } catch (const ApiException& e) {
    consoleLine(QStringLiteral("Settlement certificate not uploaded: ") + e.message());
    co_return true;
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("Settlement certificate not uploaded: ") + QString::fromUtf8(e.what()));
    co_return true;
  }
  co_return false;
}

}  // namespace settlement_outcome

QCoro::Task<void> SettlementOutcomeCubit::save(std::optional<QString> caseId, QString sessionId) {
  if (const std::optional<QString> problem = validate()) {
    publish(SettlementOutcomeError{*problem});
    co_return;
  }
  // The page may close while the server answers: the save then still ends its writes and its
  // clean-up with what it took here, and publishes nothing.
  const OwnerGuard owner(this);
  publish(SettlementOutcomeSaving{});
  const QString fallback = QStringLiteral("تعذّر حفظ نتيجة الجلسة");
  const QString caseKey = caseId.value_or(QString()).trimmed();
  try {
    SessionOutcomeModel model;
    model.sessionId = sessionId;
    model.outcomeType = QStringLiteral("settlement");
    model.outcome = certificateReceived_ ? QStringLiteral("تم استلام شهادة التسوية") : QStringLiteral("لم تُستلم شهادة التسوية");
    model.decision = decisionText->text().trimmed();
    // setCertificateImage() stores a path whatever the flag says, so the flag decides again here:
    // with a path set but nothing received, no image is sent.
    const std::optional<QString> certificate = certificateReceived_ ? certificateImage_ : std::nullopt;
    // The local reference keeps the repository alive across the awaits; cases_ must not be read
    // once the cubit may be gone.
    const std::shared_ptr<CaseDetailsRepository> cases = cases_;
    QCoro::Task<Json> posted = outcomes_->updateSessionOutcome(sessionId, std::move(model));
    const Json answer = co_await std::move(posted);
    // An answer can arrive without an exception and still be a refusal; the upload and the cache
    // clean-up are then both skipped.
    if (const std::optional<QString> refused = session_outcome_answers::refusal(answer, fallback)) {
      if (owner) publish(SettlementOutcomeError{*refused});
      co_return;
    }
    // The certificate goes out with the token of the session that saved the outcome, or not at all.
    bool uploadFailed = false;
    if (owner.sessionOpen()) {
      QCoro::Task<bool> upload = settlement_outcome::uploadCertificate(cases, certificate, caseKey);
      uploadFailed = co_await std::move(upload);
    }
    // Asked a second time because the session may have closed during the upload. Without a case
    // key no cache is cleared, and the notification carries nullopt rather than a list holding an
    // empty id.
    if (owner.sessionOpen()) {
      if (!caseKey.isEmpty()) cases->clearCaseCache(caseKey);
      SmartSyncService::notifyRelatedEntities(QStringLiteral("session"),
                                              caseKey.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{caseKey}));
    }
    if (owner) publish(SettlementOutcomeSaved{uploadFailed});
  } catch (const std::exception& e) {
    consoleLine(QStringLiteral("Settlement outcome not saved: ") + QString::fromUtf8(e.what()));
    if (owner) publish(SettlementOutcomeError{fallback});
  }
}

}  // namespace corvel
