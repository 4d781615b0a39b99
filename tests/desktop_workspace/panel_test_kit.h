/*
 * Host futures stay pending until a test settles them by call index, while the fake pickers reply
 * inside the very call that asks, so their answer must be set beforehand. Widgets may take in a
 * result only once events run, so call settle() between answering and looking at ShownWindow.
 */
#pragma once
// What the session panel and client view tests share: host futures the test answers, pickers
// that answer in place of a person, and a shown window to put a view in.

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPromise>
#include <QTime>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/entry_form/date_dialog.h"
#include "desktop_workspace/src/entry_form/time_dialog.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace panel_test_kit {

namespace dw = desktop_workspace;

// The text must end in a zero unit: fromUtf16 gets no length and reads up to it.
inline QString u(const char16_t* text) { return QString::fromUtf16(text); }

// Futures the test answers when it chooses, one per call.
template <typename T>
struct HostAnswers {
  // Kept for the life of the struct, since a QPromise destroyed unfinished cancels its future.
  std::vector<std::shared_ptr<QPromise<T>>> promises;
  QFuture<T> next() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    promises.push_back(promise);
    return promise->future();
  }
  int count() const { return int(promises.size()); }
  template <typename V>
  void answer(int at, V&& value) {
    promises.at(std::size_t(at))->addResult(std::forward<V>(value));
    promises.at(std::size_t(at))->finish();
  }
  // Finishes without a result, which is also the form for HostAnswers<void>, where addResult does
  // not exist.
  void answer(int at) { promises.at(std::size_t(at))->finish(); }
  void fail(int at, const QString& text) {
    promises.at(std::size_t(at))->setException(std::make_exception_ptr(dw::WorkspaceActionException(text)));
    promises.at(std::size_t(at))->finish();
  }
};

struct PickedDates : dw::DateDialogs {
  struct Asked {
    QDate first, initial, last;
  };
  std::vector<Asked> asked;
  std::optional<QDate> answer;
  // Records the range, then replies before returning; an answer left unset goes out as nullopt.
  void pickDate(QWidget*, QDate first, QDate initial, QDate last, Answer reply) override {
    asked.push_back({first, initial, last});
    reply(answer);
  }
};

struct PickedTimes : dw::TimeDialogs {
  std::vector<QTime> asked;
  std::optional<QTime> answer;
  void pickTime(QWidget*, QTime initial, Answer reply) override {
    asked.push_back(initial);
    reply(answer);
  }
};

// Installs the fake pickers for the life of a test.
struct FakePickers {
  std::shared_ptr<PickedDates> dates = std::make_shared<PickedDates>();
  std::shared_ptr<PickedTimes> times = std::make_shared<PickedTimes>();
  FakePickers() {
    dw::setDateDialogs(dates);
    dw::setTimeDialogs(times);
  }
  ~FakePickers() {
    dw::setDateDialogs(nullptr);
    dw::setTimeDialogs(nullptr);
  }
};

// processEvents leaves deferred deletes alone, so they are sent by hand; the rounds repeat because
// a handler may post more events.
inline void settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A shown right-to-left window holding one view.
struct ShownWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // The layout reparents the view to the window, which then deletes it, so pass a heap object and
  // do not delete it.
  explicit ShownWindow(QWidget* view, int width = 900, int height = 1400) {
    window->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->addStretch(1);
    window->resize(width, height);
    window->show();
    settle();
  }
  QStringList notes() const {
    QStringList texts;
    for (QLabel* note : window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName)))
      if (note->isVisible()) texts << note->text();
    return texts;
  }
  // Unlike notes(), this counts hidden notes too; 0 means there is none.
  QRgb lastNoteGround() const {
    const auto notes = window->findChildren<QLabel*>(QString::fromLatin1(dw::transientNoteObjectName));
    return notes.isEmpty() ? 0 : notes.last()->palette().color(QPalette::ToolTipBase).rgba();
  }
};

}  // namespace panel_test_kit
