/*
 * Passes each call to one of two repositories and turns the models that come back into JSON rows.
 * The list calls come in pairs, one that awaits a sync and one that only reads stored rows. Errors
 * are not caught here, so whatever a repository raises reaches the caller.
 */
#include "corvel/features/judicial_agendas/domain/judicial_use_cases.h"

namespace corvel {

namespace {

// Works for any model with a toJson() and keeps the order of the list.
template <typename Model>
QList<Json> rowsOf(const QList<Model>& models) {
  QList<Json> rows;
  rows.reserve(models.size());
  for (const Model& model : models) rows << model.toJson();
  return rows;
}

}  // namespace

// Takes ownership of both repositories. Neither may be null, as the methods dereference them
// unchecked.
JudicialUseCases::JudicialUseCases(std::unique_ptr<JudicialDistributionsRepository> distributions,
                                   std::unique_ptr<JudicialAgendasRepository> agendas)
    : distributions_(std::move(distributions)), agendas_(std::move(agendas)) {}

QCoro::Task<QList<Json>> JudicialUseCases::agendas() { co_return rowsOf(co_await agendas_->getJudicialAgendas()); }

// The read is synchronous and awaits nothing; the Task only gives it the same shape as agendas().
QCoro::Task<QList<Json>> JudicialUseCases::savedAgendas() { co_return rowsOf(agendas_->getCachedJudicialAgendas()); }

QCoro::Task<QList<Json>> JudicialUseCases::distributions() {
  co_return rowsOf(co_await distributions_->getJudicialDistributions());
}

QCoro::Task<QList<Json>> JudicialUseCases::savedDistributions() {
  co_return rowsOf(distributions_->getCachedJudicialDistributions());
}

QCoro::Task<Json> JudicialUseCases::distributionDetails(qint64 id) {
  const JudicialDistributionDetailsModel details = co_await distributions_->fetchDetails(id);
  co_return details.toJson();
}

QCoro::Task<void> JudicialUseCases::addAgenda(QString name, QString link) {
  const QString trimmedName = name.trimmed();
  const QString trimmedLink = link.trimmed();
  if (trimmedName.isEmpty() || trimmedLink.isEmpty()) throw ArgumentError(QStringLiteral("يرجى ملء كافة الحقول"));
  co_await agendas_->addJudicialAgenda(trimmedName, trimmedLink);
}

}  // namespace corvel
