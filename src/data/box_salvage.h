#pragma once
// Reading what still reads from a damaged box file. The damaged file is never
// written: the work is done on a copy, whose header is rebuilt when the
// original header no longer reads. What SQLite cannot reach (a file cut
// short, a lost first page or tree page) is read by a walk of the table's
// leaf pages (box_page_walk.h).
#include <QString>

namespace brelo {

class Box;

struct BoxSalvageResult {
  // False when not even the table of entries could be found.
  bool readable = false;
  qint64 saved = 0;
  // Entries found in the file whose value could not be read.
  qint64 lost = 0;
  QString error;
};

// Copies every entry of `damagedFile` that still reads into `target`.
// `damagedJournal` (may be empty) is the journal that lay beside the file;
// `workDir` holds the temporary copy while the salvage runs.
BoxSalvageResult salvageBoxFile(const QString& damagedFile, const QString& damagedJournal, Box& target,
                                const QString& workDir);

}  // namespace brelo
