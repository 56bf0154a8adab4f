#pragma once
// The mDNS browser over the Avahi daemon (reached over D-Bus). Every Avahi
// call runs on one Avahi thread of the process, whose Qt event loop drives
// Avahi's main loop; what it learns is handed to the browser's own thread.
// Talking to the daemon can block (a stuck D-Bus), so nothing here ever waits
// for it on the caller's thread: a start that gets no answer in time fails.
#include <chrono>
#include <memory>
#include <optional>

#include "services/mdns/mdns_browser.h"

namespace brelo::mdns {

inline constexpr const char* kNoDaemonText = "mDNS is not available: the Avahi daemon is not running.";
inline constexpr const char* kNoAnswerText = "mDNS is not available: the Avahi daemon did not answer.";
inline constexpr const char* kDaemonGoneText = "mDNS stopped: the Avahi daemon went away.";
inline constexpr const char* kStoppedText = "mDNS browsing was stopped.";
// Followed by Avahi's own description of the failure and ".".
inline constexpr const char* kFailedPrefix = "mDNS is not available: ";

inline constexpr std::chrono::milliseconds kDefaultStartTimeout{5000};

namespace avahi_browser_detail {
class Session;
}

class AvahiMdnsBrowser : public MdnsBrowser {
  Q_OBJECT
 public:
  explicit AvahiMdnsBrowser(QObject* parent = nullptr);
  ~AvahiMdnsBrowser() override;

  // How long start() waits for the daemon before it fails.
  void setStartTimeout(std::chrono::milliseconds timeout) { m_startTimeout = timeout; }

  QCoro::Task<MdnsStartResult> start(QString serviceType, QString domain = QString::fromLatin1(kLocalDomain)) override;
  void resolve(const MdnsService& service) override;
  void stop() override;
  bool isRunning() const override { return m_running; }

  // The user's text for an Avahi error code.
  static QString errorText(int avahiError);

 Q_SIGNALS:
  // The pending start of generation `generation` was settled.
  void startSettled(quint64 generation);

 private:
  friend class avahi_browser_detail::Session;
  void handleStarted(quint64 generation, bool ok, const QString& error);
  void handleFound(quint64 generation, const MdnsService& service);
  void handleResolved(quint64 generation, const MdnsService& service);
  void handleRemoved(quint64 generation, const MdnsService& service);
  void handleFailure(quint64 generation, const QString& error);
  void settleStart(const MdnsStartResult& result);

  std::shared_ptr<avahi_browser_detail::Session> m_session;
  quint64 m_generation = 0;
  bool m_running = false;
  bool m_starting = false;
  std::optional<MdnsStartResult> m_startResult;
  std::chrono::milliseconds m_startTimeout = kDefaultStartTimeout;
};

}  // namespace brelo::mdns
