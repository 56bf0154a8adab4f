#pragma once
// The frame of the decoder scene pages: title and actions, an optional
// banner, the layout bar, the pane canvas, the source picker and the staged
// apply bar, in two columns on a wide body and stacked otherwise. The page
// owns the scene and builds the slot contents for the size class it is given.
#include <functional>

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/devices/remotes/remote_scene_layout.h"

class QLabel;
class QVBoxLayout;

namespace brelo {

// Scene pages' messages float above the staged apply bar, clear of it.
inline const QMargins kSceneMessageMargins{12, 0, 12, 72};

struct RemoteSceneSlots {
  QWidget* banner = nullptr;
  QWidget* layoutBar = nullptr;
  QWidget* canvas = nullptr;
  QWidget* sources = nullptr;
  QWidget* stagedBar = nullptr;
};

class RemoteSceneScaffold : public QWidget {
  Q_OBJECT
 public:
  using ActionsBuilder = std::function<QList<QWidget*>(QWidget* parent, bool compact)>;
  using SlotsBuilder = std::function<RemoteSceneSlots(QWidget* parent, const RemoteSceneLayoutInfo& info)>;

  RemoteSceneScaffold(QString title, bool embedded, ActionsBuilder actions, SlotsBuilder slotsBuilder,
                      QWidget* parent = nullptr);

  // The page's scene changed: the slots are built again.
  void refresh();
  // The navigator's top bar over the page carries the title: the scaffold
  // drops its own app bar and builds the toolbar into `host` at each rebuild.
  void useHostBar(QWidget* host);
  const RemoteSceneLayoutInfo& info() const { return m_info; }
  bool twoColumns() const { return m_info.wide; }
  QLabel* titleLabel() const { return m_title; }
  // Inside another page's panel: no app bar, a compact title row instead.
  bool embedded() const { return m_embedded; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void buildHostActions();

  QString m_titleText;
  bool m_embedded;
  ActionsBuilder m_actions;
  SlotsBuilder m_slots;
  QWidget* m_appBar = nullptr;
  QPointer<QWidget> m_hostBar;
  QLabel* m_title = nullptr;
  QWidget* m_body;
  // The canvas of the last build: the next one continues its tiles' looks.
  QPointer<QWidget> m_canvas;
  RemoteSceneLayoutInfo m_info;
  bool m_built = false;
};

}  // namespace brelo
