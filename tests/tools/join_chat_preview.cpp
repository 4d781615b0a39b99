// Shows the join chat dialog over a themed page, with a conversation played up to the review of
// the answers, for a person to look at (not installed).
//   join_chat_preview [--snapshot file.png] [--dark]
// With --snapshot the dialog is saved once it has scrolled to its end, and the tool ends.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "corvel/features/delegation_note/presentation/pages/join_chat_dialog.h"
#include "desktop_workspace/src/design/theme.h"
#include "tests/core/join_chat_fixture.h"

namespace dw = desktop_workspace;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  dw::installApplicationLook();
  const QStringList args = app.arguments();
  const int at = args.indexOf(QStringLiteral("--snapshot"));
  const QString snapshot = at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();

  QWidget page;
  dw::applyTheme(&page, args.contains(QStringLiteral("--dark")) ? dw::workspaceDarkTheme() : dw::workspaceTheme());
  page.resize(1100, 800);
  page.show();

  corvel::testing::JoinChatRig rig;
  rig.start();
  rig.pick(1);  // about us
  rig.pick(1);  // who we are: an information node
  rig.pick(1);  // join
  rig.send(QStringLiteral("منى عادل سالم"));
  rig.send(QStringLiteral("01012345678"));
  rig.send(QStringLiteral("طنطا"));

  auto* dialog = new corvel::JoinChatDialog(rig.chat.get(), &page);
  dialog->open();
  // A new state makes the list follow its end, as while chatting.
  rig.chat->setTypingDelay([](const QString&) { return std::chrono::milliseconds(0); });
  QTimer::singleShot(50, dialog, [&rig] { rig.send(QStringLiteral("9")); });
  if (!snapshot.isEmpty()) {
    QTimer::singleShot(900, dialog, [dialog, snapshot] {
      dialog->grab().save(snapshot);
      QApplication::quit();
    });
  }
  return app.exec();
}
