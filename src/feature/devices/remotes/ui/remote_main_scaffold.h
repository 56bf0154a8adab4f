#pragma once
// The page frame of every brand remote: an app bar with the device's name
// and address, the connection chip and the pad options menu; under it the
// pairing coach, or the status banner above the pad. Thin over
// RemoteMainScaffoldModel, which holds the logic and owns the controller.
#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QPointer>

#include "feature/devices/remotes/remote_device_args.h"
#include "feature/devices/remotes/remote_main_scaffold_model.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "widgets/elided_label.h"
#include "widgets/shell/page.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo {

class RemotePairingCoach;

// What the frame hands a brand page that draws its own pad.
struct RemotePadBuildArgs {
  std::function<void(RemoteKey)> onSend;
  bool enabled = false;
  QColor accent;
  std::optional<QString> powerOnHint, powerOffHint;
};

struct RemoteScaffoldLook {
  QColor accent;
  std::optional<QString> powerOnHint, powerOffHint;
  bool embedded = false;
  std::function<QWidget*(QWidget* parent, const RemotePadBuildArgs&)> padBuilder;
};

// The banner above the pad.
class RemoteStatusBanner : public QWidget {
  Q_OBJECT
 public:
  RemoteStatusBanner(const RemoteBannerView& view, std::function<void()> onRetry, QWidget* parent = nullptr);
  const RemoteBannerView& view() const { return m_view; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RemoteBannerView m_view;
};

class RemoteMainScaffold : public Page {
  Q_OBJECT
 public:
  RemoteMainScaffold(std::unique_ptr<RemoteMainScaffoldModel> model, RemoteScaffoldLook look, QWidget* parent = nullptr);
  ~RemoteMainScaffold() override;

  RemoteMainScaffoldModel* model() const { return m_model.get(); }
  QString title() const override { return m_model->titleLine(); }

  // What is on screen (for tests and the gallery).
  QLabel* chip() const { return m_chip; }
  // Cut to the bar's room; fullText() is the whole line.
  ElidedLabel* titleLabel() const { return m_title; }
  ElidedLabel* addressLabel() const { return m_address; }
  QToolButton* menuButton() const { return m_menuButton; }
  // Back in the app bar (none when embedded); shown when the page can go back.
  QToolButton* backButton() const { return m_back; }
  RemotePairingCoach* coach() const { return m_coach; }
  RemoteStatusBanner* banner() const { return m_banner; }
  RemotePad* pad() const { return m_pad; }
  QWidget* appBar() const { return m_appBar; }
  QWidget* accentLine() const { return m_accentLine; }
  // The menu as built now: its entries' texts, dividers as "--".
  QStringList menuTexts() const;
  void chooseMenu(const QString& value);
  // The shortcuts sheet, while open.
  QWidget* shortcutsSheet() const { return m_sheet; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void rebuildMenu();
  void showShortcuts();
  QColor toneColour(RemoteTone tone) const;

  std::unique_ptr<RemoteMainScaffoldModel> m_model;
  RemoteScaffoldLook m_look;
  QWidget* m_appBar;
  ElidedLabel* m_title = nullptr;
  ElidedLabel* m_address = nullptr;
  QLabel* m_chip;
  QToolButton* m_menuButton;
  QToolButton* m_back = nullptr;
  QWidget* m_accentLine = nullptr;
  QWidget* m_body;
  QVBoxLayout* m_bodyLayout;
  RemotePairingCoach* m_coach = nullptr;
  RemoteStatusBanner* m_banner = nullptr;
  RemotePad* m_pad = nullptr;
  QWidget* m_customPad = nullptr;
  QPointer<QWidget> m_sheet;
  bool m_firstShow = true;
};

// A TV remote page that pairs with its TV: its words, its look and how long
// the TV's approval may take.
struct PairingTvPageSpec {
  QString title;
  QString modelId;
  QString tvLabel;
  QColor accent;
  QString powerOnHint, powerOffHint;
  std::chrono::milliseconds approvalTimeout{0};
};
using MakeRemoteController = std::function<std::unique_ptr<RemoteController>(const DeviceItem& record)>;

// The shared frame of such a page for the record the route arguments name
// (the logged-in item first; a placeholder record without either), with the
// controller `make` builds for it; embedded when the arguments say so.
RemoteMainScaffold* buildPairingTvScaffold(const RouteArgs& args, const ReadLoggedInItem& readItem,
                                           const PairingTvPageSpec& spec, const MakeRemoteController& make,
                                           QWidget* parent);

// The same for a brand whose driver `Device` keeps the record and the client
// its `Controller` takes: the logged-in driver's, when the arguments carry one
// of this brand. `controller` is set to the controller built.
template <class Device, class Controller>
RemoteMainScaffold* buildPairingTvPage(const RouteArgs& args, const PairingTvPageSpec& spec, Controller*& controller,
                                       QWidget* parent) {
  auto* device = dynamic_cast<Device*>(args.device.get());
  ReadLoggedInItem readItem;
  if (device) readItem = [device]() -> std::optional<DeviceItem> { return device->item; };
  auto make = [&controller, device](const DeviceItem& record) -> std::unique_ptr<RemoteController> {
    auto built = std::make_unique<Controller>(record, device ? device->client : nullptr);
    controller = built.get();
    return built;
  };
  return buildPairingTvScaffold(args, readItem, spec, make, parent);
}

}  // namespace brelo
