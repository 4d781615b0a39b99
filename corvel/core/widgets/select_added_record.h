#pragma once
// What a records view remembers while its "add" form is open, so that after a save the
// records board selects the row that was not there before.

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "corvel/core/utils/json_kit.h"

namespace corvel {

class SelectAddedRecord {
 public:
  using RowTest = std::function<bool(const Json&)>;

  SelectAddedRecord() = default;
  SelectAddedRecord(const SelectAddedRecord&) = delete;
  SelectAddedRecord& operator=(const SelectAddedRecord&) = delete;

  // "record_type" (empty when absent), "-", "id": company-12, or -12 for a row without a type.
  static QString key(const Json& row);

  // Called when the add form opens, with the view's current rows. A failed read leaves no
  // known keys, so that after a save every row passes the test.
  QCoro::Task<void> beginAdding(QCoro::Task<QList<Json>> rows);
  // Called when the form closes. Only after a save does the selection test change, and then
  // the redraw callback runs.
  void finishAdding(bool saved);

  bool adding() const { return adding_; }
  const RowTest& selectionTest() const { return selectionTest_; }
  void setRedraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 private:
  bool adding_ = false;
  // Shared with the read of the rows, which may finish after the view went away.
  std::shared_ptr<QSet<QString>> knownKeys_ = std::make_shared<QSet<QString>>();
  RowTest selectionTest_;
  std::function<void()> redraw_;
};

}  // namespace corvel
