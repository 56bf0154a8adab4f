#include "feature/tools/av_bulk_provision/wizard/manual_provisioning_guide.h"

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/wizard/app_resume_notifier.h"
#include "services/net/local_ipv4.h"

namespace brelo::avbp {

namespace manual_guide_detail {

QString guideText(const char* text) { return QString::fromUtf8(text); }

QString roleWord(DeviceRole role, bool capital) {
  if (role == DeviceRole::encoder) return capital ? QStringLiteral("Encoder") : QStringLiteral("encoder");
  return capital ? QStringLiteral("Decoder") : QStringLiteral("decoder");
}

}  // namespace manual_guide_detail

using manual_guide_detail::guideText;

QString ManualProvisioningGuide::pcOnSubnetBullet(const QString& prefix, const std::optional<QString>& localPcIp,
                                                  bool localIpLoaded) {
  using namespace manual_guide_text;
  const QString subnet = prefix + guideText(kSubnetSuffix);
  if (localPcIp && !localPcIp->isEmpty() && localPcIp->startsWith(prefix))
    return guideText(kPcOn) + subnet + QStringLiteral(" (") + *localPcIp + guideText(kDetectedSuffix);
  if (localIpLoaded) return guideText(kPcOn) + subnet + guideText(kNotDetected);
  return guideText(kPcOn) + subnet;
}

QStringList ManualProvisioningGuide::beforeRunBullets(const ProvisionJob& job, bool localIpLoaded,
                                                      const std::optional<QString>& localPcIp) {
  using namespace manual_guide_text;
  const EndpointProductLine line = job.endpointProductLine;
  const QString prefix = EndpointBench::benchSubnetPrefix(line);
  switch (line) {
    case EndpointProductLine::kx861:
      return {pcOnSubnetBullet(prefix, localPcIp, localIpLoaded), guideText(kVa861Roles)};
    case EndpointProductLine::kx755:
      return {pcOnSubnetBullet(prefix, localPcIp, localIpLoaded), guideText(kIp755Roles)};
    case EndpointProductLine::kx552tr:
      return {pcOnSubnetBullet(prefix, localPcIp, localIpLoaded), guideText(kVi794Factory)};
    default:
      return {guideText(kGenericLine1), guideText(kGenericLine2)};
  }
}

QStringList ManualProvisioningGuide::connectChecklist(bool adHoc, bool isPair, const ProvisionJob& job, int port,
                                                      std::optional<DeviceRole> role) {
  using namespace manual_guide_text;
  const EndpointProductLine line = job.endpointProductLine;
  if (isPair) return {guideText(kPairPlug), guideText(kPairPools), guideText(kTapWhenReady)};
  if (adHoc && role && EndpointProductLineExt::usesDistinctFactoryIpsPerRole(line)) {
    const QString ip = DefaultIdentities::forModel(job.endpointModelFor(*role), *role).ip;
    return {guideText(kPlugThe) + manual_guide_detail::roleWord(*role, false) + QStringLiteral(" at ") + ip +
                QStringLiteral("."),
            guideText(kTapWhenAnswers)};
  }
  if (adHoc && line == EndpointProductLine::kx552tr) {
    const QString ip = DefaultIdentities::forModel(EndpointModel::kx552, DeviceRole::decoder).ip;
    return {guideText(kPlugUnitAt) + ip + guideText(kSharedFactoryIp), guideText(kChannelSelects), guideText(kTapWhenReady)};
  }
  if (!adHoc) return {guideText(kOnlyDeviceOnPort) + QString::number(port) + guideText(kShouldBeConnected), guideText(kTapWhenReady)};
  return {guideText(kOnlyThisUnit), guideText(kTapWhenReady)};
}

QString ManualProvisioningGuide::connectHeadline(bool adHoc, bool isPair, int port, DeviceRole role, int step,
                                                 std::optional<int> totalSteps) {
  using namespace manual_guide_text;
  if (isPair) return guideText(kStep) + QString::number(step) + guideText(kPairHeadline);
  if (adHoc) return guideText(kUnit) + QString::number(step) + QStringLiteral(" · ") + manual_guide_detail::roleWord(role, true);
  return guideText(kStep) + QString::number(step) + guideText(kOf) + QString::number(totalSteps.value_or(step)) + guideText(kPortSep) +
         QString::number(port);
}

QString ManualProvisioningGuide::title(const ProvisionJob& job, const ManualGuideInputs& in) {
  if (in.variant == ManualGuideVariant::beforeRun) return guideText(manual_guide_text::kBeforeRunTitle);
  if (in.port && in.step)
    return connectHeadline(PortIsolation::usesAdHocManualProvisioning(job), in.isPair, *in.port,
                           in.role.value_or(DeviceRole::encoder), *in.step, in.totalSteps);
  return guideText(manual_guide_text::kConnectOneDevice);
}

QStringList ManualProvisioningGuide::lines(const ProvisionJob& job, const ManualGuideInputs& in, bool localIpLoaded,
                                           const std::optional<QString>& localPcIp) {
  if (in.variant == ManualGuideVariant::beforeRun) return beforeRunBullets(job, localIpLoaded, localPcIp);
  if (in.port)
    return connectChecklist(PortIsolation::usesAdHocManualProvisioning(job), in.isPair, job, *in.port, in.role);
  return {guideText(manual_guide_text::kConnectSingleEndpoint)};
}

bool ManualProvisioningGuide::showsRefreshIp(const ProvisionJob& job, ManualGuideVariant variant) {
  return variant == ManualGuideVariant::beforeRun &&
         !EndpointBench::benchSubnetPrefix(job.endpointProductLine).isEmpty();
}

QString ManualProvisioningGuide::confirmLabel(const ProvisionJob& job, const ManualGuideInputs& in) {
  using namespace manual_guide_text;
  if (!in.hasConfirmAction) return {};
  if (in.isPair) return guideText(kBothConnected);
  if (PortIsolation::usesAdHocManualProvisioning(job)) return guideText(kConnectedConfigure);
  return guideText(kPort) + (in.port ? QString::number(*in.port) : QString()) + guideText(kPortReady);
}

ManualGuideLocalIpLoader::ManualGuideLocalIpLoader(Lookup lookup, ApplicationResumeNotifier* resume, QObject* parent)
    : QObject(parent), m_lookup(std::move(lookup)) {
  if (!m_lookup) m_lookup = [](QString prefix) { return localIpv4OnPrefix(std::move(prefix)); };
  if (resume) connect(resume, &ApplicationResumeNotifier::resumed, this, [this] { maybeLoad(false); });
}

void ManualGuideLocalIpLoader::setContext(ManualGuideVariant variant, EndpointProductLine line) {
  if (m_variant == variant && m_line == line) return;
  const bool first = !m_variant.has_value();
  m_variant = variant;
  m_line = line;
  if (!first) {
    // Another line or form: what was detected no longer applies, and an
    // answer still on its way is dropped.
    m_localPcIp.reset();
    m_localIpLoaded = false;
    m_loadingLocalIp = false;
    ++m_loadGeneration;
  }
  maybeLoad(false);
}

void ManualGuideLocalIpLoader::maybeLoad(bool clearCurrent) {
  if (!m_variant || !m_line) return;
  if (*m_variant == ManualGuideVariant::activePort) {
    m_localIpLoaded = true;
    return;
  }
  const QString prefix = EndpointBench::benchSubnetPrefix(*m_line);
  if (prefix.isEmpty()) {
    m_localIpLoaded = true;
    m_loadingLocalIp = false;
    Q_EMIT changed();
    return;
  }
  const qint64 generation = ++m_loadGeneration;
  m_loadingLocalIp = true;
  if (clearCurrent) {
    m_localPcIp.reset();
    m_localIpLoaded = false;
  }
  Q_EMIT changed();
  startDetached(load(prefix, generation), QStringLiteral("manual guide local IP"));
}

QCoro::Task<void> ManualGuideLocalIpLoader::load(QString prefix, qint64 generation) {
  const QPointer<ManualGuideLocalIpLoader> alive(this);
  std::optional<QString> answer;
  try {
    QCoro::Task<std::optional<QString>> lookup = m_lookup(prefix);
    answer = co_await std::move(lookup);
  } catch (...) {
    // An interface list that cannot be read means no address found.
    answer.reset();
  }
  if (!alive || m_loadGeneration != generation) co_return;
  m_localPcIp = answer;
  m_localIpLoaded = true;
  m_loadingLocalIp = false;
  Q_EMIT changed();
}

}  // namespace brelo::avbp
