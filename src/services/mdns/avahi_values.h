#pragma once
// What Avahi hands a resolver, turned into the browser's own values: the TXT
// list as a map and a resolved address as text (link-local IPv6 with its
// interface). Pure functions over libavahi-common values, so they are tested
// without a daemon.
#include <QMap>
#include <QString>

struct AvahiStringList;
struct AvahiAddress;

namespace brelo::mdns {

// "key=value" entries; a key without "=" maps to an empty text. Entries
// that do not split are skipped.
QMap<QString, QString> avahiTxtMap(AvahiStringList* txt);
// Dotted IPv4 or IPv6 text; "%<interface>" follows a link-local IPv6 address
// when the interface index names one. Empty for no address.
QString avahiAddressText(const AvahiAddress* address, int interfaceIndex);

}  // namespace brelo::mdns
