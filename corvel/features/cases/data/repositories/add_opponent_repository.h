#pragma once
// The server's side of an opponent write: the multipart create and update with the identity
// images attached. An update that gets no answer waits in the outbox.

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include "corvel/core/models/add_opponent_model.h"

namespace corvel {

class AddOpponentRepository {
 public:
  // The text fields of a request, in the payload's order: images left out, lists as JSON text.
  // `clearing` sends an absent optional text as the empty text, so that an update can clear it.
  static QList<QPair<QString, QString>> textFields(const AddOpponentModel& payload, bool clearing);
  // The (image key, path) pairs worth sending: present, local and still on disk.
  static QList<QPair<QString, QString>> imageFiles(const AddOpponentModel& payload);

  // Whether the server took the create. Sends `idempotencyKey`; raises what the request raised.
  static QCoro::Task<bool> addOpponent(AddOpponentModel payload, QString idempotencyKey);
  // Whether the server took the update; true as well when it was queued for want of an answer.
  static QCoro::Task<bool> updateOpponent(qint64 id, AddOpponentModel payload);

  AddOpponentRepository() = delete;
};

}  // namespace corvel
