#include "routes/ui/placeholder_contents.h"

#include <QHash>

namespace brelo {

namespace {

struct PlaceholderEntry {
  const char* route;
  const char* name;
  const char* holds;
};

// Sentences shared by the models of one family.
constexpr const char* kWebMatrixHolds =
    "Video and audio routing of the matrix's inputs to its outputs, with EDID and CEC settings.";
constexpr const char* kBinaryMatrixHolds =
    "Routing of the matrix's inputs to its outputs, its presets, and its audio and EDID settings.";
constexpr const char* kPresentationHolds = "The receiver's buttons and display settings.";
constexpr const char* kSwitchFabricHolds = "Ports, VLANs, PoE and flow control of each switch.";
constexpr const char* kTvRemoteHolds =
    "A remote control for the TV: power, volume, navigation and playback keys, and pairing with the TV.";
constexpr const char* kDecoderHolds = "The decoder's sources and presets, and what it shows on its display.";

// The tools hub's own texts name the two tools and what they do.
const PlaceholderEntry kPlaceholderEntries[] = {
    {"/tools", "Tools",
     "Installer utilities that work across devices: AV Bulk Provisioning and the Network IP Scanner."},
    {"/tools/av-bulk-provision", "AV Bulk Provisioning",
     "Sequential onboarding for switches and AV-over-IP encoders/decoders"},
    {"/tools/network-scanner", "Network IP Scanner",
     "Find devices on your subnet and import them into the device list"},
    {"/MainPageKX551", "KX-551 HDMI web matrix", kWebMatrixHolds},
    {"/MainPageKX579", "KX-579 HDMI web matrix", kWebMatrixHolds},
    {"/MainPageKX222", "KX-222 HDMI web matrix", kWebMatrixHolds},
    {"/MainPageKX332", "KX-332 HDMI web matrix", kWebMatrixHolds},
    {"/MainPageKX435", "KX-435 HDMI matrix", kBinaryMatrixHolds},
    {"/MainPageKX702", "KX-702 HDMI matrix", kBinaryMatrixHolds},
    {"/MainPageKX503", "KX-503 HDMI matrix", kBinaryMatrixHolds},
    {"/MainPageKX586", "KX-586 HDMI matrix", kBinaryMatrixHolds},
    {"/MainPageKX436", "KX-436 AV-over-IP controller",
     "Video walls, scenes, live previews of the sources, and routing of the AV-over-IP system."},
    {"/MainPageKX275", "KX-275 wireless presentation receiver", kPresentationHolds},
    {"/MainPageKX575", "KX-575 wireless presentation receiver", kPresentationHolds},
    {"/MainPageKX266", "KX-266 switch fabric", kSwitchFabricHolds},
    {"/MainPageKX627", "KX-627 switch fabric", kSwitchFabricHolds},
    {"/MainPageKX270", "KX-270 multi-unit AV network switch", "Routing sources to displays and the switch's ports."},
    {"/MainPageRemoteTcl", "TCL TV remote", kTvRemoteHolds},
    {"/MainPageRemoteGoogleTv", "Google TV remote", kTvRemoteHolds},
    {"/MainPageRemoteAppleTv", "Apple TV remote", kTvRemoteHolds},
    {"/MainPageRemoteHub", "Remote hub",
     "The remotes and decoders of the hub and their groups, to send one key to several of them at once."},
    {"/MainPageRemoteVorrin4716", "Vorrin-4716 IP video decoder", kDecoderHolds},
    {"/MainPageRemoteVorrin857", "Vorrin-857 IP video decoder", kDecoderHolds},
};

}  // namespace

std::optional<PlaceholderContent> placeholderContent(const QString& route) {
  static const QHash<QString, PlaceholderContent> table = [] {
    QHash<QString, PlaceholderContent> t;
    for (const PlaceholderEntry& e : kPlaceholderEntries)
      t.insert(QString::fromLatin1(e.route), {QString::fromUtf8(e.name), QString::fromUtf8(e.holds)});
    return t;
  }();
  const auto it = table.constFind(route);
  if (it == table.constEnd()) return std::nullopt;
  return it.value();
}

}  // namespace brelo
