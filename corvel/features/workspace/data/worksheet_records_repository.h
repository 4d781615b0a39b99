#pragma once
// The worksheet on the server: a day's sheet (to view it, or to prepare it), the full lists of open
// administrative works and officer reports, the employees work may be assigned to, and saving a
// prepared sheet. Every read goes through the cached reader, so a day read once can be shown again
// without a connection.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <vector>

#include "corvel/core/utils/api_helper.h"
#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/contracts/agenda.h"

namespace corvel {

struct WorksheetDay {
  desktop_workspace::DaySnapshot snapshot;
};

class WorksheetRecordsRepository {
 public:
  // GET "/worksheets/[prepare/]<date key>"; ApiException 422 "تعذّر تحميل ورقة الشغل" when the
  // answer's "data" is not an object.
  QCoro::Task<WorksheetDay> day(QDate date, bool prepare, ApiMode mode = ApiMode::live) const;
  // Every open administrative work or officer report; StateError "لا قائمة كاملة لهذا النوع"
  // for any other kind, before any request.
  QCoro::Task<std::vector<desktop_workspace::AgendaEntry>> allOf(desktop_workspace::TaskKind kind,
                                                                ApiMode mode = ApiMode::live) const;
  // The object items of the answer's "data".
  QCoro::Task<QList<Json>> employees(ApiMode mode = ApiMode::live) const;
  // The same from the copy the last read stored; StateError "لا توجد نسخة محفوظة" without one.
  QCoro::Task<QList<Json>> savedEmployees() const;
  // POST "/worksheets" {"worksheet_date", "items"}; the checked answer.
  QCoro::Task<Json> save(QDate date, QList<Json> items) const;

  // The path of a day's sheet ("/worksheets/prepare/2025-01-05").
  static QString dayPath(const QDate& date, bool prepare);
};

}  // namespace corvel
