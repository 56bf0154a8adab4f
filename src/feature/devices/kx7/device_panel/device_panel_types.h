#pragma once
// The records of a device-panel session: what was asked for, how far opening
// got, and what the panel shows. A session never changes; the host replaces
// it by a new one at each step.
#include <functional>
#include <memory>

#include <QString>
#include <QCoroTask>

#include "common/device_driver.h"
#include "data/device_item.h"

namespace brelo::kx7 {

struct DevicePanelRequest {
  qint64 targetDeviceId = 0;
};

// `idle` is never given to a session; a body in that phase draws nothing.
enum class DevicePanelPhase { idle, opening, open, error };

// What the panel body shows, decided without widgets; the overlay draws it.
struct DevicePanelContent {
  enum class Kind {
    devicePage,   // the device kind's own main page, embedded
    centredText,  // one centred line (a remote without a page)
    unsupported,  // the "not supported" column with its Close button
  };
  Kind kind = Kind::centredText;
  DeviceItem record;
  DriverPtr driver;
  QString route;         // devicePage: the record's main page route
  QString navigatorKey;  // devicePage: the key of the panel's own navigator
  QString title;         // unsupported
  QString text;          // centredText, unsupported
  std::function<void()> onClose;
};
using DevicePanelContentPtr = std::shared_ptr<const DevicePanelContent>;

// Undoes what opening acquired; may raise.
using DevicePanelRelease = std::function<QCoro::Task<void>()>;

struct DevicePanelSession {
  DevicePanelRequest request;
  DevicePanelPhase phase = DevicePanelPhase::opening;
  DeviceItem device;
  QString message;                // phase error
  DevicePanelContentPtr content;  // phase open
  DevicePanelRelease release;     // may be empty
};
using DevicePanelSessionPtr = std::shared_ptr<const DevicePanelSession>;

struct DevicePanelBuildResult {
  DevicePanelContentPtr content;
  DevicePanelRelease release;  // may be empty
};

// The record's tag, or its display name when the tag is empty.
QString devicePanelTitleOf(const DeviceItem& record);

// The panel's width on a screen `screenWidth` wide: 400 when there is room,
// else the screen less a 36 px margin, and the whole of a narrow screen.
double panelWidthFor(double screenWidth);

}  // namespace brelo::kx7
