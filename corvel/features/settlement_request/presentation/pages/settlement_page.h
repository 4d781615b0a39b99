#pragma once
// The application's page for the settlement request: it hands the form screen the three things it
// asks for: generate (check, build, save where the user chooses, open), load a party from a stored
// client or opponent picked in a list, and a preview page of the request.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "corvel/core/utils/json_kit.h"
#include "corvel/features/settlement_request/domain/settlement_file_data.h"

class QDialog;

namespace desktop_workspace {
class SettlementDesign;
}

namespace corvel {

namespace di {
class Registry;
}
class SettlementUseCases;

// What the page does through the rest of the application; the registry's by default, fakes in tests.
struct SettlementPageServices {
  std::function<std::shared_ptr<SettlementUseCases>()> useCases;
  std::function<QCoro::Task<QList<Json>>(bool clients)> partyOptions;
  std::function<QCoro::Task<std::optional<QString>>(QString name, QByteArray bytes, QString extension)> save;
  std::function<QCoro::Task<void>(QString path)> open;
  std::function<qint64()> nowMs;

  static SettlementPageServices fromRegistry(di::Registry& registry);
};

class SettlementPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettlementPage(SettlementPageServices services, QWidget* parent = nullptr);
  explicit SettlementPage(di::Registry& registry, QWidget* parent = nullptr);

  desktop_workspace::SettlementDesign* design() const { return design_; }
  // The list of choices while it is open.
  QDialog* partyList() const;

  // The record of the form's map: "0-" and "1-" party keys, "2-" dispute keys; absent keys are empty.
  static SettlementFileData dataFromFields(const QMap<QString, QString>& fields);
  static QMap<QString, QString> partyFields(const SettlementParty& party);

  static QCoro::Task<std::optional<QString>> generate(SettlementPageServices services, QMap<QString, QString> fields);
  static QCoro::Task<std::optional<QByteArray>> preview(SettlementPageServices services, QMap<QString, QString> fields,
                                                        bool dispute);
  QCoro::Task<std::optional<QMap<QString, QString>>> loadParty(int tab);

 private:
  SettlementPageServices services_;
  desktop_workspace::SettlementDesign* design_ = nullptr;
};

}  // namespace corvel
