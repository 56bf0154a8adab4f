#pragma once
// The home device list: the header "Devices" over one tile per device, in
// the stored home order, painted by a delegate so that long lists build fast.
// A long press switches the edit mode; in edit mode every row shows a drag
// handle, and dragging a handle reorders the devices.
#include <QListView>
#include <QTimer>
#include <QWidget>

#include "feature/home_list/device_list_model.h"

class QLabel;

namespace brelo {

class DeviceListView : public QListView {
  Q_OBJECT
 public:
  explicit DeviceListView(DeviceListModel* model, QWidget* parent = nullptr);
  DeviceListModel* listModel() const { return m_model; }
  // The rectangle of a row's tile and of its handle, in viewport coordinates.
  QRect tileRect(int row) const;
  QRect handleRect(int row) const;
  // The row a drag that ends at `y` (viewport) drops at.
  int dropRow(int y) const;
  bool dragging() const { return m_dragFrom >= 0; }

 Q_SIGNALS:
  void longPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyHiddenRows();
  PageContext* pageContext() const;

  DeviceListModel* m_model;
  QTimer m_longPress;
  QPoint m_pressPos;
  bool m_pressed = false;
  bool m_longPressed = false;
  int m_dragFrom = -1;
  int m_dropAt = -1;
};

class DeviceListWidget : public QWidget {
  Q_OBJECT
 public:
  // Uses the registered HomePageController unless one is given.
  explicit DeviceListWidget(HomePageController* controller = nullptr, QWidget* parent = nullptr);
  DeviceListModel* model() const { return m_model; }
  DeviceListView* view() const { return m_view; }
  bool editMode() const { return m_model->editMode(); }
  void toggleEditMode() { m_model->toggleEditMode(); }

 private:
  DeviceListModel* m_model;
  DeviceListView* m_view;
  QLabel* m_header;
};

}  // namespace brelo
