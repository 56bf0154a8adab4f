#pragma once
// The image card's small live preview: the image drawn as the canvas draws
// it in edit mode (fit, alignment, crop, effects, the placeholder for an
// address that is not http or https), across the card, 80 high.
#include <memory>

#include <QPointer>
#include <QWidget>

#include "feature/devices/kx7/components/ui/layout_image_item.h"

namespace brelo::kx7 {

inline constexpr char kImagePreviewCaption[] = "Preview";

class ImagePreview : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 80;
  static constexpr double kRadius = 4;

  explicit ImagePreview(LayoutImageCache cache = LayoutImageCache::store(), QWidget* parent = nullptr);
  ~ImagePreview() override;

  // A new version of the image; the same version changes nothing.
  void setComponent(std::shared_ptr<const ImageComponent> component);
  LayoutImageContent* content() const { return m_content; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LayoutImageCache m_cache;
  std::shared_ptr<const ImageComponent> m_component;
  QPointer<LayoutImageContent> m_content;
};

}  // namespace brelo::kx7
