#pragma once
// Reply texts of a KX-305 controller, as the KXY tables print them.
namespace brelo::kx305_fixture {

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
