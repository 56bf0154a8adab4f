#pragma once
// KX-734 switch CGI paths, the cached reply keys and the driver's texts.
namespace brelo::kx734 {

namespace paths {
inline constexpr const char* kSysAcct = "/cgi/get.cgi?cmd=sys_acct";
inline constexpr const char* kPanelInfo = "/cgi/get.cgi?cmd=panel_info";
inline constexpr const char* kVlanMembership = "/cgi/get.cgi?cmd=vlan_membership";
inline constexpr const char* kVlanPort = "/cgi/get.cgi?cmd=vlan_port";
inline constexpr const char* kPortPort = "/cgi/get.cgi?cmd=port_port";

inline constexpr const char* kMembershipEdit = "/cgi/set.cgi?cmd=vlan_membershipEdit";
inline constexpr const char* kPortModeEdit = "/cgi/set.cgi?cmd=vlan_portEdit&dummy=";
inline constexpr const char* kPortEdit = "/cgi/set.cgi?cmd=port_portEdit&dummy=";
inline constexpr const char* kVlanCreate = "/cgi/set.cgi?cmd=vlan_create&dummy=";
inline constexpr const char* kSave = "/cgi/set.cgi?cmd=home_save&dummy=";
inline constexpr const char* kReboot = "/cgi/set.cgi?cmd=sys_reboot";
inline constexpr const char* kPortNames = "/cgi/get.cgi?cmd=port_port&dummy=";
}  // namespace paths

// The four status reads, in the order they are examined.
inline constexpr const char* kStatusPaths[] = {paths::kSysAcct, paths::kPanelInfo, paths::kVlanMembership, paths::kVlanPort};

inline constexpr int kDefaultPortCount = 48;
inline constexpr const char* kModel = "KX-734";
inline constexpr const char* kRebootBody = "{\"_ds=1&empty=1&_de=1\":{}}";

namespace texts {
inline constexpr const char* kPortEditTitle = "Port Edit";
inline constexpr const char* kFixInputs = "Fix Input VLANs";
inline constexpr const char* kSwitchManagement = "Switch Management";
}  // namespace texts

}  // namespace brelo::kx734
