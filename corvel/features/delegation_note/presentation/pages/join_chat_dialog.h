#pragma once
// The join chat's modal dialog: the conversation as bubbles, numbered option buttons under the
// last message, and an input bar. It draws the holder it is given and never starts or closes it,
// so the page can show the same conversation again later. It closes itself with "order" when the
// holder hands over to the session form.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

#include "corvel/features/delegation_note/presentation/cubit/join_chat_cubit.h"
#include "desktop_workspace/src/design/metrics.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace desktop_workspace {
class HintedLineEdit;
}

namespace corvel {

class JoinChatDialog : public QDialog {
  Q_OBJECT
 public:
  explicit JoinChatDialog(JoinChatCubit* chat, QWidget* parent = nullptr, const desktop_workspace::Metrics& metrics = {});

  // "order" after the holder handed over; none when closed otherwise.
  std::optional<QString> chatResult() const;

  QScrollArea* messageList() const { return list_; }

 private:
  void render(bool fresh);
  void showReady(const JoinChatReady& ready, bool fresh);
  void showError(const QString& message);
  void setSubtitle(const QString& subtitle);
  // A retry starts the conversation again: the bubbles go.
  void clearMessages();
  void rebuildOptions(const JoinChatReady& ready);
  void sendInput();
  void scrollToEnd();

  QPointer<JoinChatCubit> chat_;
  desktop_workspace::Metrics metrics_;

  QVBoxLayout* headerTexts_ = nullptr;
  QWidget* heading_ = nullptr;
  QString subtitle_;
  QToolButton* close_ = nullptr;

  QStackedWidget* body_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* errorPage_ = nullptr;
  QWidget* chatPage_ = nullptr;
  QWidget* errorPanel_ = nullptr;

  QScrollArea* list_ = nullptr;
  QVBoxLayout* messagesLayout_ = nullptr;
  QWidget* typingRow_ = nullptr;
  QWidget* optionsBlock_ = nullptr;
  qsizetype shownMessages_ = 0;
  JoinChatOptions shownOptions_;
  QPropertyAnimation* scrollAnimation_ = nullptr;

  desktop_workspace::HintedLineEdit* input_ = nullptr;
  QPushButton* send_ = nullptr;
  bool typing_ = false;
  int lastSerial_ = -1;
};

// Shows the dialog over the parent's window and completes with its result: "order" or none.
QCoro::Task<std::optional<QString>> showJoinChat(QWidget* parent, JoinChatCubit* chat,
                                                 desktop_workspace::Metrics metrics = {});

}  // namespace corvel
