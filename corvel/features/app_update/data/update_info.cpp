/*
 * Reads the server's update answer leniently: a missing or wrongly typed flag and a refused
 * address fall back to the defaults.
 */
#include "corvel/features/app_update/data/update_info.h"

#include <QUrl>

namespace corvel {

namespace {

bool updateFlag(const Json& object, const char* key) {
  const Json* value = json::find(object, key);
  // The text "true" and the number 1 both read as false.
  return value && value->is_boolean() && value->get<bool>();
}

QString updateText(const Json& object, const char* key) {
  const Json* value = json::find(object, key);
  return value && !value->is_null() ? json::textForm(*value) : QString();
}

}  // namespace

UpdateInfo UpdateInfo::fromJson(const Json& object) {
  UpdateInfo info;
  if (!object.is_object()) return info;
  info.updateAvailable = updateFlag(object, "update_available");
  // With update_available false and force_update true, this gives false.
  info.forceUpdate = info.updateAvailable && updateFlag(object, "force_update");
  info.latestVersion = updateText(object, "latest_version");
  info.title = updateText(object, "title");
  info.description = updateText(object, "description");
  const QString address = updateText(object, "store_url").trimmed();
  const QUrl url(address, QUrl::StrictMode);
  // QUrl gives the scheme in lower case, so "HTTPS" passes as well; "http" or a missing host
  // leaves storeUrl unset.
  if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) info.storeUrl = address;
  return info;
}

UpdateInfo UpdateInfo::fromAnswer(const Json& answer) {
  if (!answer.is_object()) return none();
  const Json* data = json::find(answer, "data");
  // A "data" that is a list is still taken here and then reads as none(); only an absent or null
  // one falls back to the answer.
  const Json& taken = data && !data->is_null() ? *data : answer;
  return taken.is_object() ? fromJson(taken) : none();
}

}  // namespace corvel
