#pragma once
// Where a layout command came from: the kit, its template and a fingerprint
// of its transport and payload; which templates and packs of each kit a
// layout holds (in the layout's metadata); and what a new selection of
// templates would change.
#include <optional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

enum class LayoutKitCommandRelation { managed, forked, handRolled };
QString layoutKitCommandRelationText(LayoutKitCommandRelation v);  // "LayoutKitCommandRelation.managed"

struct LayoutKitMembership {
  QString kitId;
  std::optional<qint64> kitVersion;
  QString asset;
  QStringList selectedTemplateIds;
  QStringList selectedPackIds;

  Json toJson() const;
  // Raises LayoutKitTypeError when "kitVersion" is present but not a number.
  static LayoutKitMembership fromJson(const Json& map);
  bool operator==(const LayoutKitMembership&) const = default;
};

struct LayoutKitPreview {
  int forks = 0;
  int managed = 0;
  int wouldAdd = 0;
  int wouldRemove = 0;
};

// Template id to fingerprint.
using LayoutKitFingerprints = QHash<QString, QString>;

class LayoutKitProvenance {
 public:
  static constexpr const char* kMembershipsKey = "layoutKitMemberships";

  // SHA-1 (40 lower-case hex digits) of the transport and payload fields;
  // names, ids, targets and folders do not count.
  static QString fingerprintCommand(const LayoutCommand& command);
  // Every template of the kit expanded for `deviceAddress` with the id "fp".
  static LayoutKitFingerprints expectedFingerprints(const LayoutKitDefinition& kit, const QString& deviceAddress);
  static LayoutKitCommandRelation classify(const LayoutCommand& command, const QString& kitId,
                                           const LayoutKitFingerprints& expected);

  static QList<LayoutKitMembership> readMemberships(const LayoutModel& model);
  static std::optional<LayoutKitMembership> membershipFor(const LayoutModel& model, const QString& kitId);
  static void writeMembership(LayoutModel& model, const LayoutKitMembership& membership);

  // Command ids used by controls (commands, edges, toggle-group selects,
  // popup items, stream taps), groups, macro steps and re-login commands.
  static QSet<QString> collectReferencedCommandIds(const LayoutModel& model);
  static LayoutKitPreview previewDelta(const LayoutKitDefinition& kit, const LayoutModel& model,
                                       const QSet<QString>& selected, const QString& deviceAddress);
};

}  // namespace brelo::kx7
