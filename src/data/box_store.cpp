#include "data/box_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <QDir>
#include <QFile>

#include "common/json.h"
#include "data/box_value_codec.h"

namespace brelo {

namespace {

struct BoxRegistry {
  QString dir;
  std::map<QString, std::shared_ptr<Box>> open;
  std::map<QString, QString> openFailures;
};

BoxRegistry& registry() {
  static BoxRegistry r;
  return r;
}

std::string encodeValue(const Json& value) { return box_codec::encode(value); }

Json decodeValue(const void* data, int size) {
  return box_codec::decode(static_cast<const std::uint8_t*>(data), size_t(size));
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
      throw BoxError(std::string("prepare failed: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(m_st); }
  sqlite3_stmt* get() const { return m_st; }

 private:
  sqlite3_stmt* m_st = nullptr;
};

// Box files hold the user's devices and preferences: owner only, whatever
// the umask, also for files an older version created more openly.
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateDirMode = 0700;

void makePrivate(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) throw BoxError("cannot create box file " + p.toStdString());
  ::fchmod(fd, kPrivateFileMode);
  ::close(fd);
}

// A kept statement is reset (and its bindings cleared) when its use ends, so
// it holds no read lock between uses and never carries a key over.
class KeptUse {
 public:
  explicit KeptUse(sqlite3_stmt* st) : m_st(st) {}
  ~KeptUse() {
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
  }
  KeptUse(const KeptUse&) = delete;
  KeptUse& operator=(const KeptUse&) = delete;
  sqlite3_stmt* get() const { return m_st; }

 private:
  sqlite3_stmt* m_st;
};

constexpr const char* keptSql(int kind) {
  constexpr const char* sql[] = {"SELECT v FROM entries WHERE k = ?1",
                                 "INSERT OR REPLACE INTO entries(k, v) VALUES(?1, ?2)",
                                 "DELETE FROM entries WHERE k = ?1", "SELECT COUNT(*) FROM entries"};
  return sql[kind];
}

BoxKey readKey(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) == SQLITE_INTEGER) return static_cast<qint64>(sqlite3_column_int64(st, col));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return QString::fromUtf8(text, sqlite3_column_bytes(st, col));
}

}  // namespace

Box::Box(QString name, QString path) : m_name(std::move(name)), m_path(std::move(path)) {}

Box::~Box() { close(); }

void Box::openFile() {
  const QByteArray lockPath = (m_path + ".lock").toLocal8Bit();
  m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
  if (m_lockFd < 0) throw BoxError("cannot create lock file " + lockPath.toStdString());
  ::fchmod(m_lockFd, kPrivateFileMode);
  if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(m_lockFd);
    m_lockFd = -1;
    throw BoxError("box file is locked by another process: " + m_path.toStdString());
  }
  makePrivate(m_path);
  // SQLite gives its journal the mode of the database file.
  if (QFile::exists(m_path + "-journal")) makePrivate(m_path + "-journal");
  const QByteArray file = m_path.toUtf8();
  int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    close();
    throw BoxError("cannot open " + m_path.toStdString() + ": " + msg);
  }
  sqlite3_busy_timeout(m_db, 200);
  try {
    // Reading the header and schema detects a file that is not a database.
    // Large pages keep big layout texts in few overflow pages (new files only).
    exec("PRAGMA page_size=65536");
    exec("PRAGMA journal_mode=TRUNCATE");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA mmap_size=1073741824");
    exec("CREATE TABLE IF NOT EXISTS entries(k PRIMARY KEY NOT NULL, v BLOB NOT NULL)");
    // A cheap structural read: the table and its key index are walked page
    // by page (values are not read) and must list the same number of entries.
    // A full integrity check would read every page of a large store at each
    // start; damage inside one value shows when it is read, and costs only it.
    Statement check(m_db,
                    "SELECT (SELECT COUNT(*) FROM entries NOT INDEXED),"
                    " (SELECT COUNT(*) FROM entries INDEXED BY sqlite_autoindex_entries_1)");
    if (sqlite3_step(check.get()) != SQLITE_ROW)
      throw BoxError(std::string("box file is damaged: ") + sqlite3_errmsg(m_db));
    if (sqlite3_column_int64(check.get(), 0) != sqlite3_column_int64(check.get(), 1))
      throw BoxError("box file is damaged: its key index and its entries disagree");
  } catch (...) {
    close();
    throw;
  }
}

sqlite3_stmt* Box::kept(Kept kind) const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  sqlite3_stmt*& st = m_kept[size_t(kind)];
  if (!st && sqlite3_prepare_v3(m_db, keptSql(int(kind)), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    st = nullptr;
    throw BoxError(std::string("prepare failed: ") + sqlite3_errmsg(m_db));
  }
  return st;
}

