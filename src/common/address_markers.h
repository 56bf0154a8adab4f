#pragma once
// The two address markers of the device records: the demo record (answered
// without traffic) and the record that has no address yet.
namespace brelo::net {

inline constexpr char kDemoAddress[] = "999.999.999.999";
inline constexpr char kNoAddress[] = "000.000.000.000";

}  // namespace brelo::net
