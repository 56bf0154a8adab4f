#pragma once
// Reading box entries straight from the table pages of a damaged box file,
// for when SQLite itself cannot get at them (file cut short, first page or
// tree pages overwritten). The packaged SQLite has no recovery extension, so
// the file is walked page by page: every table leaf page is read, and each
// cell shaped like a box entry (a key, then a value blob that decodes) is
// taken. Nothing in the file is trusted: every offset is checked, and the
// work is bounded by the file's size whatever the pages claim.
#include <cstdint>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/box_store.h"

namespace brelo {

struct WalkedBoxEntry {
  qint64 rowid = 0;
  BoxKey key;
  // The stored bytes of the value (they decode).
  QByteArray value;
};

struct BoxPageWalk {
  // Some table page held a cell shaped like an entry.
  bool found = false;
  int pageSize = 0;
  std::vector<WalkedBoxEntry> entries;
  // Entry cells whose value could not be read (its pages gone or damaged).
  std::set<qint64> lostRowids;
};

// Walks the file at `path` (only read). The page size comes from the file's
// header when that reads; otherwise each possible size is tried and the one
// that yields the most entries wins.
BoxPageWalk walkBoxPages(const QString& path);

}  // namespace brelo
