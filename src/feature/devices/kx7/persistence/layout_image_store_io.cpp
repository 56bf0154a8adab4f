#include "feature/devices/kx7/persistence/layout_image_store_io.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QCoroSignal>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/models/image_source.h"
#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx7/persistence/layout_image_store_common.h"
#include "common/async/precise_timer.h"

namespace brelo::kx7 {

namespace image_store_io_detail {

constexpr const char* kEntriesKey = "entries";
constexpr const char* kFileNameKey = "fileName";
constexpr const char* kFetchedAtKey = "fetchedAtMs";
constexpr const char* kByteSizeKey = "byteSize";

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A number as an integer (fraction dropped); `fallback` when absent or null.
// A number beyond the 64-bit range is as wrong as a text: the index is bad.
qint64 readInteger(const Json& map, const char* key, qint64 fallback) {
  auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  if (const std::optional<std::int64_t> i = jsonInt64(*it)) return *i;
  if (it->is_number_float()) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    const double t = std::trunc(it->get<double>());
    if (t >= -kLimit && t < kLimit) return static_cast<qint64>(t);
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  }
  if (it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  throw std::runtime_error(std::string("\"") + key + "\" is not a number");
}

// Download state shared with the reply's signal handlers.
struct Download {
  QByteArray body;
  qint64 rejectedLength = -1;  // set when the body passed the limit
  bool timedOut = false;
};

void writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot open " + path.toStdString());
  if (file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write " + path.toStdString());
  if (!file.commit()) throw std::runtime_error("cannot store " + path.toStdString());
}

}  // namespace image_store_io_detail

LayoutImageStore::LayoutImageStore() = default;
LayoutImageStore::~LayoutImageStore() = default;

LayoutImageStore& LayoutImageStore::instance() {
  static LayoutImageStore* store = new LayoutImageStore();  // lives until the process ends
  return *store;
}

void LayoutImageStore::resetForTests() {
  m_root.reset();
  m_index.reset();
  m_indexOrder.clear();
  m_inFlight.clear();
  m_fetchTimeout = kDefaultFetchTimeout;
}

QString LayoutImageStore::_root() {
  if (m_root) return *m_root;
  const QString root = QDir(AppPaths::supportDir()).filePath(QLatin1String(kLayoutImageCacheDirName));
  if (!QDir().mkpath(root)) throw std::runtime_error("cannot create " + root.toStdString());
  m_root = root;
  return root;
}

QString LayoutImageStore::pathOf(const QString& fileName) { return QDir(_root()).filePath(fileName); }

QHash<QString, LayoutImageStore::_IndexEntry>& LayoutImageStore::_loadIndex() {
  if (m_index) return *m_index;
  QHash<QString, _IndexEntry> index;
  QStringList order;
  const QString path = QDir(_root()).filePath(QLatin1String(kLayoutImageIndexFileName));
  if (QFile::exists(path)) {
    try {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
      const QByteArray bytes = file.readAll();
      const Json root = jsonParseStrict(std::string_view(bytes.constData(), size_t(bytes.size())));
      const Json* entries = nullptr;
      if (root.is_object()) {
        auto it = root.find(image_store_io_detail::kEntriesKey);
        if (it != root.end() && it->is_object()) entries = &*it;
      }
      if (entries) {
        for (auto it = entries->begin(); it != entries->end(); ++it) {
          if (!it->is_object()) continue;
          const Json& e = *it;
          auto name = e.find(image_store_io_detail::kFileNameKey);
          if (name != e.end() && !name->is_null() && !name->is_string())
            throw std::runtime_error("\"fileName\" is not text");
          const QString fileName = name != e.end() && name->is_string() ? jsonString(*name) : QString();
          const qint64 fetchedAt = image_store_io_detail::readInteger(e, image_store_io_detail::kFetchedAtKey,
                                                                      image_store_io_detail::nowMs());
          const qint64 byteSize = image_store_io_detail::readInteger(e, image_store_io_detail::kByteSizeKey, 0);
          // Only names of this cache's own form are ever opened or deleted.
          if (fileName.isEmpty() || !isLayoutImageCacheFileName(fileName)) continue;
          const QString address = QString::fromStdString(it.key());
          if (!index.contains(address)) order.push_back(address);
          index.insert(address, _IndexEntry{fileName, fetchedAt, byteSize});
        }
      }
    } catch (const std::exception& e) {
      debugLog("LayoutImageStore: index load failed: " + QString::fromUtf8(e.what()));
      index.clear();
      order.clear();
    }
  }
  m_index = std::move(index);
  m_indexOrder = std::move(order);
  return *m_index;
}

void LayoutImageStore::_saveIndex() {
  const QString root = _root();
  auto& index = _loadIndex();
  Json entries = Json::object();
  for (const QString& address : m_indexOrder) {
    auto it = index.constFind(address);
    if (it == index.constEnd()) continue;
    Json e = Json::object();
    e[image_store_io_detail::kFileNameKey] = it->fileName;
    e[image_store_io_detail::kFetchedAtKey] = it->fetchedAtMs;
    e[image_store_io_detail::kByteSizeKey] = it->byteSize;
    entries[address.toStdString()] = std::move(e);
  }
  Json out = Json::object();
  out[image_store_io_detail::kEntriesKey] = std::move(entries);
  // Written whole and renamed into place: the file is always one complete index.
  image_store_io_detail::writeWholeFile(QDir(root).filePath(QLatin1String(kLayoutImageIndexFileName)),
                                        QByteArray::fromStdString(jsonEncodeUtf8(out)));
}

QCoro::Task<std::optional<QString>> LayoutImageStore::getCachedFilePath(QString address) {
  if (!isOnlineLayoutImageUrl(address)) co_return std::nullopt;
  if (!isCacheableOnlineLayoutImageUrl(address)) {
    co_await remove(address);
    co_return std::nullopt;
  }
  const QString key = address.trimmed();
  auto& index = _loadIndex();
  auto it = index.constFind(key);
  if (it == index.constEnd()) co_return std::nullopt;
  if (it->fileName.toLower().endsWith(QLatin1String(".svg"))) {
    co_await remove(address);
    co_return std::nullopt;
  }
  const QString path = pathOf(it->fileName);
  if (QFileInfo(path).isFile()) co_return path;
  index.remove(key);
  m_indexOrder.removeAll(key);
  _saveIndex();
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> LayoutImageStore::fetchAndCache(QString address) {
  if (!isCacheableOnlineLayoutImageUrl(address)) co_return std::nullopt;
  if (auto cached = co_await getCachedFilePath(address)) co_return cached;
  const QString key = address.trimmed();
  std::shared_ptr<SharedRun<std::optional<QString>>> run = m_inFlight.value(key);
  if (!run) {
    run = std::make_shared<SharedRun<std::optional<QString>>>();
    m_inFlight.insert(key, run);
    auto download = [](LayoutImageStore* self, QString key,
                       std::shared_ptr<SharedRun<std::optional<QString>>> run) -> QCoro::Task<void> {
      try {
        run->result = co_await self->_fetchAndCacheImpl(key);
      } catch (...) {
        run->error = std::current_exception();
      }
      if (self->m_inFlight.value(key) == run) self->m_inFlight.remove(key);
      run->done.open();
    };
    startDetached(download(this, key, run), QStringLiteral("layout image download"));
  }
  co_await run->done.wait();
  if (run->error) std::rethrow_exception(run->error);
  // A copy: every caller of a shared download gets the result (co_return
  // of an lvalue would move it out for the first).
  std::optional<QString> result = run->result;
  co_return result;
}

QCoro::Task<std::optional<QString>> LayoutImageStore::_fetchAndCacheImpl(QString address) {
  QString failure;
  try {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) throw std::runtime_error("not a valid address");
    // Pictures are public: no credentials and no cookies go with them.
    url.setUserInfo(QString());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (!m_network) m_network = std::make_unique<QNetworkAccessManager>();

    auto download = std::make_shared<image_store_io_detail::Download>();
    QPointer<QNetworkReply> reply = m_network->get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply.data(),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* r = reply.data();
    // The limit stops the download while the body streams in.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, download] {
      const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > kLayoutImageMaxBytes && download->rejectedLength < 0) {
        download->rejectedLength = length.toLongLong();
        r->abort();
      }
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, download] {
      if (download->rejectedLength >= 0) return;
      download->body += r->readAll();
      if (download->body.size() > kLayoutImageMaxBytes) {
        download->rejectedLength = download->body.size();
        download->body.clear();
        r->abort();
      }
    });
    PreciseTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, r, [r, download] {
      download->timedOut = true;
      r->abort();
    });
    timer.start(m_fetchTimeout);
    if (!r->isFinished()) co_await qCoro(r, &QNetworkReply::finished);
    timer.stop();
    if (download->rejectedLength < 0 && r->bytesAvailable() > 0) {
      download->body += r->readAll();
      if (download->body.size() > kLayoutImageMaxBytes) download->rejectedLength = download->body.size();
    }

    if (download->timedOut)
      throw std::runtime_error("timed out after " + std::to_string(m_fetchTimeout.count()) + " ms");
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw std::runtime_error(r->errorString().toStdString());
    if (status.toInt() != 200) {
      debugLog("LayoutImageStore: HTTP " + QString::number(status.toInt()) + " for " + address);
      co_return std::nullopt;
    }
    const QString contentType = r->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!isRasterLayoutImageContentType(contentType)) {
      debugLog("LayoutImageStore: rejected SVG content for " + address);
      co_return std::nullopt;
    }
    if (download->rejectedLength >= 0) {
      debugLog("LayoutImageStore: rejected " + QString::number(download->rejectedLength) + " bytes (> " +
               QString::number(kLayoutImageMaxBytes) + ") for " + address);
      co_return std::nullopt;
    }
    if (r->error() != QNetworkReply::NoError) throw std::runtime_error(r->errorString().toStdString());
    if (download->body.isEmpty()) co_return std::nullopt;
    const QString extension = layoutImageExtensionFrom(contentType, address);
    if (extension == QLatin1String(".svg")) co_return std::nullopt;
    co_return _writeCachedBytes(download->body, layoutImageCacheKey(address) + extension, address);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  debugLog("LayoutImageStore: fetch failed for " + address + ": " + failure);
  co_return std::nullopt;
}

