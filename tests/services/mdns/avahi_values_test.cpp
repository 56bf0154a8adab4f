// What the Avahi backend makes of the values a resolver hands it, built with
// libavahi-common as the daemon's client library builds them; no daemon.
#include <avahi-common/address.h>
#include <avahi-common/strlst.h>

#include <gtest/gtest.h>

#include "services/mdns/avahi_values.h"

using namespace brelo::mdns;

namespace avahi_values_test {

TEST(AvahiValues, TxtListBecomesAMap) {
  AvahiStringList* txt = avahi_string_list_new("router_vers=4.2.1.3", "id=3", "rate=48000", "flag", "mf=", nullptr);
  txt = avahi_string_list_add_arbitrary(txt, reinterpret_cast<const uint8_t*>("name=B\xc3\xbchne"), 11);
  const QMap<QString, QString> m = avahiTxtMap(txt);
  avahi_string_list_free(txt);
  EXPECT_EQ(m.value(QStringLiteral("router_vers")), QStringLiteral("4.2.1.3"));
  EXPECT_EQ(m.value(QStringLiteral("id")), QStringLiteral("3"));
  EXPECT_TRUE(m.contains(QStringLiteral("flag")));
  EXPECT_TRUE(m.value(QStringLiteral("flag")).isEmpty());
  EXPECT_TRUE(m.contains(QStringLiteral("mf")));
  EXPECT_EQ(m.value(QStringLiteral("name")), QStringLiteral("B\u00fchne"));
  EXPECT_TRUE(avahiTxtMap(nullptr).isEmpty());
}

TEST(AvahiValues, AddressesAsText) {
  AvahiAddress v4;
  ASSERT_TRUE(avahi_address_parse("10.0.0.7", AVAHI_PROTO_UNSPEC, &v4));
  EXPECT_EQ(avahiAddressText(&v4, 1), QStringLiteral("10.0.0.7"));
  AvahiAddress v6;
  ASSERT_TRUE(avahi_address_parse("fe80::1", AVAHI_PROTO_UNSPEC, &v6));
  // Interface 1 is the loopback device here; a link-local address keeps its scope.
  EXPECT_EQ(avahiAddressText(&v6, 1), QStringLiteral("fe80::1%lo"));
  EXPECT_EQ(avahiAddressText(&v6, -1), QStringLiteral("fe80::1"));
  AvahiAddress global;
  ASSERT_TRUE(avahi_address_parse("2001:db8::5", AVAHI_PROTO_UNSPEC, &global));
  EXPECT_EQ(avahiAddressText(&global, 1), QStringLiteral("2001:db8::5"));
  EXPECT_TRUE(avahiAddressText(nullptr, 1).isEmpty());
}

}  // namespace avahi_values_test
