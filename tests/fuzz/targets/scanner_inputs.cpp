// What the network scanner reads from hosts and the user: ARP output,
// page titles, service banners, typed ranges and the stored session.
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"
#include "feature/tools/network_scanner/scanner/arp_lookup.h"
#include "feature/tools/network_scanner/scanner/host_metadata.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(scanner_inputs) {
  namespace n = brelo::network_scanner;
  const QString text = brelo::fuzz::text(data, size);
  (void)n::ArpLookup::parseArpOutput(text, QStringLiteral("127.0.0.1"));
  (void)n::HttpMetadataParser::parseTitle(text);
  (void)n::HostMetadata::truncate(text);
  (void)n::ScannerSessionStore::decode(text);
  const QStringList range = text.left(64).split(QLatin1Char('-'));
  (void)n::IpRange::parseOctets(range.value(0));
  (void)n::IpRange::enumerate(range.value(0), range.value(1));
  (void)n::IpRange::localSubnetFromHost(range.value(0));
}
