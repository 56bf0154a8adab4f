#pragma once
// The one persisted record per device, and its stored map (an external
// format: raw configuration files, LAN sync and the web configuration page
// publish the same keys in the same order).
#include <optional>
#include <stdexcept>
#include <tuple>

#include <QString>

#include "common/address_markers.h"
#include "common/json_fwd.h"

namespace brelo {

// Raised by the map readers when a required value is missing or of the wrong kind.
class DeviceItemTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace DeviceKeys {
inline constexpr const char* kId = "id";
inline constexpr const char* kTag = "tag";
inline constexpr const char* kIpaddr = "ipaddr";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kModelid = "modelid";
inline constexpr const char* kModelId = "modelId";
inline constexpr const char* kKxIdLower = "kxid";
inline constexpr const char* kKxId = "kxId";
inline constexpr const char* kKxIdAltLower = "kxidalt";
inline constexpr const char* kKxIdAlt = "kxIdAlt";
inline constexpr const char* kDisplayNameLower = "displayname";
inline constexpr const char* kDisplayName = "displayName";
inline constexpr const char* kModenamelist = "modenamelist";
inline constexpr const char* kPortnamelist = "portnamelist";
inline constexpr const char* kSavemodelist = "savemodelist";
inline constexpr const char* kData = "data";
inline constexpr const char* kLayoutData = "layoutData";
inline constexpr const char* kListorder = "listorder";
}  // namespace DeviceKeys

// Well-known addresses.
using net::kDemoAddress;
using net::kNoAddress;

// Ids the device store never hands out: -1 marks a record not stored yet, and
// the demo list numbers its records downwards from kFirstDemoRecordId so that
// no save of a demo page can reach a stored record.
inline constexpr int kFirstDemoRecordId = -2;

class DeviceItem {
 public:
  int id = -1;
  int modelid = -1;
  QString kxId;
  QString kxIdAlt;
  QString displayName;
  QString tag;
  QString ipaddr;
  std::optional<QString> username;
  std::optional<QString> password;
  QString modenamelist;
  QString portnamelist;
  QString savemodelist;
  QString data;
  QString layoutData;
  int listorder = 0;

  // The stored map: fifteen entries in their fixed order.
  Json toMap() const;
  // Reader of stored and received rows (accepts the legacy key spellings).
  static DeviceItem toItem(const Json& map);
  // Builder of the add/edit pages and placeholder records (strict key forms).
  static DeviceItem staticToItem(const Json& map);

  auto props() const {
    return std::tie(id, tag, ipaddr, username, password, modelid, kxId, kxIdAlt, displayName, modenamelist,
                    portnamelist, savemodelist, data, layoutData, listorder);
  }
  bool operator==(const DeviceItem& o) const { return props() == o.props(); }
  bool operator!=(const DeviceItem& o) const { return !(*this == o); }

  QString usernameOrEmpty() const { return username.value_or(QString()); }
  QString passwordOrEmpty() const { return password.value_or(QString()); }
  bool isDemo() const { return ipaddr == QLatin1String(kDemoAddress); }
  // A record of the demo list: lives in memory only, whatever its address.
  bool isDemoRecord() const { return id <= kFirstDemoRecordId; }
};

size_t qHash(const DeviceItem& item, size_t seed = 0);

// Identity keys of a stored or received device map, used to recognise one
// device in two installations.
class DeviceIdentity {
 public:
  static int hwIdRank(const QString& id);
  static QString syncIdentityKey(const Json& map);
  static std::optional<QString> identityHw(const Json& map);
  static std::optional<QString> identityKx(const Json& map);
  static std::optional<QString> identityTag(const Json& map);
};

}  // namespace brelo
