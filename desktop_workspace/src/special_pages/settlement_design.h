#pragma once
// The settlement request's form screen: the first party, the second party and the dispute, with a
// live paper preview. It asks its host for three things: generate the file from the entered texts,
// load a party's texts from a stored record, and draw a preview page.

#include <QByteArray>
#include <QFuture>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "desktop_workspace/src/design/metrics.h"

namespace desktop_workspace {

// Field keys: "0-" and "1-" + a party key for the two parties, "2-" + a dispute key.
using SettlementFields = QMap<QString, QString>;

class SettlementDesign : public QWidget {
  Q_OBJECT
 public:
  // Given every field's trimmed text; a message to show, or none.
  using Generate = std::function<QFuture<std::optional<QString>>(const SettlementFields& fields)>;
  // Given the tab (0 the first party, 1 the second); party key → text, or none.
  using LoadParty = std::function<QFuture<std::optional<QMap<QString, QString>>>(int tab)>;
  // Given the texts and whether the dispute tab is shown; a PNG of the page, or none.
  using Preview = std::function<QFuture<std::optional<QByteArray>>(const SettlementFields& fields, bool dispute)>;

  explicit SettlementDesign(Generate generate = {}, LoadParty loadParty = {}, Preview preview = {},
                            const Metrics& metrics = {}, QWidget* parent = nullptr);

  const Generate& generateCallback() const { return generate_; }
  const LoadParty& loadPartyCallback() const { return loadParty_; }
  const Preview& previewCallback() const { return preview_; }

 private:
  Generate generate_;
  LoadParty loadParty_;
  Preview preview_;
};

}  // namespace desktop_workspace
