#pragma once
// KX-709/KX-834 AV-over-IP units: ports, command ids, settings keys and log
// texts, each in one place.
#include <chrono>

namespace brelo::kx709 {

inline constexpr const char* kModelId = "709";
inline constexpr const char* kDemoAddress = "999.999.999.999";
inline constexpr const char* kLoopbackIp = "127.0.0.1";
inline constexpr const char* kAnyIp = "0.0.0.0";

inline constexpr int kTcpPort = 9001;
inline constexpr int kUdpPort = 9002;
inline constexpr int kTelnetPort = 9999;
inline constexpr int kReplyPort = 51011;

// Frame layout.
inline constexpr char kFrameMagic[] = "IPTV_CMD";
inline constexpr int kFrameMagicSize = 8;
inline constexpr int kFrameHeaderSize = 20;
inline constexpr int kFrameMarker = 0x74;
inline constexpr int kFrameMaxLength = 2048;  // the header's L field
inline constexpr int kFrameBufferCap = 8192;
inline constexpr int kScanPayloadMin = 44;
inline constexpr int kScanNameSize = 32;
inline constexpr int kScanDatagramMin = 64;

namespace cmd {
inline constexpr int kScan = 254;
inline constexpr int kScanRet = 255;
inline constexpr int kSetGroupIdRet = 6;
inline constexpr int kVideoLockRet = 18;
inline constexpr int kGetGroupIdRet = 20;
inline constexpr int kGetNameRet = 32;
}  // namespace cmd

// Operation names of the frame and Telnet vocabularies the driver uses.
namespace ops {
inline constexpr const char* kGetGroupId = "getGroupId";
inline constexpr const char* kSetGroupId = "setGroupId";
inline constexpr const char* kGetName = "getName";
inline constexpr const char* kGetDeviceName = "getDeviceName";
inline constexpr const char* kSetName = "setName";
inline constexpr const char* kSetDeviceName = "setDeviceName";
inline constexpr const char* kSetDhcpOff = "setDhcpOff";
inline constexpr const char* kSetDhcpOn = "setDhcpOn";
inline constexpr const char* kSetIp = "setIp";
inline constexpr const char* kReboot = "reboot";
inline constexpr const char* kGetScanList = "getScanList";
}  // namespace ops

namespace keys {
inline constexpr const char* kRx = "rx";
inline constexpr const char* kTx = "tx";
inline constexpr const char* kGroups = "groups";
inline constexpr const char* kScanParams = "scanParams";
inline constexpr const char* kNetworkControlMode = "networkControlMode";
inline constexpr const char* kLastScreen = "lastScreen";
inline constexpr const char* kListenDuration = "listenDuration";
inline constexpr const char* kMulticastHops = "multicastHops";
inline constexpr const char* kDiscovery = "discovery";
inline constexpr const char* kPolling = "polling";
inline constexpr const char* kResumePolling = "resumePolling";
inline constexpr const char* kBindLocalIp = "bindLocalIp";
inline constexpr const char* kPollingInterval = "pollingInterval";
// unit records
inline constexpr const char* kId = "id";
inline constexpr const char* kName = "name";
inline constexpr const char* kIp = "ip";
inline constexpr const char* kPort = "port";
inline constexpr const char* kGroupId = "groupId";
inline constexpr const char* kConnected = "connected";
inline constexpr const char* kType = "type";
inline constexpr const char* kDeviceState = "device_state";
inline constexpr const char* kStreamType = "device_stream_type";
inline constexpr const char* kStreamingMode = "device_streaming_mode";
inline constexpr const char* kVideoLockStatus = "videoLockStatus";
inline constexpr const char* kCommandGroup = "commandGroup";
// groups
inline constexpr const char* kColor = "color";
inline constexpr const char* kIcon = "icon";
inline constexpr const char* kReceivers = "receivers";
// port records
inline constexpr const char* kInputs = "inputs";
inline constexpr const char* kOutputs = "outputs";
inline constexpr const char* kFaultCounter = "faultCounter";
}  // namespace keys

inline constexpr const char* kModeTelnet = "telnet";
inline constexpr const char* kModeTcp = "tcp";
inline constexpr const char* kFactoryRxName = "IPRX";
inline constexpr const char* kFactoryTxName = "IPTX";

// Telnet answer words and results.
namespace telnet {
inline constexpr const char* kGetDeviceName = "get_device_name";
inline constexpr const char* kGetGroupId = "get_group_id";
inline constexpr const char* kSetGroupId = "set_group_id";
inline constexpr const char* kSetDeviceName = "set_device_name";
inline constexpr const char* kOk = "Ok";
inline constexpr const char* kGroupIdSet = "Group ID set successfully";
inline constexpr const char* kDeviceNameSet = "Device name set successfully";
inline constexpr const char* kDemo = "demo";
inline constexpr const char* kInvalidIp = "invalid_ip";
inline constexpr const char* kTimeout = "Timeout";
inline constexpr const char* kErrorPrefix = "Error: ";
}  // namespace telnet

// Waits (parameters of the driver; tests run them short).
inline constexpr std::chrono::milliseconds kEntryGap{1000};
inline constexpr std::chrono::milliseconds kEntryTimeout{1000};
inline constexpr std::chrono::milliseconds kTelnetDefaultWindow{5000};
inline constexpr std::chrono::milliseconds kTelnetConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kTelnetQuiet{500};
inline constexpr std::chrono::milliseconds kCloseTimeout{1000};
inline constexpr std::chrono::milliseconds kTcpSettle{15};
inline constexpr std::chrono::milliseconds kScanRepeatGap{120};
inline constexpr std::chrono::milliseconds kFaultPeriod{300000};
inline constexpr int kFaultLimit = 100;
inline constexpr int kUnitFaultLimit = 5;  // more consecutive faults mark the unit disconnected
inline constexpr int kDiscoveryWindowPolls = 2;

}  // namespace brelo::kx709
