#pragma once
// "/MainPageKX204": the scene of one KX-VI794TR decoder on the scene frame:
// the preset picker, the pane canvas, the source chips and the staged apply
// bar, with the menu of the scene hub's setup. A thin widget over
// MainPageController; embedded in a control-panel side panel it shows a
// compact title row instead of an app bar.
#include <QPointer>

#include "feature/devices/kx204/main_page_controller.h"
#include "feature/devices/kx204/ui/source_editor_sheet.h"
#include "widgets/shell/page.h"

class QComboBox;
class QMenu;
class QToolButton;

namespace brelo {
class RemoteSceneScaffold;
}

namespace brelo::kx204 {

class MainPage : public Page {
  Q_OBJECT
 public:
  explicit MainPage(bool embedded = false, QWidget* parent = nullptr);
  ~MainPage() override;

  MainPageController* controller() { return &m_controller; }
  void start(const RouteArgs& args) override;

  // For tests and the gallery.
  RemoteSceneScaffold* scaffold() const { return m_scaffold; }
  QMenu* buildMenu();
  // Runs a menu entry by its value ("sources", "filter", "channel", ...).
  void handleMenu(const QString& value);
  void tapPane(int index);
  void tapChip(const QString& id);
  void pressApply(bool longPress);
  void pressDiscard();
  void choosePreset(const QString& id);
  QWidget* openDialog() const { return m_dialog; }
  // The encoder search of the source editor (tests point it at loopback).
  EncoderScan encoderScan;

 Q_SIGNALS:
  // An operation started from the page has ended (its message shown).
  void operationDone();

 private:
  void rebuild();
  void showResult(const std::optional<PageMessage>& message);
  void launch(QCoro::Task<std::optional<PageMessage>> task, const QString& what);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runChannel();
  QCoro::Task<void> runSources();
  QCoro::Task<void> runPresets();

  MainPageController m_controller;
  bool m_embedded;
  RemoteSceneScaffold* m_scaffold = nullptr;
  QWidget* m_barActions = nullptr;
  QPointer<QWidget> m_dialog;
};

}  // namespace brelo::kx204
