#include "corvel/core/utils/whatsapp_helper.h"

#include <QUrl>

#include "corvel/core/utils/platform_services.h"
#include "desktop_workspace/src/workspace/transient_note.h"

namespace corvel {

using desktop_workspace::showTransientNote;
namespace {

QUrl withEncodedText(const char* prefix, const QString& text) {
  // Every character but the unreserved ones is percent-encoded, so "&", "+" and "=" in the text
  // stay part of the value.
  return QUrl::fromEncoded(QByteArray(prefix) + QUrl::toPercentEncoding(text), QUrl::StrictMode);
}

}  // namespace

QUrl WhatsAppHelper::appSendLink(const QString& text) { return withEncodedText("whatsapp://send?text=", text); }

QUrl WhatsAppHelper::webShareLink(const QString& text) { return withEncodedText("https://wa.me/?text=", text); }

QCoro::Task<void> WhatsAppHelper::shareText(QPointer<QWidget> context, QString text) {
  PlatformServices& services = platformServices();
  bool shareTried = false;
  try {
    if (services.openUrl(appSendLink(text))) co_return;
    if (services.openUrl(webShareLink(text))) co_return;
    shareTried = true;
    if (services.shareText(text)) co_return;
  } catch (...) {
    if (!shareTried) {
      try {
        if (services.shareText(text)) co_return;
      } catch (...) {
      }
    }
  }
  try {
    services.setClipboardText(text);
  } catch (...) {
    co_return;  // nothing left to try, and nothing was copied to tell the user about
  }
  showTransientNote(context.data(), QStringLiteral("تم نسخ بيانات المحامي للحافظة"), std::chrono::seconds(4));
}

}  // namespace corvel
