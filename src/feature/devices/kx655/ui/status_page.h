#pragma once
// The KX-655 "Status" tab (one switch): the front panel with its links, the
// filter menu ("All", "Inputs", "Outputs", "Management") and the port list
// with each port's role and connections.
#include <QList>
#include <QPointer>

#include "feature/devices/kx655/ui/tab_page.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx655 {

class ModesRow;

class StatusPage : public TabPage {
  Q_OBJECT
 public:
  explicit StatusPage(DevicePtr device, QWidget* parent = nullptr);
  QToolButton* filterButton() const { return m_filter; }
  QList<QLabel*> rowNames() const { return m_names; }
  // A filter menu entry chosen: the stored mode.
  void chooseFilter(const QString& mode);

 protected:
  void redraw() override;

 private:
  QVBoxLayout* m_top;
  QPointer<QWidget> m_graphic;
  QToolButton* m_filter;
  QVBoxLayout* m_rows = nullptr;
  ModesRow* m_modes;
  QList<QLabel*> m_names;
};

}  // namespace brelo::kx655
