#pragma once
// The image control of a layout page: the picture of an image component
// (an asset or a cached online picture) framed into its box, cropped and
// finished with its effects; in edit mode a grey placeholder with a reason
// where the picture is missing, and a lock badge on locked components.
// LayoutImageContent is the drawing alone, also used by the property
// panel's preview.
#include <chrono>
#include <memory>
#include <optional>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QCoroTask>

#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/components/layout_online_image.h"
#include "feature/devices/kx7/components/ui/runtime_control_item.h"

class QPainter;

namespace brelo::kx7 {

// Decodes an image file; a null image when it does not decode.
QImage decodeLayoutImageFile(const QString& filePath);
// The pixel size of an image file, or none.
std::optional<ImageIntrinsicSize> readImageIntrinsicSize(const QString& filePath);
// The probe with the toolkit's decoder.
QCoro::Task<std::optional<ImageIntrinsicSize>> probeImageIntrinsicSize(
    QString path, ImageSource source, std::chrono::milliseconds timeout = kImageProbeTimeout);

class LayoutImageContent : public QObject {
  Q_OBJECT
 public:
  enum class Shown { nothing, placeholder, spinner, picture };

  LayoutImageContent(std::shared_ptr<const ImageComponent> component, bool isEditMode,
                     LayoutImageCache cache = LayoutImageCache::store(), QObject* parent = nullptr);
  ~LayoutImageContent() override;

  // Paints into `box` (the component's box in the painter's coordinates).
  void paint(QPainter& painter, const QRectF& box);

  // What a paint shows now (with the effects on top): for the item and tests.
  Shown shown() const;
  // The placeholder's message; empty when none is shown.
  QString message() const;
  // The decoded picture (null while there is none).
  const QImage& picture() const { return m_picture; }
  LayoutOnlineImageState* onlineState() const { return m_online; }
  const ImageComponent& component() const { return *m_component; }
  bool isEditMode() const { return m_editMode; }

 Q_SIGNALS:
  void changed();

 private:
  void loadAsset();
  void handleOnlineChanged();
  void invalidate();
  void renderLayer(QImage& layer, QSizeF box, double scale) const;
  void paintInner(QPainter& painter, QSizeF box) const;
  void paintPlaceholder(QPainter& painter, QSizeF box, bool spinner) const;

  std::shared_ptr<const ImageComponent> m_component;
  bool m_editMode;
  ImageContentPlan m_plan;
  QPointer<LayoutOnlineImageState> m_online;
  QImage m_picture;       // as decoded, premultiplied
  QImage m_shownPicture;  // the picture after grayscale
  QString m_decodedPath;
  bool m_assetMissing = false;
  // The composed layer at the last paint's device scale.
  QImage m_layer;
  quint64 m_version = 0;
  quint64 m_layerVersion = ~quint64(0);
  double m_spinnerTurn = 0;
  QTimer m_spinner;
};

class LayoutImageItem : public RuntimeControlItem {
  Q_OBJECT
 public:
  LayoutImageItem(ControlEnvironmentPtr environment, std::shared_ptr<const ImageComponent> component,
                  LayoutImageCache cache = LayoutImageCache::store(), QGraphicsItem* parent = nullptr);

  LayoutImageContent& content() { return *m_content; }
  bool showsLockBadge() const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  // A picture takes no taps, so a control drawn under it still gets them.
  bool acceptsTaps() const override { return false; }
 public:

 private:
  std::shared_ptr<const ImageComponent> m_component;
  LayoutImageContent* m_content;  // child QObject
};

}  // namespace brelo::kx7
