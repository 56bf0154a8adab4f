#pragma once
// The PoE colours of a port and the front-panel picture of one switch: even
// ports in the upper row, odd ports in the lower row, each tinted by its
// PoE state, numbered above and below.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include "common/json.h"

namespace brelo::kx325 {

namespace poe_status {
QColor pickColor(const Json& record);
}  // namespace poe_status

class SwitchPoeStatusGraphic : public QWidget {
  Q_OBJECT
 public:
  explicit SwitchPoeStatusGraphic(QWidget* parent = nullptr);
  // The switch's port records, in port order.
  void setPorts(QList<Json> records);
  int columns() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<Json> m_ports;
};

}  // namespace brelo::kx325
