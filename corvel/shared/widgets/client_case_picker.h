#pragma once
// Choosing a client by name, then (when it has cases) one of its cases, in the task, report
// and expert-session forms. The picker keeps its own choice while the user types and tells the
// page through its callbacks.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "corvel/core/navigation/pending_client.h"
#include "corvel/core/models/client_with_cases_model.h"

class QComboBox;
class QCompleter;
class QLineEdit;
class QStringListModel;

namespace desktop_workspace {
class DecoratedField;
}

namespace corvel {

class ClientCasePicker : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QList<ClientWithCasesModel> clients;
    std::optional<ClientWithCasesModel> chosenClient;
    std::optional<QString> chosenCaseId;
    std::function<void(const std::optional<ClientWithCasesModel>&)> onClientChosen;
    std::function<void(const std::optional<ClientCaseEntry>&)> onCaseChosen;
    bool enabled = true;
    bool loading = false;
    QString noun = QStringLiteral("الموكل");  // named in the "choose one" message
  };

  static constexpr int kMaxSuggestions = 30;

  explicit ClientCasePicker(Config config, QWidget* parent = nullptr);

  // Positions in the list of the clients suggested for the typed text: the first 30 in list
  // order for a blank query, else the first 30 whose name holds the trimmed query exactly.
  static QList<int> suggestionsFor(const QList<ClientWithCasesModel>& clients, const QString& typed);
  // The case's title, "رقم" and its number, "لسنة" and its year, the present parts joined by " — ".
  static QString caseLabel(const ClientCaseEntry& entry);

  void setClients(QList<ClientWithCasesModel> clients, bool loading);
  void setChosen(const std::optional<ClientWithCasesModel>& client, const std::optional<QString>& caseId);

  const std::optional<ClientWithCasesModel>& chosenClient() const { return config_.chosenClient; }
  QLineEdit* searchField() const { return search_; }
  QComboBox* caseField() const { return caseBox_; }  // nullptr while no client with cases is chosen
  QCompleter* completer() const { return completer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void suggest(const QString& typed);
  void onTyped(const QString& text);
  void onSuggestionChosen(int row);
  void rebuildCaseField();
  void updateSearchState();

  Config config_;
  desktop_workspace::DecoratedField* clientField_;
  QLineEdit* search_;
  QCompleter* completer_;
  QStringListModel* suggestions_;
  QList<int> suggested_;
  QWidget* caseHolder_;
  QComboBox* caseBox_ = nullptr;
};

// What a form page keeps of its picker between redraws: the loaded clients, the chosen client and
// case, and the hand-off (if the form was opened from a case or a client) that chooses them first
// and names the screen to return to.
struct ClientCaseChoice {
  QList<ClientWithCasesModel> clients;
  std::optional<ClientWithCasesModel> client;
  std::optional<QString> caseId;
  bool loading = false;
  std::optional<PendingClient> handOff;

  // The clients arrived: the hand-off's client, and its case when that client has it, are chosen
  // the first time a client is found for it.
  void setLoaded(QList<ClientWithCasesModel> loaded);
  // The chosen case among the chosen client's cases; nullptr when none is chosen or it is not there.
  const ClientCaseEntry* chosenCase() const;
  // A picker drawn from this choice, which `page` holds: what the user chooses is written back
  // while the page stands.
  ClientCasePicker* picker(QWidget* page, bool enabled, const QString& objectName);

  // Where the form returns when it ends; empty without a hand-off that names one.
  QString returnRoute() const { return handOff ? handOff->returnRoute : QString(); }
  // The back button's words: back to the case or the client the hand-off came from, else fallback.
  QString backLabel(const QString& fallback) const;
  // Opens the hand-off's return route from `page`'s workspace; false when the hand-off names none.
  bool returnFrom(const QWidget* page) const;
};

}  // namespace corvel
