#pragma once
// Drawing of the stream previews: a frame fitted into its box and centred
// on black, the camera icons, the waiting chrome (icon and status line),
// the blurred hold frame, and frames decoded into images.
#include <array>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "services/stream/image_fit.h"
#include "services/stream/stream_media_backend.h"

class QFont;
class QPainter;

namespace brelo {

// The preview's own colours.
inline const QColor kStreamErrorViewFill{0x21, 0x21, 0x21};  // ARGB 0xFF212121
inline const QColor kStreamErrorText{0xEF, 0x9A, 0x9A};      // ARGB 0xFFEF9A9A
inline constexpr double kWaitingTextOpacity = 0.70;
inline constexpr double kWaitingOverlayOpacity = 0.54;
inline constexpr double kStatusChromeOpacity = 0.55;
inline constexpr double kHoldDimOpacity = 0.35;
inline constexpr double kHoldBlurSigma = 5.0;
inline constexpr double kWaitingIconSize = 28.0;
inline constexpr double kWaitingGap = 10.0;
inline constexpr int kWaitingMaxLines = 3;
inline constexpr double kWaitingLineHeight = 1.25;
inline constexpr double kPulseLow = 0.35;
inline constexpr double kPulseHigh = 0.9;
inline constexpr int kPulseMs = 1600;

enum class StreamIcon { camera, cameraOff, errorOutline, more };

// The image of a frame; null when it cannot be decoded (a broken still).
QImage decodeStreamFrame(const StreamFrame& frame);

// Where `source` lands in `box` under `fit`, centred.
QRectF fittedRect(QSizeF source, const QRectF& box, ImageFit fit);
// Black box, the image fitted and clipped to it, low filter quality.
void paintFittedFrame(QPainter& painter, const QRectF& box, const QImage& image, ImageFit fit);

void paintStreamIcon(QPainter& painter, const QRectF& rect, StreamIcon icon, QColor color);

// Up to `maxLines` lines of `text` (its line breaks kept) wrapped to
// `width`; when more would follow, the last one ends with an ellipsis.
QStringList wrappedStreamLines(const QString& text, const QFont& font, double width, int maxLines);

struct WaitingChrome {
  QString message;
  StreamIcon icon = StreamIcon::camera;
  bool error = false;
};
// The icon (error outline at full opacity on error, else `icon` at
// `pulseOpacity`) and up to three centred lines under it.
void paintWaitingChrome(QPainter& painter, const QRectF& box, const WaitingChrome& chrome, double pulseOpacity);
// Pulse opacity for a position 0..1 in the back-and-forth cycle.
double pulseOpacityAt(double cycle);

// A Gaussian-like blur of `image`: three box passes each way, of the radii
// blurBoxRadii gives for `sigma`.
QImage blurredImage(const QImage& image, double sigma);
// The radii of three box passes whose joint spread comes closest to `sigma`.
std::array<int, 3> blurBoxRadii(double sigma);

}  // namespace brelo
