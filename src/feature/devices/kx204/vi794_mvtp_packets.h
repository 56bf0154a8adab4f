#pragma once
// The mvTp window commands of a decoder scene: open a window on the decoder
// ("spec") and have the stream's sender deliver to it ("bind"), their two
// closes, the empty window sync and the output timing. Pure builders; key
// order is wire format.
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

}  // namespace brelo
