/*
 * Lets a test decide in advance what each dialog returns and afterwards read the arguments it was
 * called with. The overrides record first and then finish without suspending, so a caller awaiting
 * them carries on at once. An answer is not used up: it serves later calls until the test changes
 * it.
 */
#pragma once
// Answers the entry dialogs in place of a person and records what they were asked.

#include <QDate>
#include <QStringList>
#include <QTime>
#include <deque>
#include <memory>
#include <optional>

#include "corvel/core/widgets/entry_dialogs.h"

namespace corvel::testing {

class FakeDialogs : public EntryDialogs {
 public:
  struct DateAsk {
    QDate first, initial, last;
    // Kept so that a test can call it with days of its own.
    DayTest selectable;
  };

  QCoro::Task<std::optional<QDate>> pickDate(QPointer<QWidget>, QDate first, QDate initial, QDate last,
                                             DayTest selectable) override {
    dateAsks.push_back({first, initial, last, selectable});
    co_return std::optional<QDate>(dateAnswer);  // a copy: the task's promise moves what it is given
  }
  QCoro::Task<std::optional<QTime>> pickTime(QPointer<QWidget>, QTime initial) override {
    timeAsks.push_back(initial);
    co_return std::optional<QTime>(timeAnswer);
  }
  QCoro::Task<QStringList> openFiles(QPointer<QWidget>, QString filter, bool multiple) override {
    openFilters.push_back(filter);
    openMultiple.push_back(multiple);
    co_return QStringList(openAnswer);
  }
  QCoro::Task<std::optional<QString>> saveFile(QPointer<QWidget>, QString suggestedName, QString filter) override {
    saveSuggestions.push_back(suggestedName);
    saveFilters.push_back(filter);
    co_return std::optional<QString>(saveAnswer);
  }
  QCoro::Task<bool> confirmReplace(QPointer<QWidget>, QString path) override {
    replaceAsks.push_back(path);
    co_return bool(replaceAnswer);
  }

  // Left unset, the answers act like a person who cancels: no value, no files, no replacement.
  std::optional<QDate> dateAnswer;
  std::optional<QTime> timeAnswer;
  QStringList openAnswer;
  std::optional<QString> saveAnswer;
  bool replaceAnswer = false;

  std::vector<DateAsk> dateAsks;
  std::vector<QTime> timeAsks;
  // Grows together with openMultiple, so equal indexes belong to the same call.
  QStringList openFilters;
  std::vector<bool> openMultiple;
  QStringList saveSuggestions;
  QStringList saveFilters;
  QStringList replaceAsks;
};

// Puts a FakeDialogs in place for the life of the object.
class ScopedFakeDialogs {
 public:
  ScopedFakeDialogs() : fake_(std::make_shared<FakeDialogs>()), previous_(setEntryDialogs(fake_)) {}
  // Scopes that overlap must end in reverse order, or an earlier fake would be put back.
  ~ScopedFakeDialogs() { setEntryDialogs(previous_); }
  FakeDialogs* operator->() const { return fake_.get(); }
  FakeDialogs& operator*() const { return *fake_; }

 private:
  // Must stay declared before previous_: members are initialized in this order, and setting
  // previous_ passes fake_ on.
  std::shared_ptr<FakeDialogs> fake_;
  std::shared_ptr<EntryDialogs> previous_;
};

}  // namespace corvel::testing
