#pragma once
// The open page's one inner back step. A page with an inner level of its own (an open settings
// section, a record's detail) registers a step with the handler it finds above itself; the
// header's back button asks the handler first and goes back in the history only when the step
// answers false.

#include <QObject>
#include <functional>

class QWidget;

namespace desktop_workspace {

class PageBackHandler {
 public:
  using Step = std::function<bool()>;

  // The owner is the registering page: a later release by another owner leaves the step alone.
  void registerStep(const void* owner, Step step) {
    owner_ = owner;
    step_ = std::move(step);
  }
  void release(const void* owner) {
    if (owner_ != owner) return;
    owner_ = nullptr;
    step_ = nullptr;
  }
  // Runs the registered step; false when there is none.
  bool consume() const {
    if (!step_) return false;
    const Step step = step_;  // the step may release itself
    return step();
  }
  bool hasStep() const { return bool(step_); }

 private:
  const void* owner_ = nullptr;
  Step step_;
};

// Carries the frame's back handler to the pages below a widget (the content area).
class PageBackScope : public QObject {
  Q_OBJECT
 public:
  // The scope is a child of the carrier and ends with it; the handler outlives it.
  PageBackScope(PageBackHandler* handler, QWidget* carrier);

  PageBackHandler& handler() const { return *handler_; }

  // The handler of the scope carried by the widget or the nearest widget above it; nullptr when
  // none.
  static PageBackHandler* maybeOf(const QWidget* widget);

 private:
  PageBackHandler* handler_;
};

}  // namespace desktop_workspace
