#pragma once
// The logic of the frame around every brand remote page: the record and its
// title lines, the connection chip, whether the coach, the banner and a live
// pad show, the pad options menu and what each entry does, and the friendly
// message of a failed send. The page draws it and forwards the user's input;
// tests drive it without a window.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_controller.h"
#include "feature/devices/remotes/remote_key.h"

namespace brelo {

// Tints that tell the five connection states apart.
enum class RemoteTone { neutral, primary, tertiary, secondary, error };

struct RemoteChipView {
  QString text;
  RemoteTone tone = RemoteTone::neutral;
};

struct RemoteBannerView {
  bool shown = false;
  bool spinner = false;  // else the state's icon
  RemoteTone tone = RemoteTone::neutral;
  QString text;
  bool retry = false;
};

// One extra action of a brand page; the icon is named, the page draws it.
struct RemotePadAction {
  QString id;
  QString label;
  QString icon;
  std::function<QCoro::Task<void>()> run;
};

struct RemoteMenuEntry {
  QString label;  // empty: a divider
  QString value;
  bool checked = false;
  bool isDivider() const { return value.isEmpty(); }
};

struct RemoteScaffoldConfig {
  QString title;
  bool supportsPairing = false;
  std::optional<QString> tvLabel;
  std::chrono::milliseconds approvalTimeout{std::chrono::seconds(30)};
  QList<RemotePadAction> extras;
  // A brand's own layout entries replace the two shared ones.
  std::function<QList<RemoteMenuEntry>()> layoutMenuItems;
  std::function<QCoro::Task<void>(QString)> onLayoutMenu;
};

RemoteChipView remoteConnectionChip(RemoteConnectionState state);
RemoteBannerView remoteStatusBanner(RemoteConnectionState state, const std::optional<QString>& statusText, bool retry);

class RemoteMainScaffoldModel : public QObject {
  Q_OBJECT
 public:
  // Takes the controller over: it is disposed when the page closes.
  RemoteMainScaffoldModel(std::unique_ptr<RemoteController> controller, RemoteScaffoldConfig config,
                          std::optional<DeviceItem> item, QObject* parent = nullptr);
  ~RemoteMainScaffoldModel() override;

  RemoteController* controller() const { return m_controller.get(); }
  const RemoteScaffoldConfig& config() const { return m_config; }
  const std::optional<DeviceItem>& item() const { return m_item; }

  QString titleLine() const;
  std::optional<QString> addressLine() const;
  QString tvLabel() const;
  // Idle and silent once closed.
  RemoteConnectionState state() const {
    return m_controller ? m_controller->connectionState() : RemoteConnectionState::idle;
  }
  std::optional<QString> statusText() const { return m_controller ? m_controller->statusText() : std::nullopt; }
  RemoteChipView chip() const;
  bool showsCoach() const;
  bool padEnabled() const;
  RemoteBannerView banner() const;
  QList<RemoteMenuEntry> menuEntries() const;
  // The record is a demo record: the page connects to nothing and sends nothing.
  bool isDemo() const;

  // After the first frame: one connect, not awaited.
  void open();
  QCoro::Task<void> onSend(RemoteKey key);
  QCoro::Task<void> onExtra(RemotePadAction action);
  QCoro::Task<void> onMenu(QString value);
  void retry();
  void rePair();
  // The page closes: the controller is disposed, once.
  void close();

 Q_SIGNALS:
  // The chip, the menu or the body must be rebuilt.
  void changed();
  // A floating message bar.
  void message(const QString& text);
  void shortcutsRequested();

 private:
  std::unique_ptr<RemoteController> m_controller;
  RemoteScaffoldConfig m_config;
  std::optional<DeviceItem> m_item;
  bool m_opened = false;
  bool m_closed = false;
};

}  // namespace brelo
