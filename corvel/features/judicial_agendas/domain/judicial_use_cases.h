#pragma once
// The one entry through which the workspace host reads both judicial lists and adds agendas. It
// turns the repositories' models into plain row maps for the screens, built fresh on every call,
// so a screen may keep or change the maps it gets. Operations answer values or raise; none wraps
// its answer in ApiResult.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/judicial_agendas/data/repositories/judicial_agendas_repository.h"
#include "corvel/features/judicial_distributions/data/repositories/judicial_distributions_repository.h"

namespace corvel {

class JudicialUseCases {
 public:
  JudicialUseCases(std::unique_ptr<JudicialDistributionsRepository> distributions,
                   std::unique_ptr<JudicialAgendasRepository> agendas);

  // Agenda rows ("id", "name", "link", "type", "created_at", "updated_at"), after a sync.
  QCoro::Task<QList<Json>> agendas();
  // The same from the global database only.
  QCoro::Task<QList<Json>> savedAgendas();
  // Circuit rows (the sixteen keys of a circuit card), after a sync.
  QCoro::Task<QList<Json>> distributions();
  QCoro::Task<QList<Json>> savedDistributions();
  // The circuit's details as a map ("id" and the twenty-one detail keys); raises what the
  // repository raises, JudicialDistributionNotFound included.
  QCoro::Task<Json> distributionDetails(qint64 id);
  // Trims both texts; an empty one raises ArgumentError "يرجى ملء كافة الحقول" before any request.
  QCoro::Task<void> addAgenda(QString name, QString link);

 private:
  std::unique_ptr<JudicialDistributionsRepository> distributions_;
  std::unique_ptr<JudicialAgendasRepository> agendas_;
};

}  // namespace corvel
