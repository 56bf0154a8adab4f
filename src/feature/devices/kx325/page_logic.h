#pragma once
// The logic of the KX-325/KX-254 tab pages and the port-name dialog, testable
// without a window: page starts, the PoE page's per-port, per-switch and
// favourite actions, the status list, the chip captions of the routing page
// and the port names.
#include <chrono>
#include <optional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/device_driver.h"
#include "common/json_fwd.h"
#include "common/refresh_timer.h"
#include "feature/devices/kx325/main_page_controller.h"

namespace brelo::kx325 {

// --- page starts ---
// PoE page: "lastViewed" := "operation", one read, then the "operation" timer
// while the page is shown (none when the read fails).
QCoro::Task<void> startOperationPage(DevicePtr device, QPointer<PageContext> context,
                                     std::chrono::milliseconds period = kDefaultRefreshPeriod);
// Status page: "lastViewed" := "status", one read, then the "status" timer.
QCoro::Task<void> startStatusPage(DevicePtr device, QPointer<PageContext> context,
                                  std::chrono::milliseconds period = kDefaultRefreshPeriod);
// Routing page: "lastViewed" := "routing" and the "routing" timer; no read of its own.
void startRoutingPage(const DevicePtr& device, QPointer<PageContext> context,
                      std::chrono::milliseconds period = kDefaultRefreshPeriod);
// A tab page closes: the timer stops.
void stopPageTimer(const DevicePtr& device);

// --- PoE page ---
enum class PoeColour { green, primary, onPrimaryContainer };
// poe_status.pickColor: on and drawing green, on without draw primary, off on-primary-container.
PoeColour pickColor(const Json& record);
// Labels of the four switch tabs ("1".."n", then blank); none for one switch.
QStringList switchTabLabels(const Device& device);
// A blank tab falls back to the last switch's.
int correctedSwitchTab(const Device& device, int index);
// Port-map keys of one switch, in map order.
QStringList switchPortKeys(const Device& device, const QString& switchId);
QStringList favoriteKeys(const Device& device, const QString& switchId);
bool anyFavorite(const Device& device);
int gridColumns(const Device& device, bool wide);
// Pairs of the port picture: column c shows port 2c + 2 above 2c + 1.
int pictureColumns(int portCount);
QString pictureLabel(int port);
// A card's switch (index on its switch): record, capture entry, then the request.
QCoro::Task<bool> setCardPoe(DevicePtr device, QString key, int index, bool on);
// A favourite row's switch on the shown switch.
QCoro::Task<bool> setFavoritePoe(DevicePtr device, QString key, QString shownSwitchId, bool on);
// "All On"/"All Off" after the confirmation answered `answer`; false when nothing was sent.
QCoro::Task<bool> setAllPoe(DevicePtr device, QString switchId, bool on, std::optional<bool> answer);
// The star: the flag inverted and the record stored (demo too).
QCoro::Task<bool> toggleFavorite(DevicePtr device, QString key);

// --- status page ---
// The records shown: inputs then outputs, each the first record of its position and type.
QStringList statusKeys(const Device& device);

// --- routing page chips ---
namespace generic_chip_325 {
// The names shown on a chip: an output's input, an input's outputs, unsorted.
QStringList parseConnectedPorts(const Json& record, const Device& device);
}  // namespace generic_chip_325
// "[a, b]" as the chip keeps it, and its second line without the brackets.
QString connectedText(const QStringList& names);
QString connectedLine(const QString& text);
// The chip's text: its name, or "P" and position + 1 when the name is empty.
QString chipTitle(const Json& record);

// --- port names ---
// "Missing name", "Invalid character input." or "".
QString validation(const QString& text);
struct PortNameField {
  QString key;
  QString label;
  QString name;
};
QList<PortNameField> portNameFields(const Device& device);
// Writes one name into its record (the wide form, on every keystroke).
void setPortName(Device& device, const QString& key, const QString& name);
struct PortNamesOutcome {
  bool closed = false;  // the dialog closes
  QStringList messages;  // per field, "" when fine
  QString bar;           // message bar text
};
QCoro::Task<PortNamesOutcome> savePortNames(DevicePtr device, QStringList names, QPointer<PageContext> context);
QCoro::Task<PortNamesOutcome> resetPortNames(DevicePtr device, std::optional<bool> answer, QPointer<PageContext> context);

}  // namespace brelo::kx325
