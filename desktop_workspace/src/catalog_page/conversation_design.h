#pragma once
// The chat screen: a list of conversation threads, the messages of the open one, the files waiting
// to go with the next message, an input line and a send button. Bound to a host's actions it lists,
// opens, sends to and deletes real conversations; without them it is a local writing space that
// answers every message with a fixed sample reply.

#include <QFuture>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/icons.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace desktop_workspace {

// The host's operations; each reports failure by raising (a WorkspaceActionException carries the
// text to show). An empty member is absent.
struct ConversationActions {
  // Rows {"id", "title"}, in display order.
  std::function<QFuture<QList<Json>>()> threads;
  // Rows {"text", "mine", "files"}, oldest first.
  std::function<QFuture<QList<Json>>(const QString& threadId)> messages;
  // {"reply"} and optionally {"thread_id", "title"}.
  std::function<QFuture<Json>(const std::optional<QString>& threadId, const QString& text, const QStringList& paths)>
      send;
  // Optional: without it no thread can be deleted.
  std::function<QFuture<void>(const QString& threadId)> deleteThread;
  // Optional: chooses files to go with the next message; without it there is no attach button.
  std::function<QFuture<QStringList>()> pickFiles;
};

// The last segment of a path split at both "/" and "\".
QString chatFileName(const QString& path);
// A text longer than 28 characters becomes its first 28 and "…"; a surrogate pair is never split.
QString chatTitleFrom(const QString& text);

class ThreadListModel;

// The thread rows: a click opens a row, a click on a row's close control deletes it.
class ThreadListView : public QListView {
  Q_OBJECT
 public:
  static constexpr int kKeyRole = Qt::UserRole + 1;
  static constexpr int kDeleteKeyRole = Qt::UserRole + 2;
  static constexpr int kSelectedRole = Qt::UserRole + 3;

  ThreadListView(bool deletable, const Metrics& metrics, QWidget* parent = nullptr);
  bool deletable() const { return deletable_; }
  // The close control of a row drawn in rect; empty when rows cannot be deleted.
  QRect deleteArea(const QRect& rowRect) const;

 signals:
  void openRequested(int row);
  void deleteRequested(int row);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool deletable_;
  Metrics metrics_;
};

class ConversationDesign : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 760;  // frame units

  ConversationDesign(const QString& title, MaterialIcon icon, std::optional<ConversationActions> actions = std::nullopt,
                     const QString& introduction = {}, const Metrics& metrics = {}, QWidget* parent = nullptr);
  ~ConversationDesign() override;

  bool bound() const { return actions_.has_value(); }
  bool wide() const { return wide_; }
  bool busy() const { return busy_; }
  QStringList pendingFiles() const { return pending_; }
  // Thread titles from the top, and the selected row (-1: none).
  QStringList threadTitles() const;
  int selectedRow() const;
  std::optional<QString> threadId(int row) const;
  // The selected thread's messages as shown: text, and whether it is the user's own.
  QList<std::pair<QString, bool>> shownMessages() const;
  // What the message area shows: "loading", "start" (no thread), "empty" (no messages) or "messages".
  QString messageAreaState() const;

  ThreadListView* threadList() const { return threadList_; }
  QPlainTextEdit* input() const { return input_; }
  QToolButton* sendButton() const { return send_; }
  QToolButton* attachButton() const { return attach_; }

  void startNewThread();
  void openThread(int row);
  void deleteThreadAt(int row);
  void sendMessage();
  void removePending(const QString& path);
  // The thread picker of the narrow layout; chooses through a dialog.
  void pickThread();

  struct Thread;
  struct Message;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadThreads();
  void deleteThread(const std::shared_ptr<Thread>& thread);
  void addPicked();
  void arrange();
  void refresh();
  void renderThreads();
  void renderMessages();
  void renderPending();
  void settleReply(const std::shared_ptr<Thread>& thread, int placeholder, const QString& text);
  int rowOf(const std::shared_ptr<Thread>& thread) const;
  QWidget* bubble(const Message& message);
  QWidget* buildChatPanel();
  QWidget* buildSidebar();

  QString title_;
  MaterialIcon icon_;
  std::optional<ConversationActions> actions_;
  QString introduction_;
  Metrics metrics_;

  QList<std::shared_ptr<Thread>> threads_;
  std::shared_ptr<Thread> selected_;
  QStringList pending_;
  bool busy_ = false;
  bool threadsAsked_ = false;
  bool wide_ = true;
  int nextMessageSerial_ = 1;

  QWidget* narrowBar_ = nullptr;
  QPushButton* pickerButton_ = nullptr;
  QWidget* pair_ = nullptr;
  QWidget* sidebar_ = nullptr;
  ThreadListModel* threadModel_ = nullptr;
  ThreadListView* threadList_ = nullptr;
  QLabel* noThreads_ = nullptr;
  QStackedWidget* messageArea_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* bubbles_ = nullptr;
  QWidget* pendingRow_ = nullptr;
  QHBoxLayout* pendingChips_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QToolButton* send_ = nullptr;
  QToolButton* attach_ = nullptr;
};

}  // namespace desktop_workspace
