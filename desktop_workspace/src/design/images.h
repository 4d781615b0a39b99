#pragma once
// The package's image assets and pictures read from the user's own files.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace desktop_workspace {

// Resource paths of the two pictures of the package.
inline constexpr char kLogoAsset[] = ":/desktop_workspace/assets/corvel-logo.png";
inline constexpr char kHeroAsset[] = ":/desktop_workspace/assets/legal-hero.png";

// The asset, decoded once and kept for the life of the process (null when it cannot be read).
const QPixmap& assetPixmap(const char* resourcePath);

// A picture file on this computer (a thumbnail of a picked file), turned upright by its own
// orientation mark; null when the file is not a readable image.
QImage localImage(const QString& path);

// Picture bytes (a fetched logo) decoded and turned upright the same way; null when they are not
// a readable image.
QImage uprightImage(const QByteArray& bytes);

}  // namespace desktop_workspace
