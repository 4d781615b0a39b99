/*
 * Shows a modal-style choice of one party to add to a case, with a role text and, when wanted, a
 * fees text. showAddCasePartyDialog creates the dialog on a spinner page, starts the loading of
 * the options beside it and waits for the dialog to finish. The loaded options land in setOptions,
 * and redraw filters them into the list model by excluded keys and search text. Choosing a row
 * stores a copy of its record, reveals the entry fields and enables the add button. The answer is
 * read from the dialog after it is accepted and before it is let go.
 */
#include "corvel/features/cases/presentation/widgets/add_case_party_dialog.h"

#include <QAbstractListModel>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "corvel/core/async/async_kit.h"
#include "corvel/core/async/owner_guard.h"
#include "corvel/core/widgets/entry_dialogs.h"
#include "desktop_workspace/src/design/elements.h"
#include "desktop_workspace/src/design/spinner.h"
#include "desktop_workspace/src/plain_text.h"

namespace corvel {

namespace {

// A missing key and a null both give empty text. A value that is not a string is taken as its JSON
// text, so an id of 7 and an id of "7" read the same.
QString textOf(const Json& choice, std::string_view key) {
  const Json* value = json::find(choice, key);
  if (!value || value->is_null()) return {};
  if (value->is_string()) return QString::fromStdString(value->get<std::string>());
  return QString::fromStdString(value->dump());
}

}  // namespace

// The identity of a party throughout the dialog: type "a" with id 7 gives "a-7". The type is part
// of it because an id alone could repeat across types. The excluded keys must be built in this
// same form, or nothing is filtered out.
QString partyChoiceKey(const Json& choice) { return textOf(choice, "type") + u'-' + textOf(choice, "id"); }

// The lines that pass the search, drawn by the view: name, and the type under it when present.
class PartyChoiceModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // The reset pair makes the view drop its indexes into the old list, and with them its current
  // row; redraw sets that row again afterwards.
  void setChoices(QList<Json> choices) {
    beginResetModel();
    choices_ = std::move(choices);
    endResetModel();
  }
  const QList<Json>& choices() const { return choices_; }

  // A flat list: only the invalid root index has rows, so a valid parent reports none.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(choices_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= choices_.size()) return {};
    const Json& choice = choices_.at(index.row());
    if (role == Qt::DisplayRole) {
      const QString type = textOf(choice, "type");
      const QString name = textOf(choice, "name");
      return type.isEmpty() ? name : name + u'\n' + type;
    }
    if (role == Qt::UserRole) return partyChoiceKey(choice);
    return {};
  }

 private:
  QList<Json> choices_;
};

