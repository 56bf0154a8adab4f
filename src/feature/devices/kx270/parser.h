#pragma once
// The KX-270 switches' answers read into page data: VLAN membership tokens,
// the VLAN table's membership strings, the two scraped ".asp" pages, and the
// placeholder page data of a switch that was never read. Pure functions.
#include <map>
#include <vector>
#include <optional>
#include <utility>

#include <QString>

#include "common/json.h"

namespace brelo::kx270 {

namespace pages {
inline constexpr const char* kVlanCfg = "goform/getVlanCfg";
inline constexpr const char* kVlanPortCfg = "save/ethernet_vlan_portCfg.asp";
inline constexpr const char* kVlanPortHtml = "/save/ethernet_vlan_portCfg.asp";
inline constexpr const char* kPortCfg = "save/ethernet_port_cfg.asp";
inline constexpr const char* kDevicePanel = "goform/getDevicePanel";
inline constexpr const char* kSysAcct = "goform/sys_acct";
}  // namespace pages

struct VlanToken {
  int vlanId = 1;
  bool tagged = false;
  bool pvid = false;
};
// "10UP", "20T": the id, tagged or untagged, PVID or not.
VlanToken parseVlanString(const QString& token);
QString formatVlanString(int vlanId);
std::optional<int> switchIdFrom(const Json& value);
// An integer member's value, or `fallback` when it is missing or not an integer.
int intOf(const Json& value, int fallback);
// The entries that pad a switch's port and port VLAN lists up to its port count.
Json portFiller();
Json vlanFiller();

// Adds a member whose key `object` (a map) does not hold yet, without the
// key search of operator[]; the page data is built from many small maps.
void appendMember(Json& object, const char* key, Json value);
// An empty map with room for `members` members.
Json objectWithRoom(size_t members);

// {"data": {"ports": list}}.
Json portsBlock(Json list);
// The "ports" list of the block under `key` (an empty list when any level is missing).
Json blockPorts(const Json& switchData, const char* key);
Json usersPlaceholder();

// The highest port number the scraped pages may name: no switch has more
// ports, and the tables have an entry for every number up to the highest, so
// a garbled number must not make them millions of entries long. A number
// above it is ignored like one below 1.
inline constexpr int kMaxPortNumber = 1024;

// The port VLAN page: switch port number -> (PVID, mode), later matches winning.
struct ScrapedVlanPage {
  int matches = 0;
  std::map<int, std::pair<int, int>> ports;
};
ScrapedVlanPage scrapePortVlanPage(const QString& html);
// N entries (N the highest port found, 24 when none).
Json vlanPortEntries(const ScrapedVlanPage& page);
// The VLAN table ("data": [{"vid", "M", "U"}]) as N entries of membership tokens.
Json vlanMembershipEntries(const Json& vlans, int n);
// The port configuration page as entries for ports 1..N (N the highest
// configured port, 28 when none).
Json scrapePortConfigPage(const QString& html);

// Page data of a switch that was never read: 11 inputs on VLANs 10..110,
// 11 outputs, the rest switch ports; the port list only when the switch has none.
void writePlaceholderPageData(Json& switchData, int portCount);

}  // namespace brelo::kx270
