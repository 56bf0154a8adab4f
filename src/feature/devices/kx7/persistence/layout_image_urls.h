#pragma once
// The online picture addresses of a layout, and prefetching and evicting them
// in the image cache.
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo::kx7 {

class LayoutModel;

// The trimmed addresses of the online image components, page by page;
// repeats included.
QStringList onlineImageUrlsFromLayout(const LayoutModel& layout);
// Starts caching every cacheable online picture of the layout (at most
// `workers` downloads at a time) and returns at once.
void prefetchLayoutOnlineImages(const LayoutModel& layout, int workers = 4);
// The same, from layout JSON text at any depth; text that is not JSON gives
// nothing.
QStringList onlineImageUrlsFromLayoutData(const QString& layoutJson);
QCoro::Task<void> evictLayoutImageCacheForLayoutData(QString layoutJson);

}  // namespace brelo::kx7
