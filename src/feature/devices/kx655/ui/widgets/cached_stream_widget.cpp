#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"

#include <QLabel>
#include <QPainter>

#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

QWidget* streamErrorView(QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(kStreamErrorText), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, kStreamErrorViewFill);
  p.setColor(QPalette::WindowText, kStreamErrorText);
  label->setPalette(p);
  label->setFont(theme::font(theme::kBodySmall));
  return label;
}

CachedStreamWidget::CachedStreamWidget(QString url, QString protocol, StreamCache& cache, ImageFit fit,
                                       std::function<QWidget*(QWidget*)> errorWidget, QWidget* parent)
    : QWidget(parent), m_state(std::move(url), std::move(protocol), cache), m_fit(fit) {
  setObjectName(QStringLiteral("kx655CachedStream"));
  m_error = errorWidget ? errorWidget(this) : streamErrorView(this);
  connect(&m_state, &CachedStreamViewState::changed, this, [this] { sync(); });
  sync();
}

void CachedStreamWidget::sync() {
  m_error->setGeometry(rect());
  m_error->setVisible(m_state.hasError());
  update();
}

void CachedStreamWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_error->setGeometry(rect());
}

void CachedStreamWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (m_state.hasError() || !m_state.entry()) return;
  const QImage image = decodeStreamFrame(m_state.entry()->lastFrame());
  if (!image.isNull()) paintFittedFrame(painter, QRectF(rect()), image, m_fit);
}

}  // namespace brelo::kx655
