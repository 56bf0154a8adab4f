#pragma once
// The decoder page's own settings inside the decoder's record: custom layout
// presets, favourite preset ids, the poll mode and the last captured state.
// Reads parse the record's data text as it is; writes of one record run one
// after another in call order, each a read-modify-write of the whole data
// object, so no write loses a key an earlier one set.
#include <optional>

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include "common/json_fwd.h"
#include "data/device_item.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_current_state.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_poll_mode.h"

namespace brelo::remotes {

class VorrinLayoutPresetStore {
 public:
  // The record passed to a writer must live until the write completes.
  static QList<VorrinLayoutPreset> load(const DeviceItem& item);
  static QCoro::Task<void> save(DeviceItem& item, QList<VorrinLayoutPreset> presets);
  static QStringList loadFavoriteIds(const DeviceItem& item);
  static QCoro::Task<void> saveFavoriteIds(DeviceItem& item, QStringList ids);
  static QCoro::Task<void> toggleFavorite(DeviceItem& item, QString id);
  static VorrinPollMode loadPollMode(const DeviceItem& item);
  static QCoro::Task<void> savePollMode(DeviceItem& item, VorrinPollMode mode);
  static std::optional<VorrinDecoderCurrentState> loadCurrentState(const DeviceItem& item);
  static QCoro::Task<void> saveCurrentState(DeviceItem& item, VorrinDecoderCurrentState state);

  // Records with a write queued or running (tests: the chain empties).
  static int pendingRecordCount();
};

}  // namespace brelo::remotes
