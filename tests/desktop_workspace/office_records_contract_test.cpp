/*
 * Checks how the outcome of a workspace action reaches the user, what a missing permission flag
 * means, and how a page finds its memory scope. The outcome tests hand a future to reportOutcome,
 * let it succeed, fail or outlive its board, and then read the notes found under the window. The
 * whenAnswered tests look at cancellation and at the lifetime of what the callbacks capture. Tests
 * that start from an unfinished promise process events before the final checks, so an answer that
 * travels through the event loop has arrived by then.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QWidget>
#include <stdexcept>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"
#include "desktop_workspace/src/workspace/records_memory_scope.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace dw = desktop_workspace;

namespace office_contract_test {

QString u(const char16_t* text) { return QString::fromUtf16(text); }

// The transient notes shown over the window, newest last.
QList<QLabel*> notesOver(QWidget* window) {
  QList<QLabel*> notes;
  for (QLabel* label : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
    notes << label;
  return notes;
}

// Reads the colour from the palette role ToolTipBase, so a note coloured by other means, such as a
// style sheet, would not be judged correctly here.
QRgb groundOf(QLabel* note) { return note->palette().color(QPalette::ToolTipBase).rgba(); }

// Builds a future that has already finished with the error, so a test can check the failure right
// after the call that receives it, without a turn of the event loop.
template <typename T>
QFuture<T> failedWith(std::exception_ptr error) {
  QPromise<T> promise;
  promise.start();
  promise.setException(error);
  promise.finish();
  return promise.future();
}

class OutcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 600);
    window.show();
  }
  QWidget window;
};

TEST_F(OutcomeTest, ASuccessShowsTheMessageOrTheDefaultOnGreenThenRunsTheFollowUp) {
  int reloads = 0;
  QPromise<std::optional<QString>> pending;
  pending.start();
  dw::reportOutcome(&window, pending.future(), {u(dw::outcome_texts::archived), u(dw::outcome_texts::archiveFailed)},
                    [&reloads] { ++reloads; });
  EXPECT_TRUE(notesOver(&window).isEmpty());
  // The answer brings its own text, which is shown in place of the default passed to
  // reportOutcome.
  pending.addResult(u(u"أُرشفت القضية"));
  pending.finish();
  QApplication::processEvents();
  ASSERT_EQ(notesOver(&window).size(), 1);
  EXPECT_EQ(notesOver(&window).last()->text(), u(u"أُرشفت القضية"));
  EXPECT_EQ(groundOf(notesOver(&window).last()), dw::kSuccessGround);
  EXPECT_EQ(reloads, 1);

  // An empty optional is a success without a text of its own, so the default appears. The
  // follow-up can be left out.
  dw::reportOutcome(&window, QtFuture::makeReadyFuture(std::optional<QString>()),
                    {u(dw::outcome_texts::deleted), u(dw::outcome_texts::deleteFailed)});
  EXPECT_EQ(notesOver(&window).last()->text(), u(u"تم الحذف"));
}

TEST_F(OutcomeTest, AFailureShowsThePrefixAndTheErrorOnRedAndDoesNotReload) {
  int reloads = 0;
  const std::pair<std::exception_ptr, QString> failures[] = {
      {std::make_exception_ptr(dw::WorkspaceActionException(u(u"لا يوجد اتصال"))), u(u"لا يوجد اتصال")},
      {std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
  };
  // Either kind of error supplies the text after the prefix: the workspace exception its message,
  // the standard exception its what() string.
  for (const auto& [error, text] : failures) {
    dw::reportOutcome(&window, failedWith<std::optional<QString>>(error),
                      {u(dw::outcome_texts::archived), u(dw::outcome_texts::archiveFailed)}, [&reloads] { ++reloads; });
    ASSERT_FALSE(notesOver(&window).isEmpty());
    EXPECT_EQ(notesOver(&window).last()->text(), u(u"تعذّرت الأرشفة — ") + text);
    EXPECT_EQ(groundOf(notesOver(&window).last()), dw::kFailureGround);
  }
  EXPECT_EQ(reloads, 0);

  dw::previewAction(&window, u(u"الحذف"));
  EXPECT_EQ(notesOver(&window).last()->text(), u(u"الحذف — تصميم جاهز للربط، ولم تُحفظ بيانات."));
}

TEST_F(OutcomeTest, AnAnswerAfterTheBoardIsGoneIsDropped) {
  auto* board = new QWidget(&window);
  board->show();
  QPromise<std::optional<QString>> pending;
  pending.start();
  bool followedUp = false;
  dw::reportOutcome(board, pending.future(), {u(dw::outcome_texts::deleted), u(dw::outcome_texts::deleteFailed)},
                    [&followedUp] { followedUp = true; });
  // The board goes before the answer does, so neither the follow-up may run nor a note appear on
  // the window that held it.
  delete board;
  pending.addResult(u(u"تم"));
  pending.finish();
  QApplication::processEvents();
  EXPECT_FALSE(followedUp);
  EXPECT_TRUE(notesOver(&window).isEmpty());
}

TEST(WhenAnswered, ACancelledFutureIsAFailureWithoutText) {
  QObject context;
  bool failed = false;
  QPromise<int> promise;
  promise.start();
  promise.future().cancel();
  promise.finish();
  dw::whenAnswered(
      &context, promise.future(), [](int) { FAIL() << "no value"; },
      [&failed](std::exception_ptr error) {
        // The flag shows that this callback ran; without it, the expectation below would pass
        // unnoticed if the callback were never called.
        failed = true;
        EXPECT_EQ(dw::actionErrorText(error), QString());
      });
  QApplication::processEvents();
  EXPECT_TRUE(failed);
}

// A host may keep the promise of the answer it handed out; callbacks that hold the host then hold
// the promise of the very future they wait on. They must go with their context all the same.
TEST(WhenAnswered, WhatTheCallbacksHoldGoesWithTheirContextWhileTheAnswerIsPending) {
  struct Host {
    QPromise<int> pending;
  };
  auto host = std::make_shared<Host>();
  host->pending.start();
  // Shares the promise's result state but not the host, so the cancellation can still be read once
  // the host is gone.
  const QFuture<int> answer = host->pending.future();
  auto context = std::make_unique<QObject>();
  int calls = 0;
  dw::whenAnswered(
      context.get(), answer, [host, &calls](int) { ++calls; }, [host, &calls](std::exception_ptr) { ++calls; });
  const std::weak_ptr<Host> held = host;
  // From here on only the copies captured by the two callbacks keep the host alive.
  host.reset();
  EXPECT_FALSE(held.expired()) << "kept while the context waits";
  context.reset();
  QApplication::processEvents();
  EXPECT_TRUE(held.expired());
  EXPECT_TRUE(answer.isCanceled()) << "the promise went with the host";
  EXPECT_EQ(calls, 0);
}

TEST(OfficeRecordActionsFlags, MissingFlagsCountAsTrue) {
  EXPECT_TRUE(dw::canAdd(std::nullopt));
  // A fresh value has its flags unset, which permits the action just as having no actions at all
  // does; only an explicit false forbids it.
  dw::OfficeRecordActions actions;
  EXPECT_TRUE(dw::canEdit(actions));
  actions.canDelete = false;
  actions.canAdd = true;
  EXPECT_FALSE(dw::canDelete(actions));
  EXPECT_TRUE(dw::canAdd(actions));
}

TEST(RecordsMemoryScope, PagesFindTheNearestScopeAbove) {
  std::shared_ptr<dw::PageMemory> outer = std::make_shared<dw::PageMemory>();
  std::shared_ptr<dw::PageMemory> inner = std::make_shared<dw::PageMemory>();
  QWidget frame;
  auto* content = new QWidget(&frame);
  auto* page = new QWidget(content);
  EXPECT_EQ(dw::RecordsMemoryScope::maybeOf(page), nullptr);
  new dw::RecordsMemoryScope(outer, &frame);
  ASSERT_NE(dw::RecordsMemoryScope::maybeOf(page), nullptr);
  EXPECT_EQ(&dw::RecordsMemoryScope::maybeOf(page)->pageMemory(), outer.get());
  new dw::RecordsMemoryScope(inner, content);
  EXPECT_EQ(&dw::RecordsMemoryScope::maybeOf(page)->pageMemory(), inner.get());
  // The search begins at the widget itself and goes upwards, so the frame finds its own scope and
  // not the one on its child.
  EXPECT_EQ(&dw::RecordsMemoryScope::maybeOf(&frame)->pageMemory(), outer.get());
}

}  // namespace office_contract_test
