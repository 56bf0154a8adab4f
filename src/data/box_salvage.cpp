#include "data/box_salvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "common/json.h"
#include "data/box_page_walk.h"
#include "data/box_store.h"
#include "data/box_value_codec.h"

namespace brelo {

namespace {

constexpr int kSqliteHeaderSize = 100;

struct SalvageDb {
  sqlite3* db = nullptr;
  ~SalvageDb() {
    if (db) sqlite3_close_v2(db);
  }
};

struct SalvageStatement {
  sqlite3_stmt* st = nullptr;
  SalvageStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
  ~SalvageStatement() { sqlite3_finalize(st); }
};

struct SalvagedRow {
  qint64 rowid = 0;
  BoxKey key;
  Json value;
};

struct SalvagePass {
  bool readable = false;
  std::vector<SalvagedRow> rows;
  // Row ids found in the file whose entry could not be read.
  std::set<qint64> lost;
  QString error;
};

int pageSizeOfHeader(const QByteArray& header) {
  if (header.size() < kSqliteHeaderSize) return 0;
  const int v = (quint8(header[16]) << 8) | quint8(header[17]);
  const int size = v == 1 ? 65536 : v;
  if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return 0;
  return size;
}

void putBigEndian(QByteArray& out, int offset, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[offset + i] = char(value >> (8 * (bytes - 1 - i)));
}

// A header as SQLite writes it for a file of this page size and length, with
// no free list (free pages are never read by the salvage).
QByteArray rebuiltHeader(int pageSize, qint64 fileSize) {
  QByteArray h(kSqliteHeaderSize, '\0');
  std::memcpy(h.data(), "SQLite format 3", 16);
  putBigEndian(h, 16, pageSize == 65536 ? 1u : quint32(pageSize), 2);
  h[18] = 1;  // rollback journal
  h[19] = 1;
  h[20] = 0;  // no reserved bytes per page
  h[21] = 64;
  h[22] = 32;
  h[23] = 32;
  putBigEndian(h, 24, 1, 4);  // change counter, equal to the version-valid-for below
  putBigEndian(h, 28, quint32(fileSize / pageSize), 4);
  putBigEndian(h, 40, 1, 4);  // schema cookie
  putBigEndian(h, 44, 4, 4);  // schema format
  putBigEndian(h, 56, 1, 4);  // UTF-8
  putBigEndian(h, 92, 1, 4);
  putBigEndian(h, 96, quint32(SQLITE_VERSION_NUMBER), 4);
  return h;
}

BoxKey salvagedKey(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) == SQLITE_INTEGER) return static_cast<qint64>(sqlite3_column_int64(st, col));
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return QString::fromUtf8(text, sqlite3_column_bytes(st, col));
}

// Row ids listed by one scan, up to the first damaged page it meets.
bool collectRowids(sqlite3* db, const char* sql, std::set<qint64>& out) {
  SalvageStatement s(db, sql);
  if (!s.st) return false;
  while (sqlite3_step(s.st) == SQLITE_ROW) out.insert(sqlite3_column_int64(s.st, 0));
  return true;
}

// Every entry that reads from the file at `path`. The row ids come from both
// the key index and the table itself, so that damage to one of them still
// leaves the other to find the entries; then each entry is read on its own.
SalvagePass readEntries(const QString& path) {
  SalvagePass p;
  SalvageDb d;
  const QByteArray file = path.toUtf8();
  if (sqlite3_open_v2(file.constData(), &d.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    p.error = d.db ? QString::fromUtf8(sqlite3_errmsg(d.db)) : QStringLiteral("out of memory");
    return p;
  }
  std::set<qint64> rowids;
  const bool byIndex = collectRowids(d.db, "SELECT rowid FROM entries ORDER BY k", rowids);
  const bool byTable = collectRowids(d.db, "SELECT rowid FROM entries NOT INDEXED", rowids);
  if (!byIndex && !byTable) {
    p.error = QString::fromUtf8(sqlite3_errmsg(d.db));
    return p;
  }
  p.readable = true;
  SalvageStatement one(d.db, "SELECT k, v FROM entries WHERE rowid = ?1");
  if (!one.st) {
    p.error = QString::fromUtf8(sqlite3_errmsg(d.db));
    p.lost = rowids;
    return p;
  }
  for (qint64 rowid : rowids) {
    sqlite3_bind_int64(one.st, 1, rowid);
    bool ok = false;
    if (sqlite3_step(one.st) == SQLITE_ROW && sqlite3_column_type(one.st, 1) == SQLITE_BLOB) {
      try {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(one.st, 1));
        Json value = box_codec::decode(blob, size_t(sqlite3_column_bytes(one.st, 1)));
        p.rows.push_back({rowid, salvagedKey(one.st, 0), std::move(value)});
        ok = true;
      } catch (const std::exception&) {
      }
    }
    if (!ok) p.lost.insert(rowid);
    sqlite3_reset(one.st);
  }
  return p;
}

