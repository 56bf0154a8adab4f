#pragma once
// What an output card of the routing page shows, without a window: decoder
// or wall card, its title, the "A:"/"V:" lines, whether a preview layer is
// drawn, the wall's layout outline and the preview stream addresses.
#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx305 {

class Device;

namespace texts {
inline constexpr const char* kNoInput = "No input";
inline constexpr const char* kVideoWallCardTitle = "Video Wall";
inline constexpr const char* kVideoLinePrefix = "V: ";
inline constexpr const char* kAudioLinePrefix = "A: ";
inline constexpr const char* kPreviewUserAgent = "KX-7-Control/1.0";
inline constexpr const char* kRtspVideoKey = "rtsp_video_";
inline constexpr const char* kRtspPreviewKey = "rtsp_preview_";
inline constexpr const char* kCaptureAsset = "source/images/capture.jpg";
}  // namespace texts

enum class PreviewKind { none, placeholder, video, demoImage, fetchError };

struct OutputCardView {
  bool wall = false;
  QString title;
  // Decoder cards only: the "A: " line (empty when not shown).
  QString audioLine;
  QString videoLine;
  // The layer under the labels, and its stream address (video/wall preview).
  PreviewKind preview = PreviewKind::none;
  QString streamUrl;
  // Wall cards: cells per layout row (empty: no outline).
  QList<int> layoutCells;
  // Wall cards on the demo address: the tint's palette entry.
  int tintIndex = 0;
  // The record the preview shows (the decoder, or the wall's source encoder).
  bool renamable = false;
};

// A value is empty here when absent, "", or "null".
bool textEmpty(const Json& record, const char* key);
bool decoderHasInput(const Json& tile);
OutputCardView outputCardView(const Device& device, const Json& tile);

// The stream addresses of a unit's preview and of a wall source's preview.
QString resolveStreamUrl(const Device& device, const Json& unit);
QString determineBaseUrl(const Device& device, const Json& source);
bool isDemoDevice(const Device& device);
// What an encoder's (or decoder's) VideoPreview shows.
PreviewKind videoPreviewKind(const Device& device, const QString& url);

}  // namespace brelo::kx305
