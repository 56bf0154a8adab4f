#include "feature/devices/kx204/vi794_mvtp_packets.h"

#include "common/json.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

QString norm(const QString& channel) { return Vi794Allocate::normalizeChannelId(channel); }

// An object with room for its keys: growing one copies every value already in
// it (its keys are const), nested objects included.
Json packetObject(std::size_t keys) {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(keys);
  return j;
}

Json videoChannels(const QString& channelId, Json windows) {
  Json ch = packetObject(2);
  ch["channel id"] = norm(channelId);
  ch["wnds"] = std::move(windows);
  return Json::array({std::move(ch)});
}

Json command(const char* cmd, int cmdId, const QString& channelId, Json windows) {
  Json j = packetObject(3);
  j["cmd"] = cmd;
  j["cmd id"] = cmdId;
  j["video channels"] = videoChannels(channelId, std::move(windows));
  return j;
}

}  // namespace

qint64 Vi794MvtpPackets::handleOf(qint64 slot) { return kx204::kHandleBase + slot; }
qint64 Vi794MvtpPackets::layerOf(qint64 slot) { return kx204::kLayerBase + slot; }
qint64 Vi794MvtpPackets::streamKeyOf(qint64 slot) { return kx204::kStreamKeyBase + slot; }

Json Vi794MvtpPackets::wndSync(const QString& decoderChannel) {
  return command("wnd sync", 55200, decoderChannel, Json::array());
}

Json Vi794MvtpPackets::setRes(const Vi794Canvas& canvas, const QString& decoderChannel) {
  Json j = packetObject(4);
  j["cmd"] = "config";
  j["cmd id"] = 55100;
  j["mac"] = norm(decoderChannel);
  Json param = Json::object();
  param["video channels[0]/res"] = canvas.timing();
  j["params"] = Json::array({std::move(param)});
  return j;
}

Json Vi794MvtpPackets::specOpen(const LayoutCell& cell, const QString& decoderChannel, const QString& cellPos,
                                const QString& sourceChannel) {
  Json w = packetObject(12);
  w["dynamic"] = "false";
  w["file"] = "*";
  w["form"] = "rectangle";
  w["handle"] = handleOf(cell.index);
  w["layer"] = layerOf(cell.index);
  w["opt"] = "open";
  w["pos"] = cellPos;
  w["src"] = norm(sourceChannel);
  w["status"] = 1;
  Json v2 = Json::object();
  v2["v2"] = "1920|1080|25|H264";
  Json v1 = Json::object();
  v1["v1"] = "704|576|25|H264";
  w["streams"] = Json::array({std::move(v2), std::move(v1)});
  w["uploadQ"] = 0;
  return command("wnd", 56000, decoderChannel, Json::array({std::move(w)}));
}

Json Vi794MvtpPackets::bindOpen(const QString& fullPos, const LayoutCell& cell, const QString& decoderChannel,
                                const QString& decoderIp, const QString& destIp, int destPort, const QString& password,
                                const QString& cellPos, const QString& sourceChannel, const QString& streamAddr,
                                const QString& user) {
  Json decoder = packetObject(4);
  decoder["ip"] = QLatin1Char('[') + decoderIp + QStringLiteral("]:0");
  decoder["mac"] = norm(decoderChannel);
  decoder["pos"] = fullPos;
  decoder["status"] = 1;
  Json params = packetObject(6);
  params["audio_in_video"] = 0;
  params["dest_ip"] = destIp;
  params["dest_port"] = destPort;
  params["password"] = password;
  params["stream_addr"] = streamAddr;
  params["user"] = user;
  Json w = packetObject(13);
  w["decoders"] = Json::array({std::move(decoder)});
  w["dynamic"] = "false";
  w["file"] = "*";
  w["form"] = "rectangle";
  w["handle"] = handleOf(cell.index);
  w["layer"] = layerOf(cell.index);
  w["opt"] = "open";
  w["params"] = std::move(params);
  w["pos"] = cellPos;
  w["src"] = norm(sourceChannel) + QStringLiteral("/v2/") + QString::number(streamKeyOf(cell.index)) + QStringLiteral("/0");
  w["status"] = 1;
  w["uploadQ"] = 0;
  return command("wnd", 56001, sourceChannel, Json::array({std::move(w)}));
}

Json Vi794MvtpPackets::closeSpec(const QString& decoderChannel, qint64 handle) {
  Json w = packetObject(2);
  w["handle"] = handle;
  w["opt"] = "close";
  return command("wnd", 56002, decoderChannel, Json::array({std::move(w)}));
}

Json Vi794MvtpPackets::closeBind(qint64 handle, const QString& sourceChannel, qint64 streamKey) {
  Json w = packetObject(3);
  w["handle"] = handle;
  w["key"] = streamKey;
  w["opt"] = "close";
  return command("wnd", 56003, sourceChannel, Json::array({std::move(w)}));
}

namespace {

// One pane's two packets from its stream URL, read once.
std::pair<Json, Json> panePair(const Vi794Canvas& canvas, const LayoutCell& cell, const QString& decoderChannel,
                               const QString& decoderIp, const QString& destIp, const Vi794StreamUrl& url,
                               const QString& sourceChannel) {
  const QString cellPos = cell.frac.toPos(canvas);
  const auto& [user, password] = url.credentials;
  Json spec = Vi794MvtpPackets::specOpen(cell, decoderChannel, cellPos, sourceChannel);
  Json bind = Vi794MvtpPackets::bindOpen(canvas.fullPos(), cell, decoderChannel, decoderIp, destIp, url.destPort,
                                         password, cellPos, sourceChannel, url.bindAddr, user);
  return {std::move(bind), std::move(spec)};
}

}  // namespace

std::pair<Json, Json> Vi794MvtpPackets::openPair(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                 const QString& decoderChannel, const QString& decoderIp,
                                                 const Vi794Source& source) {
  if (source.kind == Vi794SourceKind::stream) {
    // The stream's own host, as Vi794Source::streamDestIp reads it.
    const Vi794StreamUrl url = Vi794StreamUrl::read(source.rtspUrl);
    return panePair(canvas, cell, decoderChannel, decoderIp, url.host.value_or(source.encoderIp), url,
                    source.encoderChannel);
  }
  return openPairTx(canvas, cell, decoderChannel, decoderIp, source);
}

std::pair<Json, Json> Vi794MvtpPackets::openPairTx(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                   const QString& decoderChannel, const QString& decoderIp,
                                                   const Vi794Source& source) {
  const Vi794StreamUrl url = Vi794StreamUrl::read(source.effectiveStreamAddr());
  const QString sourceChannel = Vi794ChannelInput::commitEncoderChannel(source.encoderChannel);
  return panePair(canvas, cell, decoderChannel, decoderIp, url.host.value_or(source.encoderIp), url, sourceChannel);
}

std::pair<Json, Json> Vi794MvtpPackets::openPairDecoderDirect(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                              const QString& decoderChannel, const QString& decoderIp,
                                                              const QString& destIp, const QString& rtspUrl,
                                                              const QString& sourceChannel) {
  return panePair(canvas, cell, decoderChannel, decoderIp, destIp, Vi794StreamUrl::read(rtspUrl), sourceChannel);
}

}  // namespace brelo
