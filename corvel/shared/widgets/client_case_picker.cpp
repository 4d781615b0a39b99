/*
 * Lets the user find a client by name and then pick one of that client's cases. Typing filters the
 * clients into a popup, and picking a row stores the client, rebuilds the case box and tells the
 * page through a callback; editing the name afterwards drops the choice. config_ holds the
 * widget's current choice, and the search field and case box are refreshed from it.
 * ClientCaseChoice is the page's side: it keeps the loaded clients and the choice, creates the
 * picker, and copies picks back through the callbacks.
 */
#include "corvel/shared/widgets/client_case_picker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QVBoxLayout>

#include "corvel/core/navigation/workspace_navigation.h"
#include "desktop_workspace/src/entry_form/entry_field_decoration.h"
#include "desktop_workspace/src/entry_form/entry_form_layout.h"

namespace corvel {

using desktop_workspace::DecoratedField;
using desktop_workspace::entryFieldDecoration;

// Returns positions in the client list rather than names, so two clients with the same name stay
// distinct. An empty query matches everyone, which gives the first kMaxSuggestions clients.
QList<int> ClientCasePicker::suggestionsFor(const QList<ClientWithCasesModel>& clients, const QString& typed) {
  const QString query = typed.trimmed();
  QList<int> found;
  for (int i = 0; i < clients.size() && found.size() < kMaxSuggestions; ++i) {
    if (query.isEmpty() || clients.at(i).name.contains(query, Qt::CaseSensitive)) found.append(i);
  }
  return found;
}

// The title is kept even when empty, while a blank number or year drops out together with its
// prefix and separator.
QString ClientCasePicker::caseLabel(const ClientCaseEntry& entry) {
  QStringList parts{entry.caseTitle};
  if (!entry.caseNamber.trimmed().isEmpty()) parts << QStringLiteral("رقم ") + entry.caseNamber;
  if (!entry.year.trimmed().isEmpty()) parts << QStringLiteral("لسنة ") + entry.year;
  return parts.join(QStringLiteral(" — "));
}

ClientCasePicker::ClientCasePicker(Config config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
  setObjectName(QStringLiteral("client-case-picker"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(desktop_workspace::entry_metrics::kFieldGap);

  search_ = new QLineEdit();
  search_->setText(config_.chosenClient ? config_.chosenClient->name : QString());
  search_->installEventFilter(this);
  clientField_ = new DecoratedField(entryFieldDecoration(QStringLiteral("الموكل"), QStringLiteral("person"), {}, true),
                                    search_, this);
  // Typed text alone does not pass: the check looks at the stored choice, so a name that was typed
  // but not picked is reported.
  clientField_->setCheck([this]() -> std::optional<QString> {
    if (config_.chosenClient) return std::nullopt;
    return QStringLiteral("اختر ") + config_.noun + QStringLiteral(" من القائمة");
  });
  column->addWidget(clientField_);

  suggestions_ = new QStringListModel(this);
  completer_ = new QCompleter(suggestions_, this);
  // The completer is attached by setWidget, not QLineEdit::setCompleter, so the line edit does not
  // run completion itself; suggest opens the popup.
  completer_->setWidget(search_);
  // suggestionsFor has already filtered the names. Unfiltered mode shows them all, which also
  // keeps popup row n equal to entry n of suggested_.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setMaxVisibleItems(10);
  connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this](const QModelIndex& index) { onSuggestionChosen(index.row()); });
  // textEdited fires for the user's edits and not for setText, so filling in a chosen name from
  // code does not come back through onTyped.
  connect(search_, &QLineEdit::textEdited, this, &ClientCasePicker::onTyped);

  caseHolder_ = new QWidget(this);
  auto* holder = new QVBoxLayout(caseHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(caseHolder_);

  updateSearchState();
  rebuildCaseField();
}

// Replaces the list and leaves the current choice, the typed text and the case box as they are.
void ClientCasePicker::setClients(QList<ClientWithCasesModel> clients, bool loading) {
  config_.clients = std::move(clients);
  config_.loading = loading;
  updateSearchState();
}

// Sets the choice from outside without calling the callbacks, so the page is not told of its own
// change.
void ClientCasePicker::setChosen(const std::optional<ClientWithCasesModel>& client, const std::optional<QString>& caseId) {
  config_.chosenClient = client;
  config_.chosenCaseId = caseId;
  search_->setText(client ? client->name : QString());
  updateSearchState();
  rebuildCaseField();
}

void ClientCasePicker::updateSearchState() {
  search_->setObjectName(QStringLiteral("client-picker-") + (config_.chosenClient ? config_.chosenClient->id : QString()));
  search_->setPlaceholderText(config_.loading ? QStringLiteral("جارٍ تحميل الموكلين...") : QStringLiteral("ابحث بالاسم"));
  search_->setEnabled(config_.enabled);
}

// Focusing an empty field offers the first clients before anything is typed. The event still goes
// on to the base class, so normal focus handling continues.
bool ClientCasePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::FocusIn && search_->text().isEmpty() && config_.enabled) {
    suggest(QString());
  }
  return QWidget::eventFilter(watched, event);
}

