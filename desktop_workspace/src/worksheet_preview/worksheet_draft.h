#pragma once
// The worksheet being prepared: kept by the frame for as long as it lives, filled and read back by
// the worksheet screen. Entries are known by their key: the kind's name, "-" and the entry's id.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "desktop_workspace/src/contracts/agenda.h"

namespace desktop_workspace {

struct WorksheetDraft {
  std::optional<QDate> date;
  std::vector<AgendaEntry> entries;
  QHash<QString, QString> requirementTexts;
  QHash<QString, QString> assigneeNames;
  QSet<QString> recordedKeys;
  QHash<QString, bool> attended;
  QHash<QString, QString> resultTexts;
  QHash<QString, std::optional<QDate>> nextDates;

  static QString keyOf(const AgendaEntry& entry) { return taskKindName(entry.kind) + QLatin1Char('-') + entry.id; }
};

}  // namespace desktop_workspace