void Box::finalizeKept() {
  for (sqlite3_stmt*& st : m_kept) {
    sqlite3_finalize(st);
    st = nullptr;
  }
}

void Box::close() {
  // An unfinalised statement would keep the file open past the close.
  finalizeKept();
  if (m_db) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  if (m_lockFd >= 0) {
    ::flock(m_lockFd, LOCK_UN);
    ::close(m_lockFd);
    m_lockFd = -1;
  }
}

void Box::exec(const char* sql) const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  char* err = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(m_db);
    sqlite3_free(err);
    throw BoxError(msg);
  }
}

void Box::checkInjectedFailure() {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  if (!m_failNextWrite.isEmpty()) {
    const std::string msg = m_failNextWrite.toStdString();
    m_failNextWrite.clear();
    throw BoxError(msg);
  }
}

void Box::bindKey(sqlite3_stmt* st, int index, const BoxKey& key) const {
  if (const auto* i = std::get_if<qint64>(&key)) {
    sqlite3_bind_int64(st, index, *i);
  } else {
    const QByteArray text = std::get<QString>(key).toUtf8();
    sqlite3_bind_text(st, index, text.constData(), text.size(), SQLITE_TRANSIENT);
  }
}

std::optional<Json> Box::get(const BoxKey& key) const {
  KeptUse st(kept(Kept::get));
  bindKey(st.get(), 1, key);
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) throw BoxError(std::string("read failed: ") + sqlite3_errmsg(m_db));
  try {
    return decodeValue(sqlite3_column_blob(st.get(), 0), sqlite3_column_bytes(st.get(), 0));
  } catch (const std::exception& e) {
    throw BoxError(std::string("stored value cannot be read: ") + e.what());
  }
}

bool Box::contains(const BoxKey& key) const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  Statement st(m_db, "SELECT 1 FROM entries WHERE k = ?1");
  bindKey(st.get(), 1, key);
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw BoxError(std::string("read failed: ") + sqlite3_errmsg(m_db));
}

void Box::put(const BoxKey& key, const Json& value) { putAll({{key, value}}); }

void Box::putAll(const std::vector<std::pair<BoxKey, Json>>& entries) { writeTransaction(false, entries); }

void Box::replaceAll(const std::vector<std::pair<BoxKey, Json>>& entries) { writeTransaction(true, entries); }

void Box::putAllEncoded(const std::vector<std::pair<BoxKey, std::string>>& entries) {
  writeEntries(false, entries.size(), [&](size_t i, std::string&) -> EntryBytes {
    return {&entries[i].first, entries[i].second};
  });
}

void Box::writeTransaction(bool clearFirst, const std::vector<std::pair<BoxKey, Json>>& entries) {
  writeEntries(clearFirst, entries.size(), [&](size_t i, std::string& scratch) -> EntryBytes {
    scratch = encodeValue(entries[i].second);
    return {&entries[i].first, scratch};
  });
}

