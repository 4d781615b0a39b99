#pragma once
// The refresh bus: tells open lists that the data behind them changed, so that they reload.
// Listeners subscribe through listen(): events reach them after the call that published them, in
// publication order, and a listener that subscribes later gets none of the earlier ones.

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>

namespace corvel {

enum class RefreshType { all, client, caseEntity, session, opponent, administrativeWork, courtOfficerReport, agenda };

inline size_t qHash(RefreshType type, size_t seed = 0) noexcept { return ::qHash(int(type), seed); }

// "RefreshType." followed by the value's name.
QString refreshTypeText(RefreshType type);

struct RefreshEvent {
  RefreshType type = RefreshType::all;
};

class RefreshService final : public QObject {
  Q_OBJECT
 public:
  static RefreshService& instance();

  // Publishes one event of the type.
  void notify(RefreshType type);
  // Subscribes until the context object is gone or the connection is cut.
  static QMetaObject::Connection listen(QObject* context, std::function<void(const RefreshEvent&)> onEvent);

 signals:
  void refreshStream(corvel::RefreshEvent event);

 private:
  RefreshService() = default;
};

}  // namespace corvel

Q_DECLARE_METATYPE(corvel::RefreshEvent)
