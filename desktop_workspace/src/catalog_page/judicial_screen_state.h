#pragma once
// What the catalog page gives its two judicial screens: the page's state that the screens read and
// set (and that outlives each screen, as the page rebuilds them), and the host's rows and callbacks.

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

namespace desktop_workspace {

// One circuit's details, asked for once per page: the host's answer (the row with the server's
// details merged in, or the row itself when anything failed) once it arrives.
class CircuitDetailsRequest : public QObject {
  Q_OBJECT
 public:
  bool answered() const { return answer_.has_value(); }
  const std::optional<Json>& answer() const { return answer_; }
  void settle(Json answer);

 signals:
  void settled();

 private:
  std::optional<Json> answer_;
};

// The page's state of the judicial screens. Switching the page to another screen clears the
// search, the position, the pane and the court (resetSelection); a reload of the rows changes
// nothing here, and the details requests only grow while the page lives.
struct JudicialScreenState {
  std::optional<QString> selectedCourt;
  int circuitPosition = 0;
  bool detailsOpen = false;
  bool agendaGrid = false;  // the agendas' layout: cards at first
  QString searchText;
  std::map<QString, std::shared_ptr<CircuitDetailsRequest>> detailsRequests;  // by circuit id text

  void resetSelection() {
    searchText.clear();
    circuitPosition = 0;
    detailsOpen = false;
    selectedCourt.reset();
  }
};

// The host's side, handed over again whenever the page has new rows (the saved ones, then the live
// ones): raise rowsGeneration with every new rows future. Every callback may be missing.
struct JudicialScreenHost {
  QFuture<RowList> rows;
  quint64 rowsGeneration = 0;
  std::function<void()> reload;
  // The record details of a screen's row: for "judicial", the row with the circuit's details.
  std::function<QFuture<Json>(const QString& screenId, const Json& row)> details;
  std::function<QFuture<void>(const QString& name, const QString& link)> addAgenda;
  std::function<void(const QString& link)> openLink;
  // The catalog entry "judicial", whose fields label the circuit's details.
  ScreenSpec spec;
};

}  // namespace desktop_workspace
