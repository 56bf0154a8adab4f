// Roku ECP XML: the app list and device-info.
#include "feature/devices/remotes/roku/roku_ecp_client.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(roku_ecp_xml) {
  const QString xml = brelo::fuzz::text(data, size);
  (void)brelo::RokuEcpClient::parseAppsXml(xml);
  (void)brelo::RokuEcpClient::parseDeviceInfoXml(xml);
}
