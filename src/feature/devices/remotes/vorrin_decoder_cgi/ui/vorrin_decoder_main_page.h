#pragma once
// The scene page of both decoder models on the remote framework's scene
// frame: the layout strip, the window canvas, the source pane, the staged
// apply bar, the banner while nothing is loaded, and the toolbar with its
// "More" menu. A thin view over VorrinDecoderMainPageState.
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "feature/devices/remotes/vorrin_decoder_cgi/main_page_state.h"

class QMenu;
class QToolButton;

namespace brelo {
class RemoteSceneScaffold;
}

namespace brelo::remotes {

namespace vorrin_menu_value {
inline constexpr char kSources[] = "sources";
inline constexpr char kFilter[] = "filter";
inline constexpr char kPresets[] = "presets";
inline constexpr char kFavorite[] = "favorite";
inline constexpr char kStatus[] = "status";
inline constexpr char kPoll[] = "poll";
inline constexpr char kSamples[] = "samples";
}  // namespace vorrin_menu_value

class VorrinDecoderMainPage : public QWidget {
  Q_OBJECT
 public:
  VorrinDecoderMainPage(std::shared_ptr<VorrinDecoderCgi> client, QString title, QString host, DeviceItem item,
                        bool embedded, QWidget* parent = nullptr);
  ~VorrinDecoderMainPage() override;

  VorrinDecoderMainPageState* state() { return m_state; }
  // Where the page's messages go (the route page's message bar).
  std::function<void(const QString&, VorrinToastKind)> showToast;
  const QString& lastToast() const { return m_lastToast; }
  // Runs the start-up sequence after the first frame (the route page calls it).
  void startUp();

  // For tests and the gallery.
  RemoteSceneScaffold* scaffold() const { return m_scaffold; }
  QMenu* buildMenu();
  void handleMenu(const QString& value);
  QWidget* openDialog() const { return m_dialog; }
  QString menuHeader() const;
  bool allows(const char* lockKey) const;

 Q_SIGNALS:
  // A menu action or dialog started from the page has ended.
  void actionDone();

 private:
  QList<QWidget*> buildToolbar(QWidget* parent, bool compact);
  QWidget* buildBanner(QWidget* parent, bool compact);
  QWidget* buildCanvas(QWidget* parent, bool compact);
  QWidget* buildSources(QWidget* parent, bool compact);
  QCoro::Task<bool> askDiscard(int pending);
  QCoro::Task<void> runFilter();
  QCoro::Task<void> runSources();
  QCoro::Task<void> runAddSource(std::optional<VorrinSourceDraft> existing);
  QCoro::Task<void> runPollMode();
  QCoro::Task<void> runPresets();
  void launch(QCoro::Task<void> task, const QString& what);

  VorrinDecoderMainPageState* m_state;
  QString m_title;
  QString m_host;
  bool m_embedded;
  RemoteSceneScaffold* m_scaffold = nullptr;
  QPointer<QWidget> m_dialog;
  QString m_lastToast;
};

}  // namespace brelo::remotes
