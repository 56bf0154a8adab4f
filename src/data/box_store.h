#pragma once
// The key-value box store: one SQLite database file per box in one
// directory, values kept in their JSON shape (CBOR-encoded), entries returned
// in ascending key order. Writes are transactions, so a crash never leaves a
// half-written value; a damaged file fails to open and can be quarantined.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QString>

#include "common/json_fwd.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brelo {

class BoxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using BoxKey = std::variant<qint64, QString>;

class Box {
 public:
  ~Box();
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;

  const QString& name() const { return m_name; }
  QString filePath() const { return m_path; }
  bool isOpen() const { return m_db != nullptr; }

  std::optional<Json> get(const BoxKey& key) const;
  // Whether an entry is stored under `key`, without reading its value (a
  // damaged value still counts as stored).
  bool contains(const BoxKey& key) const;
  void put(const BoxKey& key, const Json& value);
  // All entries in one transaction.
  void putAll(const std::vector<std::pair<BoxKey, Json>>& entries);
  // Values already in their stored form (box_codec::encode), all in one
  // transaction.
  void putAllEncoded(const std::vector<std::pair<BoxKey, std::string>>& entries);
  // Clears the box and writes `entries`, in one transaction: on failure the
  // old contents stay whole.
  void replaceAll(const std::vector<std::pair<BoxKey, Json>>& entries);
  void remove(const BoxKey& key);
  void clear();
  // Entries whose value could not be decoded are reported, not thrown.
  struct RawEntry {
    BoxKey key;
    std::optional<Json> value;
    QString error;
  };
  std::vector<RawEntry> rawEntries() const;
  // Every entry's stored bytes in key order, without decoding them: `data`
  // is valid only during the call, and null (with `error`) for an entry that
  // cannot be read. Damage in the file costs only the entries it hits.
  using RawValueVisitor =
      std::function<void(const BoxKey& key, const std::uint8_t* data, size_t size, const QString& error)>;
  void forEachStoredValue(const RawValueVisitor& visit) const;
  std::vector<BoxKey> keys() const;
  std::optional<qint64> largestIntKey() const;
  qint64 count() const;
  void close();

  // Test hook: the next write fails with this message (empty: none).
  void failNextWrite(const QString& message) { m_failNextWrite = message; }
  // Test hook: the next batch write fails after `count` of its entries.
  void failAfterWrites(int count) { m_failAfterWrites = count; }

 private:
  friend class BoxStore;
  Box(QString name, QString path);
  void openFile();
  void exec(const char* sql) const;
  void checkInjectedFailure();
  void writeTransaction(bool clearFirst, const std::vector<std::pair<BoxKey, Json>>& entries);
  // Writes `count` entries in one transaction, the i-th as `entryAt` gives
  // it (its bytes may live in `scratch` until the next call).
  struct EntryBytes {
    const BoxKey* key;
    std::string_view bytes;
  };
  void writeEntries(bool clearFirst, size_t count,
                    const std::function<EntryBytes(size_t i, std::string& scratch)>& entryAt);
  void bindKey(sqlite3_stmt* st, int index, const BoxKey& key) const;
  // The statements every read and write runs, prepared once per open file.
  enum class Kept { get, put, remove, count };
  sqlite3_stmt* kept(Kept kind) const;
  void finalizeKept();

  QString m_name;
  QString m_path;
  sqlite3* m_db = nullptr;
  int m_lockFd = -1;
  QString m_failNextWrite;
  int m_failAfterWrites = -1;
  mutable std::array<sqlite3_stmt*, 4> m_kept{};
};

class BoxStore {
 public:
  static constexpr const char* kExtension = ".sqlite";

  // Sets the directory of the box files (the application documents directory).
  static void init(const QString& dir);
  static QString directory();
  static bool isBoxOpen(const QString& name);
  // The open box of that name, or null.
  static std::shared_ptr<Box> box(const QString& name);
  // Opens (or returns the open) box; raises BoxError when the file is damaged,
  // not a database, or locked by another process.
  static std::shared_ptr<Box> openBox(const QString& name);
  static void closeBox(const QString& name);
  static void closeAll();
  static QString dataFilePath(const QString& name);
  static QString lockFilePath(const QString& name);
  // True when another process holds the box's lock file.
  static bool isLockedElsewhere(const QString& name);

  // Test hook: openBox of that box fails with this message while set.
  static void setOpenFailure(const QString& name, const QString& message);
};

}  // namespace brelo
