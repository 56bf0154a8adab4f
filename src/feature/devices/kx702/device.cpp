#include "feature/devices/kx702/device.h"

#include <QPointer>

#include "common/app_shell.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "common/symbols.h"
#include "feature/devices/local_model/local_model.h"
#include "feature/devices/local_model/sx_binary_matrix.h"

namespace brelo::kx702 {

namespace kx702_detail {

constexpr const char* kNameLine = "#name%1 str=%2";
constexpr int kOutputBase = kPorts;
constexpr int kPresetBase = 2 * kPorts;

QString nameOf(const Json& map, const std::string& key) {
  if (!map.is_object() || !map.contains(key) || !map[key].is_object() || !map[key].contains("name") ||
      !map[key]["name"].is_string())
    return QString();
  return QString::fromStdString(map[key]["name"].get<std::string>());
}

}  // namespace kx702_detail
using namespace kx702_detail;

Device::Device() : SxLoginDriver(QStringLiteral("702"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {
  inputCount = kPorts;
  outputCount = kPorts;
  presetCount = kPresets;
  // Named ports from the start, so the editor always has names to send.
  loadPorts(QString(), ports(), kPorts, kPorts);
}

QStringList Device::deniedInput() const {
  QStringList list = symbols();
  list.removeAll(QStringLiteral("_"));
  list << QStringLiteral(" ");
  return list;
}

QCoro::Task<ConnResult> Device::login(DeviceItem record) {
  QPointer<Device> self(this);
  const ConnResult result = co_await SxLoginDriver::login(record);
  if (self && result == ConnResult::success) self->cookie = sxLoginCookie(record, sxParams().base64Encrypt);
  co_return result;
}

QCoro::Task<bool> Device::remoteSetPortNames(Json edited, QPointer<PageContext> context) {
  QString body;
  for (int n = 1; n <= kPorts; ++n) {
    const QString name = edited.contains("inputs") ? nameOf(edited["inputs"], std::to_string(n)) : QString();
    body += QString::fromLatin1(kNameLine).arg(n - 1).arg(name) + QLatin1Char(';');
  }
  for (int n = 1; n <= kPorts; ++n) {
    const QString name = edited.contains("outputs") ? nameOf(edited["outputs"], std::to_string(n)) : QString();
    body += QString::fromLatin1(kNameLine).arg(kOutputBase + n - 1).arg(name) + QLatin1Char(';');
  }
  co_return co_await sendNames(body, context);
}

QCoro::Task<bool> Device::remoteSetPresetNames(Json edited, QPointer<PageContext> context) {
  QString body;
  for (int n = 1; n <= kPresets; ++n)
    body += QString::fromLatin1(kNameLine).arg(kPresetBase + n - 1).arg(nameOf(edited, std::to_string(n)));
  co_return co_await sendNames(body, context);
}

QCoro::Task<bool> Device::sendNames(QString body, QPointer<PageContext> context) {
  QPointer<Device> self(this);
  const QString c = cookie;
  const std::optional<QString> address = item.ipaddr;
  const QString path = QLatin1String(paths::kRouting);
  const HttpBody data(body);
  const bool ok = co_await postWithCookie(c, address, path, data, 1);
  if (!self) co_return ok;
  if (isMounted(context)) {
    context->clearMessages();
    showNSnackbar(context, QLatin1String(ok ? texts::kCommandSent : texts::kCommandFailed));
  }
  refresh.increment();
  co_return ok;
}

}  // namespace brelo::kx702
