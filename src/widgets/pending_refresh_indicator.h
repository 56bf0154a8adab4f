#pragma once
// The spinner a device page shows until the driver's first poll: visible
// while the driver's refresh counter is 0, faded out (and hidden, so it
// stops turning) otherwise.
#include <QPointer>
#include <QWidget>

#include "common/device_driver.h"

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace brelo {

class CircularSpinner;

class PendingRefreshIndicator : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFadeMs = 250;
  static constexpr const char* kLogPrefix = "PendingRefreshIndicator: ";

  // Without a driver it logs and shows nothing.
  explicit PendingRefreshIndicator(DeviceDriver* device, QWidget* parent = nullptr);
  // The spinner's current opacity and the one it is fading to.
  qreal opacity() const;
  qreal targetOpacity() const { return m_target; }
  CircularSpinner* spinner() const { return m_spinner; }

 private:
  void follow(int refresh);

  QPointer<DeviceDriver> m_device;
  CircularSpinner* m_spinner = nullptr;
  QGraphicsOpacityEffect* m_effect = nullptr;
  QPropertyAnimation* m_fade = nullptr;
  qreal m_target = 0;
};

}  // namespace brelo
