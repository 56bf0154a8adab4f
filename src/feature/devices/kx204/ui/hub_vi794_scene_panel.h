#pragma once
// The card of the remote hub page that treats its scene hub members as one
// wall: the hub's own source library, copying it to the selection, and the
// index recipes (a layout with sources in order, full screen with source 1,
// the layout alone), the canvas and clearing, handed to the hub page's
// fan-out callbacks. The hub's store operations come as callbacks too, so
// this folder never includes the hub.
#include <functional>
#include <optional>

#include <QList>
#include <QWidget>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/kx204/vi794_layout.h"
#include "feature/devices/kx204/vi794_source.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace brelo::kx204 {

class HubVi794ScenePanel : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    DeviceItem hub;
    QList<DeviceItem> targets;
    bool enabled = true;
    // The hub store: the hub's library, writing it (in memory), copying it
    // into members (answers how many were written).
    std::function<QList<Vi794Source>(const DeviceItem&)> sourcesOf;
    std::function<void(DeviceItem&, const QList<Vi794Source>&)> writeSources;
    std::function<QCoro::Task<int>(QList<DeviceItem>, QList<Vi794Source>)> provisionToMembers;
    // The hub page's fan-outs and its save of the hub record.
    std::function<QCoro::Task<void>(SceneRecipe)> onApplyScene;
    std::function<QCoro::Task<void>()> onClear;
    std::function<QCoro::Task<void>(Vi794Canvas)> onSetCanvas;
    std::function<QCoro::Task<void>()> onSourcesChanged;
    // The source editor: the edited library, or none when dismissed.
    std::function<QCoro::Task<std::optional<QList<Vi794Source>>>(QWidget*, QList<Vi794Source>)> editSources;
  };

  explicit HubVi794ScenePanel(Config config, QWidget* parent = nullptr);
  // The hub page rebuilt: a hub with another id reloads the library.
  void setConfig(Config config);

  const QList<Vi794Source>& sources() const { return m_sources; }
  QString templateId() const { return m_templateId; }
  Vi794Canvas canvas() const { return m_canvas; }
  bool busy() const { return m_busy; }
  int vi794Count() const;
  int missingChannelCount() const;
  bool actionsEnabled() const;

  void chooseTemplate(const QString& id);
  void chooseCanvas(Vi794Canvas canvas);
  // The actions; each completes when its callback has.
  QCoro::Task<void> editSourcesAction();
  QCoro::Task<void> provisionSourcesOnly();
  QCoro::Task<void> applyIndexedLayout();
  QCoro::Task<void> applyFullscreenFirst();
  QCoro::Task<void> applyLayoutOnly();
  QCoro::Task<void> setCanvasAction();
  QCoro::Task<void> clearAction();

 Q_SIGNALS:
  void messageRequested(const QString& text);

 private:
  using Action = std::function<QCoro::Task<void>()>;
  QCoro::Task<void> run(Action action);
  QCoro::Task<void> saveDraft();
  // False, and the user told to add sources, while the library is empty.
  bool sourcesReady();
  // Stores the draft, then hands `recipe` to the page's scene hook.
  QCoro::Task<void> saveDraftAndApply(SceneRecipe recipe);
  void rebuild();

  Config m_config;
  QList<Vi794Source> m_sources;
  QString m_templateId = QStringLiteral("grid_2x2");
  Vi794Canvas m_canvas = Vi794Canvas::p1080;
  bool m_busy = false;
};

}  // namespace brelo::kx204
