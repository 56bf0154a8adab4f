#pragma once
// What the manual cabling guide tells the installer: before a run, how the PC
// must be addressed and where the factory units answer; while a unit is due,
// what to plug in and when to go on. Also the detection of the PC's address
// on the factory subnet that the guide shows, with only the latest detection
// applied.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "feature/tools/av_bulk_provision/job/av_models.h"

namespace brelo::avbp {

class ApplicationResumeNotifier;
class ProvisionJob;

enum class ManualGuideVariant { beforeRun = 0, activePort = 1 };

namespace manual_guide_text {
inline constexpr char kBeforeRunTitle[] = "Before you start";
inline constexpr char kConnectOneDevice[] = "Connect one device";
inline constexpr char kConnectSingleEndpoint[] = "Connect a single endpoint.";
inline constexpr char kGenericLine1[] = "Connect one encoder or decoder at a time.";
inline constexpr char kGenericLine2[] = "Keep your port plan handy.";
inline constexpr char kVa861Roles[] = "Encoders at .55 · decoders at .56";
inline constexpr char kIp755Roles[] = "Encoders at .11 · decoders at .12";
inline constexpr char kVi794Factory[] = "Factory units at 192.168.0.200 — allocate matches by mvTp channel id";
inline constexpr char kPcOn[] = "PC on ";
inline constexpr char kSubnetSuffix[] = "0/24";
inline constexpr char kDetectedSuffix[] = " detected)";
inline constexpr char kNotDetected[] = " (not detected — set a static IP here)";
inline constexpr char kPairPlug[] = "Plug one encoder and one decoder at factory IP.";
inline constexpr char kPairPools[] = "Each takes the next free IP from its own pool.";
inline constexpr char kTapWhenReady[] = "Tap below when ready.";
inline constexpr char kPlugThe[] = "Plug the ";
inline constexpr char kTapWhenAnswers[] = "Tap below when it answers.";
inline constexpr char kPlugUnitAt[] = "Plug the unit at ";
inline constexpr char kSharedFactoryIp[] = " (shared factory IP).";
inline constexpr char kChannelSelects[] = "Detect / auto bench selects by mvTp channel id.";
inline constexpr char kOnlyDeviceOnPort[] = "Only the device on port ";
inline constexpr char kShouldBeConnected[] = " should be connected.";
inline constexpr char kOnlyThisUnit[] = "Connect only the unit you are configuring.";
inline constexpr char kStep[] = "Step ";
inline constexpr char kPairHeadline[] = " · encoder + decoder";
inline constexpr char kUnit[] = "Unit ";
inline constexpr char kOf[] = " of ";
inline constexpr char kPortSep[] = " · Port ";
inline constexpr char kBulletPrefix[] = "• ";
inline constexpr char kRefreshIp[] = "Refresh IP";
inline constexpr char kBothConnected[] = "Both connected — start";
inline constexpr char kConnectedConfigure[] = "Connected — configure";
inline constexpr char kPort[] = "Port ";
inline constexpr char kPortReady[] = " ready — configure";
}  // namespace manual_guide_text

// The card's inputs, as the steps hand them over.
struct ManualGuideInputs {
  ManualGuideVariant variant = ManualGuideVariant::beforeRun;
  std::optional<int> port;
  std::optional<DeviceRole> role;
  std::optional<int> step;
  std::optional<int> totalSteps;
  bool hasConfirmAction = false;
  bool connectEnabled = false;
  bool isPair = false;
};

class ManualProvisioningGuide {
 public:
  static QStringList beforeRunBullets(const ProvisionJob& job, bool localIpLoaded,
                                      const std::optional<QString>& localPcIp);
  static QString pcOnSubnetBullet(const QString& prefix, const std::optional<QString>& localPcIp, bool localIpLoaded);
  static QStringList connectChecklist(bool adHoc, bool isPair, const ProvisionJob& job, int port,
                                      std::optional<DeviceRole> role);
  static QString connectHeadline(bool adHoc, bool isPair, int port, DeviceRole role, int step,
                                 std::optional<int> totalSteps);

  // The card as a whole, from its inputs.
  static QString title(const ProvisionJob& job, const ManualGuideInputs& in);
  static QStringList lines(const ProvisionJob& job, const ManualGuideInputs& in, bool localIpLoaded,
                           const std::optional<QString>& localPcIp);
  // Only before a run, and only for a line with a factory subnet.
  static bool showsRefreshIp(const ProvisionJob& job, ManualGuideVariant variant);
  // Empty without a confirm action.
  static QString confirmLabel(const ProvisionJob& job, const ManualGuideInputs& in);
};

// The PC's address on the factory subnet of the guide's product line. Only
// the newest detection is applied: a new one, a reset or the loader's end
// drops the answers still on their way. `changed` asks the card to redraw.
class ManualGuideLocalIpLoader : public QObject {
  Q_OBJECT
 public:
  using Lookup = std::function<QCoro::Task<std::optional<QString>>(QString prefix)>;
  // Empty lookup: the PC's interfaces. A resume of the application starts a
  // detection that keeps the shown address until the answer comes.
  explicit ManualGuideLocalIpLoader(Lookup lookup = {}, ApplicationResumeNotifier* resume = nullptr,
                                    QObject* parent = nullptr);

  // The first call, and any call with another line or variant, resets the
  // state and starts a detection; otherwise nothing happens.
  void setContext(ManualGuideVariant variant, EndpointProductLine line);
  // Starts a detection (the refresh button clears the shown address first).
  void maybeLoad(bool clearCurrent);

  std::optional<QString> localPcIp() const { return m_localPcIp; }
  bool localIpLoaded() const { return m_localIpLoaded; }
  bool loadingLocalIp() const { return m_loadingLocalIp; }
  qint64 loadGeneration() const { return m_loadGeneration; }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> load(QString prefix, qint64 generation);

  Lookup m_lookup;
  std::optional<ManualGuideVariant> m_variant;
  std::optional<EndpointProductLine> m_line;
  std::optional<QString> m_localPcIp;
  bool m_localIpLoaded = false;
  bool m_loadingLocalIp = false;
  qint64 m_loadGeneration = 0;
};

}  // namespace brelo::avbp
