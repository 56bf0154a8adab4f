#pragma once
// Times a client's dead-peer notice from the last byte its TV sent: the
// test marks each thing the client heard, makes the TV fall silent for good
// right after one of them (the worst moment: the client's silence has only
// just begun) and marks when the client reported the link down.
#include <chrono>
#include <functional>
#include <utility>

#include <QElapsedTimer>
#include <QObject>

namespace brelo::test {

class LastByteClock {
 public:
  LastByteClock() { m_clock.start(); }

  // Something from the TV reached the client just now. The first time after
  // arm(), `hang` runs at once.
  void heard() {
    m_lastHeard = m_clock.nsecsElapsed();
    if (std::function<void()> hang = std::exchange(m_hang, {})) {
      m_hung = true;
      hang();
    }
  }
  void arm(std::function<void()> hang) { m_hang = std::move(hang); }
  bool hung() const { return m_hung; }
  void down() {
    if (m_down < 0) m_down = m_clock.nsecsElapsed();
  }
  bool isDown() const { return m_down >= 0; }
  // From the last byte heard to the notice.
  std::chrono::nanoseconds noticeAfter() const { return std::chrono::nanoseconds(m_down - m_lastHeard); }

  // Marks every pong and message of `owner`'s WebSocket channels as heard
  // (`Channel` is QWebSocket: only a test that sees its header names it).
  template <class Channel>
  void watchChannels(QObject* owner) {
    for (Channel* channel : owner->findChildren<Channel*>()) {
      QObject::connect(channel, &Channel::pong, owner, [this] { heard(); });
      QObject::connect(channel, &Channel::textMessageReceived, owner, [this] { heard(); });
      QObject::connect(channel, &Channel::binaryMessageReceived, owner, [this] { heard(); });
    }
  }

 private:
  QElapsedTimer m_clock;
  qint64 m_lastHeard = -1;
  qint64 m_down = -1;
  bool m_hung = false;
  std::function<void()> m_hang;
};

}  // namespace brelo::test
