#pragma once
// "/AppSettingsPage": single-device mode, sync and configuration entries, the
// settings lock and the MCP listen settings, behind the lock screen while the
// settings lock is on.
#include <QHash>
#include <QPointer>

#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brelo {

class AppSettingsState;
class McpListenSection;
class McpListenerControl;

class AppSettingsPage : public Page {
  Q_OBJECT
 public:
  explicit AppSettingsPage(QWidget* parent = nullptr);
  // Tests hand in their own listeners.
  AppSettingsPage(McpListenerControl& listeners, QWidget* parent);
  QString title() const override;
  void start(const RouteArgs& args) override;

  AppSettingsState* state() const { return m_state; }
  McpListenSection* mcp() const { return m_mcp; }
  bool gateShown() const;
  QLineEdit* unlockField() const { return m_unlockField; }
  QLabel* unlockError() const { return m_unlockError; }
  QPushButton* unlockButton() const { return m_unlockButton; }
  QCheckBox* singleDeviceSwitch() const { return m_singleSwitch; }
  QComboBox* deviceChoice() const { return m_deviceChoice; }
  QLabel* noDeviceHint() const { return m_noDeviceHint; }
  QCheckBox* lockSwitch() const { return m_lockSwitch; }
  QPushButton* changeLockButton() const { return m_changeLock; }
  QLineEdit* defaultPasswordField() const { return m_defaultPassword; }
  QCheckBox* mcpSwitch() const { return m_mcpSwitch; }
  QLabel* mcpSubtitle() const { return m_mcpSubtitle; }
  QLabel* mcpHints() const { return m_mcpHints; }
  QLineEdit* mcpPort() const { return m_mcpPort; }
  QLineEdit* mcpUser() const { return m_mcpUser; }
  QLineEdit* mcpPassword() const { return m_mcpPassword; }
  QLabel* mcpPasswordHint() const { return m_mcpPasswordHint; }
  QCheckBox* mcpKeepPassword() const { return m_mcpKeepPassword; }
  QPushButton* mcpSave() const { return m_mcpSave; }
  QPushButton* mcpReset() const { return m_mcpReset; }
  // The bind chips by host; "" is "All interfaces".
  QPushButton* chip(const QString& host) const { return m_chips.value(host); }
  QPushButton* navigationRow(const QString& route) const { return m_rows.value(route); }

 private:
  void build();
  QWidget* buildGate();
  QWidget* buildList();
  QWidget* buildMcpSection(QWidget* parent);
  void refresh();
  void refreshMcp();
  void rebuildChips();
  QCoro::Task<void> onLockSwitch(bool on);
  QCoro::Task<void> changeLockPassword();

  AppSettingsState* m_state;
  McpListenSection* m_mcp;
  QStackedWidget* m_stack = nullptr;
  QLineEdit* m_unlockField = nullptr;
  QLabel* m_unlockError = nullptr;
  QPushButton* m_unlockButton = nullptr;
  QPushButton* m_backButton = nullptr;
  QCheckBox* m_singleSwitch = nullptr;
  QLabel* m_singleSubtitle = nullptr;
  QComboBox* m_deviceChoice = nullptr;
  QLabel* m_noDeviceHint = nullptr;
  QCheckBox* m_lockSwitch = nullptr;
  QPushButton* m_changeLock = nullptr;
  QLineEdit* m_defaultPassword = nullptr;
  QCheckBox* m_mcpSwitch = nullptr;
  QLabel* m_mcpSubtitle = nullptr;
  QWidget* m_mcpBody = nullptr;
  QLabel* m_mcpHints = nullptr;
  QLineEdit* m_mcpPort = nullptr;
  QWidget* m_chipBox = nullptr;
  QLineEdit* m_mcpUser = nullptr;
  QLineEdit* m_mcpPassword = nullptr;
  QLabel* m_mcpPasswordHint = nullptr;
  QCheckBox* m_mcpKeepPassword = nullptr;
  QPushButton* m_mcpSave = nullptr;
  QPushButton* m_mcpReset = nullptr;
  QHash<QString, QPushButton*> m_chips;
  QHash<QString, QPushButton*> m_rows;
  bool m_refreshing = false;
};

}  // namespace brelo
