#include "feature/devices/kx204/vi794_mvtp_packets.h"

#include "common/json.h"
#include "feature/devices/kx204/constants.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

std::string utf8(const QString& text) { return vi794Utf8(text); }
std::string norm(const QString& channel) { return vi794Utf8(Vi794Allocate::normalizeChannelId(channel)); }
Json packetObject(std::size_t keys) { return vi794Object(keys); }
void put(Json& object, const char* key, Json value) { vi794Put(object, key, std::move(value)); }

Json listOf(Json item) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(1);
  list.push_back(std::move(item));
  return list;
}

Json command(const char* cmd, int cmdId, std::string channelId, Json windows) {
  Json ch = packetObject(2);
  put(ch, "channel id", std::move(channelId));
  put(ch, "wnds", std::move(windows));
  Json j = packetObject(3);
  put(j, "cmd", cmd);
  put(j, "cmd id", cmdId);
  put(j, "video channels", listOf(std::move(ch)));
  return j;
}

Json streamEntry(const char* key, const char* value) {
  Json e = packetObject(1);
  put(e, key, value);
  return e;
}

// The members a window's spec and bind share, in their wire order.
void putWindowOpening(Json& w, const LayoutCell& cell) {
  put(w, "dynamic", "false");
  put(w, "file", "*");
  put(w, "form", "rectangle");
  put(w, "handle", Vi794MvtpPackets::handleOf(cell.index));
  put(w, "layer", Vi794MvtpPackets::layerOf(cell.index));
  put(w, "opt", "open");
}

// Channels arrive normalised, as UTF-8.
Json specPacket(const LayoutCell& cell, std::string decoderChannel, std::string cellPos, std::string sourceChannel) {
  Json w = packetObject(12);
  putWindowOpening(w, cell);
  put(w, "pos", std::move(cellPos));
  put(w, "src", std::move(sourceChannel));
  put(w, "status", 1);
  Json streams = Json::array();
  streams.get_ref<Json::array_t&>().reserve(2);
  streams.push_back(streamEntry("v2", "1920|1080|25|H264"));
  streams.push_back(streamEntry("v1", "704|576|25|H264"));
  put(w, "streams", std::move(streams));
  put(w, "uploadQ", 0);
  return command("wnd", 56000, std::move(decoderChannel), listOf(std::move(w)));
}

// What every bind to one decoder carries: its canvas, channel and address ("[ip]:0").
struct BindTarget {
  const std::string& fullPos;
  const std::string& decoderChannel;
  const std::string& decoderAddress;
};

Json bindPacket(const BindTarget& target, const LayoutCell& cell, std::string destIp, int destPort, std::string password,
                std::string cellPos, const std::string& sourceChannel, std::string streamAddr, std::string user) {
  Json decoder = packetObject(4);
  put(decoder, "ip", target.decoderAddress);
  put(decoder, "mac", target.decoderChannel);
  put(decoder, "pos", target.fullPos);
  put(decoder, "status", 1);
  Json params = packetObject(6);
  put(params, "audio_in_video", 0);
  put(params, "dest_ip", std::move(destIp));
  put(params, "dest_port", destPort);
  put(params, "password", std::move(password));
  put(params, "stream_addr", std::move(streamAddr));
  put(params, "user", std::move(user));
  std::string src;
  src.reserve(sourceChannel.size() + 20);
  src += sourceChannel;
  src += "/v2/";
  src += std::to_string(Vi794MvtpPackets::streamKeyOf(cell.index));
  src += "/0";
  Json w = packetObject(13);
  put(w, "decoders", listOf(std::move(decoder)));
  putWindowOpening(w, cell);
  put(w, "params", std::move(params));
  put(w, "pos", std::move(cellPos));
  put(w, "src", std::move(src));
  put(w, "status", 1);
  put(w, "uploadQ", 0);
  return command("wnd", 56001, sourceChannel, listOf(std::move(w)));
}

std::string bracketed(const QString& ip) { return '[' + utf8(ip) + "]:0"; }

// One pane's two packets from its stream URL, read once.
std::pair<Json, Json> panePair(const Vi794Canvas& canvas, const BindTarget& target, const LayoutCell& cell,
                               const QString& destIp, const Vi794StreamUrl& url, const QString& sourceChannel) {
  const std::string cellPos = cell.frac.toPosUtf8(canvas);
  const std::string source = norm(sourceChannel);
  const auto& [user, password] = url.credentials;
  Json spec = specPacket(cell, target.decoderChannel, cellPos, source);
  Json bind = bindPacket(target, cell, utf8(destIp), url.destPort, utf8(password), cellPos, source, utf8(url.bindAddr),
                         utf8(user));
  return {std::move(bind), std::move(spec)};
}

}  // namespace

