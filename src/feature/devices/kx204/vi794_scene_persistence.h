#pragma once
// The scene hub's state inside its device record: one JSON object in the
// record's data text, shared with other owners (their keys survive every
// write). Readers never raise; writers change the record in memory only, and
// persist() saves it, one save after the other per device id.
#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "feature/devices/kx204/vi794_scene.h"

namespace brelo {

class Vi794ScenePersistence {
 public:
  // ---- reading ----
  static Json parseData(const DeviceItem& item);
  static DesiredScene desiredOf(const DeviceItem& item);
  static Vi794Canvas canvasOf(const DeviceItem& item);
  static std::optional<LastAppliedScene> lastAppliedOf(const DeviceItem& item);
  // "decoderChannel", else the unit's MAC kept by the pair store, normalised.
  static QString decoderChannelOf(const DeviceItem& item);
  // Normalises the stored library (streams get channel ids of their own) and
  // writes the result back in memory when it differs.
  static QList<Vi794Source> sourcesOf(DeviceItem& item);
  static QList<Vi794Source> sourcesOfConst(const DeviceItem& item);
  static QList<Vi794ScenePreset> loadPresets(const DeviceItem& item);
  static bool isVirginDesired(const DeviceItem& item);
  static QList<Vi794ScenePreset> defaultPresets();

  // ---- writing (in memory) ----
  static void writeData(DeviceItem& item, const Json& data);
  static void setDesired(DeviceItem& item, const DesiredScene& desired);
  static void setLastApplied(DeviceItem& item, const std::optional<LastAppliedScene>& last);
  static void setCanvas(DeviceItem& item, const Vi794Canvas& canvas);
  static void setDecoderChannel(DeviceItem& item, const QString& channel);
  static void setSources(DeviceItem& item, const QList<Vi794Source>& sources);
  static void setPresets(DeviceItem& item, const QList<Vi794ScenePreset>& presets);
  static void rememberSlotsForTemplate(DeviceItem& item, const QString& layoutKey, const SlotMap& paneSlots);

  // ---- saving ----
  // The store's answer: false when the record could not be written (records
  // never stored, id below 0, are not saved and answer true). `item` must
  // outlive the call; it is encoded when its turn comes.
  static QCoro::Task<bool> persist(DeviceItem& item);
  static QCoro::Task<bool> savePresets(DeviceItem& item, QList<Vi794ScenePreset> presets);
  static QCoro::Task<bool> upsertPreset(DeviceItem& item, Vi794ScenePreset preset);
  static QCoro::Task<bool> deletePreset(DeviceItem& item, QString id);
  // Number of devices with a save pending or running (tests).
  static int pendingSaves();
  // Record texts decoded and encoded so far (tests).
  static qint64 decodeCount();
  static qint64 encodeCount();

  static QList<Vi794Source> mergeSources(const QList<Vi794Source>& existing, const QList<Vi794Source>& incoming);
};

}  // namespace brelo
