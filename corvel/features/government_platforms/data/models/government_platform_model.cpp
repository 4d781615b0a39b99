/*
 * Holds the fixed table of government portals, turns a portal into JSON and divides a list of
 * portals into featured ones and the rest. The table and the featured ids are function-local
 * statics, built on first use and handed out by reference. splitPlatforms() joins the two by id,
 * so an id changed in one place has to change in the other.
 */
#include "corvel/features/government_platforms/data/models/government_platform_model.h"

#include "build_settings.h"

namespace corvel {

nlohmann::ordered_json GovernmentPlatformModel::toJson() const {
  // The ordered type keeps the keys as inserted; plain nlohmann::json would sort them by name.
  nlohmann::ordered_json json;
  json["id"] = id.toStdString();
  json["name"] = name.toStdString();
  json["description"] = description.toStdString();
  json["url"] = url.toStdString();
  json["category"] = category.toStdString();
  // The value is the emoji text itself, although the key speaks of an address.
  json["icon_url"] = icon.toStdString();
  return json;
}

const QList<GovernmentPlatformModel>& governmentPlatforms() {
  // Initialised once, even with several threads calling, and alive until the program ends, so
  // callers may keep the reference.
  static const QList<GovernmentPlatformModel> platforms{
      {QStringLiteral("1"), QStringLiteral("منصة مصر الرقمية"), QStringLiteral("منصة حكومية للخدمات الرقمية"),
       QString::fromUtf8(build::kPortalDigitalEgyptUrl), QStringLiteral("خدمات حكومية"), QStringLiteral("💻")},
      {QStringLiteral("2"), QStringLiteral("بوابة خدمات المحاكم الإلكترونية"), QStringLiteral("خدمات المحاكم الإلكترونية"),
       QString::fromUtf8(build::kPortalCourtServicesUrl), QStringLiteral("قضائية"), QStringLiteral("⚖️")},
      {QStringLiteral("3"), QStringLiteral("خدمات الشهر العقاري والتوثيق"), QStringLiteral("خدمات الشهر العقاري والتوثيق"),
       QString::fromUtf8(build::kPortalDigitalEgyptUrl), QStringLiteral("عقارية"), QStringLiteral("📝")},
      {QStringLiteral("4"), QStringLiteral("مصلحة الضرائب المصرية"), QStringLiteral("خدمات الضرائب المصرية"),
       QString::fromUtf8(build::kPortalTaxAuthorityUrl), QStringLiteral("مالية"), QStringLiteral("💰")},
      {QStringLiteral("5"), QStringLiteral("منصة النيابة العامة الرقمية"), QStringLiteral("منصة النيابة العامة الرقمية"),
       QString::fromUtf8(build::kPortalProsecutionUrl), QStringLiteral("قضائية"), QStringLiteral("🚨")},
      {QStringLiteral("6"), QStringLiteral("نقابة المحامين المصرية"), QStringLiteral("خدمات نقابة المحامين"),
       QString::fromUtf8(build::kPortalBarAssociationUrl), QStringLiteral("مهنية"), QStringLiteral("🏛️")},
      {QStringLiteral("7"), QStringLiteral("هيئة الاستثمار (GAFI)"), QStringLiteral("هيئة الاستثمار المصرية"),
       QString::fromUtf8(build::kPortalInvestmentUrl), QStringLiteral("استثمارية"), QStringLiteral("📈")},
      {QStringLiteral("8"), QStringLiteral("موقع المحاكم الاقتصاديه"), QStringLiteral("موقع المحاكم الاقتصاديه"),
       QString::fromUtf8(build::kPortalEconomicCourtsUrl), QStringLiteral("قضائية"), QStringLiteral("🏛️")},
      {QStringLiteral("10"), QStringLiteral("موقع وزارة العدل المصرية"), QStringLiteral("موقع وزارة العدل المصرية"),
       QString::fromUtf8(build::kPortalJusticeMinistryUrl), QStringLiteral("قضائية"), QStringLiteral("🔗")},
  };
  return platforms;
}

const QStringList& featuredPlatformIds() {
  static const QStringList ids{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("2")};
  return ids;
}

PlatformSplit splitPlatforms(const QList<GovernmentPlatformModel>& platforms) {
  PlatformSplit split;
  // The ids drive the outer loop, so the featured portals come out as 1, 5, 2 and not in table
  // order. An id that no portal has adds nothing.
  for (const QString& id : featuredPlatformIds()) {
    for (const GovernmentPlatformModel& platform : platforms)
      if (platform.id == id) split.featured << platform;
  }
  // The rest keep the order of the given list: for the built-in table 3, 4, 6, 7, 8 and 10.
  for (const GovernmentPlatformModel& platform : platforms)
    if (!featuredPlatformIds().contains(platform.id)) split.others << platform;
  return split;
}

}  // namespace corvel