// With "Ab" chosen, deleting one letter clears client and case and reports nullopt once; further
// typing finds no choice left to clear and just updates the suggestions.
void ClientCasePicker::onTyped(const QString& text) {
  if (config_.chosenClient && text != config_.chosenClient->name) {
    // The name no longer matches the choice: it holds until a suggestion is picked again.
    config_.chosenClient.reset();
    config_.chosenCaseId.reset();
    updateSearchState();
    rebuildCaseField();
    if (config_.onClientChosen) config_.onClientChosen(std::nullopt);
  }
  suggest(text);
}

void ClientCasePicker::suggest(const QString& typed) {
  suggested_ = suggestionsFor(config_.clients, typed);
  QStringList names;
  names.reserve(suggested_.size());
  for (int index : suggested_) names << config_.clients.at(index).name;
  suggestions_->setStringList(names);
  if (names.isEmpty()) {
    // With no match the popup is closed explicitly, so names from the previous query do not stay
    // on screen.
    completer_->popup()->hide();
    return;
  }
  completer_->complete();
}

void ClientCasePicker::onSuggestionChosen(int row) {
  if (row < 0 || row >= suggested_.size()) return;
  // A copy, because the callback below may lead the page to replace config_.clients, which would
  // leave a reference dangling.
  const ClientWithCasesModel client = config_.clients.at(suggested_.at(row));
  config_.chosenClient = client;
  // A case id belongs to one client's list, so it cannot carry over to the newly picked client.
  config_.chosenCaseId.reset();
  search_->setText(client.name);
  updateSearchState();
  rebuildCaseField();
  // Called last, when the stored choice and both fields already agree, so the page may call back
  // into the picker.
  if (config_.onClientChosen) config_.onClientChosen(client);
}

void ClientCasePicker::rebuildCaseField() {
  const auto& holderLayout = caseHolder_->layout();
  while (QLayoutItem* item = holderLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // The page may ask for a new field from inside the old box's own signal: take it out of
      // the view now and delete it once that signal is done.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    // takeAt hands over the layout item, which does not own its widget, so the two are disposed of
    // separately.
    delete item;
  }
  caseBox_ = nullptr;
  const auto& client = config_.chosenClient;
  caseHolder_->setVisible(client && !client->cases.isEmpty());
  if (!client || client->cases.isEmpty()) return;

  auto* box = new QComboBox();
  box->setObjectName(QStringLiteral("case-picker-") + client->id);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(16);
  box->view()->setTextElideMode(Qt::ElideRight);
  // Row 0 means no case and carries no id, so the case at position i sits in row i + 1: position 2
  // is row 3.
  box->addItem(QStringLiteral("بدون قضية"));
  int selected = 0;
  for (int i = 0; i < client->cases.size(); ++i) {
    const ClientCaseEntry& entry = client->cases.at(i);
    box->addItem(caseLabel(entry), entry.id);
    // The first matching case wins, and an id that is not in the list leaves row 0 selected.
    if (selected == 0 && config_.chosenCaseId && entry.id == *config_.chosenCaseId) selected = i + 1;
  }
  box->setCurrentIndex(selected);
  box->setEnabled(config_.enabled);
  if (config_.enabled) {
    // activated fires when the user picks a row, not for setCurrentIndex above, so building the
    // box does not report a choice.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
      if (!config_.chosenClient) return;
      std::optional<ClientCaseEntry> chosen;
      if (index > 0) {
        const QString id = box->itemData(index).toString();
        for (const ClientCaseEntry& entry : config_.chosenClient->cases) {
          if (entry.id == id) {
            chosen = entry;
            break;
          }
        }
      }
      // The id is stored before the callback, since the page may rebuild this box from inside it.
      // chosen is a copy and does not depend on the client's list.
      config_.chosenCaseId = chosen ? std::optional<QString>(chosen->id) : std::nullopt;
      if (config_.onCaseChosen) config_.onCaseChosen(chosen);
    });
  }
  caseBox_ = box;
  holderLayout->addWidget(new DecoratedField(
      entryFieldDecoration(QStringLiteral("القضية المرتبطة"), QStringLiteral("folder")), box));
}

