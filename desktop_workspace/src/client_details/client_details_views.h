#pragma once
// The client's profile and the client's related records, as the records board shows them in the
// client tabs (and a case's forms tab). Their bodies come with the client detail screens; until
// then each stands as a state panel with its inputs kept for whoever fills it.

#include <QString>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <functional>

#include "desktop_workspace/src/contracts/text_rules.h"
#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

class ClientProfileDetails : public QWidget {
  Q_OBJECT
 public:
  explicit ClientProfileDetails(Json row, const Metrics& metrics = {}, QWidget* parent = nullptr);
  const Json& row() const { return row_; }

 private:
  Json row_;
};

class ClientRelatedDetails : public QWidget {
  Q_OBJECT
 public:
  // onOpen opens a related record in its own screen; without it nothing opens.
  ClientRelatedDetails(Json row, QString title, std::function<void(const Json& record)> onOpen,
                       const Metrics& metrics = {}, QWidget* parent = nullptr);
  const Json& row() const { return row_; }
  const QString& title() const { return title_; }
  const std::function<void(const Json&)>& onOpen() const { return onOpen_; }

 private:
  Json row_;
  QString title_;
  std::function<void(const Json&)> onOpen_;
};

}  // namespace desktop_workspace
