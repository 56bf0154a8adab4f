#pragma once
// The drawn Roku remote: power, home, back and mute; the volume rocker, the
// round direction pad and the playback rocker; info, replay, search, find
// and the keyboard key; then the channel strip. Shared keys go through the
// frame's send callback, Roku-only keys by ECP name.
#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QWidget>

#include "feature/devices/remotes/remote_key.h"
#include "feature/devices/remotes/roku/roku_app.h"

namespace brelo {

class RokuKey;
class RokuServicesStrip;

struct RokuPadInputs {
  std::function<void(RemoteKey)> onSend;            // graphic pad only
  std::function<void(const QString&)> onKeyName;    // by ECP name
  std::function<void()> onKeyboard;
  QList<RokuApp> favourites;
  QString iconBase;
  std::function<void(const RokuApp&)> onLaunch;
  std::function<void()> onEditFavourites;
  bool enabled = false;
  QColor accent;
  std::optional<QString> powerOnHint, powerOffHint;
  // The opacity of the pad this one replaces: it fades from there.
  std::optional<double> fadeFrom;
};

class RokuGraphicPad : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 340;
  explicit RokuGraphicPad(RokuPadInputs inputs, QWidget* parent = nullptr);

  // By label ("On", "Vol +", "Find", "Type", "OK", "Up", ...).
  RokuKey* key(const QString& label) const;
  QList<RokuKey*> keys() const { return m_keys; }
  RokuServicesStrip* strip() const { return m_strip; }

 private:
  RokuKey* addKey(QWidget* parent, const QString& icon, const QString& label, int diameter, std::function<void()> action);

  RokuPadInputs m_in;
  QList<RokuKey*> m_keys;
  RokuServicesStrip* m_strip = nullptr;
};

}  // namespace brelo
