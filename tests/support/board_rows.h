#pragma once
// The rows a records board shows now, without waiting: none while its list is still being read.

#include <QFuture>
#include <QList>

#include "corvel/shared/widgets/records_board_page.h"

namespace corvel::testing {

inline QList<Json> boardRows(const RecordsBoardPage& page) {
  const QFuture<desktop_workspace::RowList> future = page.currentRows();
  if (!future.isFinished() || future.isCanceled()) return {};
  try {
    const desktop_workspace::RowList list = future.result();
    return list ? *list : QList<Json>();
  } catch (...) {
    return {};
  }
}

}  // namespace corvel::testing
