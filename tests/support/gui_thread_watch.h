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
  std::vector<qint64> parses() const {
    std::vector<qint64> sizes;
    for (const auto& o : seen_)
      if (o.work == gui_thread_guard::Work::largeParse) sizes.push_back(o.size);
    return sizes;
  }

  std::string describe() const {
    QStringList parts;
    for (qint64 size : parses()) parts << QStringLiteral("a parse of %1 bytes").arg(size);
    return parts.join(QStringLiteral(", ")).toStdString();
  }

 private:
  // Hooks run on the thread that noticed the work, which is the GUI thread for every kind so far.
  std::vector<gui_thread_guard::Occurrence> seen_;
  gui_thread_guard::Hook previous_;
};

}  // namespace corvel::testing
