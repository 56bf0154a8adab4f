#include "feature/devices/kx7/persistence/layout_image_urls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/image_source.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_image_store_common.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"

namespace brelo::kx7 {

namespace image_urls_detail {

// Depth first, each object's own image before its values in key order. An
// explicit stack: stored text of any nesting depth cannot exhaust the call stack.
void walkJsonForImageUrls(const Json& root, QStringList& out) {
  std::vector<const Json*> pending{&root};
  while (!pending.empty()) {
    const Json& value = *pending.back();
    pending.pop_back();
    if (value.is_object()) {
      // Only texts can name the type, the path or the source; the text form
      // of a nested value would be written out recursively, so it is never made.
      auto type = value.find("type");
      if (type != value.end() && type->is_string() && jsonString(*type) == QLatin1String("image")) {
        auto pathIt = value.find("imagePath");
        const QString path = pathIt != value.end() && pathIt->is_string() ? jsonString(*pathIt) : QString();
        auto sourceIt = value.find("imageSource");
        const Json* source = sourceIt != value.end() && sourceIt->is_string() ? &*sourceIt : nullptr;
        if (parseImageSource(source, path) == ImageSource::online && isOnlineLayoutImageUrl(path))
          out.push_back(path.trimmed());
      }
    }
    if (value.is_object() || value.is_array()) {
      const size_t first = pending.size();
      for (const Json& child : value) pending.push_back(&child);
      std::reverse(pending.begin() + qsizetype(first), pending.end());
    }
  }
}

struct PrefetchCursor {
  QStringList addresses;
  qsizetype next = 0;
};

QCoro::Task<void> prefetchWorker(std::shared_ptr<PrefetchCursor> cursor) {
  while (cursor->next < cursor->addresses.size()) {
    const QString address = cursor->addresses[cursor->next++];
    try {
      co_await LayoutImageStore::instance().fetchAndCache(address);
    } catch (...) {
      // A failed picture leaves the others to fetch.
    }
  }
}

}  // namespace image_urls_detail

QStringList onlineImageUrlsFromLayout(const LayoutModel& layout) {
  QStringList out;
  for (const ComponentPtr& component : layout.allComponents()) {
    auto image = std::dynamic_pointer_cast<ImageComponent>(component);
    if (!image || image->imageSource != ImageSource::online) continue;
    const QString path = image->imagePath.trimmed();
    if (!path.isEmpty() && isNetworkImagePath(path)) out.push_back(path);
  }
  return out;
}

void prefetchLayoutOnlineImages(const LayoutModel& layout, int workers) {
  auto cursor = std::make_shared<image_urls_detail::PrefetchCursor>();
  for (const QString& address : onlineImageUrlsFromLayout(layout))
    if (isCacheableOnlineLayoutImageUrl(address)) cursor->addresses.push_back(address);
  if (cursor->addresses.isEmpty()) return;
  const int count = std::clamp(workers, 1, int(cursor->addresses.size()));
  for (int i = 0; i < count; ++i) image_urls_detail::prefetchWorker(cursor);
}

QStringList onlineImageUrlsFromLayoutData(const QString& layoutJson) {
  QStringList out;
  const QString trimmed = layoutJson.trimmed();
  if (trimmed.isEmpty()) return out;
  Json root;
  try {
    // Eviction must find the pictures of any stored text, however deep; the
    // walk keeps its own stack and the value goes nowhere else.
    root = jsonParseStrictForWalk(trimmed.toStdString());
  } catch (const std::exception&) {
    return out;
  }
  image_urls_detail::walkJsonForImageUrls(root, out);
  return out;
}

QCoro::Task<void> evictLayoutImageCacheForLayoutData(QString layoutJson) {
  const QStringList addresses = onlineImageUrlsFromLayoutData(layoutJson);
  if (!addresses.isEmpty()) co_await LayoutImageStore::instance().removeAll(addresses);
}

}  // namespace brelo::kx7
