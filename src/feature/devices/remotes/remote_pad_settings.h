#pragma once
// The two app-wide choices that shape every brand remote's pad: its layout
// and its sizing. Static state shared by all remote pages, stored as two
// preferences; start-up loads them once, the pad options menu changes them,
// and `revision` tells every open page to rebuild.
#include <optional>

#include <QObject>
#include <QString>
#include <QCoroTask>

namespace brelo {

enum class RemotePadZoom { fit, full, compact };
enum class RemotePadLayout { graphic, grid };

namespace remote_pad_keys {
inline constexpr char kZoom[] = "remote_pad_zoom";
inline constexpr char kLayout[] = "remote_pad_layout";
}  // namespace remote_pad_keys

// A value notifier: pages connect to `changed`.
class RemotePadRevision : public QObject {
  Q_OBJECT
 public:
  int value() const { return m_value; }
  void bump();

 Q_SIGNALS:
  void changed(int value);

 private:
  int m_value = 0;
};

class RemotePadSettings {
 public:
  static QCoro::Task<void> load();
  // The choice changes at once; listeners hear of it after both writes.
  static QCoro::Task<void> setZoom(RemotePadZoom zoom);
  static QCoro::Task<void> setLayout(RemotePadLayout layout);
  // Writes both preferences, zoom first, then applies.
  static QCoro::Task<void> save();
  static void apply();
  static RemotePadRevision& revision();

  // Stored forms ("fit", "grid") and text forms ("RemotePadZoom.fit").
  static QString name(RemotePadZoom zoom);
  static QString name(RemotePadLayout layout);
  static QString text(RemotePadZoom zoom);
  static QString text(RemotePadLayout layout);
  static RemotePadZoom zoomFromName(const std::optional<QString>& stored);
  static RemotePadLayout layoutFromName(const std::optional<QString>& stored);

  static RemotePadZoom zoom;
  static RemotePadLayout layout;
};

}  // namespace brelo
