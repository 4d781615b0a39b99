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

// The picture scaled, its proportions kept, to cover a box, for painting as a banner's ground; null
// for a null picture or an empty box. The result never exceeds kMaxCoverPixels: a widget stretched
// far beyond any screen gets a picture of screen size, not one of gigabytes.
inline constexpr qint64 kMaxCoverPixels = 4096 * 4096;
QPixmap coverPixmap(const QPixmap& picture, const QSize& box);

// A picture file on this computer (a thumbnail of a picked file), turned upright by its own
// orientation mark; null when the file is not a readable image.
QImage localImage(const QString& path);

}  // namespace desktop_workspace
