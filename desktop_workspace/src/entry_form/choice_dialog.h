#pragma once
// The frame of the package's own pickers: a window-modal, right-to-left dialog that holds the
// picking widget over "اختيار" and "إلغاء".

#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace desktop_workspace {

// The dialog around body, not yet open (the caller may connect more first, then open() it). It
// deletes itself when it closes; onFinished hears whether the choice was confirmed, unless parent
// is gone by then.
QDialog* choiceDialog(QWidget* parent, const QString& objectName, QWidget* body,
                      std::function<void(bool accepted)> onFinished);

// A time of day in such a dialog, starting on initial (10:00 when it is not valid); nothing when
// cancelled.
void openTimeDialog(QWidget* parent, QTime initial, std::function<void(std::optional<QTime> time)> answer);

}  // namespace desktop_workspace
