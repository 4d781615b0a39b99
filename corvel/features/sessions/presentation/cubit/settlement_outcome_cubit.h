#pragma once
// The outcome of a settlement session: the decision, whether the settlement certificate was
// received and, when it was, the image of it that is uploaded to the case's documents.

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "corvel/core/cubits/safe_cubit.h"
#include "desktop_workspace/src/entry_form/text_controller.h"

namespace corvel {

class SessionOutcomeRepository;
class CaseDetailsRepository;

struct SettlementOutcomeInitial {};
struct SettlementOutcomeFormUpdated {};
struct SettlementOutcomeSaving {};
struct SettlementOutcomeSaved {
  bool uploadFailed = false;
};
struct SettlementOutcomeError {
  QString message;
};

using SettlementOutcomeState = std::variant<SettlementOutcomeInitial, SettlementOutcomeFormUpdated, SettlementOutcomeSaving,
                                            SettlementOutcomeSaved, SettlementOutcomeError>;

class SettlementOutcomeCubit : public SafeCubit<SettlementOutcomeState> {
  Q_OBJECT
 public:
  SettlementOutcomeCubit(std::shared_ptr<SessionOutcomeRepository> outcomes, std::shared_ptr<CaseDetailsRepository> cases,
                         QObject* parent = nullptr);

  bool certificateReceived() const { return certificateReceived_; }
  const std::optional<QString>& certificateImage() const { return certificateImage_; }

  // Not received also forgets the image.
  void setCertificateReceived(bool received);
  void setCertificateImage(std::optional<QString> path);

  std::optional<QString> validate() const;
  QCoro::Task<void> save(std::optional<QString> caseId, QString sessionId);

  desktop_workspace::TextController* const decisionText;

 private:
  std::shared_ptr<SessionOutcomeRepository> outcomes_;
  std::shared_ptr<CaseDetailsRepository> cases_;
  bool certificateReceived_ = false;
  std::optional<QString> certificateImage_;
};

}  // namespace corvel
