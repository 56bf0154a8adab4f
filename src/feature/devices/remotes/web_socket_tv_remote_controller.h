#pragma once
// A TV that pairs over a secure WebSocket as a remote (LG webOS, Samsung
// Tizen): connects on demand (and by itself again after a link lost while
// ready, with the stored key), keeps the key the TV hands out and the pinned
// certificate in the device record, and turns the client's phases into the
// shared state and status text. A brand gives its protocol client (through
// a WebSocketTvLink), its words and where its key lives in the record; the
// hooks add what only that brand does.
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/transport/web_socket_tv_phase.h"

namespace brelo {

// What the shared controller asks of a brand's protocol client.
class WebSocketTvLink {
 public:
  virtual ~WebSocketTvLink() = default;
  virtual WebSocketTvPhase phase() const = 0;
  // True once the last connect's channel opened: the TV itself answered.
  virtual bool channelOpened() const = 0;
  // The key the next connect offers; none forgets it.
  virtual void setPairKey(std::optional<QString> key) = 0;
  virtual void forgetPinnedCertificate() = 0;
  // `onKey` hears each key the TV hands out and `onPhase` each phase, while
  // `receiver` lives and until unwatch.
  virtual void watch(QObject* receiver, std::function<void(const QString&)> onKey,
                     std::function<void(WebSocketTvPhase)> onPhase) = 0;
  virtual void unwatch(QObject* receiver) = 0;
  // Each holds the client until it completes, whatever becomes of the link.
  virtual QCoro::Task<void> connect() = 0;
  virtual QCoro::Task<void> disconnect() = 0;
  virtual QCoro::Task<void> dispose() = 0;
  virtual QCoro::Task<void> sendKey(RemoteKey key) = 0;
};

// The link to a `Client` that offers the key in its member `Key` and hands a
// new one out through its callback member `OnKey`.
template <class Client, std::optional<QString> Client::*Key, std::function<void(const QString&)> Client::*OnKey>
class WebSocketTvLinkTo final : public WebSocketTvLink {
 public:
  explicit WebSocketTvLinkTo(std::shared_ptr<Client> client) : m_client(std::move(client)) {}

  WebSocketTvPhase phase() const override { return m_client->phase(); }
  bool channelOpened() const override { return m_client->channelOpened(); }
  void setPairKey(std::optional<QString> key) override { (*m_client).*Key = std::move(key); }
  void forgetPinnedCertificate() override { m_client->pinnedCertFingerprint.reset(); }
  void watch(QObject* receiver, std::function<void(const QString&)> onKey,
             std::function<void(WebSocketTvPhase)> onPhase) override {
    (*m_client).*OnKey = std::move(onKey);
    QObject::connect(m_client.get(), &Client::phaseChanged, receiver, std::move(onPhase));
  }
  void unwatch(QObject* receiver) override {
    QObject::disconnect(m_client.get(), nullptr, receiver, nullptr);
    (*m_client).*OnKey = {};
  }
  QCoro::Task<void> connect() override {
    const std::shared_ptr<Client> client = m_client;
    co_await client->connect();
  }
  QCoro::Task<void> disconnect() override {
    const std::shared_ptr<Client> client = m_client;
    co_await client->disconnect();
  }
  QCoro::Task<void> dispose() override {
    const std::shared_ptr<Client> client = m_client;
    co_await client->dispose();
  }
  QCoro::Task<void> sendKey(RemoteKey key) override {
    const std::shared_ptr<Client> client = m_client;
    co_await client->sendKey(key);
  }

 private:
  std::shared_ptr<Client> m_client;
};

// What a brand's controller shows, in its own words.
struct WebSocketTvWords {
  const char* brand;             // the friendly error texts' device name
  const char* connecting;        // while the channel opens
  const char* approveOnTv;       // while the TV's prompt waits
  const char* connectionFailed;  // a failure without a more precise text
  const char* notReady;          // a key while the link is down
  const char* saveKeyTask;       // the name a new key's save runs under
};

// Where a brand keeps the key its TV hands out, in the device record.
struct WebSocketTvRecordKey {
  std::optional<QString> (*read)(const DeviceItem& item);
  void (*write)(DeviceItem& item, const QString& key);
};

class WebSocketTvRemoteController : public RemoteController {
  Q_OBJECT
 public:
  ~WebSocketTvRemoteController() override;

  const DeviceItem& item() const { return m_item; }
  std::exception_ptr lastError() const { return m_lastError; }
  // Brings a link lost while ready back by itself (pauses set by tests).
  RemoteAutoReconnect& autoReconnect() const { return *m_reconnect; }

  RemoteConnectionState connectionState() const override { return m_lifecycle.state(); }
  std::optional<QString> statusText() const override { return m_lifecycle.status(); }
  bool lastSendSkipped() const override { return m_lifecycle.lastSendSkipped; }

  QCoro::Task<void> ensureReady() override;
  QCoro::Task<void> send(RemoteKey key) override;
  QCoro::Task<void> rePair() override;
  QCoro::Task<void> dispose() override;

 protected:
  WebSocketTvRemoteController(DeviceItem item, WebSocketTvWords words, WebSocketTvRecordKey key, QObject* parent);
  // Once, from the brand's constructor, with its client in place.
  void attach(std::unique_ptr<WebSocketTvLink> link);

  DeviceItem& record() { return m_item; }
  bool disposed() const { return m_lifecycle.disposed(); }
  void publish(RemoteConnectionState state, std::optional<QString> status);
  QCoro::Task<void> saveRecord();

  // A connect starts (before its state is published).
  virtual void onConnecting() {}
  // The link is ready (after its state is published).
  virtual void onReady() {}
  // With the link ready, before a key goes out: a notice skips the key.
  virtual std::optional<QString> skipNotice(RemoteKey key);
  // After a key went out.
  virtual QCoro::Task<void> afterKeySent(RemoteKey key);

 private:
  QCoro::Task<void> connectOnce();
  QCoro::Task<RemoteAutoReconnect::Outcome> reconnectAttempt();
  void onPhase(WebSocketTvPhase phase);
  void persistKey(const QString& key);
  bool hasStoredKey() const;

  DeviceItem m_item;
  WebSocketTvWords m_words;
  WebSocketTvRecordKey m_key;
  std::unique_ptr<WebSocketTvLink> m_link;
  RemoteControllerLifecycle m_lifecycle;
  std::exception_ptr m_lastError;
  RemoteAutoReconnect* m_reconnect = nullptr;
  bool m_linkUp = false;  // the client was ready and nothing ended it on purpose
};

}  // namespace brelo
