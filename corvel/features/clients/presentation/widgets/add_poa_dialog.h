#pragma once
// Adds one power of attorney to a client, with an optional picture of it. Stays open with the
// failure's message until a save succeeds or the user cancels; while saving it cannot be closed.

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

#include "corvel/features/clients/data/client_kind.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvel {

using ImagePicker = std::function<QCoro::Task<std::optional<QString>>()>;

class AddPoaDialog : public QDialog {
  Q_OBJECT
 public:
  AddPoaDialog(QString clientId, ClientKind kind, ImagePicker pickImage, QWidget* parent = nullptr);

  bool saving() const { return saving_; }
  const QString& attribute() const { return attribute_; }
  const std::optional<QString>& imagePath() const { return imagePath_; }
  void reject() override;

 private:
  QCoro::Task<void> save();
  QCoro::Task<void> pick();
  void setAttribute(const QString& attribute);
  void setSaving(bool saving);

  QString clientId_;
  ClientKind kind_;
  ImagePicker pickImage_;
  bool saving_ = false;
  QString attribute_;
  std::optional<QString> imagePath_;
  QLineEdit *type_, *number_, *letter_, *year_, *office_, *details_;
  QWidget* detailsBlock_;
  QList<QPushButton*> segments_;
  QPushButton* image_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* saveButton_;
};

// True when saved, false when cancelled.
QCoro::Task<bool> showAddPoaDialog(QPointer<QWidget> context, QString clientId, ClientKind kind, ImagePicker pickImage);

}  // namespace corvel
