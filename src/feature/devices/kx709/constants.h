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
// Reply connections open at once: the units answer on short connections, so
// more than this is someone holding the listener; newcomers are turned away.
inline constexpr int kMaxReplyConnections = 64;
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
inline constexpr const char* kSubnet = "subnet";
inline constexpr const char* kGateway = "gateway";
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

// What the pages and dialogs show, each in one place.
namespace texts {
// main page
inline constexpr const char* kManual = "Product Manual";
inline constexpr const char* kRefreshGroupIds = "Refresh Group IDs";
inline constexpr const char* kRefreshNames = "Refresh Device Names";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kDeviceEditing = "Device Editing: ";
inline constexpr const char* kEnabled = "Enabled";
inline constexpr const char* kDisabled = "Disabled";
inline constexpr const char* kDevicesTab = "Devices";
inline constexpr const char* kGroupsTab = "Groups";
inline constexpr const char* kAddAll = "Add All";
inline constexpr const char* kScreenDevices = "devices";
inline constexpr const char* kScreenGroups = "groups";
// devices page
inline constexpr const char* kReceivers = "Receivers";
inline constexpr const char* kTransmitters = "Transmitters";
inline constexpr const char* kAddReceivers = "Add receivers";
inline constexpr const char* kAddTransmitters = "Add transmitters";
inline constexpr const char* kOneSelected = "1 receiver selected.";
inline constexpr const char* kManySelected = " receivers selected.";
inline constexpr const char* kSelectReceiverFirst = "Please select a receiver first";
inline constexpr const char* kGroupIdConflict = "Group ID conflict";
inline constexpr const char* kDefaultName = "Default name";
inline constexpr const char* kDefaultIp = "Default IP";
inline constexpr const char* kDefaultRxIp = "192.168.1.12";
inline constexpr const char* kDefaultTxIp = "192.168.1.11";
// add dialog
inline constexpr const char* kSingle = "Single";
inline constexpr const char* kIpRange = "IP Range";
inline constexpr const char* kAddReceiver = "Add a receiver";
inline constexpr const char* kAddTransmitter = "Add a transmitter";
inline constexpr const char* kAddRangeReceivers = "Add a range of receivers";
inline constexpr const char* kAddRangeTransmitters = "Add a range of transmitters";
inline constexpr const char* kIpLabel = "IP";
inline constexpr const char* kStartingIp = "Starting IP";
inline constexpr const char* kEndingIp = "Ending IP";
inline constexpr const char* kInvalidAddress = "Invalid: IP Address";
inline constexpr const char* kDuplicatedAddress = "Duplicated: IP Address";
inline constexpr const char* kInvalidRange = "Invalid Range";
inline constexpr const char* kBelowStart = "IP < Start";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kAdd = "Add";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kDelete = "Delete";
// edit dialog
inline constexpr const char* kEdit = "Edit ";
inline constexpr const char* kTransmitter = "Transmitter";
inline constexpr const char* kReceiver = "Receiver";
inline constexpr const char* kNameLabel = "Name";
inline constexpr const char* kGroupIdLabel = "Group ID";
inline constexpr const char* kIpAddressLabel = "IP Address";
inline constexpr const char* kSubnetLabel = "Subnet Mask";
inline constexpr const char* kGatewayLabel = "Gateway";
inline constexpr const char* kDebug = "Debug";
inline constexpr const char* kRequiredName = "Required: Name";
inline constexpr const char* kNameLimit = "Limit: 32 characters";
inline constexpr const char* kRequiredGroupId = "Required: Group ID";
inline constexpr const char* kGroupIdRange = "Group ID Range: 0-99";
inline constexpr const char* kIpExists = "IP already exists";
inline constexpr const char* kRequiredIp = "Required: IP Address";
inline constexpr const char* kInvalidIp = "Invalid IP Address";
inline constexpr const char* kRequiredSubnet = "Required: Subnet Mask";
inline constexpr const char* kInvalidSubnet = "Invalid Subnet Mask";
inline constexpr const char* kRequiredGateway = "Required: Gateway";
inline constexpr const char* kInvalidGateway = "Invalid Gateway";
inline constexpr const char* kAnyGateway = "0.0.0.0";
// A failed store of the device record (the dialogs report it, no success).
inline constexpr const char* kStoreFailed = "The device record could not be saved.";
// groups page and group dialog
inline constexpr const char* kGroupPrefix = "Group ";
inline constexpr const char* kAddNewGroup = "Add new group";
inline constexpr const char* kSelectReceiversFor = "Select receivers for ";
inline constexpr const char* kEditGroup = "Edit Group";
inline constexpr const char* kEnterName = "Please enter a name";
inline constexpr const char* kUnnamedUnit = "Brelo";
inline constexpr const char* kColorNone = "None";
inline constexpr const char* kDefaultIcon = "TV";
inline constexpr const char* kDefaultColor = "Blue";
inline constexpr const char* kChipPrefix = "G";
// settings page
inline constexpr const char* kSettingsSuffix = " Settings";
inline constexpr const char* kPolling = "Polling";
inline constexpr const char* kInterval = "Interval:";
inline constexpr const char* kSeconds = " seconds";
inline constexpr const char* kUdpDiscovery = "UDP Discovery";
inline constexpr const char* kNetworkProtocol = "Network Protocol:";
inline constexpr const char* kRebootLabel = "Reboot:";
inline constexpr const char* kReboot = "Reboot";
inline constexpr const char* kAllDevices = "All Devices";
inline constexpr const char* kAllRxDevices = "All RX Devices";
inline constexpr const char* kAllTxDevices = "All TX Devices";
inline constexpr const char* kRebootAll = "All";
inline constexpr const char* kRebootAllRx = "All RX";
inline constexpr const char* kRebootAllTx = "All TX";
inline constexpr const char* kRebootConfirm = "Are you sure you want to reboot selected?";
}  // namespace texts

// Callers of queue entries the pages make.
namespace callers {
inline constexpr const char* kSetGroupId = "setGroupId";
inline constexpr const char* kSetDeviceName = "setDeviceName";
inline constexpr const char* kAddSingleGetName = "addTxRxSingleGetName";
inline constexpr const char* kGetDeviceName = "getDeviceName";
inline constexpr const char* kAddMultipleGetName = "addTxRxMultipleGetName";
inline constexpr const char* kEditName = "editTxRx setDeviceName";
inline constexpr const char* kEditGroupId = "editTxRx setGroupId";
inline constexpr const char* kEditGroupIdName = "setGroupId setDeviceName";
inline constexpr const char* kEditSetIp = "editTxRx setIp";
inline constexpr const char* kEditDhcpOff = "editTxRx setDhcpOff";
inline constexpr const char* kEditReboot = "editTxRx setIp - reboot";
inline constexpr const char* kRouteSingle = "setGroupId for single";
inline constexpr const char* kRouteGroup = "setGroupId for group";
inline constexpr const char* kRouteGroupTelnet = "groups_page groupId for group";
inline constexpr const char* kRouteGroupName = "setDeviceName for group UDP fix";
}  // namespace callers

// User-lock keys the pages ask.
namespace locks {
inline constexpr const char* kPortGroupsEdit = "portGroupsEdit";
inline constexpr const char* kPortAdd = "portAdd";
inline constexpr const char* kPortEdit = "portEdit";
inline constexpr const char* kDebugFeatures = "debugFeatures";
}  // namespace locks

}  // namespace brelo::kx709
