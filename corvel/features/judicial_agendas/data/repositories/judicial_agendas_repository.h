#pragma once
// The judicial agendas (named links to court schedules and published decisions), kept in the global
// database and in step with the server: each sync asks only for what changed after the newest stored
// update time and applies the server's deletions. An added agenda is stored as soon as the server
// answers with it.
//
// The reads and the sync never raise: they print one console line and fall back (an empty list,
// no answer, the stored list).

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

#include "corvel/core/utils/errors.h"
#include "corvel/core/models/judicial_agenda_model.h"

namespace corvel {

// The server refused an agenda, or answered something that is not an answer: the message to show.
class JudicialAgendaFailure : public TracedError {
 public:
  using TracedError::TracedError;
};

class JudicialAgendasRepository {
 public:
  // Every stored agenda in the table's own order; an empty list on any error.
  QList<JudicialAgendaModel> getCachedJudicialAgendas() const;
  // The greatest stored update time; none when no row has one. Raises when the global database is
  // not open.
  std::optional<QString> getLatestUpdatedAt() const;
  QCoro::Task<std::optional<JudicialAgendaSyncResponse>> syncJudicialAgendas(std::optional<QString> since) const;
  // Syncs and answers the list; the stored list whenever the sync cannot be applied.
  QCoro::Task<QList<JudicialAgendaModel>> getJudicialAgendas() const;
  // Deletes and merges an accepted answer into `stored` in one transaction; raises when the batch
  // fails, the table then being as it was.
  QList<JudicialAgendaModel> applySync(const JudicialAgendaSyncResponse& response,
                                       QList<JudicialAgendaModel> stored) const;

  // Sends the agenda. Raises ApiException when the request fails and JudicialAgendaFailure when the
  // server refuses it or answers with something other than an object.
  QCoro::Task<void> addJudicialAgenda(QString name, QString link) const;

  // Stored agendas overlaid by incoming ones with the same id: dated ones first, the latest first,
  // then undated ones, the greatest id first.
  static QList<JudicialAgendaModel> mergeById(const QList<JudicialAgendaModel>& stored,
                                              const QList<JudicialAgendaModel>& incoming);
};

}  // namespace corvel
