#include "feature/devices/remotes/roku/roku_ecp_catalog.h"

namespace brelo {

namespace {

using G = RokuEcpGroup;
using K = RemoteKey;

RokuEcpKeySpec spec(const char* ecp, const QString& label, const char* icon, G group, std::optional<K> key = {},
                    bool repeats = false, bool primary = false) {
  return {QString::fromLatin1(ecp), label, QString::fromLatin1(icon), group, key, repeats, primary};
}

const QString kRokuMinus = QStringLiteral("\u2212");

}  // namespace

QString rokuEcpGroupLabel(RokuEcpGroup group) {
  switch (group) {
    case G::power: return QStringLiteral("Power");
    case G::navigation: return QStringLiteral("Navigation");
    case G::playback: return QStringLiteral("Playback");
    case G::volume: return QStringLiteral("Volume");
    case G::info: return QStringLiteral("Info");
    case G::searchFind: return QStringLiteral("Search & find");
    case G::inputs: return QStringLiteral("Inputs & channels");
    case G::keyboard: return QStringLiteral("Keyboard");
    case G::game: return QStringLiteral("Game");
  }
  return {};
}

const QList<RokuEcpGroup>& allRokuEcpGroups() {
  static const QList<RokuEcpGroup> groups{G::power,      G::navigation, G::playback, G::volume, G::info,
                                          G::searchFind, G::inputs,     G::keyboard, G::game};
  return groups;
}

const QList<RokuEcpKeySpec>& rokuEcpCatalog() {
  static const QList<RokuEcpKeySpec> catalog{
      spec("PowerOn", QStringLiteral("On"), "powerOn", G::power, K::powerOn),
      spec("PowerOff", QStringLiteral("Off"), "powerOff", G::power, K::powerOff),
      spec("Power", QStringLiteral("Toggle"), "power", G::power),
      spec("Up", QStringLiteral("Up"), "arrowUp", G::navigation, K::up),
      spec("Down", QStringLiteral("Down"), "arrowDown", G::navigation, K::down),
      spec("Left", QStringLiteral("Left"), "arrowLeft", G::navigation, K::left),
      spec("Right", QStringLiteral("Right"), "arrowRight", G::navigation, K::right),
      spec("Select", QStringLiteral("OK"), "select", G::navigation, K::select, false, true),
      spec("Back", QStringLiteral("Back"), "back", G::navigation, K::back),
      spec("Home", QStringLiteral("Home"), "home", G::navigation, K::home),
      spec("Play", QStringLiteral("Play"), "play", G::playback, K::playPause, false, true),
      spec("Rev", QStringLiteral("Rev"), "rev", G::playback, K::rev),
      spec("Fwd", QStringLiteral("Fwd"), "fwd", G::playback, K::fwd),
      spec("VolumeUp", QStringLiteral("Vol +"), "volUp", G::volume, K::volUp, true),
      spec("VolumeDown", QStringLiteral("Vol ") + kRokuMinus, "volDown", G::volume, K::volDown, true),
      spec("VolumeMute", QStringLiteral("Mute"), "mute", G::volume, K::mute),
      spec("Info", QStringLiteral("Info"), "info", G::info, K::info),
      spec("InstantReplay", QStringLiteral("Replay"), "replay", G::info, K::instantReplay),
      spec("Search", QStringLiteral("Search"), "search", G::searchFind),
      spec("FindRemote", QStringLiteral("Find"), "find", G::searchFind),
      spec("ChannelUp", QStringLiteral("Ch +"), "arrowUp", G::inputs, std::nullopt, true),
      spec("ChannelDown", QStringLiteral("Ch ") + kRokuMinus, "arrowDown", G::inputs, std::nullopt, true),
      spec("InputTuner", QStringLiteral("Tuner"), "tuner", G::inputs),
      spec("InputHDMI1", QStringLiteral("HDMI 1"), "hdmi", G::inputs),
      spec("InputHDMI2", QStringLiteral("HDMI 2"), "hdmi", G::inputs),
      spec("InputHDMI3", QStringLiteral("HDMI 3"), "hdmi", G::inputs),
      spec("InputHDMI4", QStringLiteral("HDMI 4"), "hdmi", G::inputs),
      spec("InputAV1", QStringLiteral("AV"), "av", G::inputs),
      spec("Backspace", QStringLiteral("Bksp"), "backspace", G::keyboard),
      spec("Enter", QStringLiteral("Enter"), "enter", G::keyboard),
      spec("A", QStringLiteral("A"), "game", G::game),
      spec("B", QStringLiteral("B"), "game", G::game),
  };
  return catalog;
}

QList<RokuEcpKeySpec> rokuEcpSpecsByGroup(RokuEcpGroup group) {
  QList<RokuEcpKeySpec> out;
  for (const RokuEcpKeySpec& s : rokuEcpCatalog())
    if (s.group == group) out.append(s);
  return out;
}

const RokuEcpKeySpec& rokuKeyboardChipSpec() {
  static const RokuEcpKeySpec chip = spec("", QStringLiteral("Keyboard"), "keyboard", G::keyboard);
  return chip;
}

}  // namespace brelo
