#pragma once
// "/MainPageRemoteDante": the Dante controller's page, a thin widget over
// DanteMainPageController. Under the title the Devices/Routing tab bar, then
// the discovery banner over the chosen tab's view; the action menu carries the
// dialects, the probe, the bulk actions, route sheets, presets and the
// snapshot diff. Dialogs are the page's own (dante_route_sheets_ui); the
// clipboard is the system's.
#include <memory>
#include <optional>

#include <QPointer>

#include "feature/devices/remotes/dante/main_page_controller.h"
#include "widgets/shell/page.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class CircularSpinner;
class FamilyTopBarActions;
}

namespace brelo::remotes::dante {

class MainPage : public Page, public DantePageDialogs {
  Q_OBJECT
 public:
  // Without a factory a new device uses the platform's mDNS browsers.
  explicit MainPage(mdns::MdnsBrowserFactory browsers = {}, QWidget* parent = nullptr);
  ~MainPage() override;

  void start(const RouteArgs& args) override;
  void handleLeft(const RouteResult& result) override;
  QString title() const override;

  DanteMainPageController* controller() const { return m_controller.get(); }
  QTabBar* tabs() const { return m_tabs; }
  QToolButton* menuButton() const;
  QPushButton* stopButton() const { return m_stop; }
  QLineEdit* filterField() const { return m_filter; }
  // The menu as it is built when it opens.
  QMenu* buildMenu();

  // DantePageDialogs
  QCoro::Task<std::optional<DanteManualEntry>> addDevice() override;
  QCoro::Task<std::optional<QString>> pasteRouteSheet(QString initial) override;
  QCoro::Task<std::optional<QString>> exportFormat() override;
  QCoro::Task<std::optional<DantePresetChoice>> pickPreset(QList<DanteRoutePreset> presets) override;
  QCoro::Task<std::optional<QString>> presetName() override;
  QCoro::Task<bool> confirm(QString title, QString text, QString okLabel) override;
  QCoro::Task<std::optional<QString>> importChoice(QString title) override;
  QCoro::Task<void> showDiff(DanteRouteDiff diff) override;
  QString clipboardText() override;
  void setClipboardText(const QString& text) override;

 private:
  void rebuild();
  void showProgress();
  void rebuildDevices();
  void rebuildRouting();
  QWidget* deviceCard(const DanteDiscoveredDevice& d, QWidget* parent);
  QWidget* rxCard(const DanteRxEndpoint& rx, const QList<DanteTxEndpoint>& tx, QWidget* parent);
  void run(QCoro::Task<void>&& task, const char* what);

  mdns::MdnsBrowserFactory m_browsers;
  std::unique_ptr<DanteMainPageController> m_controller;
  FamilyTopBarActions* m_actions = nullptr;
  QPushButton* m_stop = nullptr;
  QToolButton* m_add = nullptr;
  QLabel* m_bannerIcon = nullptr;
  CircularSpinner* m_bannerSpinner = nullptr;
  QLabel* m_bannerLine = nullptr;
  QPushButton* m_bannerButton = nullptr;
  QTabBar* m_tabs = nullptr;
  QLineEdit* m_filter = nullptr;
  QLabel* m_count = nullptr;
  QVBoxLayout* m_deviceList = nullptr;
  QLabel* m_routingInfo = nullptr;
  QVBoxLayout* m_rxList = nullptr;
  QSet<QString> m_expanded;
};

}  // namespace brelo::remotes::dante
