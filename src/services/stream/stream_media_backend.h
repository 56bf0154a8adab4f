#pragma once
// What a stream preview asks of a media player: set properties by name,
// open a URL with a user agent, switch audio off, and report playing, the
// video width, errors and decoded frames. The libmpv player implements it;
// tests give a scripted one.
#include <functional>
#include <memory>

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

namespace brelo {

// One picture for the view: raw pixels (4 bytes a pixel, blue, green, red,
// unused, as a 32-bit RGB image on little-endian machines) or a JPEG still
// that the view decodes.
struct StreamFrame {
  enum class Encoding { bgr0, jpeg };
  Encoding encoding = Encoding::bgr0;
  int width = 0;
  int height = 0;
  int stride = 0;
  QByteArray bytes;

  bool isEmpty() const { return bytes.isEmpty(); }
};

// How a player is created; every player also gets the fixed safe settings.
struct StreamMediaPlayerSettings {
  qint64 bufferSize = 0;
  QStringList protocols;  // network protocols the demuxer may use
};

class StreamMediaBackend : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~StreamMediaBackend() override = default;

  // Each throws std::exception on failure.
  virtual QCoro::Task<void> setProperty(QString name, QString value) = 0;
  virtual QCoro::Task<void> open(QString url, QString userAgent) = 0;
  virtual QCoro::Task<void> setAudioTrack(QString track) = 0;
  virtual int videoHeight() const = 0;

 Q_SIGNALS:
  void playingChanged(bool playing);
  void videoWidthChanged(int width);  // 0 or less: none
  void errorOccurred(const QString& text);
  void frameReady(const brelo::StreamFrame& frame);
};

// Creates a player; throws std::exception when the engine is unavailable.
using StreamMediaBackendFactory =
    std::function<std::unique_ptr<StreamMediaBackend>(const StreamMediaPlayerSettings& settings)>;

}  // namespace brelo
