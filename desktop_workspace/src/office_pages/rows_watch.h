#pragma once
// A screen fed rows by its host follows only the newest rows future: the host may hand over a new
// one before the old answers, and an old answer arriving late must not replace newer rows.

#include "desktop_workspace/src/contracts/futures.h"
#include "desktop_workspace/src/contracts/workspace_action_exception.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

#include <QFuture>
#include <QObject>
#include <exception>
#include <memory>
#include <utility>

namespace desktop_workspace {

class RowsWatch {
 public:
  bool awaiting() const { return awaiting_; }
  bool failed() const { return failed_; }
  // The failure was the server refusing the section to the account.
  bool refused() const { return refused_; }

  // `onRows` receives the answer (never null) and `refresh` runs after either outcome; neither runs
  // for a future that a later follow() has replaced, nor once `context` is gone.
  template <typename OnRows, typename Refresh>
  void follow(QObject* context, QFuture<RowList> rows, OnRows onRows, Refresh refresh) {
    const quint64 watch = ++generation_;
    awaiting_ = true;
    failed_ = false;
    refused_ = false;
    whenAnswered(
        context, std::move(rows),
        [this, watch, onRows = std::move(onRows), refresh](RowList answer) mutable {
          if (watch != generation_) return;
          awaiting_ = false;
          failed_ = false;
          onRows(answer ? std::move(answer) : std::make_shared<const QList<Json>>());
          refresh();
        },
        [this, watch, refresh](std::exception_ptr error) mutable {
          if (watch != generation_) return;
          awaiting_ = false;
          failed_ = true;
          refused_ = refusesSection(error);
          refresh();
        });
  }

 private:
  quint64 generation_ = 0;
  bool awaiting_ = true;
  bool failed_ = false;
  bool refused_ = false;
};

}  // namespace desktop_workspace
