#pragma once
// The guard around every device page. While single-device mode and the
// settings lock are both on, leaving the page (Back, Escape, any pop) first
// asks for the settings-lock password in "Return to device list"; with either
// off the page is left freely. The decision is re-read at start and before
// each held-back attempt, so a setting changed elsewhere counts at once.
#include <functional>

#include <QPointer>

#include "routes/ui/device_exit_dialog.h"
#include "widgets/shell/page.h"

namespace brelo {

class DeviceRouteShell : public Page {
  Q_OBJECT
 public:
  // Runs after the route was left through this shell: (left, the pop result).
  using PopInvoked = std::function<void(bool, const RouteResult&)>;
  // Takes ownership of `child`.
  explicit DeviceRouteShell(Page* child, PopInvoked onPopInvoked = {}, QWidget* parent = nullptr);
  ~DeviceRouteShell() override;

  Page* child() const { return m_child; }
  bool hasPopCallback() const { return static_cast<bool>(m_onPopInvoked); }
  // Whether a pop is held back for the password check (the guard's state at
  // the last build).
  bool holdsPop() const { return m_holdsPop; }
  // The refresh started with the page has completed.
  bool refreshedAtStart() const { return m_refreshed; }
  // The exit dialog while it is open.
  DeviceExitDialog* exitDialog() const { return m_dialog; }

  QString title() const override;
  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;
  bool hasUnsavedEdits() const override { return m_child->hasUnsavedEdits(); }
  QCoro::Task<bool> mayCloseWindow() override { return m_child->mayCloseWindow(); }
  void keepUnsavedEditsAside() override { m_child->keepUnsavedEditsAside(); }
  void handleLeft(const RouteResult& result) override;

 Q_SIGNALS:
  // The guard state was refreshed after start and the shell rebuilt.
  void rebuilt();
  void exitDialogShown(DeviceExitDialog* dialog);

 private:
  QCoro::Task<void> refreshAtStart();
  QCoro::Task<bool> confirmExitWithPassword();

  Page* m_child;
  PopInvoked m_onPopInvoked;
  bool m_holdsPop;
  bool m_refreshed = false;
  QPointer<DeviceExitDialog> m_dialog;
};

// Wraps a tool page; on the desktop it shows the page unchanged.
class ToolsPlatformGate : public Page {
  Q_OBJECT
 public:
  explicit ToolsPlatformGate(Page* child, QWidget* parent = nullptr);
  Page* child() const { return m_child; }
  QString title() const override;
  void start(const RouteArgs& args) override;
  QCoro::Task<bool> mayLeave() override;
  bool hasUnsavedEdits() const override { return m_child->hasUnsavedEdits(); }
  QCoro::Task<bool> mayCloseWindow() override { return m_child->mayCloseWindow(); }
  void keepUnsavedEditsAside() override { m_child->keepUnsavedEditsAside(); }
  void handleLeft(const RouteResult& result) override;

 private:
  Page* m_child;
};

}  // namespace brelo
