#pragma once
// The deployment's browser sign-in settings (CMake cache variables, see CMakeLists.txt).

#include <QString>
#include <optional>

namespace corvel {

struct SocialSignInSettings {
  QString googleClientId;
  QString googleClientSecret;  // empty: no client_secret is sent
  QString appleServiceId;
  QString appleCallbackUrl;    // the operator's page that forwards Apple's form post to the loopback
  QString googleAuthEndpoint;
  QString googleTokenEndpoint;
  QString appleAuthEndpoint;

  static SocialSignInSettings builtIn();
  // The built-in settings unless a test replaced them.
  static const SocialSignInSettings& current();
  static void setForTesting(std::optional<SocialSignInSettings> settings);
};

}  // namespace corvel
