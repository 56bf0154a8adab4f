#pragma once
// The number box and slider of every mixer level control, without a widget:
// the output controls of a group page, the input volume dialog, the output
// strip of the routing page and the rows of the crosspoint level dialog
// (landscape and portrait). The rules are pure functions (tested as tables);
// LevelControl holds one control's state, stores levels into the driver's
// ports and sends them.
#include <chrono>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include "common/async/precise_timer.h"
#include <QCoroTask>

#include "common/device_driver.h"

namespace brelo::kx371 {

class Device;

enum class BoxKind { groupOutput, inputVolume, stripOutput, dialogLandscape, dialogPortrait };

struct BoxEffect {
  std::optional<QString> text;  // what the box shows next
  std::optional<int> store;     // the level to store
  bool commit = false;          // a committed entry: previousValue follows and the level is sent
  bool dropFocus = false;
  bool operator==(const BoxEffect&) const = default;
};

// Whole number typed into a box ("+5", "-20"); none for anything else.
std::optional<int> typedLevel(const QString& text);
int clampLevel(int level);

BoxEffect boxTextChanged(BoxKind kind, const QString& text, int previousValue, int storedLevel);
BoxEffect boxEnter(BoxKind kind, const QString& text, int lastDrawnLevel, int storedLevel);
BoxEffect boxTapOutside(BoxKind kind, const QString& text, int lastDrawnLevel, int storedLevel);

// Where a control's level lives in the driver's ports.
struct LevelTarget {
  QString portType;  // "inputs" or "outputs"
  QString key;       // the port's key ("1", ...)
  // Element of the record's "vol" list (port levels) or of "routingVol" (crosspoint rows).
  int position = 0;
  bool crosspoint = false;
};

class LevelControl : public QObject {
  Q_OBJECT
 public:
  LevelControl(std::shared_ptr<Device> device, BoxKind kind, LevelTarget target, QPointer<PageContext> context,
               QObject* parent = nullptr);
  ~LevelControl() override;

  BoxKind kind() const { return m_kind; }
  const LevelTarget& target() const { return m_target; }
  // False when the record has no element for this control ("Err" on a group page).
  bool hasLevel() const;
  // The stored level (0 when missing).
  int storedLevel() const;
  QString text() const { return m_text; }
  int previousValue() const { return m_previousValue; }
  bool focused() const { return m_focused; }
  bool sendPending() const { return m_debounce.isActive(); }

  void setFocused(bool on);
  // The user changed the box's text.
  void editText(const QString& text);
  void enter();
  void tapOutside();
  void sliderMoved(double value);
  void sliderReleased(double value);
  // The page redrew with fresh records.
  void recordChanged();

  // Sends one port level in the "tcp" form; false (with the message) when it failed.
  QCoro::Task<bool> sendVolume(int level);

  std::chrono::milliseconds debounce{500};

 Q_SIGNALS:
  void textChanged(const QString& text);
  void focusDropRequested();
  void levelStored(int level);
  void sendFinished(bool ok);

 private:
  void apply(const BoxEffect& effect);
  void setText(const QString& text);
  void store(int level);
  void startSend(int level);

  std::shared_ptr<Device> m_device;
  BoxKind m_kind;
  LevelTarget m_target;
  QPointer<PageContext> m_context;
  QString m_text;
  int m_previousValue = 0;
  int m_lastDrawn = 0;
  bool m_focused = false;
  int m_pendingLevel = 0;
  PreciseTimer m_debounce;
};

}  // namespace brelo::kx371
