#pragma once
// What a remote learns about its device, kept as a JSON object in the `data`
// text of the device's own record: pairing credentials, the pinned TLS
// fingerprint, device facts and two user options. Every reader and writer of
// those keys goes through here. Writes change the record in memory only; the
// caller saves a stored record (id 0 or more). Keys of other subsystems in the
// same object are kept in their order.
//
// The values of "pairToken", "clientKey", "appleTvCredentials", "adbKey" and
// "atvKeyPem" are secrets: never log or show them (the device store seals
// them at rest).
#include <optional>

#include <QMap>
#include <QString>

#include "data/device_item.h"
#include "data/stored_secrets.h"

namespace brelo {

namespace RemotePairKeys {
// The five secrets share their names with the store that seals them.
inline constexpr const char* kPairToken = StoredSecretKeys::kPairToken;
inline constexpr const char* kClientKey = StoredSecretKeys::kClientKey;
inline constexpr const char* kAppleTvCredentials = StoredSecretKeys::kAppleTvCredentials;
inline constexpr const char* kAppleTvPort = "appleTvPort";
inline constexpr const char* kTransport = "transport";
inline constexpr const char* kAdbKey = StoredSecretKeys::kAdbKey;
inline constexpr const char* kAdbKeyApproved = "adbKeyApproved";
inline constexpr const char* kTclPhoneId = "tclPhoneId";
inline constexpr const char* kTclPower = "tclPower";
inline constexpr const char* kSamsungPower = "samsungPower";
inline constexpr const char* kAtvCertPem = "atvCertPem";
inline constexpr const char* kAtvKeyPem = StoredSecretKeys::kAtvKeyPem;
inline constexpr const char* kAtvPaired = "atvPaired";
inline constexpr const char* kTlsCertFp = "tlsCertFp";
inline constexpr const char* kTvHwId = "tvHwId";
inline constexpr const char* kMacAddress = "macAddress";
inline constexpr const char* kWolEnabled = "wolEnabled";
inline constexpr const char* kPairingForgotten = "pairingForgotten";
}  // namespace RemotePairKeys

using AdbKeyMap = QMap<QString, QString>;

class RemotePairStore {
 public:
  // --- readers: a value of the wrong JSON type reads as absent ---
  static std::optional<QString> readPairToken(const DeviceItem& item);
  static std::optional<QString> readClientKey(const DeviceItem& item);
  static std::optional<QString> readAppleTvCredentials(const DeviceItem& item);
  static std::optional<QString> readTclPhoneId(const DeviceItem& item);
  static std::optional<QString> readTlsCertFp(const DeviceItem& item);
  static std::optional<QString> readAtvCertPem(const DeviceItem& item);
  static std::optional<QString> readAtvKeyPem(const DeviceItem& item);
  static std::optional<QString> readTvHwId(const DeviceItem& item);
  static std::optional<int> readAppleTvPort(const DeviceItem& item);
  // "lan", "adb" or "atv".
  static std::optional<QString> readTransport(const DeviceItem& item);
  static bool hasTclSession(const DeviceItem& item);
  // The key pair with all of "n", "e", "d", "p" and "q", or nothing.
  static std::optional<AdbKeyMap> readAdbKey(const DeviceItem& item);
  static bool readAdbKeyApproved(const DeviceItem& item);
  static bool readAtvPaired(const DeviceItem& item);
  static std::optional<bool> readSamsungPowerOn(const DeviceItem& item);
  static std::optional<bool> readTclPowerOn(const DeviceItem& item);
  // "macAddress", else the MAC of a "mac:" hardware identity.
  static std::optional<QString> readMacAddress(const DeviceItem& item);
  // True unless the record says false.
  static bool readWolEnabled(const DeviceItem& item);

  // --- writers ---
  // A credential written drops "pairingForgotten"; an empty one removes the key.
  static void writePairToken(DeviceItem& item, const QString& token);
  static void writeClientKey(DeviceItem& item, const QString& key);
  static void writeAppleTvCredentials(DeviceItem& item, const QString& credentials);
  static void writeTclPhoneId(DeviceItem& item, const QString& id);
  static void writeTlsCertFp(DeviceItem& item, const QString& fingerprint);
  // Leaves `data` exactly as it was when no pin is stored.
  static void clearTlsCertFp(DeviceItem& item);
  static void writeAtvPaired(DeviceItem& item);
  static void writeAtvIdentity(DeviceItem& item, const QString& certPem, const QString& keyPem,
                               std::optional<bool> paired = std::nullopt);
  static void writeTransport(DeviceItem& item, const QString& transport);
  // Keeps the approval only for a key with the same modulus "n".
  static void writeAdbKey(DeviceItem& item, const AdbKeyMap& key);
  static void writeAdbKeyApproved(DeviceItem& item);
  static void writeSamsungPowerOn(DeviceItem& item, std::optional<bool> on);
  static void writeTclPowerOn(DeviceItem& item, std::optional<bool> on);
  // Never replaces an identity of the same or a higher rank.
  static void writeTvHwId(DeviceItem& item, const QString& id);
  static void writeMacAddress(DeviceItem& item, const std::optional<QString>& mac);
  static void writeWolEnabled(DeviceItem& item, bool enabled);
  static void writeAppleTvPort(DeviceItem& item, std::optional<int> port);
  static void writePairingForgotten(DeviceItem& item);
  // Drops the pairing; keeps the pin, the Android TV identity, device facts,
  // user options and other subsystems' keys.
  static void clearPairing(DeviceItem& item);
};

}  // namespace brelo