QString LayoutImageStore::_writeCachedBytes(const QByteArray& bytes, const QString& fileName, const QString& address) {
  auto& index = _loadIndex();
  auto it = index.constFind(address);
  if (it != index.constEnd() && it->fileName != fileName) {
    const QString old = pathOf(it->fileName);
    if (QFileInfo(old).isFile()) QFile::remove(old);
  }
  const QString path = pathOf(fileName);
  image_store_io_detail::writeWholeFile(path, bytes);
  if (!index.contains(address)) m_indexOrder.push_back(address);
  index.insert(address, _IndexEntry{fileName, image_store_io_detail::nowMs(), bytes.size()});
  _saveIndex();
  return path;
}

QCoro::Task<void> LayoutImageStore::remove(QString address) {
  if (!isOnlineLayoutImageUrl(address)) co_return;
  const QString key = address.trimmed();
  auto& index = _loadIndex();
  auto it = index.find(key);
  if (it == index.end()) co_return;
  const QString path = pathOf(it->fileName);
  index.erase(it);
  m_indexOrder.removeAll(key);
  if (QFileInfo(path).isFile()) QFile::remove(path);
  _saveIndex();
}

QCoro::Task<void> LayoutImageStore::removeAll(QStringList addresses) {
  QStringList seen;
  for (const QString& address : addresses) {
    const QString key = address.trimmed();
    if (key.isEmpty() || !isNetworkImagePath(key) || seen.contains(key)) continue;
    seen.push_back(key);
    co_await remove(key);
  }
}

}  // namespace brelo::kx7
