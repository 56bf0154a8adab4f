#pragma once
// KX-266/KX-627 switch fabric: the status paths, the switch models and the
// texts of the driver, in one place.
namespace brelo::kx266 {

inline constexpr const char* kPortsPath = "/switch.cgi?cmd=get&target=ports&select=all";
inline constexpr const char* kVlanPath = "/switch.cgi?cmd=get&target=vlan&select=all";
inline constexpr const char* kPoePath = "/switch.cgi?cmd=get&target=poe&select=all";
inline constexpr const char* kFlowPath = "/switch.cgi?cmd=get&target=flow&select=all";

inline constexpr const char* kGroupInputs = "inputs";
inline constexpr const char* kGroupOutputs = "outputs";
inline constexpr const char* kGroupSwitch = "switch";
inline constexpr const char* kGroupTrunk = "trunk";
// The role groups in the order a port is looked up in them.
inline constexpr const char* kGroups[] = {kGroupInputs, kGroupOutputs, kGroupSwitch, kGroupTrunk};

inline constexpr const char* kModel24 = "KX-TRVA24P";
inline constexpr const char* kModel48 = "KX-TRVA48P";

inline constexpr const char* kNotEnoughParameters = "Not enough parameters provided for the template string";

}  // namespace brelo::kx266
