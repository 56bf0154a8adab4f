#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_route_page.h"

#include <QVBoxLayout>

#include "common/async/precise_timer.h"
#include "common/device_driver.h"
#include "widgets/remote_scene/remote_scene_scaffold.h"
#include "widgets/shell/message_bar.h"

namespace brelo::remotes {

MessageKind messageKindOf(VorrinToastKind kind) {
  switch (kind) {
    case VorrinToastKind::ok:
      return MessageKind::success;
    case VorrinToastKind::error:
      return MessageKind::failure;
    case VorrinToastKind::neutral:
      break;
  }
  return MessageKind::neutral;
}

VorrinDecoderRoutePage::VorrinDecoderRoutePage(const char* defaultTitle, QWidget* parent)
    : Page(parent), m_defaultTitle(defaultTitle) {
  messageBar()->setFloatingMargins(kSceneMessageMargins);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  setWindowTitle(QString::fromUtf8(defaultTitle));
  // The navigator's bar shows the title; the scene's toolbar joins it there.
  m_barActions = new QWidget(this);
  setTopBarActions(m_barActions);
}

void VorrinDecoderRoutePage::start(const RouteArgs& args) {
  if (m_scene) return;
  DeviceItem record;
  std::shared_ptr<VorrinDecoderCgi> client = loginDevice(args, record);
  const bool embedded = args.extra.value(QStringLiteral("embedded")).toBool();
  const QString title = record.displayName.isEmpty() ? QString::fromUtf8(m_defaultTitle) : record.displayName;
  setWindowTitle(title);
  const QString host = record.ipaddr;
  m_scene = new VorrinDecoderMainPage(std::move(client), title, host, std::move(record), embedded, this);
  QPointer<PageContext> ctx(context());
  m_scene->showToast = [ctx](const QString& text, VorrinToastKind kind) {
    if (brelo::isMounted(ctx)) ctx->showMessage(text, 0, messageKindOf(kind));
  };
  if (!embedded) m_scene->scaffold()->useHostBar(m_barActions);
  layout()->addWidget(m_scene);
  // After the first frame, as the stored scene is drawn before any request.
  preciseSingleShot(std::chrono::milliseconds(0), m_scene.data(), [scene = m_scene] {
    if (scene) scene->startUp();
  });
}

}  // namespace brelo::remotes
