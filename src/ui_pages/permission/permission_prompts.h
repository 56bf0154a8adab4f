#pragma once
// The local-network permission bar and dialog. On the desktop no system
// permission exists; both point the user to the application's own settings.
#include <QDialog>
#include <QCoroTask>

class QLabel;
class QPushButton;

namespace brelo {

class PageContext;

namespace permission_text {
inline constexpr const char* kBarTitle = "No Network Access";
inline constexpr const char* kLearnMore = "Learn More";
inline constexpr const char* kCallerMessage = "Brelo Control needs access to the local network to connect.";
inline constexpr const char* kDialogTitle = "Local Network Access";
inline constexpr const char* kBody1 = "Brelo Control needs to access the local network to control VORRIN devices.";
inline constexpr const char* kBody2 =
    "Ensure that you have connected to the correct WiFi network, and check to make sure that the app has been "
    "granted permission.";
inline constexpr const char* kBody3 = "On iOS 16, permissions can be found here:";
inline constexpr const char* kLinkSettings = "Settings >";
inline constexpr const char* kLinkPrivacy = "Privacy >";
inline constexpr const char* kLinkLocalNetwork = "Local Network >";
inline constexpr const char* kOpenSettings = "Open Settings";
inline constexpr const char* kStepsPicture = "source/images/local_network_steps.png";
inline constexpr int kBarMs = 5000;
}  // namespace permission_text

class PermissionDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 400;
  explicit PermissionDialog(QWidget* parent = nullptr);
  // The three links, then "Open Settings".
  QList<QPushButton*> settingsButtons() const { return m_settingsButtons; }
  QPushButton* backButton() const { return m_back; }

 private:
  QList<QPushButton*> m_settingsButtons;
  QPushButton* m_back;
};

// The dialog's content, for the caller to show.
PermissionDialog* showPermissionModal(QWidget* parent);
// Replaces every global bar by the permission bar for 5 s; a tap on it opens
// the permission dialog over the active window.
QCoro::Task<void> showPermissionSnackBar(QString message, PageContext* context);

}  // namespace brelo
