/*
 * Keeps one process-wide loader in a function-local static; setting it replaces what later calls
 * to the getter return.
 */
#include "desktop_workspace/src/workspace/workspace_host.h"

namespace desktop_workspace {
namespace {

ImageLoader& loaderSlot() {
  static ImageLoader loader;
  return loader;
}

}  // namespace

void setImageLoader(ImageLoader loader) { loaderSlot() = std::move(loader); }
const ImageLoader& imageLoader() { return loaderSlot(); }

}  // namespace desktop_workspace
