#pragma once
// The official portals a lawyer uses, built into the application (not loaded from the server), and
// the split of the platforms page into the three most used and the rest.

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

namespace corvel {

struct GovernmentPlatformModel {
  QString id;
  QString name;
  QString description;
  QString url;
  QString category;
  QString icon;  // one emoji, shown as text

  // "id", "name", "description", "url", "category" and "icon_url", in this order.
  nlohmann::ordered_json toJson() const;
};

// The nine portals, in order; created on first use. There is no portal "9".
const QList<GovernmentPlatformModel>& governmentPlatforms();

// The ids shown first, as large tiles, in this order.
const QStringList& featuredPlatformIds();

struct PlatformSplit {
  QList<GovernmentPlatformModel> featured;
  QList<GovernmentPlatformModel> others;
};
PlatformSplit splitPlatforms(const QList<GovernmentPlatformModel>& platforms);

}  // namespace corvel
