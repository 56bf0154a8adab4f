#pragma once
// The home device list as a model: one row per device of the home page
// controller (first record of an id wins), each with its tile state; the
// edit mode; taps, edits and drag-reorders handed to the controller.
#include <functional>
#include <map>
#include <vector>

#include <QAbstractListModel>
#include <QPointer>

#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/product_tile_state.h"

namespace brelo {

class DeviceListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // Role of the row's TileView (a pointer, valid until the next rebuild).
  static constexpr int kTileViewRole = Qt::UserRole + 1;
  static constexpr int kDeviceIdRole = Qt::UserRole + 2;

  // Without a controller the registered HomePageController is used.
  explicit DeviceListModel(HomePageController* controller = nullptr, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  HomePageController* controller() const { return m_controller; }
  const QList<DeviceItem>& rows() const { return m_rows; }
  const TileView& tileView(int row) const { return m_views[static_cast<size_t>(row)]; }
  ProductTileState* tileState(int deviceId) const;

  bool editMode() const { return m_editMode; }
  // Flips the edit mode (the long press and every tile's callback).
  void toggleEditMode();

  // The name of the route in front; default: the application shell's.
  void setRouteNameSource(std::function<QString()> source) { m_routeName = std::move(source); }

  // The tile's actions.
  void tap(int row, QPointer<PageContext> context);
  void edit(int row);
  // Moves the row at `from` so that it ends at `to`; the list shows the new
  // order at once, then the order is stored.
  QCoro::Task<void> moveDevice(int from, int to);

  // Reads the controller's devices anew ("MainDeviceList").
  void rebuild();

 Q_SIGNALS:
  void editModeChanged(bool on);
  void rebuilt();

 private:
  void handleStatusChanged(int deviceId);
  void handleOnlineStatusChanged(int deviceId);
  // Takes `rows` without a reset when every tile would come out as it is
  // shown (the same devices in the same order, only their order numbers
  // new, as after a reorder was stored); false when the list must be built.
  bool takeUnchangedTiles(const QList<DeviceItem>& rows, const QList<ProductItem>& products,
                          const ProductTileState::Refresh& refresh, bool ping);

  QPointer<HomePageController> m_controller;
  QList<DeviceItem> m_rows;
  QList<ProductItem> m_products;  // the catalogue the tiles were made from
  std::vector<TileView> m_views;
  std::map<int, ProductTileState*> m_states;
  std::function<QString()> m_routeName;
  bool m_editMode = false;
  bool m_rebuilding = false;
};

}  // namespace brelo
