#pragma once
// The side panel of a control-panel device page: one session at a time that
// shows another device's own page. Opening takes a pad lease on the device
// in the remote controller pool and logs in to it; every lease is given back
// exactly once, whether the panel is closed, superseded, fails or disposed.
// A generation counter orders overlapping opens and closes: an open that
// finds a newer call started after one of its waits undoes what it took and
// answers false without touching the session.
#include <functional>
#include <optional>

#include <QObject>
#include <QCoroTask>

#include "common/login_switch.h"
#include "feature/devices/kx7/device_panel/device_panel_adapter.h"

namespace brelo::kx7 {

// What the host calls outside itself; an empty member takes the default
// (the model-id login dispatch, the shared remote controller pool, the
// default adapter registry).
struct DevicePanelServices {
  std::function<QCoro::Task<LoginOutcome>(DeviceItem record)> login;
  std::function<QCoro::Task<void>(int deviceId)> markPadActive;
  std::function<QCoro::Task<void>(int deviceId)> clearPadActive;
  const DevicePanelAdapterRegistry* registry = nullptr;
};

class DevicePanelHost : public QObject {
  Q_OBJECT
 public:
  explicit DevicePanelHost(QObject* parent = nullptr);
  explicit DevicePanelHost(DevicePanelServices services, QObject* parent = nullptr);
  // Disposes the host when the page did not.
  ~DevicePanelHost() override;

  // A session exists (phase opening, open or error).
  bool isOpen() const;
  DevicePanelSessionPtr session() const { return m_session; }
  int generation() const { return m_generation; }
  bool isDisposed() const { return m_disposed; }

  // The first stored record with that id, or none.
  std::optional<DeviceItem> resolveDevice(qint64 id) const;

  // True once a session (open or error) stands for the request; false when
  // the device is unknown or a newer call superseded this one.
  QCoro::Task<bool> open(DevicePanelRequest request);
  // Ends the session and awaits its release; a failing release is logged.
  QCoro::Task<void> close();
  // Ends the session without waiting for its release; no notice afterwards.
  void dispose();

  // The page switched edit mode: switching it on closes the panel.
  QCoro::Task<void> editModeChanged(bool editMode);

 Q_SIGNALS:
  void changed();

 private:
  void setSession(DevicePanelSessionPtr session);

  DevicePanelServices m_services;
  DevicePanelSessionPtr m_session;
  int m_generation = 0;
  bool m_disposed = false;
};

}  // namespace brelo::kx7