bool better(const SalvagePass& a, const SalvagePass& b) {
  if (a.readable != b.readable) return a.readable;
  if (a.rows.size() != b.rows.size()) return a.rows.size() > b.rows.size();
  return a.lost.size() < b.lost.size();
}

// Adds what the page walk read that SQLite could not. A key found twice (an
// older copy of an entry left on a page) keeps what SQLite read, else the
// copy with the larger row id: a rewrite of an entry gets a new, larger one.
void addWalkedEntries(SalvagePass& pass, BoxPageWalk walk) {
  std::set<qint64> read;
  for (const SalvagedRow& r : pass.rows) read.insert(r.rowid);
  for (qint64 rowid : walk.lostRowids) pass.lost.insert(rowid);
  if (walk.found) pass.readable = true;
  std::map<BoxKey, size_t> byKey;
  for (size_t i = 0; i < pass.rows.size(); ++i) byKey.emplace(pass.rows[i].key, i);
  const size_t fromSqlite = pass.rows.size();
  for (WalkedBoxEntry& e : walk.entries) {
    if (read.count(e.rowid)) continue;
    Json value;
    try {
      value = box_codec::decode(reinterpret_cast<const std::uint8_t*>(e.value.constData()), size_t(e.value.size()));
    } catch (const std::exception&) {
      pass.lost.insert(e.rowid);
      continue;
    }
    read.insert(e.rowid);
    auto [at, added] = byKey.emplace(e.key, pass.rows.size());
    if (added) {
      pass.rows.push_back({e.rowid, std::move(e.key), std::move(value)});
    } else if (at->second >= fromSqlite && pass.rows[at->second].rowid < e.rowid) {
      pass.rows[at->second] = {e.rowid, std::move(e.key), std::move(value)};
    }
  }
  for (qint64 rowid : read) pass.lost.erase(rowid);
}

}  // namespace

BoxSalvageResult salvageBoxFile(const QString& damagedFile, const QString& damagedJournal, Box& target,
                                const QString& workDir) {
  BoxSalvageResult result;
  QTemporaryDir tmp(workDir + QStringLiteral("/.salvage-XXXXXX"));
  if (!tmp.isValid()) {
    result.error = QStringLiteral("no room for a working copy: ") + tmp.errorString();
    return result;
  }
  const QString copy = tmp.filePath(QStringLiteral("box.sqlite"));
  QByteArray header;
  qint64 fileSize = 0;
  {
    QFile f(damagedFile);
    if (!f.open(QIODevice::ReadOnly)) {
      result.error = f.errorString();
      return result;
    }
    header = f.read(kSqliteHeaderSize);
    fileSize = f.size();
  }
  // A fresh copy (and its journal, which SQLite may roll back into it) for
  // each try; `pageSize` 0 keeps the file's own header.
  auto prepare = [&](int pageSize) {
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(damagedFile, copy)) return false;
    if (!damagedJournal.isEmpty() && QFile::exists(damagedJournal))
      QFile::copy(damagedJournal, copy + QStringLiteral("-journal"));
    if (pageSize == 0) return true;
    QFile f(copy);
    if (!f.open(QIODevice::ReadWrite)) return false;
    return f.write(rebuiltHeader(pageSize, fileSize)) == kSqliteHeaderSize;
  };

  SalvagePass best;
  // The page walk reads the copy as SQLite left it (a journal rolled back),
  // or the damaged file itself when no copy could be made.
  BoxPageWalk walked;
  if (prepare(0)) {
    best = readEntries(copy);
    walked = walkBoxPages(copy);
  } else {
    walked = walkBoxPages(damagedFile);
  }
  if (!best.readable || best.rows.empty()) {
    // The header may be what is damaged: try it rebuilt for each page size
    // the file could have, its own recorded size and the store's default first.
    std::vector<int> sizes;
    if (int own = pageSizeOfHeader(header)) sizes.push_back(own);
    for (int s : {65536, 4096, 1024, 2048, 8192, 16384, 32768, 512})
      if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
    for (int size : sizes) {
      if (fileSize < size || fileSize % size != 0) continue;
      if (!prepare(size)) continue;
      SalvagePass p = readEntries(copy);
      if (better(p, best)) best = std::move(p);
      if (!best.rows.empty() && best.lost.empty()) break;
    }
  }
  addWalkedEntries(best, std::move(walked));
  result.readable = best.readable;
  result.lost = qint64(best.lost.size());
  result.error = best.readable ? QString() : best.error;
  if (!best.readable) return result;
  std::vector<std::pair<BoxKey, Json>> rows;
  rows.reserve(best.rows.size());
  for (SalvagedRow& r : best.rows) rows.emplace_back(std::move(r.key), std::move(r.value));
  target.putAll(rows);
  result.saved = qint64(rows.size());
  return result;
}

}  // namespace brelo
