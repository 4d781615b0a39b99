#pragma once
// The broadcast that the session has expired; the session holder listens and signs the user out.

#include <QObject>

namespace corvel {

class SessionExpiryHandler final : public QObject {
  Q_OBJECT
 public:
  static SessionExpiryHandler& instance();

  // Announces one expiry. Listeners hear of it after this call has returned.
  void trigger();

 signals:
  void expired();

 private:
  SessionExpiryHandler() = default;
};

}  // namespace corvel
