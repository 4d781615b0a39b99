#pragma once
// What a host hands the records board: the configuration of the board and the bundles of actions
// it may call, and the one way in which the board reports what a host callback answered.
//
// Every callback is optional (an empty function is a missing one) unless marked required. Host
// work is asynchronous and answers through a QFuture; a failure is an exception in the future,
// normally a WorkspaceActionException that carries the Arabic sentence to show.

#include <QColor>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/picked_file.h"
#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/screen_catalog/screen_catalog.h"

class QWidget;

namespace desktop_workspace {

// The rows of one answer, shared and never copied: the same list object is the same pointer.
using RowList = std::shared_ptr<const QList<Json>>;
struct PreparedRows;

// A future's message for the user, or none when the action has nothing to say.
using MessageFuture = QFuture<std::optional<QString>>;

struct AccountCredentials {
  QString login;
  QString password;
};

// The login account of a client or an employee, for the account credentials card.
struct AccountActions {
  bool created = false;  // the record already has a login account
  std::function<QFuture<AccountCredentials>(const QString& text)> create;
  std::function<QFuture<std::optional<AccountCredentials>>()> load;        // reveals the current ones
  std::function<QFuture<std::optional<AccountCredentials>>()> regenerate;  // makes new ones
  std::function<QFuture<void>(const QString& text)> share;                 // sends the credentials text
};

// A record's documents; each answers the record's refreshed document rows.
struct DocumentActions {
  std::function<QFuture<QList<Json>>(const QString& name, const PickedFile& file)> upload;
  std::function<QFuture<QList<Json>>(const Json& document)> deleteDocument;  // the bundle's "delete"
};

// A tab of the host's own, shown after the board's tabs.
struct RecordTab {
  QString title;
  QString icon;  // an icon name, as in the screen catalog
  std::function<QWidget*(const Json& row)> builder;
};

// Everything the board may do to the data. A display context is the board itself: the host
// shows its own dialogs over it.
struct OfficeRecordActions {
  // kind: "session", "expert", "task" or "report"; true when something was saved.
  std::function<QFuture<bool>(QWidget* context, const QString& kind, const Json& item)> editRelated;
  std::function<MessageFuture(const QString& kind, const Json& item)> deleteRelated;
  std::function<MessageFuture(const Json& row)> archive;
  std::function<std::optional<QString>(const Json& row)> archiveWarning;
  std::function<void()> showArchived;
  std::function<MessageFuture(const Json& caseRow, const Json& session)> addSession;
  std::function<MessageFuture(const Json& work, const Json& status)> taskStatus;
  std::function<MessageFuture(const Json& report)> reportReceived;
  std::function<QFuture<bool>(QWidget* context, const Json& row)> confirmDelete;
  std::function<QFuture<QString>(const Json& session, const Json& outcome)> saveSessionOutcome;
  // The new session's date and title (empty keeps the current title).
  std::function<QFuture<QString>(const Json& session, const QString& date, const QString& title)> postponeReport;
  std::function<QFuture<std::optional<QString>>()> pickImage;  // a "jpg", "jpeg" or "png" path
  std::function<QFuture<void>(const Json& caseRow)> appeal;
  QList<RecordTab> extraTabs;
  // what: "phone", "address" or a tab title; an empty action offers nothing.
  std::function<std::function<void()>(const Json& row, const QString& what)> addRelated;
  // client: true to add a client, false for an opponent; none means cancelled.
  std::function<MessageFuture(QWidget* context, const Json& caseRow, bool client)> addParty;
  std::function<std::optional<DocumentActions>(const Json& row)> documents;
  std::function<std::optional<AccountActions>(const Json& row)> account;
  std::optional<bool> canAdd;
  std::optional<bool> canEdit;
  std::optional<bool> canDelete;
  std::function<void(const QString& screenId)> add;
  std::function<void(const Json& row)> openEdit;
  std::function<QFuture<std::optional<QString>>(const Json& row)> deleteWarning;
  std::function<MessageFuture(const Json& row)> deleteRecord;  // the bundle's "delete"
};

// The key under which a host marks a row whose create the server refused, holding the server's
// reason (an empty text when it gave none). Such a record was never saved: the board lists it
// marked as not saved, with the reason in its details, and offers nothing that needs the record on
// the server; deleting it (which cancels the queued create) stays.
inline constexpr char kRefusedCreateKey[] = "_refused_create";

// The board's configuration, handed over again whenever the host rebuilds it. C++ cannot compare
// functions or futures, so the host raises a generation number with each new rows future,
// details function and selection matcher.
struct OfficeRecordsConfig {
  ScreenSpec spec;  // required
  std::function<bool(const QString& screenId)> canOpen;
  std::optional<OfficeRecordActions> actions;
  std::optional<QString> initialFilter;
  std::function<QFuture<void>(const Json& session, const Json& decision)> saveDecision;
  std::function<QFuture<void>(const Json& caseRow)> reactivate;
  std::function<void()> reload;
  QFuture<RowList> rows;  // required
  quint64 rowsGeneration = 0;
  // What the board reads of these rows, made ahead off the GUI thread (OfficeRecordsModel::prepare);
  // used only when made for exactly the rows the future brings.
  std::shared_ptr<PreparedRows> preparedRows;
  std::function<void(const QString& target)> navigate;  // required
  std::function<QFuture<Json>(const QString& screenId, const Json& row)> details;
  quint64 detailsGeneration = 0;
  std::function<QFuture<std::optional<Json>>(const QString& screenId, const Json& row)> savedDetails;
  std::function<bool(const Json& row)> selectedMatcher;
  quint64 selectedMatcherGeneration = 0;
  std::function<QFuture<QList<PickedFile>>(const QStringList& extensions, bool multiple)> pickFiles;
  std::function<void(const QString& link)> openLink;
};

// The three flags count as true when the board has no bundle or the bundle leaves them out.
bool canAdd(const std::optional<OfficeRecordActions>& actions);
bool canEdit(const std::optional<OfficeRecordActions>& actions);
bool canDelete(const std::optional<OfficeRecordActions>& actions);

// --- Outcomes of host callbacks --------------------------------------------------------------------

namespace outcome_texts {
inline constexpr char16_t deleted[] = u"تم الحذف";
inline constexpr char16_t archived[] = u"تمت الأرشفة";
inline constexpr char16_t sessionAdded[] = u"تمت إضافة الجلسة";
inline constexpr char16_t workUpdated[] = u"تم تحديث حالة العمل";
inline constexpr char16_t received[] = u"تم تسجيل الاستلام";
inline constexpr char16_t deleteFailed[] = u"تعذّر الحذف — ";
inline constexpr char16_t archiveFailed[] = u"تعذّرت الأرشفة — ";
inline constexpr char16_t addSessionFailed[] = u"تعذّر إضافة الجلسة — ";
inline constexpr char16_t workUpdateFailed[] = u"تعذّر تحديث حالة العمل — ";
inline constexpr char16_t receiveFailed[] = u"تعذّر تسجيل الاستلام — ";
inline constexpr char16_t reactivateFailed[] = u"تعذّر إعادة تنشيط القضية — ";
inline constexpr char16_t previewNotice[] = u" — تصميم جاهز للربط، ولم تُحفظ بيانات.";
// The mark of a row whose create the server refused, and what precedes its reason.
inline constexpr char16_t notSaved[] = u"لم يُحفظ — رفضه الخادم";
inline constexpr char16_t refusedBecause[] = u"رفضه الخادم: ";
}  // namespace outcome_texts

inline constexpr QRgb kSuccessGround = 0xFF2F8F5B;
inline constexpr QRgb kFailureGround = 0xFFC63333;

// The text of a failure as the user sees it: a WorkspaceActionException's message as it stands,
// another exception's own text, or nothing.
QString actionErrorText(std::exception_ptr error);

// What a host callback answered: its message, or the action's default text; on green where the
// action says so.
void showActionSuccess(QWidget* board, const std::optional<QString>& message, const QString& defaultText,
                       bool green = true);
// A failure: the action's prefix and the error's text, on red.
void showActionFailure(QWidget* board, const QString& prefix, const QString& errorText);
// An action offered without its callback: its name and the notice that nothing was saved.
void previewAction(QWidget* board, const QString& action);

struct ActionOutcome {
  QString successDefault;
  QString failurePrefix;
  bool greenSuccess = true;
};

// Waits for a callback's message and reports it on the board; `afterSuccess` (a reload, as a
// rule) runs after a success only. Nothing happens once the board is gone.
void reportOutcome(QWidget* board, const MessageFuture& future, const ActionOutcome& outcome,
                   std::function<void()> afterSuccess = {});

}  // namespace desktop_workspace
