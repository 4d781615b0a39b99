#pragma once
// Sharing a text through WhatsApp, with the share sheet and the clipboard as fallbacks.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QString>
#include <QWidget>

namespace corvel {

class WhatsAppHelper {
 public:
  WhatsAppHelper() = delete;

  // Tries WhatsApp's app link, then its web link, then the share sheet; at worst copies the text
  // to the clipboard and says so on the calling view when it is still shown. The recipient is
  // chosen in WhatsApp: no number goes into the links.
  static QCoro::Task<void> shareText(QPointer<QWidget> context, QString text);

  static QUrl appSendLink(const QString& text);
  static QUrl webShareLink(const QString& text);
};

}  // namespace corvel
