#pragma once
// Two tips on reaching devices over the local network, opened from the add
// and edit pages.
#include "widgets/shell/page.h"

class QPushButton;

namespace brelo {

namespace tip_network_text {
inline constexpr const char* kTitle = "REMINDER";
inline constexpr const char* kTip1 =
    "1. Ensure this device and the device you'd like to control are on the same LAN or Wi-Fi network.";
inline constexpr const char* kTip2 = "2. Provide 'Brelo Control App' permission to access local network.";
inline constexpr const char* kSettingsLink = "(Settings > Brelo Control > Enable Local Network)";
inline constexpr const char* kPicture = "source/images/tipnetwork.jpeg";
// The picture's box: width over height.
inline constexpr double kPictureAspect = 0.9241071428571429;
}  // namespace tip_network_text

class TipNetworkPage : public Page {
  Q_OBJECT
 public:
  explicit TipNetworkPage(QWidget* parent = nullptr);
  QString title() const override;
  QPushButton* settingsLink() const { return m_link; }
  // The picture's box inside the page.
  QRect pictureBox() const;

 private:
  QPushButton* m_link;
  QWidget* m_picture;
};

}  // namespace brelo
