/*
 * Lets a test decide when and in what order a content source answers. ScriptedContent hands out
 * futures from one Pending queue for each kind of request, and the test later answers or fails a
 * request by its index, counted from 0 in the order of the calls. Each answer is followed by
 * settleAll(), so the widgets have reacted before the next check. Everything is meant for the GUI
 * thread of a running QApplication.
 */
#pragma once
// A content source whose answers the test gives, in any order, and a small set of library and news
// values to answer with.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/repository/desktop_repository.h"

namespace corvel::testing {

namespace dw = desktop_workspace;

// Lets queued answers, layout passes and replaced widgets' deletions run.
inline void settleAll() {
  // Handling one event can queue the next, so a single pass would not be enough.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A click in the middle of the widget, then the redraws it causes.
inline void clickOn(QWidget* widget) {
  // Records a failure and returns instead of crashing; the test goes on, so its later checks may
  // fail too.
  if (!widget) {
    ADD_FAILURE() << "no such widget";
    return;
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  settleAll();
}

inline std::vector<qint64> newsIds(const std::vector<desktop_workspace::LegalNewsEntry>& items) {
  std::vector<qint64> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

template <typename T>
class Pending {
 public:
  QFuture<T> next() {
    // The promise is kept here until it is answered, because destroying an unfinished QPromise
    // cancels its future.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    calls_.push_back(promise);
    return promise->future();
  }
  size_t size() const { return calls_.size(); }
  // The request must have been made already, since at() throws for an index past the last call,
  // and each one can be answered or failed once.
  void answer(size_t call, T value) {
    calls_.at(call)->addResult(std::move(value));
    calls_.at(call)->finish();
    settle();
  }
  void fail(size_t call) {
    // The same exception type that the workspace uses for messages meant for the user.
    calls_.at(call)->setException(std::make_exception_ptr(dw::WorkspaceActionException(QStringLiteral("تعذّر الاتصال"))));
    calls_.at(call)->finish();
    settle();
  }
  static void settle();

 private:
  std::vector<std::shared_ptr<QPromise<T>>> calls_;
};

template <typename T>
void Pending<T>::settle() {
  settleAll();
}

// Library, news and details wait for the test, while day and month answer at once with empty
// snapshots.
class ScriptedContent : public dw::DesktopRepository {
 public:
  Pending<dw::LibrarySnapshot> library_;
  Pending<std::vector<dw::LegalNewsEntry>> news_;
  Pending<dw::DocumentDetails> details_;
  std::vector<dw::LibraryEntry> detailsAsked;
  std::shared_ptr<ScriptedContent> savedCopy;  // none unless the test makes one

  QFuture<dw::DaySnapshot> day(const QDate&) override { return dw::readyFuture(dw::DaySnapshot{}); }
  QFuture<dw::MonthSnapshot> month(const QDate&) override { return dw::readyFuture(dw::MonthSnapshot{}); }
  QFuture<std::vector<dw::LegalNewsEntry>> news() override { return news_.next(); }
  QFuture<dw::LibrarySnapshot> library() override { return library_.next(); }
  QFuture<dw::DocumentDetails> details(const dw::LibraryEntry& entry) override {
    // Recorded before the future is made, so detailsAsked[i] is the entry behind details_ call i.
    detailsAsked.push_back(entry);
    return details_.next();
  }
  std::shared_ptr<dw::DesktopRepository> saved() override { return savedCopy; }
};

inline dw::LibraryEntry libraryEntry(qint64 id, dw::LibraryKind kind, const QString& title) {
  dw::LibraryEntry entry;
  entry.id = id;
  entry.kind = kind;
  entry.title = title;
  return entry;
}

inline dw::LegalNewsEntry newsItem(qint64 id, const QString& title = {}) {
  dw::LegalNewsEntry item;
  item.id = id;
  // An empty title is replaced by a numbered one, so items made without a title can still be told
  // apart on screen.
  item.title = title.isEmpty() ? QStringLiteral("خبر %1").arg(id) : title;
  return item;
}

}  // namespace corvel::testing
