#pragma once
// Listens to the GUI thread guard while alive: each large piece of work that ran on the GUI thread
// is kept, to be asserted on and printed.

#include <QStringList>
#include <string>
#include <vector>

#include "corvel/core/diagnostics/gui_thread_guard.h"

namespace corvel::testing {

class GuiThreadWatch {
 public:
  GuiThreadWatch()
      : previous_(gui_thread_guard::setHook([this](const gui_thread_guard::Occurrence& o) { seen_.push_back(o); })) {}
  ~GuiThreadWatch() { gui_thread_guard::setHook(std::move(previous_)); }
  GuiThreadWatch(const GuiThreadWatch&) = delete;
  GuiThreadWatch& operator=(const GuiThreadWatch&) = delete;

  // Sizes of the large parses that ran on the GUI thread, in order.
  std::vector<qint64> parses() const { return sizesOf(gui_thread_guard::Work::largeParse); }
  // Rows of the statements over the bound that ran on the GUI thread, in order.
  std::vector<qint64> statements() const { return sizesOf(gui_thread_guard::Work::largeStatement); }
  // Every kind together.
  std::size_t total() const { return seen_.size(); }

  std::string describe() const {
    QStringList parts;
    for (const auto& o : seen_) {
      parts << (o.work == gui_thread_guard::Work::largeParse ? QStringLiteral("a parse of %1 bytes")
                                                              : QStringLiteral("a statement of %1 rows"))
                   .arg(o.size);
    }
    return parts.join(QStringLiteral(", ")).toStdString();
  }

 private:
  std::vector<qint64> sizesOf(gui_thread_guard::Work work) const {
    std::vector<qint64> sizes;
    for (const auto& o : seen_)
      if (o.work == work) sizes.push_back(o.size);
    return sizes;
  }

  // Hooks run on the thread that noticed the work, which is the GUI thread for every kind so far.
  std::vector<gui_thread_guard::Occurrence> seen_;
  gui_thread_guard::Hook previous_;
};

}  // namespace corvel::testing
