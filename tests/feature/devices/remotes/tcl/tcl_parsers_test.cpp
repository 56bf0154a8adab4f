// The hardware-id normalisers and the "dumpsys power" parser.
#include <gtest/gtest.h>

#include "feature/devices/remotes/tcl/tcl_adb_power.h"
#include "feature/devices/remotes/tcl/tcl_hwid.h"

namespace brelo {
namespace tcl_parsers_test {

namespace {

using namespace tcl_hwid;
const std::optional<QString> none;

TEST(TclHwId, MacAddresses) {
  EXPECT_EQ(normMac(QStringLiteral(" AA:BB:CC:DD:EE:0F\r\nmore")), QStringLiteral("aa:bb:cc:dd:ee:0f"));
  EXPECT_EQ(normMac(QStringLiteral("aa-bb-cc-dd-ee-0f")), none);
  EXPECT_EQ(normMac(QStringLiteral("02:00:00:00:00:00")), none);
  EXPECT_EQ(normMac(QStringLiteral("00:00:00:00:00:00")), none);
  EXPECT_EQ(normMac(none), none);
}

TEST(TclHwId, AndroidIds) {
  EXPECT_EQ(normAndroidId(QStringLiteral("null")), none);
  EXPECT_EQ(normAndroidId(QStringLiteral("0123456789ABCDEF\n")), QStringLiteral("0123456789abcdef"));
  EXPECT_EQ(normAndroidId(QStringLiteral("0123456789abcde")), none);
  EXPECT_EQ(normAndroidId(QStringLiteral("0123456789abcdef0")), none);
  EXPECT_EQ(normAndroidId(QStringLiteral("0000000000000000")), none);
}

TEST(TclHwId, Serials) {
  EXPECT_EQ(normSerial(QStringLiteral("unknown")), none);
  EXPECT_EQ(normSerial(QStringLiteral("0123456789ABCDEF")), none);
  EXPECT_EQ(normSerial(QStringLiteral("aaaaaaaa")), none);
  EXPECT_EQ(normSerial(QStringLiteral("ab12cd3")), none);
  EXPECT_EQ(normSerial(QStringLiteral("AB12cd34\n")), QStringLiteral("ab12cd34"));
  EXPECT_EQ(normSerial(QStringLiteral("ab12 cd34")), none);
  EXPECT_EQ(normSerial(QStringLiteral("ab12/cd34")), none);
  EXPECT_EQ(normSerial(QStringLiteral("tcl_65.c-845")), QStringLiteral("tcl_65.c-845"));
}

TEST(TclAdbPower, DisplayWinsOverWakefulness) {
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("mWakefulness=Asleep\nDisplay Power: state=ON\n")), true);
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("Display Power: state = off")), false);
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("  mWakefulness=Dozing\n")), false);
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("mWakefulness=Awake")), true);
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("mWakefulness=Dreaming")), false);
  EXPECT_EQ(TclAdbPowerParser::parse(QStringLiteral("mWakefulness=Sideways")), std::nullopt);
  EXPECT_EQ(TclAdbPowerParser::parse(QString()), std::nullopt);
}

}  // namespace
}  // namespace tcl_parsers_test
}  // namespace brelo
