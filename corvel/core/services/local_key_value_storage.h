#pragma once
// Small JSON values under text keys, kept in the global database and shared by all accounts.
// Nothing here fails towards the caller: every failure is printed and the call returns normally.

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

#include "corvel/core/database/account_session.h"
#include "corvel/core/utils/json_kit.h"

namespace corvel {

class LocalKeyValueStorage {
 public:
  // Replaces the key's row (a new row id each time). A value that cannot be encoded (text that
  // is not valid UTF-8) stores nothing and keeps the previous value.
  static void save(const QString& key, const Json& value);
  // save for a read begun with `ticket`: nothing when the key's value was amended (or removed by
  // `noteReplaced`) since, so that an answer asked for before an edit does not bring back what the
  // edit replaced.
  static void saveFor(const SessionTicket& ticket, const QString& key, const Json& value);
  // saveFor, and what the reader shows: the value given, or, when the key is held (the office
  // changed its record since the read began, or a change of it is still open), the stored copy
  // that holds the change (the value given when there is none).
  static Json storeRead(const SessionTicket& ticket, const QString& key, const Json& value);
  // A read begun with `ticket` found the record gone from the server (404): its copy goes too, unless
  // the key is held as storeRead says (the office's own change of it is still open, or newer).
  static void dropRead(const SessionTicket& ticket, const QString& key);
  // Changes the key's stored object; nothing when the key holds none (or it was dropped). A long
  // value is decoded on a worker thread, as read does; when the key's value changed meanwhile (an
  // answer stored, another change laid over it) the change is laid over the newer value, read again.
  // The amends of one key run one after the other, in the order made. Once the session that began
  // it has ended nothing is stored. Every read begun before it stores nothing under the key
  // afterwards.
  static QCoro::Task<void> amend(QString key, std::function<void(Json&)> change);
  // The application quits: every amend not stored yet is laid over its copy now, on this thread, in
  // the order made (its decoding on a worker may never end).
  static void finishOverlays();
  // Tells the reads begun before now that their answers must not be stored under the key.
  static void noteReplaced(const QString& key);
  // The decoded value, or null when the key is missing (or on any failure).
  static Json get(const QString& key);
  // get as a task: a long stored text is decoded on a worker thread, so the caller's thread only
  // reads the row.
  static QCoro::Task<Json> read(QString key);
  static void remove(const QString& key);
  // remove for a copy of a record the office removed: the reads begun before now store nothing
  // under the key either.
  static void drop(const QString& key);
  // Deletes the keys matching SQL LIKE "%fragment%": "_" matches any one character, "%" any
  // run, ASCII letters ignore case.
  static void clearPattern(const QString& fragment);

  LocalKeyValueStorage() = delete;
};

}  // namespace corvel
