#pragma once
// The state of one online picture on screen: it asks the image cache for the
// address's file (downloading it when there is none), and when the drawing
// side cannot decode the cached file, drops it and downloads once more.
// Keyed by its address: another address means a new object.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace brelo::kx7 {

// The cache calls the online picture makes; by default the layout image store.
struct LayoutImageCache {
  std::function<QCoro::Task<std::optional<QString>>(QString url)> getCachedFilePath;
  std::function<QCoro::Task<std::optional<QString>>(QString url)> fetchAndCache;
  std::function<QCoro::Task<void>(QString url)> remove;

  static LayoutImageCache store();
};

class LayoutOnlineImageState : public QObject {
  Q_OBJECT
 public:
  enum class Display { loading, picture, failed };

  // Starts resolving at once.
  explicit LayoutOnlineImageState(QString url, LayoutImageCache cache = LayoutImageCache::store(),
                                  QObject* parent = nullptr);

  const QString& url() const { return m_url; }
  const std::optional<QString>& path() const { return m_path; }
  bool isLoading() const { return m_loading; }
  bool isFailed() const { return m_failed; }
  bool hasRetried() const { return m_retried; }
  int resolveCount() const { return m_resolveCount; }
  Display display() const;

  // The drawing side could not decode the file at path(): the first time the
  // cache entry is dropped and fetched anew; after that the picture failed.
  void reportDecodeFailure();

 Q_SIGNALS:
  // Any field above changed: redraw.
  void changed();

 private:
  QCoro::Task<void> resolve();
  QCoro::Task<void> retryAfterRemove();

  QString m_url;
  LayoutImageCache m_cache;
  std::optional<QString> m_path;
  bool m_loading = true;
  bool m_failed = false;
  int m_resolveCount = 0;
  bool m_retried = false;
  bool m_decodeFailed = false;
};

}  // namespace brelo::kx7
