#pragma once
// An observable counter: the frame raises it on every data change and the home page reloads its
// figures quietly when it sees the change.

#include <QObject>

namespace desktop_workspace {

class RevisionCounter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  int value() const { return value_; }
  void raise() { Q_EMIT changed(++value_); }

 Q_SIGNALS:
  void changed(int value);

 private:
  int value_ = 0;
};

}  // namespace desktop_workspace
