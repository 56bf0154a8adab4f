#pragma once
// The mvTp window commands of a decoder scene: open a window on the decoder
// ("spec") and have the stream's sender deliver to it ("bind"), their two
// closes, the empty window sync and the output timing. Pure builders; key
// order is wire format.
#include <string>
#include <utility>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx204/vi794_layout.h"
#include "feature/devices/kx204/vi794_source.h"

namespace brelo {

class Vi794MvtpPackets {
 public:
  static qint64 handleOf(qint64 slot);
  static qint64 layerOf(qint64 slot);
  static qint64 streamKeyOf(qint64 slot);

  static Json wndSync(const QString& decoderChannel);
  static Json setRes(const Vi794Canvas& canvas, const QString& decoderChannel);
  static Json specOpen(const LayoutCell& cell, const QString& decoderChannel, const QString& cellPos,
                       const QString& sourceChannel);
  static Json bindOpen(const QString& fullPos, const LayoutCell& cell, const QString& decoderChannel,
                       const QString& decoderIp, const QString& destIp, int destPort, const QString& password,
                       const QString& cellPos, const QString& sourceChannel, const QString& streamAddr,
                       const QString& user);
  static Json closeSpec(const QString& decoderChannel, qint64 handle);
  static Json closeBind(qint64 handle, const QString& sourceChannel, qint64 streamKey);

  // (bind, spec) that open one pane with the source.
  static std::pair<Json, Json> openPair(const Vi794Canvas& canvas, const LayoutCell& cell, const QString& decoderChannel,
                                        const QString& decoderIp, const Vi794Source& source);
  static std::pair<Json, Json> openPairTx(const Vi794Canvas& canvas, const LayoutCell& cell,
                                          const QString& decoderChannel, const QString& decoderIp,
                                          const Vi794Source& source);
  static std::pair<Json, Json> openPairDecoderDirect(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                     const QString& decoderChannel, const QString& decoderIp,
                                                     const QString& destIp, const QString& rtspUrl,
                                                     const QString& sourceChannel);
};

// The packets that open panes of one decoder on one canvas, with what every
// pane shares (the decoder's channel and address, the canvas) worked out once.
class Vi794PaneOpener {
 public:
  Vi794PaneOpener(const Vi794Canvas& canvas, const QString& decoderChannel, const QString& decoderIp);
  // The (bind, spec) of Vi794MvtpPackets::openPair; `url` is the source's
  // effective stream address as Vi794StreamUrl::read reads it.
  std::pair<Json, Json> open(const LayoutCell& cell, const Vi794Source& source, const Vi794StreamUrl& url) const;

 private:
  Vi794Canvas m_canvas;
  std::string m_decoderMac;
  std::string m_decoderAddress;
  std::string m_fullPos;
};

}  // namespace brelo