void Box::writeEntries(bool clearFirst, size_t count,
                       const std::function<EntryBytes(size_t i, std::string& scratch)>& entryAt) {
  checkInjectedFailure();
  exec("BEGIN IMMEDIATE");
  try {
    if (clearFirst) exec("DELETE FROM entries");
    KeptUse st(kept(Kept::put));
    int written = 0;
    std::string scratch;
    for (size_t i = 0; i < count; ++i) {
      if (m_failAfterWrites >= 0 && written == m_failAfterWrites) {
        m_failAfterWrites = -1;
        throw BoxError("write failed: injected");
      }
      const auto [key, blob] = entryAt(i, scratch);
      bindKey(st.get(), 1, *key);
      sqlite3_bind_blob(st.get(), 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
      if (sqlite3_step(st.get()) != SQLITE_DONE) throw BoxError(std::string("write failed: ") + sqlite3_errmsg(m_db));
      sqlite3_reset(st.get());
      sqlite3_clear_bindings(st.get());
      ++written;
    }
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Box::remove(const BoxKey& key) {
  checkInjectedFailure();
  KeptUse st(kept(Kept::remove));
  bindKey(st.get(), 1, key);
  if (sqlite3_step(st.get()) != SQLITE_DONE) throw BoxError(std::string("delete failed: ") + sqlite3_errmsg(m_db));
}

void Box::clear() {
  checkInjectedFailure();
  exec("DELETE FROM entries");
}

std::vector<Box::RawEntry> Box::rawEntries() const {
  std::vector<RawEntry> out;
  forEachStoredValue([&](const BoxKey& key, const std::uint8_t* data, size_t size, const QString& error) {
    RawEntry e{key, std::nullopt, error};
    if (data) {
      try {
        e.value = box_codec::decode(data, size);
      } catch (const std::exception& ex) {
        e.error = QString::fromUtf8(ex.what());
      }
    }
    out.push_back(std::move(e));
  });
  return out;
}

void Box::forEachStoredValue(const RawValueVisitor& visit) const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  // One read transaction: the file lock is taken once, not per value.
  exec("BEGIN");
  struct EndRead {
    sqlite3* db;
    ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
  } endRead{m_db};
  size_t delivered = 0;
  {
    Statement st(m_db, "SELECT k, v FROM entries ORDER BY k");
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      BoxKey key = readKey(st.get(), 0);
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(st.get(), 1));
      const int size = sqlite3_column_bytes(st.get(), 1);
      static const std::uint8_t kEmpty = 0;
      visit(key, data ? data : &kEmpty, size_t(size), QString());
      ++delivered;
    }
    if (rc == SQLITE_DONE) return;
  }
  // The scan stopped at damage in the file: list the keys (in the same
  // order), then read each value after the ones already given on its own, so
  // that a damaged value costs only itself.
  const std::vector<BoxKey> all = keys();
  Statement st(m_db, "SELECT v FROM entries WHERE k = ?1");
  for (size_t i = delivered; i < all.size(); ++i) {
    const BoxKey& key = all[i];
    bindKey(st.get(), 1, key);
    if (sqlite3_step(st.get()) == SQLITE_ROW) {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(st.get(), 0));
      static const std::uint8_t kEmpty = 0;
      visit(key, data ? data : &kEmpty, size_t(sqlite3_column_bytes(st.get(), 0)), QString());
    } else {
      visit(key, nullptr, 0, QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3_reset(st.get());
    sqlite3_clear_bindings(st.get());
  }
}

std::vector<BoxKey> Box::keys() const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  std::vector<BoxKey> out;
  Statement st(m_db, "SELECT k FROM entries ORDER BY k");
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) out.push_back(readKey(st.get(), 0));
  if (rc != SQLITE_DONE) throw BoxError(std::string("read failed: ") + sqlite3_errmsg(m_db));
  return out;
}

std::optional<qint64> Box::largestIntKey() const {
  if (!m_db) throw BoxError("box " + m_name.toStdString() + " is closed");
  Statement st(m_db, "SELECT MAX(k) FROM entries WHERE typeof(k) = 'integer'");
  if (sqlite3_step(st.get()) != SQLITE_ROW || sqlite3_column_type(st.get(), 0) == SQLITE_NULL) return std::nullopt;
  return static_cast<qint64>(sqlite3_column_int64(st.get(), 0));
}

qint64 Box::count() const {
  KeptUse st(kept(Kept::count));
  sqlite3_step(st.get());
  return sqlite3_column_int64(st.get(), 0);
}

void BoxStore::init(const QString& dir) {
  QDir().mkpath(dir);
  ::chmod(QFile::encodeName(dir).constData(), kPrivateDirMode);
  registry().dir = dir;
}

QString BoxStore::directory() { return registry().dir; }

bool BoxStore::isBoxOpen(const QString& name) {
  auto it = registry().open.find(name);
  return it != registry().open.end() && it->second && it->second->isOpen();
}

std::shared_ptr<Box> BoxStore::box(const QString& name) {
  auto it = registry().open.find(name);
  if (it == registry().open.end() || !it->second->isOpen()) return nullptr;
  return it->second;
}

std::shared_ptr<Box> BoxStore::openBox(const QString& name) {
  if (auto b = box(name)) return b;
  if (registry().dir.isEmpty()) throw BoxError("box store not initialised");
  auto failure = registry().openFailures.find(name);
  if (failure != registry().openFailures.end()) throw BoxError(failure->second.toStdString());
  std::shared_ptr<Box> b(new Box(name, dataFilePath(name)));
  b->openFile();
  registry().open[name] = b;
  return b;
}

void BoxStore::closeBox(const QString& name) {
  auto it = registry().open.find(name);
  if (it == registry().open.end()) return;
  it->second->close();
  registry().open.erase(it);
}

void BoxStore::closeAll() {
  for (auto& [name, b] : registry().open) b->close();
  registry().open.clear();
}

QString BoxStore::dataFilePath(const QString& name) {
  return QDir::cleanPath(QDir(registry().dir).filePath(name + kExtension));
}

QString BoxStore::lockFilePath(const QString& name) { return dataFilePath(name) + ".lock"; }

bool BoxStore::isLockedElsewhere(const QString& name) {
  if (isBoxOpen(name)) return false;
  const QByteArray path = lockFilePath(name).toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!locked) ::flock(fd, LOCK_UN);
  ::close(fd);
  return locked;
}

void BoxStore::setOpenFailure(const QString& name, const QString& message) {
  if (message.isEmpty())
    registry().openFailures.erase(name);
  else
    registry().openFailures[name] = message;
}

}  // namespace brelo
