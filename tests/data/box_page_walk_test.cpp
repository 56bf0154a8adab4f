// The page walk of damaged box files on files made to waste its time: cells
// that all share one looping overflow chain.
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include "data/box_page_walk.h"
#include "support/test_support.h"

namespace brelo::test {
namespace box_page_walk_test {

namespace {

constexpr int kPage = 4096;

void put16(QByteArray& b, int at, int v) {
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

void put32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// A SQLite varint of up to 8 bytes' worth of value (short form only).
QByteArray varint(quint64 v) {
  QByteArray out;
  out.prepend(char(v & 0x7f));
  v >>= 7;
  while (v) {
    out.prepend(char(0x80 | (v & 0x7f)));
    v >>= 7;
  }
  return out;
}

TEST(BoxPageWalk, CellsSharingALoopingOverflowChainCostOnlyTheFilesSize) {
  const int pages = 2048;
  const int leaves = pages / 2;
  QByteArray file(qsizetype(pages) * kPage, '\0');
  // One cell per leaf, shaped like an entry whose value runs on over 400
  // overflow pages; every cell pointer of the leaf points at it.
  const qint64 valueBytes = qint64(kPage - 4) * 400;
  const QByteArray types = varint(1) + varint(quint64(12 + 2 * valueBytes));
  const QByteArray header = varint(quint64(1 + types.size())) + types;
  const qint64 payload = header.size() + 1 + valueBytes;
  const int usable = kPage;
  const qint64 minLocal = ((usable - 12) * 32 / 255) - 23;
  const qint64 k = minLocal + ((payload - minLocal) % (usable - 4));
  const qint64 local = k <= usable - 35 ? k : minLocal;
  QByteArray cell = varint(quint64(payload)) + varint(7) + header + QByteArray(1, '\x05');
  cell += QByteArray(qsizetype(local) - header.size() - 1, '\x1c');
  const int cellAt = kPage - int(cell.size()) - 4;
  const int cells = (cellAt - 8) / 2;
  for (int p = 2; p <= leaves; ++p) {
    const int base = (p - 1) * kPage;
    file[base] = char(0x0D);
    put16(file, base + 3, cells);
    put16(file, base + 5, cellAt);
    for (int i = 0; i < cells; ++i) put16(file, base + 8 + 2 * i, cellAt);
    file.replace(base + cellAt, cell.size(), cell);
    put32(file, base + cellAt + int(cell.size()), quint32(leaves + 1));
  }
  // The overflow pages run in a circle.
  for (int p = leaves + 1; p <= pages; ++p) {
    put32(file, (p - 1) * kPage, quint32(p == pages ? leaves + 1 : p + 1));
    std::fill(file.begin() + (p - 1) * kPage + 4, file.begin() + p * kPage, char(0xff));
  }
  TempAppDirs dirs;
  const QString path = dirs.root() + QStringLiteral("/hostile.sqlite");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(file), file.size());
  }
  QElapsedTimer timer;
  timer.start();
  const BoxPageWalk walk = walkBoxPages(path);
  // Followed cell by cell, the chains would copy some 3 TB; bounded, the
  // walk reads about the file once per page size it tries.
  EXPECT_LT(timer.elapsed(), 20000);
  EXPECT_TRUE(walk.found);
  EXPECT_TRUE(walk.entries.empty()) << "the chain holds no value that decodes";
  EXPECT_EQ(walk.lostRowids, (std::set<qint64>{7}));
}

}  // namespace
}  // namespace box_page_walk_test
}  // namespace brelo::test
