#pragma once
// The routing adapter of a switch driver whose port model is its ports() and
// whose input and output lists, linked ports and output selection are
// members of the driver: the look-ups read those. How a route, an unroute
// and an unlink reach the switches, the port names and the connected ports
// stay with the driver's subclass.
#include <memory>

#include <QList>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/local_model/switch_routing.h"

namespace brelo::multi_switch {

class DriverRouting : public SwitchRouting {
 public:
  struct Lists {
    QString pagePrefix;
    const Json* inputs = nullptr;
    const Json* outputs = nullptr;
    const QList<int>* linkUp = nullptr;
    QList<int>* selectedOutputs = nullptr;
  };
  // `lists` point into `driver`, which the adapter keeps alive.
  DriverRouting(std::shared_ptr<DeviceDriver> driver, Lists lists);

  QString pagePrefix() const override { return m_lists.pagePrefix; }
  std::shared_ptr<DeviceDriver> driver() const override { return m_driver; }
  Json& ports() const override;
  const Json& inputs() const override { return *m_lists.inputs; }
  const Json& outputs() const override { return *m_lists.outputs; }
  // The lists without the ports whose record says "show" false.
  Json shownInputs() const override;
  Json shownOutputs() const override;
  bool linkUp(int port) const override { return m_lists.linkUp->contains(port); }
  QList<int>& selectedOutputs() const override { return *m_lists.selectedOutputs; }

 private:
  std::shared_ptr<DeviceDriver> m_driver;
  Lists m_lists;
};

}  // namespace brelo::multi_switch
