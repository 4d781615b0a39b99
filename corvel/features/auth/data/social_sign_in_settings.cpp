/*
 * Supplies the sign-in client ids, endpoints and callback address from the build's constants.
 * current returns the test override when one is set, and otherwise a single built-in copy made on
 * the first such call.
 */
#include "corvel/features/auth/data/social_sign_in_settings.h"

#include "build_settings.h"
#include "corvel/core/config/app_config.h"

namespace corvel {

namespace {
std::optional<SocialSignInSettings>& socialSettingsOverride() {
  static std::optional<SocialSignInSettings> value;
  return value;
}
}  // namespace

SocialSignInSettings SocialSignInSettings::builtIn() {
  SocialSignInSettings settings;
  settings.googleClientId = QString::fromUtf8(build::kGoogleClientId);
  settings.googleClientSecret = QString::fromUtf8(build::kGoogleClientSecret);
  settings.appleServiceId = QString::fromUtf8(build::kAppleServiceId);
  settings.appleCallbackUrl = QString::fromUtf8(build::kAppleCallbackUrl);
  // An empty build value falls back to a callback under the configured domain; the ids and
  // endpoints have no such fallback.
  if (settings.appleCallbackUrl.isEmpty())
    settings.appleCallbackUrl = AppConfig::domainUrl() + QStringLiteral("/api/auth/social/apple/desktop-callback");
  settings.googleAuthEndpoint = QString::fromUtf8(build::kGoogleAuthEndpoint);
  settings.googleTokenEndpoint = QString::fromUtf8(build::kGoogleTokenEndpoint);
  settings.appleAuthEndpoint = QString::fromUtf8(build::kAppleAuthEndpoint);
  return settings;
}

const SocialSignInSettings& SocialSignInSettings::current() {
  // The reference points into the override itself, so a later setForTesting changes or ends it;
  // passing nullopt there brings the built-in settings back.
  if (const auto& override = socialSettingsOverride()) return *override;
  // Built at first use: the Apple callback reads the validated API address.
  static const SocialSignInSettings builtInSettings = builtIn();
  return builtInSettings;
}

void SocialSignInSettings::setForTesting(std::optional<SocialSignInSettings> settings) {
  socialSettingsOverride() = std::move(settings);
}

}  // namespace corvel
