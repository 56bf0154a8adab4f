#pragma once
// A "KXY GET STATUS" reply merged into the settings map. The map comes out as
// parsing the reply, carrying the previous units' names and enrichment over
// and merging the fragment would leave it, byte for byte; but a previous unit
// record that keeps its shape is updated in place rather than rebuilt, and a
// route map or text that did not change is left standing.
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "common/json.h"

namespace brelo::kx305 {

// The unit list as a merge last saw it: its owner's count of writes to it
// and the storage of the list and of its entry. Equal stamps mean the list
// was not written in between: the driver counts every write it makes, and a
// list put in place from outside (a map restored from the stored record) is
// other storage.
struct UnitListStamp {
  quint64 writes = 0;
  const void* entry = nullptr;
  const void* list = nullptr;
  bool operator==(const UnitListStamp&) const = default;
};
UnitListStamp unitListStamp(const Json& settings, quint64 writes);

// The walls a driver's status read and wall read put in place, so that reads
// that change nothing hand the two back and forth instead of copying them.
// `held` says which one the settings hold and is believed only while
// `untouched`, which the driver sets before each merge: no writable reference
// to its settings was taken since its last merge. `spare` holds the other.
struct WallSwap {
  enum Kind { unknown, fromStatus, fromWallStatus };
  bool untouched = false;
  Kind held = unknown;
  Json spare;
  Kind spareIs = unknown;
};

// True when the reply held walls (they replaced "vw get" and still hold the
// controller's true names).
bool mergeStatusReply(Json& settings, const QString& reply);

// mergeStatusReply for one driver's reads, which mostly bring the same reply
// again. A reply equal to the last one, met by the map exactly as the last
// merge left it, is skipped once a merge has been seen to change nothing in
// that state: the merge is a pure function of the reply and those entries.
//
// `unitListWrites` (optional) is the owner's count of its writes to the unit
// list; with it, an unwritten list is known without comparing it unit by unit.
// A merge that runs writes the list and counts itself there.
class StatusMerge {
 public:
  // `walls` (optional): with it, an untouched map is known to hold what the
  // last merge left without comparing it, and the walls are exchanged.
  bool merge(Json& settings, const QString& reply, quint64* unitListWrites = nullptr, WallSwap* walls = nullptr);
  // The last merge call found nothing to do (only the walls were set again).
  bool skippedLast() const { return m_skipped; }

 private:
  // The entries the merge writes hold what the last merge left; the unit
  // list is taken as held when `stamp` is the one it had then.
  bool holdsMerged(const Json& settings, const std::optional<UnitListStamp>& stamp) const;
  void remember(const Json& settings, const QString& reply, bool walls);

  QString m_reply;
  Json m_merged;  // those entries after the last merge; absent ones are absent here too
  Json m_walls;   // the walls the reply brought
  bool m_hadWalls = false;
  bool m_valid = false;
  // Merging the reply over m_merged gave m_merged again.
  bool m_steady = false;
  bool m_skipped = false;
  std::optional<UnitListStamp> m_stamp;  // the unit list's, when m_merged was last seen to hold it
};

// A "KXY GET WALL STATUS" reply as the walls, rebound to the units' aliases.
// The walls are a pure function of the reply and the units' names (alias,
// true name, ids): a reply equal to the last one over the same names takes
// the walls that one gave. `unitListWrites` as for StatusMerge.
class WallStatusMerge {
 public:
  void merge(Json& settings, const QString& reply, const quint64* unitListWrites = nullptr, WallSwap* walls = nullptr);
  bool skippedLast() const { return m_skipped; }

 private:
  // The names the rebinding reads of one unit (alias, true name, the ids).
  struct UnitNames {
    bool object = false;
    std::array<std::optional<Json>, 4> names;
  };
  static std::optional<std::vector<UnitNames>> namesOf(const Json& settings);
  // The units hold exactly these names, compared in place.
  static bool holdsNames(const Json& settings, const std::optional<std::vector<UnitNames>>& names);

  QString m_reply;
  std::optional<std::vector<UnitNames>> m_names;  // none: no unit list
  Json m_walls;
  bool m_valid = false;
  bool m_skipped = false;
  std::optional<UnitListStamp> m_stamp;  // the unit list's when m_names were read from it
};

}  // namespace brelo::kx305
