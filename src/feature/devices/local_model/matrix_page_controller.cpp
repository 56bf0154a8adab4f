#include "feature/devices/local_model/matrix_page_controller.h"

#include "common/async/start_detached.h"

namespace brelo {

MatrixPageController::MatrixPageController(const char* logTag, QObject* parent) : QObject(parent), m_logTag(logTag) {}

MatrixPageController::~MatrixPageController() { QObject::disconnect(m_lifecycle); }

void MatrixPageController::followLifecycle(QPointer<PageContext> context) {
  m_context = std::move(context);
  QPointer<MatrixPageController> self(this);
  const QString tag = QLatin1String(m_logTag) + QStringLiteral(" lifecycle");
  m_lifecycle = connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
                        [self, tag](AppLifecycleState state) {
                          if (self) startDetached(self->handleLifecycle(state), tag);
                        });
}

QCoro::Task<void> MatrixPageController::handleLifecycle(AppLifecycleState state) {
  QPointer<MatrixPageController> self(this);
  if (m_disposed) co_return;
  const DriverPtr device = driver();
  const QPointer<PageContext> ctx = m_context;
  co_await standardDidChangeAppLifecycleState(state, device, ctx);
  if (self) Q_EMIT self->lifecycleHandled(state);
}

void MatrixPageController::dispose() {
  if (m_disposed) return;
  m_disposed = true;
  QObject::disconnect(m_lifecycle);
  standardDispose(driver());
}

}  // namespace brelo
