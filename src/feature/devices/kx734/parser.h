#pragma once
// KX-734 reply texts and cached values to the driver's terms: pure functions.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx734 {

struct VlanToken {
  int vlanId = 1;
  bool tagged = false;
  bool pvid = false;
};
// "12T" -> 12 tagged; "5UP" -> 5 untagged PVID; no leading digits -> VLAN 1.
VlanToken parseVlanString(const QString& text);
// The untagged PVID membership of a VLAN: "30UP".
QString formatVlanString(int vlanId);
// The token of a cached membership entry's "adminVlans" ("1UP" when it has none).
VlanToken vlanOfEntry(const Json& entry);

// A reply body as the switches send it: HTML or undecodable text gives an
// empty map; one missing closing brace is added.
Json safeJsonDecode(const QString& text);

// A cached port setting as the port edit form's word.
QString extractPortSetting(const Json& value, const QString& fallback);
// The cached admin status as "on" or "off".
QString adminStatusWord(const Json& value);

// The placeholder replies of a switch of `ports` ports (inputs 0..22 on VLANs
// 10..230, outputs 23..45, switch links from 46 on).
Json placeholderSwitchData(int ports);
// The cached users of a switch before its first read.
Json defaultAccounts();

// Filler entries of the cached per-port lists.
Json membershipFiller();
Json vlanPortFiller();
Json portPortFiller();

}  // namespace brelo::kx734
