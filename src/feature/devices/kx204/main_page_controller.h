#pragma once
// The state and operations of the scene hub page, without a window: the
// device it drives, the busy flag, the selected pane and preset, and what the
// preset picker, the pane canvas, the source chips and the apply bar show.
// Every operation answers the message the page shows; none raises.
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include "common/message_kind.h"
#include "data/device_item.h"
#include "feature/devices/kx204/device.h"

namespace brelo::kx204 {

// The page bar colours a message by its kind.
using MessageKind = brelo::MessageKind;
struct PageMessage {
  QString text;
  MessageKind kind = MessageKind::neutral;
};

struct PresetEntry {
  QString id;
  QString text;
};
struct PaneView {
  int index = 0;
  FracRect frac;
  QString label;
  bool selected = false;
  bool changed = false;
};
struct ChipView {
  QString id;
  QString label;
  QString subtitle;
  bool selected = false;
};

namespace page_text {
inline constexpr char kWarnCompact[] = "Set decoder channel (⋮) before Apply.";
inline constexpr char kWarnWide[] = "Set decoder channel (⋮ menu) before Apply.";
inline constexpr char kPresetLabel[] = "Preset";
inline constexpr char kSelectPreset[] = "Select a preset";
inline constexpr char kNoPresetsManage[] = "No presets — add via ⋮ → Presets";
inline constexpr char kNoPresets[] = "No presets";
inline constexpr char kNoVisibleSources[] = "No visible sources";
inline constexpr char kChangesDiscarded[] = "Changes discarded";
inline constexpr char kEmptyEditCompact[] = "Use ⋮ → Add / edit sources.";
inline constexpr char kEmptyEditWide[] = "Use ⋮ → Add / edit sources to build the library.";
inline constexpr char kEmptyLockedCompact[] = "No sources available.";
inline constexpr char kEmptyLockedWide[] = "No sources available. Ask an integrator to unlock source editing.";
inline constexpr char kAddEditSources[] = "Add / edit sources";
inline constexpr char kShowHideSources[] = "Show / hide sources";
inline constexpr char kDecoderChannel[] = "Decoder channel";
inline constexpr char kPresets[] = "Presets";
inline constexpr char kCheckStatus[] = "Check status";
inline constexpr char kClearDisplay[] = "Clear display";
inline constexpr char kChannelField[] = "Channel / MAC";
inline constexpr char kChannelHint[] = "e.g. aa-bb-cc-dd-ee-ff-00-00";
inline constexpr char kCustomSuffix[] = " (custom)";
}  // namespace page_text

// A stream's short URL text: host and path, no port or user information.
QString vi794ShortRtsp(const QString& url);
// A stream's short URL; an encoder's IP, else its channel id.
QString vi794SourceSubtitle(const Vi794Source& source);
// The channel id shortened for the menu ("—" when empty).
QString vi794ChannelLabel(const QString& channel);

class MainPageController : public QObject {
  Q_OBJECT
 public:
  explicit MainPageController(QObject* parent = nullptr);

  // The route's device when it is a scene hub, else a new one over the
  // record (a placeholder without one).
  void start(DriverPtr device, std::optional<DeviceItem> record);
  std::shared_ptr<Device> device() const { return m_device; }

  bool busy() const { return m_busy; }
  int selectedPane() const { return m_selectedPane; }
  const std::optional<QString>& selectedPresetId() const { return m_selectedPresetId; }
  const QList<Vi794ScenePreset>& presets() const { return m_presets; }

  bool allows(const char* lockKey) const;
  QString title() const;
  std::optional<QString> warning(bool compact) const;
  QList<PresetEntry> presetEntries() const;
  QString presetHint() const;
  QList<PaneView> panes() const;
  double aspect() const;
  QList<ChipView> chips() const;
  bool libraryEmpty() const;
  QString emptyLibraryText(bool compact) const;
  int pendingCount() const;
  QString ipInfo() const;
  QString macInfo() const;

  void selectPane(int index);
  // Operations behind the busy flag (ignored while busy: no message).
  QCoro::Task<std::optional<PageMessage>> apply(bool longPress);
  QCoro::Task<std::optional<PageMessage>> discard();
  QCoro::Task<std::optional<PageMessage>> clear();
  QCoro::Task<std::optional<PageMessage>> probe();
  QCoro::Task<std::optional<PageMessage>> selectPreset(QString id);
  // Editing operations (not behind the busy flag, tapping a chip aside).
  QCoro::Task<std::optional<PageMessage>> tapChip(QString id);
  QCoro::Task<std::optional<PageMessage>> saveSources(QList<Vi794Source> list);
  QCoro::Task<std::optional<PageMessage>> applyVisibility(QMap<QString, bool> visible);
  QCoro::Task<std::optional<PageMessage>> setChannel(QString typed);
  void reloadPresets();

 Q_SIGNALS:
  void changed();

 private:
  using Op = std::function<QCoro::Task<std::optional<PageMessage>>()>;
  QCoro::Task<std::optional<PageMessage>> run(Op op);
  static std::optional<PageMessage> savedOr(bool saved, std::optional<PageMessage> message);
  void setBusy(bool on);

  std::shared_ptr<Device> m_device;
  bool m_busy = false;
  int m_selectedPane = 0;
  std::optional<QString> m_selectedPresetId;
  QList<Vi794ScenePreset> m_presets;
};

}  // namespace brelo::kx204
