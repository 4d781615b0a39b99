#pragma once
// The frame's page memory: one remembered state per screen id, kept for as long as the frame
// lives. A page reaches it through the nearest widget above it that carries the scope; reading
// it registers nothing, and nobody is told when an entry changes.

#include <QHash>
#include <QObject>
#include <QString>
#include <any>
#include <memory>

class QWidget;

namespace desktop_workspace {

using PageMemory = QHash<QString, std::any>;

class RecordsMemoryScope : public QObject {
  Q_OBJECT

 public:
  // Makes `memory` reachable from `carrier` and every widget below it. The scope is a child of the
  // carrier and ends with it. The memory is shared: a page that outlives its frame (one waiting
  // for its deferred deletion while an answer arrives) may still write into it.
  RecordsMemoryScope(std::shared_ptr<PageMemory> memory, QWidget* carrier);

  PageMemory& pageMemory() const { return *memory_; }
  const std::shared_ptr<PageMemory>& sharedMemory() const { return memory_; }

  // The scope carried by the widget itself or the nearest widget above it; nullptr when none.
  static RecordsMemoryScope* maybeOf(const QWidget* widget);

 private:
  std::shared_ptr<PageMemory> memory_;
};

}  // namespace desktop_workspace
