#pragma once
// Lets the user pick a client or an opponent who is not yet on the case, with the party's role
// and, for a client, optional fees. It only collects the choice; the cases screen sends it.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <optional>

#include "corvel/core/utils/json_kit.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace corvel {

class PartyChoiceModel;

struct AddedParty {
  QString fees;
  Json party;
  QString role;
};

// "type" (empty when absent), "-", "id": opponents carry no type and read "-" and the id.
QString partyChoiceKey(const Json& choice);

class AddCasePartyDialog : public QDialog {
  Q_OBJECT
 public:
  AddCasePartyDialog(bool isClient, QSet<QString> excludedKeys, bool showFees, QWidget* parent = nullptr);

  // The choices arrived, or could not be loaded.
  void setOptions(QList<Json> options);
  void setFailed();

  std::optional<AddedParty> answer() const;
  // The keys of the lines shown, in order.
  QStringList shownKeys() const;
  void chooseKey(const QString& key);

  QListView* list() const { return list_; }

 private:
  void redraw();
  void chooseRow(int row);

  bool isClient_;
  QSet<QString> excluded_;
  bool showFees_;
  QList<Json> options_;
  std::optional<Json> selected_;

  QStackedWidget* body_;
  QLineEdit* search_;
  QListView* list_;
  PartyChoiceModel* model_;
  QLabel* empty_;
  QStackedWidget* listArea_;
  QWidget* entry_;
  QLineEdit* role_;
  QLineEdit* fees_;
  QPushButton* add_;
};

QCoro::Task<std::optional<AddedParty>> showAddCasePartyDialog(QPointer<QWidget> context, bool isClient,
                                                              QSet<QString> excludedKeys,
                                                              QCoro::Task<QList<Json>> options, bool showFees);

}  // namespace corvel