void ClientCaseChoice::setLoaded(QList<ClientWithCasesModel> loaded) {
  clients = std::move(loaded);
  loading = false;
  // A client that is already chosen wins over the hand-off, so a late or repeated load does not
  // overwrite it.
  if (!handOff || client) return;
  client = PendingClient::pick(
      clients, *handOff, [](const ClientWithCasesModel& c) { return c.id; },
      [](const ClientWithCasesModel& c) { return c.type; });
  // The handed-over case is taken just when the picked client really has it; otherwise caseId
  // keeps its value.
  if (client && handOff->caseId) {
    for (const ClientCaseEntry& entry : client->cases)
      if (entry.id == *handOff->caseId) caseId = entry.id;
  }
}

// The pointer leads into client->cases and is good until client is replaced or reset. It is null
// when nothing is chosen or the id is not among the client's cases.
const ClientCaseEntry* ClientCaseChoice::chosenCase() const {
  const ClientCaseEntry* found = nullptr;
  if (!client || !caseId) return found;
  for (const ClientCaseEntry& entry : client->cases)
    if (entry.id == *caseId) found = &entry;
  return found;
}

// The picker works on copies of the clients and the choice, so later changes here need setClients
// or setChosen to show. It is returned without a parent, and the caller must place it in the page.
ClientCasePicker* ClientCaseChoice::picker(QWidget* page, bool enabled, const QString& objectName) {
  const QPointer<QWidget> owner(page);
  ClientCasePicker::Config config;
  config.clients = clients;
  config.chosenClient = client;
  config.chosenCaseId = caseId;
  config.enabled = enabled;
  config.loading = loading;
  // The QPointer makes the callback do nothing once the page is gone. It does not cover this
  // object, which is captured directly and must stay at the same address while the picker can call
  // it.
  config.onClientChosen = [owner, this](const std::optional<ClientWithCasesModel>& chosen) {
    if (!owner) return;
    client = chosen;
    caseId.reset();
  };
  config.onCaseChosen = [owner, this](const std::optional<ClientCaseEntry>& entry) {
    if (!owner) return;
    caseId = entry ? std::optional<QString>(entry->id) : std::nullopt;
  };
  auto* view = new ClientCasePicker(std::move(config));
  view->setObjectName(objectName);
  return view;
}

// Matches the route prefix including the '#': "cases#12" gives the label for returning to a case,
// while plain "cases" gives the fallback.
QString ClientCaseChoice::backLabel(const QString& fallback) const {
  const QString route = returnRoute();
  if (route.startsWith(QStringLiteral("cases#"))) return QStringLiteral("رجوع إلى القضية");
  if (route.startsWith(QStringLiteral("clients#"))) return QStringLiteral("رجوع إلى الموكل");
  return fallback;
}

// Returns true when the return route was handed to the opener. On false nothing was opened, and
// the caller has to leave the page in its own way.
bool ClientCaseChoice::returnFrom(const QWidget* page) const {
  if (!handOff || handOff->returnRoute.isEmpty()) return false;
  if (const OpenRoute open = WorkspaceNavigation::of(page)) {
    open(handOff->returnRoute);
    return true;
  }
  return false;
}

}  // namespace corvel