qint64 Vi794MvtpPackets::handleOf(qint64 slot) { return kx204::kHandleBase + slot; }
qint64 Vi794MvtpPackets::layerOf(qint64 slot) { return kx204::kLayerBase + slot; }
qint64 Vi794MvtpPackets::streamKeyOf(qint64 slot) { return kx204::kStreamKeyBase + slot; }

Json Vi794MvtpPackets::wndSync(const QString& decoderChannel) {
  return command("wnd sync", 55200, norm(decoderChannel), Json::array());
}

Json Vi794MvtpPackets::setRes(const Vi794Canvas& canvas, const QString& decoderChannel) {
  Json j = packetObject(4);
  put(j, "cmd", "config");
  put(j, "cmd id", 55100);
  put(j, "mac", norm(decoderChannel));
  Json param = packetObject(1);
  put(param, "video channels[0]/res", utf8(canvas.timing()));
  put(j, "params", listOf(std::move(param)));
  return j;
}

Json Vi794MvtpPackets::specOpen(const LayoutCell& cell, const QString& decoderChannel, const QString& cellPos,
                                const QString& sourceChannel) {
  return specPacket(cell, norm(decoderChannel), utf8(cellPos), norm(sourceChannel));
}

Json Vi794MvtpPackets::bindOpen(const QString& fullPos, const LayoutCell& cell, const QString& decoderChannel,
                                const QString& decoderIp, const QString& destIp, int destPort, const QString& password,
                                const QString& cellPos, const QString& sourceChannel, const QString& streamAddr,
                                const QString& user) {
  const std::string full = utf8(fullPos), channel = norm(decoderChannel), address = bracketed(decoderIp);
  return bindPacket(BindTarget{full, channel, address}, cell, utf8(destIp), destPort, utf8(password), utf8(cellPos), norm(sourceChannel),
                    utf8(streamAddr), utf8(user));
}

Json Vi794MvtpPackets::closeSpec(const QString& decoderChannel, qint64 handle) {
  Json w = packetObject(2);
  put(w, "handle", handle);
  put(w, "opt", "close");
  return command("wnd", 56002, norm(decoderChannel), listOf(std::move(w)));
}

Json Vi794MvtpPackets::closeBind(qint64 handle, const QString& sourceChannel, qint64 streamKey) {
  Json w = packetObject(3);
  put(w, "handle", handle);
  put(w, "key", streamKey);
  put(w, "opt", "close");
  return command("wnd", 56003, norm(sourceChannel), listOf(std::move(w)));
}

std::pair<Json, Json> Vi794MvtpPackets::openPair(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                 const QString& decoderChannel, const QString& decoderIp,
                                                 const Vi794Source& source) {
  return Vi794PaneOpener(canvas, decoderChannel, decoderIp)
      .open(cell, source, Vi794StreamUrl::read(source.effectiveStreamAddr()));
}

std::pair<Json, Json> Vi794MvtpPackets::openPairTx(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                   const QString& decoderChannel, const QString& decoderIp,
                                                   const Vi794Source& source) {
  const Vi794StreamUrl url = Vi794StreamUrl::read(source.effectiveStreamAddr());
  const QString sourceChannel = Vi794ChannelInput::commitEncoderChannel(source.encoderChannel);
  const std::string full = utf8(canvas.fullPos()), channel = norm(decoderChannel), address = bracketed(decoderIp);
  return panePair(canvas, BindTarget{full, channel, address}, cell, url.host.value_or(source.encoderIp), url,
                  sourceChannel);
}

std::pair<Json, Json> Vi794MvtpPackets::openPairDecoderDirect(const Vi794Canvas& canvas, const LayoutCell& cell,
                                                              const QString& decoderChannel, const QString& decoderIp,
                                                              const QString& destIp, const QString& rtspUrl,
                                                              const QString& sourceChannel) {
  const std::string full = utf8(canvas.fullPos()), channel = norm(decoderChannel), address = bracketed(decoderIp);
  return panePair(canvas, BindTarget{full, channel, address}, cell, destIp, Vi794StreamUrl::read(rtspUrl),
                  sourceChannel);
}

// ---- panes of one decoder ----

Vi794PaneOpener::Vi794PaneOpener(const Vi794Canvas& canvas, const QString& decoderChannel, const QString& decoderIp)
    : m_canvas(canvas), m_decoderMac(norm(decoderChannel)), m_decoderAddress(bracketed(decoderIp)),
      m_fullPos(utf8(canvas.fullPos())) {}

std::pair<Json, Json> Vi794PaneOpener::open(const LayoutCell& cell, const Vi794Source& source,
                                            const Vi794StreamUrl& url) const {
  // A stream keeps its own channel; an encoder's is committed as typed.
  const QString channel = source.kind == Vi794SourceKind::stream
                              ? source.encoderChannel
                              : Vi794ChannelInput::commitEncoderChannel(source.encoderChannel);
  return panePair(m_canvas, BindTarget{m_fullPos, m_decoderMac, m_decoderAddress}, cell, url.host.value_or(source.encoderIp), url, channel);
}

}  // namespace brelo
