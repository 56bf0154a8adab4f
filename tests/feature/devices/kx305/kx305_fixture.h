#pragma once
// Reply texts of a KX-305 controller, as the KXY tables print them, and a
// controller with units of its own.
#include <QString>

#include "fakes/kxy_controller_fake.h"

namespace brelo::kx305_fixture {

// Two encoders (aa:bb:0N), four decoders; decoder 1 shows encoder 2, and the
// wall "Lobby" (handle 01, preset 03) spans decoders 3 and 4 from encoder 1.
inline void addUnits(test::KxyControllerFake& fake) {
  for (int id = 1; id <= 2; ++id) {
    test::KxyControllerFake::Encoder e;
    e.id = id;
    e.ip = QStringLiteral("192.168.1.1%1").arg(id);
    e.mac = QStringLiteral("aa:bb:0%1").arg(id);
    fake.encoders.push_back(e);
  }
  for (int id = 1; id <= 4; ++id) {
    test::KxyControllerFake::Decoder d;
    d.id = id;
    d.ip = QStringLiteral("192.168.1.3%1").arg(id);
    d.mac = QStringLiteral("cc:dd:0%1").arg(id);
    fake.decoders.push_back(d);
  }
  fake.decoders[0].video = fake.decoders[0].audio = 2;
  test::KxyControllerFake::Wall lobby;
  lobby.handle = 1;
  lobby.name = QStringLiteral("Lobby");
  lobby.cols = 2;
  lobby.decoders = {3, 4};
  lobby.source = 1;
  lobby.preset = 3;
  fake.walls.push_back(lobby);
}

// Two transmitters, three receivers (routed from 2, unrouted as 000 and
// null), a section end with a stray row after it, and one wall line.
inline constexpr const char* kStatus =
    "In   Type   IP              Status  EDID\r\n"
    "1    HDMI   192.168.1.11    On\r\n"
    "2    HDMI   192.168.001.012 Off\r\n"
    "===================================\r\n"
    "Out  FromIn IP              State   Res    Mode\r\n"
    "1    2      192.168.1.31    On      1080p  Video\r\n"
    "2    000    192.168.1.32    on      x\r\n"
    "3    null   192.168.1.33    Off     720p   Matrix\r\n"
    "LAN  settings\r\n"
    "5    9      10.0.0.1        On\r\n"
    "WALL 01 TYPE 2x1 NAME Lobby SOURCE 002\r\n";

inline constexpr const char* kWallStatus =
    "VW   Col  Row  Preset  Name\r\n"
    "====================\r\n"
    "01   2    2    01      Lobby\r\n"
    "OutID\r\n"
    "001\r\n002\r\n003\r\n004\r\n005\r\n"
    "CFG  Name\r\n"
    "01   Default\r\n"
    "03   Alt\r\n"
    "Group  FromIn  Screen\r\n"
    "G1     002     H1V1\r\n"
    "G2     003     H2V1\r\n"
    "VW   Col  Row  Preset  Name\r\n"
    "02   2    1    02      Side\r\n"
    "OutID\r\n"
    "006\r\n007\r\n008\r\n";

inline constexpr const char* kEncStatus =
    "ID   Online Link Res   HDCP Audio Name\r\n"
    "002  On     On   1080p Yes  ANALOG Laptop\r\n"
    ">>IP\r\n"
    "192.168.001.012\r\n"
    "AudioInterface Volume\r\n"
    "Analog 35\r\n";

inline constexpr const char* kDecStatus =
    "ID   Online Res   HDCP Mode  Scale Name\r\n"
    "004  On     1080p Yes  Video Auto  Lobby\r\n"
    ">>IP\r\n"
    "192.168.1.34\r\n"
    "Output Type Volume\r\n"
    "HDMI 80\r\n"
    "SWITCH: 7\r\n";

}  // namespace brelo::kx305_fixture
