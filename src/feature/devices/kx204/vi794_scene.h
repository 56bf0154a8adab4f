#pragma once
// The scene the user edits, what was last applied to the decoder (window by
// window), and named presets, with their stored JSON forms and the count of
// pending changes.
#include <optional>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx204/vi794_layout.h"
#include "feature/devices/kx204/vi794_source.h"

namespace brelo {

struct AppliedWindow {
  qint64 slotIndex = 0;
  qint64 handle = 0;
  qint64 streamKey = 0;
  QString sourceId;
  QString encoderChannel;
  QString encoderIp;
  QString rtspUrl;
  Vi794SourceKind kind = Vi794SourceKind::tx;

  static std::optional<AppliedWindow> tryParse(const Json& value);
  Json toJson() const;
  QString wireSourceChannel() const;
  bool matchesSource(const Vi794Source& source) const;
  bool operator==(const AppliedWindow&) const = default;
};

struct LastAppliedScene {
  QString templateId;
  SlotMap paneSlots;
  Vi794Canvas canvas;
  QList<AppliedWindow> windows;
  qint64 appliedAtMs = 0;
  QString decoderChannel;
  std::optional<QList<LayoutCell>> cells;

  static std::optional<LastAppliedScene> tryParse(const Json& value);
  Json toJson() const;
  LayoutTemplate layout() const { return Vi794LayoutCatalog::resolve(cells, templateId); }
};

struct DesiredScene {
  QString templateId;
  SlotMap paneSlots;
  Vi794Canvas canvas;
  std::optional<QList<LayoutCell>> cells;

  static DesiredScene empty(const Vi794Canvas& canvas);
  static std::optional<DesiredScene> tryParse(const Json& value);
  static DesiredScene fromApplied(const LastAppliedScene& last);
  Json toJson() const;
  LayoutTemplate layout() const { return Vi794LayoutCatalog::resolve(cells, templateId); }
  bool isFreeform() const { return cells && !cells->isEmpty(); }
  DesiredScene copyWith(std::optional<Vi794Canvas> newCanvas, std::optional<SlotMap> newSlots = std::nullopt) const;
  DesiredScene withSlot(int index, std::optional<QString> sourceId) const;
  int pendingChangeCount(const std::optional<LastAppliedScene>& last) const;
  bool operator==(const DesiredScene&) const = default;
};

struct Vi794ScenePreset {
  QString id;
  QString label;
  Vi794Canvas canvas;
  std::optional<QString> starterTemplateId;
  QList<LayoutCell> cells;
  SlotMap paneSlots;

  static std::optional<Vi794ScenePreset> tryParse(const Json& value);
  static Vi794ScenePreset fromCatalog(const QString& id, const QString& label, const LayoutTemplate& layout);
  Json toJson() const;
  bool matchesStarter() const;
  bool isFreeform() const { return !starterTemplateId || starterTemplateId->isEmpty() || !matchesStarter(); }
  DesiredScene toDesired() const;
  bool operator==(const Vi794ScenePreset&) const = default;
};

}  // namespace brelo
