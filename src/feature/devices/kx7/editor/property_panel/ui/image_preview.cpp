#include "feature/devices/kx7/editor/property_panel/ui/image_preview.h"

#include <QPainter>
#include <QPainterPath>

namespace brelo::kx7 {

ImagePreview::ImagePreview(LayoutImageCache cache, QWidget* parent) : QWidget(parent), m_cache(std::move(cache)) {
  setObjectName(QStringLiteral("imagePreview"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

ImagePreview::~ImagePreview() = default;

void ImagePreview::setComponent(std::shared_ptr<const ImageComponent> component) {
  if (component == m_component) return;
  m_component = std::move(component);
  if (m_content) m_content->deleteLater();
  m_content = nullptr;
  if (m_component) {
    m_content = new LayoutImageContent(m_component, true, m_cache, this);
    connect(m_content, &LayoutImageContent::changed, this, qOverload<>(&QWidget::update));
  }
  update();
}

void ImagePreview::paintEvent(QPaintEvent*) {
  if (!m_content) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  p.setClipPath(clip);
  m_content->paint(p, QRectF(rect()));
}

}  // namespace brelo::kx7
