#include "data/box_page_walk.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <QFile>

#include "common/json.h"
#include "data/box_value_codec.h"

namespace brelo {

namespace box_page_walk_detail {

// The SQLite file format: a 100-byte header on page 1, then b-tree pages;
// a table leaf page starts with 0x0D, an 8-byte header and the cell offsets.
constexpr qint64 kFileHeaderSize = 100;
constexpr std::uint8_t kTableLeaf = 0x0D;
constexpr qint64 kLeafHeaderSize = 8;
constexpr int kCandidateSizes[] = {65536, 4096, 1024, 2048, 8192, 16384, 32768, 512};

struct FileView {
  const std::uint8_t* data = nullptr;
  qint64 size = 0;
};

quint32 bigEndian(const std::uint8_t* p, int bytes) {
  quint32 v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// A SQLite varint at `pos` (1 to 9 bytes) that ends before `limit`.
bool readVarint(const std::uint8_t* p, qint64& pos, qint64 limit, quint64& out) {
  out = 0;
  for (int i = 0; i < 9; ++i) {
    if (pos >= limit) return false;
    const std::uint8_t b = p[pos++];
    if (i == 8) {
      out = (out << 8) | b;
      return true;
    }
    out = (out << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// The page size and usable bytes the header names, or 0 when it does not read.
int headerPageSize(const FileView& f, int* usable) {
  if (f.size < kFileHeaderSize || std::memcmp(f.data, "SQLite format 3", 16) != 0) return 0;
  const quint32 v = bigEndian(f.data + 16, 2);
  const int size = v == 1 ? 65536 : int(v);
  if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return 0;
  const int reserved = f.data[20];
  if (size - reserved < 480) return 0;
  *usable = size - reserved;
  return size;
}

bool keyType(quint64 t) { return (t >= 1 && t <= 6) || t == 8 || t == 9 || (t >= 13 && t % 2 == 1); }

qint64 keyLength(quint64 t) {
  static constexpr qint64 kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
  if (t <= 6) return kIntBytes[t];
  if (t == 8 || t == 9) return 0;
  return qint64((t - 13) / 2);
}

BoxKey readKey(quint64 t, const std::uint8_t* p) {
  if (t == 8) return qint64(0);
  if (t == 9) return qint64(1);
  if (t <= 6) {
    const qint64 n = keyLength(t);
    // Big-endian two's complement of n bytes.
    quint64 v = (p[0] & 0x80) ? ~quint64(0) : 0;
    for (qint64 i = 0; i < n; ++i) v = (v << 8) | p[i];
    return qint64(v);
  }
  return QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(keyLength(t)));
}

// The header of a two-column record (key, value blob) that fills exactly
// `payloadSize` bytes; false for any other record.
struct EntryShape {
  qint64 headerSize = 0;
  quint64 keyType = 0;
  qint64 keyBytes = 0;
  qint64 valueBytes = 0;
};

bool readEntryShape(const std::uint8_t* p, qint64 available, quint64 payloadSize, EntryShape& out) {
  qint64 pos = 0;
  quint64 headerSize = 0;
  quint64 t0 = 0;
  quint64 t1 = 0;
  if (!readVarint(p, pos, available, headerSize) || headerSize < 3 || headerSize > quint64(available)) return false;
  const qint64 end = qint64(headerSize);
  if (!readVarint(p, pos, end, t0) || !readVarint(p, pos, end, t1) || pos != end) return false;
  if (!keyType(t0) || t1 < 12 || t1 % 2 != 0) return false;
  out.headerSize = end;
  out.keyType = t0;
  out.keyBytes = keyLength(t0);
  out.valueBytes = qint64((t1 - 12) / 2);
  return quint64(out.headerSize) + quint64(out.keyBytes) + quint64(out.valueBytes) == payloadSize;
}

class Walker {
 public:
  Walker(const FileView& file, int pageSize, int usable)
      : m_file(file),
        m_pageSize(pageSize),
        m_usable(usable),
        m_pageCount((file.size + pageSize - 1) / pageSize),
        // Each overflow page of a sound file belongs to one value: a file whose
        // cells share or loop their chains stops here.
        m_overflowBudget(m_pageCount + 16) {}

  BoxPageWalk run() {
    m_out.pageSize = m_pageSize;
    for (qint64 page = 1; page <= m_pageCount; ++page) readPage(page);
    return std::move(m_out);
  }

 private:
  qint64 pageStart(qint64 page) const { return (page - 1) * m_pageSize; }
  // Bytes of the page that are in the file (the last one may be cut short).
  qint64 pageBytes(qint64 page) const { return std::min<qint64>(m_pageSize, m_file.size - pageStart(page)); }

  void readPage(qint64 page) {
    const std::uint8_t* p = m_file.data + pageStart(page);
    const qint64 limit = std::min<qint64>(m_usable, pageBytes(page));
    const qint64 header = page == 1 ? kFileHeaderSize : 0;
    if (limit < header + kLeafHeaderSize || p[header] != kTableLeaf) return;
    const qint64 cells = bigEndian(p + header + 3, 2);
    const qint64 firstContent = header + kLeafHeaderSize + 2 * cells;
    if (firstContent > limit) return;
    for (qint64 i = 0; i < cells; ++i) {
      const qint64 offset = bigEndian(p + header + kLeafHeaderSize + 2 * i, 2);
      if (offset < firstContent || offset >= m_usable) continue;
      readCell(p, offset, limit);
    }
  }

  void readCell(const std::uint8_t* p, qint64 pos, qint64 limit) {
    quint64 payloadSize = 0;
    quint64 rowidBits = 0;
    if (!readVarint(p, pos, limit, payloadSize) || !readVarint(p, pos, limit, rowidBits)) return;
    if (payloadSize > quint64(m_file.size) * 2) return;
    const qint64 rowid = qint64(rowidBits);
    const qint64 size = qint64(payloadSize);
    // How much of the payload sits in the cell; the rest is on overflow pages.
    const qint64 maxLocal = m_usable - 35;
    qint64 local = size;
    if (size > maxLocal) {
      const qint64 minLocal = ((m_usable - 12) * 32 / 255) - 23;
      const qint64 k = minLocal + ((size - minLocal) % (m_usable - 4));
      local = k <= maxLocal ? k : minLocal;
    }
    EntryShape shape;
    const qint64 present = std::min(local, limit - pos);
    if (present <= 0 || !readEntryShape(p + pos, present, payloadSize, shape)) return;
    m_out.found = true;
    QByteArray payload;
    if (!gather(p, pos, limit, size, local, payload)) {
      m_out.lostRowids.insert(rowid);
      return;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(payload.constData());
    const std::uint8_t* value = bytes + shape.headerSize + shape.keyBytes;
    try {
      box_codec::decode(value, size_t(shape.valueBytes));
    } catch (const std::exception&) {
      m_out.lostRowids.insert(rowid);
      return;
    }
    WalkedBoxEntry entry;
    entry.rowid = rowid;
    entry.key = readKey(shape.keyType, bytes + shape.headerSize);
    entry.value = payload.mid(qsizetype(shape.headerSize + shape.keyBytes));
    m_out.entries.push_back(std::move(entry));
  }

  // The whole payload: the cell's part, then the overflow chain.
  bool gather(const std::uint8_t* p, qint64 pos, qint64 limit, qint64 size, qint64 local, QByteArray& out) {
    if (local == size) {
      if (pos + size > limit) return false;
      out = QByteArray(reinterpret_cast<const char*>(p + pos), qsizetype(size));
      return true;
    }
    if (pos + local + 4 > limit) return false;
    const qint64 perPage = m_usable - 4;
    qint64 remaining = size - local;
    // A chain never needs more pages than its length gives; that also ends loops.
    qint64 steps = (remaining + perPage - 1) / perPage;
    if (steps > m_overflowBudget) return false;
    out.reserve(qsizetype(local + std::min<qint64>(remaining, steps * perPage)));
    out.append(reinterpret_cast<const char*>(p + pos), qsizetype(local));
    qint64 next = bigEndian(p + pos + local, 4);
    while (remaining > 0) {
      if (next < 1 || next > m_pageCount || steps-- <= 0 || m_overflowBudget <= 0) return false;
      --m_overflowBudget;
      const std::uint8_t* o = m_file.data + pageStart(next);
      const qint64 take = std::min(remaining, perPage);
      if (pageBytes(next) < 4 + take) return false;
      out.append(reinterpret_cast<const char*>(o + 4), qsizetype(take));
      remaining -= take;
      next = bigEndian(o, 4);
    }
    return true;
  }

  FileView m_file;
  int m_pageSize;
  int m_usable;
  qint64 m_pageCount;
  qint64 m_overflowBudget;
  BoxPageWalk m_out;
};

bool better(const BoxPageWalk& a, const BoxPageWalk& b) {
  if (a.entries.size() != b.entries.size()) return a.entries.size() > b.entries.size();
  if (a.found != b.found) return a.found;
  return a.lostRowids.size() < b.lostRowids.size();
}

}  // namespace box_page_walk_detail

BoxPageWalk walkBoxPages(const QString& path) {
  using namespace box_page_walk_detail;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) return {};
  uchar* mapped = file.map(0, file.size());
  if (!mapped) return {};
  const FileView view{mapped, file.size()};
  int usable = 0;
  BoxPageWalk best;
  if (const int own = headerPageSize(view, &usable)) {
    best = Walker(view, own, usable).run();
  } else {
    // The header is gone: the page size that yields the most entries is the file's.
    for (int size : kCandidateSizes) {
      if (view.size < size) continue;
      BoxPageWalk w = Walker(view, size, size).run();
      if (better(w, best)) best = std::move(w);
    }
  }
  file.unmap(mapped);
  return best;
}

}  // namespace brelo
