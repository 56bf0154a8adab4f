#include "common/refresh_timer.h"

#include <QSet>

#include "common/command_queue.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "common/log_redact.h"
#include "common/async/precise_timer.h"

namespace brelo {

namespace refresh_timer_detail {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Drivers whose poll is on the wire. A poll can outlast the period (a
// multi-switch read, a device that stopped answering); ticks meanwhile are
// skipped rather than stacking a second poll on the same device. Keyed by the
// driver, not the timer, so a restarted timer does not stack one either; the
// tick holds the driver alive while it is listed.
QSet<const DeviceDriver*>& pollsInFlight() {
  static QSet<const DeviceDriver*> drivers;
  return drivers;
}

class PollInFlight {
 public:
  explicit PollInFlight(const DeviceDriver* driver) : m_driver(driver) { pollsInFlight().insert(driver); }
  ~PollInFlight() { pollsInFlight().remove(m_driver); }
  PollInFlight(const PollInFlight&) = delete;
  PollInFlight& operator=(const PollInFlight&) = delete;

 private:
  const DeviceDriver* m_driver;
};

bool autoRefreshBlocks(const Json& settings) {
  if (settings.is_null() || !settings.is_object()) return false;
  auto s = settings.find("settings");
  if (s == settings.end() || !s->is_object()) return false;
  auto a = s->find("autoRefresh");
  if (a == s->end() || a->is_null()) return false;
  return !(a->is_boolean() && a->get<bool>());
}

QCoro::Task<void> tick(std::weak_ptr<DeviceDriver> weak, QPointer<QTimer> timer, QString label,
                       QPointer<PageContext> context, bool suppressPrint) {
  DriverPtr driver = weak.lock();
  if (!driver) co_return;
  const QString tag = driver->item.tag;
  try {
    // 1. The page went away without cancelling: stop for good.
    if (!isMounted(context)) {
      if (timer) {
        if (driver->time == timer) {
          driver->cancelRefreshTimer();
        } else {
          timer->stop();
          timer->deleteLater();
        }
      }
      debugLog(QStringLiteral("%1 %2 refresh timer canceled").arg(tag, label));
      co_return;
    }
    if (pollsInFlight().contains(driver.get())) {
      debugLog(QStringLiteral("%1 %2 tick skipped: the previous poll is still running").arg(tag, label));
      co_return;
    }
    const PollInFlight inFlight(driver.get());
    // 2. Snapshot before the poll.
    QString before;
    try {
      before = jsonEncode(driver->settings());
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - snapshot: %1").arg(errorText(e)));
      co_return;
    }
    // 3. Held back by the page or by commands being sent.
    try {
      CommandQueue* queue = driver->commandQueue();
      if (driver->pauseTimer || (queue && queue->isProcessing())) {
        debugLog(QStringLiteral("timer paused"));
        co_return;
      }
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - pauseTimer: %1").arg(errorText(e)));
    }
    // 4. The device's own auto-refresh switch.
    try {
      if (autoRefreshBlocks(driver->settings())) co_return;
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - autoRefresh check: %1").arg(errorText(e)));
    }
    // 5. Poll.
    try {
      if (!driver->hasGetAllSettings()) throw std::runtime_error("no getAllSettings");
      co_await driver->getAllSettings(*driver);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - getAllSettings: %1").arg(errorText(e)));
    } catch (...) {
      debugLog(QStringLiteral("refreshTimer - getAllSettings: unknown error"));
    }
    // 6. and 7. Rebuild ports and presets from what was read.
    try {
      Json ports = driver->parsePorts(driver->settings());
      driver->ports() = std::move(ports);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - parsePorts: %1").arg(errorText(e)));
    }
    if (driver->hasParsePresets()) {
      try {
        Json modes = driver->parsePresets(driver->settings());
        driver->modes() = std::move(modes);
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("refreshTimer - parsePresets: %1").arg(errorText(e)));
      }
    }
    // 8. Compare on copies, so a driver changing its maps meanwhile is not seen.
    if (driver->settings().is_null()) co_return;
    try {
      const Json now = jsonDecode(jsonEncode(driver->settings()));
      const Json old = jsonDecode(before);
      parseChanges(now, old, suppressPrint);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("refreshTimer - parseChanges: %1").arg(errorText(e)));
    }
    // 9. Redraw.
    if (!driver->pauseTimer) {
      debugLog(QStringLiteral("refreshing from %1").arg(label));
      driver->refresh.increment();
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("refreshTimer - %1: %2").arg(label, errorText(e)));
  } catch (...) {
    debugLog(QStringLiteral("refreshTimer - %1: unknown error").arg(label));
  }
}

// Maps compare by content whatever their key order; lists element by element.
bool deepEqual(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto f = b.find(it.key());
      if (f == b.end() || !deepEqual(it.value(), *f)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!deepEqual(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace refresh_timer_detail

QTimer* refreshTimer(const QString& label, const DriverPtr& driver, QPointer<PageContext> context,
                     std::chrono::milliseconds delay, bool suppressPrint) {
  if (!driver) return nullptr;
  try {
    if (driver->time) {
      driver->cancelRefreshTimer();
      debugLog(QStringLiteral("%1 previous refresh timer cancelled").arg(driver->item.tag));
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("refreshTimer - cancel: %1").arg(QString::fromUtf8(e.what())));
  }
  debugLog(QStringLiteral("startTimer: %1").arg(label));
  auto* timer = new PreciseTimer(driver.get());
  timer->setInterval(delay);
  QPointer<QTimer> guard(timer);
  std::weak_ptr<DeviceDriver> weak = driver;
  QObject::connect(timer, &QTimer::timeout, timer, [weak, guard, label, context, suppressPrint]() {
    startDetached(refresh_timer_detail::tick(weak, guard, label, context, suppressPrint), QStringLiteral("refresh tick"));
  });
  timer->start();
  driver->time = timer;
  return timer;
}

QString plainValueText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("null");
    case Json::value_t::string:
      return looksLikeCredential(jsonString(value)) ? QString::fromLatin1(kRedacted) : jsonString(value);
    case Json::value_t::object: {
      QStringList parts;
      for (auto it = value.begin(); it != value.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        parts << key + QStringLiteral(": ") +
                     (isSecretKeyName(key) ? QString::fromLatin1(kRedacted) : plainValueText(it.value()));
      }
      return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Json::value_t::array: {
      QStringList parts;
      for (const auto& e : value) parts << plainValueText(e);
      return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default:
      return QString::fromStdString(value.dump());
  }
}

Json parseChanges(const Json& newMap, const Json& oldMap, bool suppressPrint, const QString& prefix) {
  Json result = {{"changes", false}, {"changesList", Json::array()}};
  try {
    if (!oldMap.is_object() || !newMap.is_object()) throw std::runtime_error("not a map");
    static const Json kNone;
    for (auto it = oldMap.begin(); it != oldMap.end(); ++it) {
      const QString key = QString::fromStdString(it.key());
      const Json& o = it.value();
      auto found = newMap.find(it.key());
      const Json& n = found == newMap.end() ? kNone : *found;
      const QString path = prefix.isEmpty() ? key : prefix + QStringLiteral(" | ") + key;
      if (o.is_object() && n.is_object()) {
        Json sub = parseChanges(n, o, suppressPrint, path);
        if (sub["changes"].get<bool>()) {
          result["changes"] = true;
          for (auto& c : sub["changesList"]) result["changesList"].push_back(std::move(c));
        }
        continue;
      }
      if (refresh_timer_detail::deepEqual(o, n)) continue;
      if (!suppressPrint) {
        const QString sep = (o.is_array() && n.is_array()) ? QStringLiteral(" ") : QStringLiteral(": ");
        // Values under credential-like keys stay out of the log.
        const bool secret = isSecretKeyName(key) || isSecretKeyName(prefix);
        const QString oldText = secret ? QString::fromLatin1(kRedacted) : plainValueText(o);
        const QString newText = secret ? QString::fromLatin1(kRedacted) : plainValueText(n);
        debugLog(QStringLiteral("Value changed: ") + path + sep + QStringLiteral("\nold value: ") + oldText +
                 QStringLiteral(" \nnew value: ") + newText);
      }
      result["changes"] = true;
      result["changesList"].push_back(Json{{"key", path.toStdString()}, {"old", o}, {"new", n}});
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("printDifferences: %1").arg(QString::fromUtf8(e.what())));
    return Json{{"changes", true}, {"changesList", Json::array()}};
  }
  return result;
}

}  // namespace brelo
