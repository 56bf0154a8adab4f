#include "feature/devices/kx7/components/layout_online_image.h"

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/persistence/layout_image_store_io.h"

namespace brelo::kx7 {

LayoutImageCache LayoutImageCache::store() {
  LayoutImageCache c;
  c.getCachedFilePath = [](QString url) { return LayoutImageStore::instance().getCachedFilePath(std::move(url)); };
  c.fetchAndCache = [](QString url) { return LayoutImageStore::instance().fetchAndCache(std::move(url)); };
  c.remove = [](QString url) { return LayoutImageStore::instance().remove(std::move(url)); };
  return c;
}

LayoutOnlineImageState::LayoutOnlineImageState(QString url, LayoutImageCache cache, QObject* parent)
    : QObject(parent), m_url(std::move(url)), m_cache(std::move(cache)) {
  startDetached(resolve(), QStringLiteral("layout online image"));
}

LayoutOnlineImageState::Display LayoutOnlineImageState::display() const {
  if (m_loading) return Display::loading;
  if (m_path && !m_failed && !m_decodeFailed) return Display::picture;
  return Display::failed;
}

QCoro::Task<void> LayoutOnlineImageState::resolve() {
  QPointer<LayoutOnlineImageState> self(this);
  const int mine = ++m_resolveCount;
  m_loading = true;
  m_failed = false;
  m_path.reset();
  Q_EMIT changed();
  // Copies: the calls outlive this object when it goes while they wait.
  const QString url = m_url;
  const LayoutImageCache cache = m_cache;
  std::optional<QString> path;
  try {
    path = co_await cache.getCachedFilePath(url);
    if (!path && self && self->m_resolveCount == mine) path = co_await cache.fetchAndCache(url);
  } catch (const std::exception& e) {
    debugLog(QString::fromLatin1(image_text::kLogPrefix) + "loading " + url + " failed: " + QString::fromUtf8(e.what()));
    path.reset();
  }
  // Gone from the screen, or a newer resolve owns the state now.
  if (!self || self->m_resolveCount != mine) co_return;
  m_path = path;
  m_failed = !path.has_value();
  m_loading = false;
  Q_EMIT changed();
}

void LayoutOnlineImageState::reportDecodeFailure() {
  if (m_loading || m_decodeFailed) return;
  if (m_retried) {
    m_decodeFailed = true;
    Q_EMIT changed();
    return;
  }
  m_retried = true;
  // Draw the loading state while the old copy goes.
  m_loading = true;
  Q_EMIT changed();
  startDetached(retryAfterRemove(), QStringLiteral("layout online image retry"));
}

QCoro::Task<void> LayoutOnlineImageState::retryAfterRemove() {
  QPointer<LayoutOnlineImageState> self(this);
  const QString url = m_url;
  const LayoutImageCache cache = m_cache;
  try {
    co_await cache.remove(url);
  } catch (const std::exception& e) {
    debugLog(QString::fromLatin1(image_text::kLogPrefix) + "dropping " + url + " failed: " + QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  co_await self->resolve();
}

}  // namespace brelo::kx7
