#pragma once
// A live stream preview whose address can follow a layout variable.
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "feature/devices/kx7/models/image_display.h"
#include "feature/devices/kx7/models/layout_action_item.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo {

// Stream address per variable value, in insertion order; the empty key is
// the fallback.
class StreamUrlTable {
 public:
  using Entry = std::pair<QString, QString>;

  bool isEmpty() const { return m_entries.empty(); }
  qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
  const std::vector<Entry>& entries() const { return m_entries; }
  bool contains(const QString& key) const;
  std::optional<QString> value(const QString& key) const;
  // Replaces the value of an existing key in place, or appends.
  void insert(const QString& key, const QString& url);
  void remove(const QString& key);

  bool operator==(const StreamUrlTable& o) const { return m_entries == o.m_entries; }

 private:
  std::vector<Entry> m_entries;
};

// Arguments of RTSPComponent::copyWithLayout.
struct RtspLayoutChanges {
  std::optional<double> x = std::nullopt;
  std::optional<double> y = std::nullopt;
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<qint64> zIndex = std::nullopt;
  std::optional<JsonValue> style = std::nullopt;
  std::optional<StreamUrlTable> streamUrlByValue = std::nullopt;
  std::optional<QString> variableId = std::nullopt;  // taken only with setVariableId
  bool setVariableId = false;
  std::optional<QList<LayoutActionItem>> tapActions = std::nullopt;
  std::optional<QString> tapTrigger = std::nullopt;
  std::optional<QString> mpvOptions = std::nullopt;
  std::optional<ImageFit> fit = std::nullopt;
  std::optional<bool> lockAspectRatio = std::nullopt;
  std::optional<double> aspectRatio = std::nullopt;
  bool clearAspectRatio = false;
  std::optional<bool> locked = std::nullopt;
  std::optional<double> sourceWidth = std::nullopt;
  std::optional<double> sourceHeight = std::nullopt;
};

class RTSPComponent : public UIComponent {
 public:
  RTSPComponent(QString id, double x, double y, double width, double height, StreamUrlTable streamUrlByValue);

  StreamUrlTable streamUrlByValue;
  std::optional<QString> variableId;
  QList<LayoutActionItem> tapActions;
  QString tapTrigger = QStringLiteral("fullArea");
  QString mpvOptions;
  ImageFit fit = ImageFit::cover;
  bool lockAspectRatio = false;
  std::optional<double> aspectRatio;
  bool locked = false;
  std::optional<double> sourceWidth;
  std::optional<double> sourceHeight;

  // A new component with its own table and item copies; the id is kept.
  std::shared_ptr<RTSPComponent> copyWithLayout(const RtspLayoutChanges& changes = {}) const;

  static std::shared_ptr<RTSPComponent> fromJson(const Json& map);
  Json toJson() const override;
};

// Tap trigger texts.
inline constexpr const char* kRtspTapTriggerFullArea = "fullArea";
inline constexpr const char* kRtspTapTriggerCorner = "corner";

}  // namespace brelo
