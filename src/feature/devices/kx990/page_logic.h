#pragma once
// What the processor's matrix and operation pages do, without a window: the
// shown ports, the paged crosspoint grid, the routing-table choices, and the
// routing actions (local change at once, then the request).
#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {
class CommandHandler;
}

namespace brelo::kx990 {

class Device;
using DevicePtr = std::shared_ptr<Device>;
using HandlerPtr = std::shared_ptr<CommandHandler>;

inline constexpr int kInputsPerPage = 10;
// The pause of polling around a routing change.
inline constexpr int kActionDelayMs = 3000;
inline constexpr const char* kUnknownInput = "Unknown Input";
inline constexpr const char* kNoneText = "None";

// Keys of the port maps of `kind` ("inputs", "outputs") whose "show" is not
// false, in the map's order.
QStringList shownPorts(const Json& ports, const char* kind);

// The port map (of the driver's `ports`) under `key`; null when absent.
const Json& portMap(const Device& device, const char* kind, const QString& key);
// A port's "position" as a number (0 when it is none).
int portPosition(const Json& port);

// The matrix page's state: the ports shown at its start and the input page.
class MatrixGrid {
 public:
  explicit MatrixGrid(const Device& device);
  const QStringList& outputs() const { return m_outputs; }
  const QStringList& inputs() const { return m_inputs; }
  int page() const { return m_page; }
  int totalPages() const;
  QStringList paginatedInputs() const;
  bool canGoBack() const { return m_page >= 1; }
  bool canGoForward() const { return m_page < totalPages() - 1; }
  void back();
  void forward();
  // "Page 1 of 2".
  QString footerText() const;

 private:
  QStringList m_outputs;
  QStringList m_inputs;
  int m_page = 0;
};

// The output's "in" is the input's position.
bool crosspointActive(const Device& device, const QString& outputKey, const QString& inputKey);

// One entry of an output's routing drop-down.
struct RoutingChoice {
  QString value;  // "65535" for none, else the input's position
  QString text;
  bool current = false;  // the output's "in"
  bool dimmed = false;   // drawn at alpha 180
  bool runs = true;      // false: the entry of a hidden or unknown input
  QString inputKey;      // the input it routes (empty for "None")
};
QList<RoutingChoice> routingChoices(const Device& device, const QStringList& inputs, const QString& outputKey);

// The actions. Each pauses polling for 3 s and sets `refresh` to 0 first,
// changes the routing at once, sends its request and, once it is answered,
// increments `refresh`. A request the command handler refuses or that fails
// ends the action early (logged, no message): `refresh` stays 0 until the
// pause ends.
// Tapping a crosspoint: an active one takes the output off, another routes.
QCoro::Task<void> tapCrosspoint(DevicePtr device, HandlerPtr handler, QString outputKey, QString inputKey, bool active);
QCoro::Task<void> routeOutput(DevicePtr device, HandlerPtr handler, QString outputKey, QString inputKey);
QCoro::Task<void> takeOffOutput(DevicePtr device, QString outputKey);
QCoro::Task<void> allToAll(DevicePtr device, HandlerPtr handler);
QCoro::Task<void> allToNone(DevicePtr device, HandlerPtr handler);
QCoro::Task<void> allToOne(DevicePtr device, HandlerPtr handler, QString inputKey);

}  // namespace brelo::kx990