// Builds all pages up front and leaves the dialog waiting; it becomes usable only once setOptions
// is called. The excluded keys are fixed for the dialog's lifetime.
AddCasePartyDialog::AddCasePartyDialog(bool isClient, QSet<QString> excludedKeys, bool showFees, QWidget* parent)
    : QDialog(parent), isClient_(isClient), excluded_(std::move(excludedKeys)), showFees_(showFees) {
  setObjectName(QStringLiteral("add-case-party-dialog"));
  setWindowTitle(isClient ? QStringLiteral("إضافة موكل للقضية") : QStringLiteral("إضافة خصم للقضية"));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  auto* heading = desktop_workspace::plainTextLabel(windowTitle(), this);
  QFont headingFont = heading->font();
  headingFont.setBold(true);
  headingFont.setPixelSize(18);
  heading->setFont(headingFont);
  layout->addWidget(heading);

  body_ = new QStackedWidget(this);
  body_->setFixedSize(480, 460);
  // The stack stretches its pages to its own size: the spinner stands in the middle of a page.
  auto* waiting = new QWidget(body_);
  waiting->setObjectName(QStringLiteral("party-waiting"));
  auto* centre = new QVBoxLayout(waiting);
  centre->addWidget(new desktop_workspace::Spinner(32, {}, waiting), 0, Qt::AlignCenter);
  // The order of the addWidget calls on this stack matters: 0 is waiting, 1 is failure and 2 is
  // the chooser, and setOptions and setFailed switch by these numbers. The first page added is the
  // one shown at the start.
  body_->addWidget(waiting);
  body_->addWidget(new desktop_workspace::StatePanel(QStringLiteral("تعذّر تحميل القائمة"),
                                                     QStringLiteral("تحقق من الاتصال ثم أعد المحاولة."), {},
                                                     desktop_workspace::icons::inbox, {}, body_));

  auto* chooser = new QWidget(body_);
  auto* column = new QVBoxLayout(chooser);
  column->setContentsMargins(0, 0, 0, 0);
  search_ = new QLineEdit(chooser);
  search_->setObjectName(QStringLiteral("party-search"));
  search_->setPlaceholderText(QStringLiteral("ابحث بالاسم"));
  column->addWidget(search_);
  listArea_ = new QStackedWidget(chooser);
  list_ = new QListView(listArea_);
  list_->setObjectName(QStringLiteral("party-options"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  model_ = new PartyChoiceModel(list_);
  list_->setModel(model_);
  empty_ = desktop_workspace::plainTextLabel(isClient ? QStringLiteral("لا يوجد موكلون آخرون للإضافة.")
                               : QStringLiteral("لا يوجد خصوم آخرون للإضافة."),
                      listArea_);
  empty_->setObjectName(QStringLiteral("party-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  listArea_->addWidget(list_);
  listArea_->addWidget(empty_);
  column->addWidget(listArea_, 1);

  entry_ = new QWidget(chooser);
  auto* entryLayout = new QVBoxLayout(entry_);
  entryLayout->setContentsMargins(0, 0, 0, 0);
  auto* divider = desktop_workspace::ruleLine(Qt::Horizontal, entry_);
  entryLayout->addWidget(divider);
  role_ = new QLineEdit(entry_);
  role_->setObjectName(QStringLiteral("party-role"));
  role_->setPlaceholderText(QStringLiteral("الصفة (مثل: مدعي، مدعى عليه)"));
  entryLayout->addWidget(role_);
  fees_ = new QLineEdit(entry_);
  fees_->setObjectName(QStringLiteral("party-fees"));
  fees_->setPlaceholderText(QStringLiteral("الأتعاب (اختياري)"));
  // The validator limits what can be typed but still lets the field stay empty, so the fees may
  // reach answer() as empty text.
  fees_->setValidator(new QDoubleValidator(0, 1e12, 2, fees_));
  // Opponents never get a fees field, whatever showFees says; for them the fees text simply stays
  // empty.
  fees_->setVisible(isClient_ && showFees_);
  entryLayout->addWidget(fees_);
  // Role and fees stay hidden until chooseRow has a party for them to belong to.
  entry_->setVisible(false);
  column->addWidget(entry_);
  body_->addWidget(chooser);
  layout->addWidget(body_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel->setProperty("variant", QStringLiteral("text"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  add_ = new QPushButton(QStringLiteral("إضافة"), this);
  add_->setObjectName(QStringLiteral("party-add"));
  add_->setEnabled(false);
  connect(add_, &QPushButton::clicked, this, [this] {
    // One press, one answer: the dialog is closing.
    add_->setEnabled(false);
    accept();
  });
  buttons->addWidget(cancel);
  buttons->addWidget(add_);
  layout->addLayout(buttons);

  connect(search_, &QLineEdit::textChanged, this, [this] { redraw(); });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
}

// Redraws at once, so text already in the search field and the exclusions apply to the new
// options.
void AddCasePartyDialog::setOptions(QList<Json> options) {
  options_ = std::move(options);
  body_->setCurrentIndex(2);
  redraw();
}

void AddCasePartyDialog::setFailed() {
  body_->setCurrentIndex(1);
  add_->setEnabled(false);
}

// Rebuilds the visible rows from the full options, so clearing the search brings back what it hid.
// Names match anywhere and without regard to case: " Ali " is searched as "ali" and also finds
// "Khalid".
void AddCasePartyDialog::redraw() {
  const QString query = search_->text().trimmed().toLower();
  QList<Json> shown;
  for (const Json& choice : options_) {
    if (excluded_.contains(partyChoiceKey(choice))) continue;
    if (!query.isEmpty() && !textOf(choice, "name").toLower().contains(query)) continue;
    shown.append(choice);
  }
  model_->setChoices(std::move(shown));
  // The empty text stands in whenever no row is left, whether through exclusion or through the
  // search.
  listArea_->setCurrentWidget(model_->choices().isEmpty() ? static_cast<QWidget*>(empty_) : list_);
  // The choice lives in selected_, not in the view, so it outlasts the model reset. Its row is
  // found again by key because its position may have changed; if the search hides it, nothing is
  // highlighted but the choice remains.
  if (selected_) {
    const QString key = partyChoiceKey(*selected_);
    for (int row = 0; row < model_->choices().size(); ++row) {
      if (partyChoiceKey(model_->choices().at(row)) == key) list_->setCurrentIndex(model_->index(row));
    }
  }
}

// The row counts within the filtered list, not within options_. The record is copied, since the
// next redraw replaces the model's list.
void AddCasePartyDialog::chooseRow(int row) {
  if (row < 0 || row >= model_->choices().size()) return;
  selected_ = model_->choices().at(row);
  list_->setCurrentIndex(model_->index(row));
  entry_->setVisible(true);
  add_->setEnabled(true);
}

// Finds only rows that pass the current filter; a key that is not shown leaves the choice as it
// was. Calling chooseRow inside the loop is fine because it does not alter the model's list.
void AddCasePartyDialog::chooseKey(const QString& key) {
  for (int row = 0; row < model_->choices().size(); ++row) {
    if (partyChoiceKey(model_->choices().at(row)) == key) chooseRow(row);
  }
}

QStringList AddCasePartyDialog::shownKeys() const {
  QStringList keys;
  for (const Json& choice : model_->choices()) keys << QStringLiteral("party-option-") + partyChoiceKey(choice);
  return keys;
}

// Empty until a row has been chosen. Fees and role are handed over exactly as typed, neither
// trimmed nor parsed.
std::optional<AddedParty> AddCasePartyDialog::answer() const {
  if (!selected_) return std::nullopt;
  return AddedParty{fees_->text(), *selected_, role_->text()};
}

namespace {

// Waits for the options and passes them to the dialog, which may be closed and gone by then. The
// task is taken by value so that this detached coroutine owns it for as long as it runs.
QCoro::Task<void> feedOptions(QPointer<AddCasePartyDialog> dialog, QCoro::Task<QList<Json>> options) {
  const OwnerGuard owner(dialog.data());
  QList<Json> choices;
  bool failed = false;
  try {
    choices = co_await std::move(options);
  } catch (...) {
    // Any exception becomes a flag, so that the check on the dialog's life below comes before
    // either outcome touches it.
    failed = true;
  }
  if (!owner) co_return;
  if (failed) {
    dialog->setFailed();
  } else {
    dialog->setOptions(std::move(choices));
  }
}

}  // namespace

// Answers the chosen party, or nothing when the dialog is cancelled or destroyed while open. The
// context is held as a QPointer because it is a coroutine parameter that may outlive the widget it
// points to.
QCoro::Task<std::optional<AddedParty>> showAddCasePartyDialog(QPointer<QWidget> context, bool isClient,
                                                              QSet<QString> excludedKeys,
                                                              QCoro::Task<QList<Json>> options, bool showFees) {
  QPointer<AddCasePartyDialog> dialog = new AddCasePartyDialog(isClient, std::move(excludedKeys), showFees, context);
  // Started without waiting, so the dialog can open on its spinner and be cancelled while the
  // options still load.
  async::runDetached(feedOptions(dialog, std::move(options)));
  const int result = co_await awaitDialog(dialog.data());
  // The dialog can be deleted during the wait, for example together with its parent; the QPointer
  // is then null and there is nothing to read or free.
  if (!dialog) co_return std::nullopt;
  const std::optional<AddedParty> answer = result == QDialog::Accepted ? dialog->answer() : std::nullopt;
  // The answer is already a copy by now. Deletion is left to the event loop, so signal handling
  // still under way in the dialog can finish first.
  dialog->deleteLater();
  co_return answer;
}

}  // namespace corvel
