#pragma once
// The few desktop services the helpers need (browser and URL handlers, clipboard, share sheet),
// behind one replaceable object so tests can record what would have been opened or copied.

#include <QString>
#include <QUrl>
#include <memory>

namespace corvel {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // False when the system could not open the address (no handler for its scheme, no browser).
  virtual bool openUrl(const QUrl& url) = 0;
  virtual void setClipboardText(const QString& text) = 0;
  // A copy that clipboard managers are asked not to keep in their history (a password).
  virtual void setClipboardSecret(const QString& text) { setClipboardText(text); }
  // Hands the text to the system's share sheet; false when there is none or it refused.
  virtual bool shareText(const QString& text) = 0;
};

// The desktop's own services. Linux has no share sheet: shareText reports false, and callers
// fall back to the clipboard, which they can tell the user about.
class SystemPlatformServices final : public PlatformServices {
 public:
  bool openUrl(const QUrl& url) override;
  void setClipboardText(const QString& text) override;
  void setClipboardSecret(const QString& text) override;
  bool shareText(const QString& text) override;
};

// The process-wide instance (the system's unless replaced). Setting nullptr restores the
// system's; the previous instance is returned.
PlatformServices& platformServices();
std::shared_ptr<PlatformServices> setPlatformServices(std::shared_ptr<PlatformServices> services);

}  // namespace corvel
