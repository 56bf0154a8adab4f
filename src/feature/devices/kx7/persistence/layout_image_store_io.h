#pragma once
// The file cache of the online pictures that image components show: one
// file per address under the support directory, named by the address's
// digest, and the index "index.json" of the files it holds. One store per
// process; everything runs on the UI thread.
#include <chrono>
#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QCoroTask>

class QNetworkAccessManager;

namespace brelo {
template <typename T>
struct SharedRun;
}  // namespace brelo

namespace brelo::kx7 {

class LayoutImageStore {
 public:
  static constexpr std::chrono::milliseconds kDefaultFetchTimeout{30000};
  static constexpr int kMaxRedirects = 5;

  struct _IndexEntry {
    QString fileName;  // never empty
    qint64 fetchedAtMs = 0;
    qint64 byteSize = 0;
  };

  static LayoutImageStore& instance();

  // The full path of the cached file, or none.
  QCoro::Task<std::optional<QString>> getCachedFilePath(QString address);
  // The cached file, fetched and stored when needed; none when the address
  // cannot be cached or the fetch fails.
  QCoro::Task<std::optional<QString>> fetchAndCache(QString address);
  QCoro::Task<void> remove(QString address);
  QCoro::Task<void> removeAll(QStringList addresses);

  // ---- tests ----
  void setFetchTimeout(std::chrono::milliseconds timeout) { m_fetchTimeout = timeout; }
  // Forgets the directory, the index and the downloads (the support
  // directory of a test changes).
  void resetForTests();

 private:
  LayoutImageStore();
  ~LayoutImageStore();

  QString _root();
  QHash<QString, _IndexEntry>& _loadIndex();
  void _saveIndex();
  QCoro::Task<std::optional<QString>> _fetchAndCacheImpl(QString address);
  QString _writeCachedBytes(const QByteArray& bytes, const QString& fileName, const QString& address);
  QString pathOf(const QString& fileName);

  std::optional<QString> m_root;
  std::optional<QHash<QString, _IndexEntry>> m_index;
  QStringList m_indexOrder;  // addresses in the order the index holds them
  QHash<QString, std::shared_ptr<SharedRun<std::optional<QString>>>> m_inFlight;
  std::unique_ptr<QNetworkAccessManager> m_network;
  std::chrono::milliseconds m_fetchTimeout = kDefaultFetchTimeout;
};

}  // namespace brelo::kx7
