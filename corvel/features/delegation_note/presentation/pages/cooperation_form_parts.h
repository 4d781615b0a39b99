#pragma once
// The small pieces the cooperation request forms share with their form page: the done action, the
// file block, the file picker, the minimum-length check and whole amounts.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

namespace corvel {

using CooperationFormDone = std::function<void(std::optional<qint64>)>;

// A block of attached files: the add button (its label counts the files) and one row per path
// with the file's name and a remove button.
QWidget* cooperationFilesTile(const QString& label, const QStringList& paths, std::function<void()> onAdd,
                              std::function<void(int)> onRemove, const desktop_workspace::Metrics& metrics);

// The open-files dialog, several files, one group: images, or images and PDF. The chosen paths in
// the dialog's order; empty when cancelled.
QCoro::Task<QStringList> pickCooperationFiles(QPointer<QWidget> parent, bool imagesOnly = false);

// The refusal of a text shorter than 5 characters after trimming.
std::optional<QString> minCharsProblem(const std::optional<QString>& text);

// Whole amounts round halves up: 350.5 is 351.
QString wholeAmount(double amount);

}  // namespace corvel
