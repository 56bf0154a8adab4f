#pragma once
// What one device tile shows, worked out without drawing: the catalogue
// product of the device, its labels, and the online indicator, cached per
// "id|address|modelid" key so that a redraw does not ask again.
#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"
#include "data/product_data.h"

namespace brelo {

// Home list (with the online indicator and the long press) or demo list.
enum class TileMode { home, demo };

// What the home list last saw of a device: no indicator for its kind, never
// opened here, answered, or could not be reached.
enum class LinkSeen { none, never, reachable, failed };

// What the list that builds a tile gives it.
struct TileActions {
  // Tap: opens the device.
  std::function<QCoro::Task<void>(QPointer<PageContext>, DeviceItem)> onLogin;
  // The action button (edit page, or the manual in the demo list).
  std::function<void(DeviceItem)> onPressEdit;
  // Optional: the home list's edit-mode switch.
  std::function<void()> onLongPress;
  // Home mode: the online status (HomePageController::refreshOnlineStatus).
  std::function<QCoro::Task<bool>(DeviceItem)> onlineStatus;
  // Demo mode: run once the tap's open has completed (the demo list is read again).
  std::function<void()> afterLogin;
  // Home mode: what the device showed when last opened (the indicator's look).
  std::function<LinkSeen(const DeviceItem&)> linkSeen;
};

// The catalogue product of a device: the single entry with its model id.
// None when the catalogue is empty (silently) or when none or several match (logged).
std::optional<ProductItem> lookupTileProduct(const QList<ProductItem>& products, const DeviceItem& device);
// "KX-" and the model id when it reads as an integer of 0 or more, else the model name.
QString tileDesignation(const ProductItem& product, const DeviceItem& device);
QString onlineStatusKey(const DeviceItem& device);
// True while the home list is the page in front.
bool shouldPingRoute(const QString& currentRouteName);
// Remote pictures are fitted whole into a short box.
bool isRemoteCategory(const QString& category);

// Everything the painter needs for one tile.
struct TileView {
  bool visible = false;  // false: no product, the tile takes no space
  TileMode mode = TileMode::home;
  QString modelName;
  // The first line's right-hand label: "KX-" and the model id, or the model
  // name again when the id gives no designation.
  QString designation;
  QString secondLine;
  QString buttonTooltip;
  QString imagePath;  // asset path, may be empty
  // The line-icon glyph of the product's catalogue kind, drawn when there is
  // no product picture.
  ushort kindGlyph = 0;
  bool remotePicture = false;
  bool online = false;  // draw the indicator
  // The indicator's look when the device is not known to answer.
  LinkSeen link = LinkSeen::none;
};

// The line-icon glyph for a catalogue category ("AV Network Switches",
// "Remotes", ...); a category this list does not know gets a generic device.
ushort tileKindGlyph(const QString& category);

TileView makeTileView(const std::optional<ProductItem>& product, const DeviceItem& device, TileMode mode,
                      bool online);

// The cached online status of one tile state.
class ProductTileState : public QObject {
  Q_OBJECT
 public:
  enum class Status { pending, online, offline };
  using Refresh = std::function<QCoro::Task<bool>(DeviceItem)>;
  explicit ProductTileState(QObject* parent = nullptr) : QObject(parent) {}

  // The status for `device`: the cached one while its key is unchanged,
  // otherwise asked anew (only when `shouldPing`; else offline at once).
  Status onlineStatus(const DeviceItem& device, const Refresh& refresh, bool shouldPing);
  Status current() const { return m_status; }
  // Drops the cached status (what the device showed has changed); the next
  // onlineStatus asks again, and an answer still on its way is ignored.
  void forget();
  // How often the status was worked out.
  int evaluations() const { return m_evaluations; }

 Q_SIGNALS:
  void statusChanged();

 private:
  QCoro::Task<void> resolve(QCoro::Task<bool> task, int generation);

  std::optional<QString> m_key;
  Status m_status = Status::pending;
  int m_generation = 0;
  int m_evaluations = 0;
};

}  // namespace brelo
