#pragma once
// One compact card per registry entry in the verify page's registry list:
// status icon, title, address, MAC, VLAN and group, last error, status chip.
#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>

#include "feature/tools/av_bulk_provision/job/provision_records.h"

class QLabel;

namespace brelo::avbp {

namespace registry_card_text {
inline constexpr const char* kIp = "IP ";
inline constexpr const char* kMac = "MAC ";
inline constexpr const char* kVlan = "VLAN ";
inline constexpr const char* kGroup = " · Group ";
inline constexpr const char* kPort = "Port ";
inline constexpr const char* kJoin = " · ";
inline constexpr const char* kNumber = " #";
}  // namespace registry_card_text

struct RegistryStatusLook {
  ushort glyph;
  QColor colour;
};
RegistryStatusLook registryStatusLook(ProvisioningStatus status);
QString registryEntryCardTitle(const DeviceRegistryEntry& entry, bool benchNumbering);
// "VLAN 007", with " · Group <n>" when the entry has a group; none for models
// without a VLAN line.
std::optional<QString> registryEntryVlanLine(const DeviceRegistryEntry& entry);

class RegistryEntryCard : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kLinkIconSize = 12;
  static constexpr int kStatusIconSize = 22;

  RegistryEntryCard(const DeviceRegistryEntry& entry, bool benchNumbering, QWidget* parent = nullptr);
  QString title() const;
  QString statusChipText() const;
  // The lines under the title as shown ("IP …", "MAC …", "VLAN …", the error).
  QStringList lines() const { return m_lines; }
  QWidget* addressLink() const { return m_link; }

 private:
  QLabel* m_title;
  QLabel* m_chip;
  QStringList m_lines;
  QWidget* m_link = nullptr;
};

}  // namespace brelo::avbp
