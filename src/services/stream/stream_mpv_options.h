#pragma once
// The player options text of a stream component: its named modes and presets,
// the tokenizer and parser that turn it into player properties and a buffer
// size, the defaults per URL kind, and the fixed settings every player gets.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "services/stream/stream_preview_types.h"

namespace brelo {

enum class StreamMpvModeId { autoMode, lowLatency, lightDecode, quality, custom };

inline constexpr const char* kModeAuto = "auto";
inline constexpr const char* kModeLowLatency = "lowLatency";
inline constexpr const char* kModeLightDecode = "lightDecode";
inline constexpr const char* kModeQuality = "quality";
inline constexpr const char* kModeCustom = "custom";

QString streamMpvModeIdText(StreamMpvModeId mode);
std::optional<StreamMpvModeId> streamMpvModeIdFromString(const QString& text);

struct StreamMpvPreset {
  QString id;
  QString label;
  QString description;
  QString options;  // lines joined by line feeds, with a final line feed
};

// The three presets, in their fixed order.
const QList<StreamMpvPreset>& streamMpvPresets();
std::optional<StreamMpvPreset> streamMpvPresetForMode(StreamMpvModeId mode);
std::optional<QString> optionsForStreamMpvMode(StreamMpvModeId mode);
StreamMpvModeId detectStreamMpvMode(const QString& text);

// Player properties by name, in first-insertion order.
class MpvPropertyMap {
 public:
  using Entry = std::pair<QString, QString>;

  bool isEmpty() const { return m_entries.isEmpty(); }
  qsizetype size() const { return m_entries.size(); }
  const QList<Entry>& entries() const { return m_entries; }
  bool contains(const QString& name) const;
  std::optional<QString> value(const QString& name) const;
  // A name given again keeps its first position.
  void set(const QString& name, const QString& value);

  bool operator==(const MpvPropertyMap& o) const { return m_entries == o.m_entries; }

 private:
  QList<Entry> m_entries;
};

struct ParsedMpvOptions {
  MpvPropertyMap properties;
  std::optional<qint64> bufferSize;

  bool isEmpty() const { return properties.isEmpty() && !bufferSize; }
};

QStringList tokenizeMpvOptionLine(const QString& line);
ParsedMpvOptions parseMpvOptionFlags(const QString& text);

inline constexpr const char* kUdpUnsafePlaylistsProperty = "load-unsafe-playlists";
inline constexpr const char* kRtspTransportProperty = "rtsp_transport";
MpvPropertyMap applyStreamPreviewDefaultMpvProps(const MpvPropertyMap& properties, StreamPreviewProtocol kind);

// The player buffer when the options text sets none (32 MiB).
inline constexpr qint64 kDefaultStreamBufferSize = 33554432;

// Properties a layout may tune, compared in lower case with "_" as "-".
// Anything else (scripts, config and include files, hooks, external
// helpers, lavf option passthrough, outputs, IPC) could make the player run
// code, read or write local files or reach other hosts, so it is dropped.
inline constexpr const char* kAllowedStreamMpvProperties[] = {
    "hwdec",
    "hwdec-codecs",
    "framedrop",
    "cache",
    "cache-secs",
    "cache-pause",
    "cache-pause-initial",
    "cache-pause-wait",
    "demuxer-readahead-secs",
    "demuxer-max-bytes",
    "demuxer-max-back-bytes",
    "demuxer-lavf-analyzeduration",
    "demuxer-lavf-probesize",
    "vd-lavc-skiploopfilter",
    "vd-lavc-skipframe",
    "vd-lavc-skipidct",
    "vd-lavc-fast",
    "vd-lavc-threads",
    "vd-lavc-framedrop",
    "video-sync",
    "video-latency-hacks",
    "untimed",
    "network-timeout",
    "rtsp-transport",
};
inline constexpr const char* kDroppedPropertyLog = "Stream preview option not allowed (dropped): ";
bool isAllowedStreamMpvProperty(const QString& name);
// Keeps only allowed properties; each dropped one is logged.
MpvPropertyMap allowedStreamMpvProperties(const MpvPropertyMap& properties);

// An options text split into what the player would take (allowed
// properties and the buffer size) and the names of the entries it would
// drop, so an editor can refuse them up front instead of silently at play.
// `kept` is the text itself when nothing is refused, else the kept entries
// one per line.
struct ScreenedMpvOptions {
  QString kept;
  QStringList refused;
};
ScreenedMpvOptions screenStreamMpvOptions(const QString& text);

// What a media player is opened with: the allowed properties of the options
// text plus the kind's defaults, and the buffer size. The URL itself must
// pass StreamPreviewUrlTypes::isAllowedStreamUrl before it is opened.
struct StreamPlayerSetup {
  MpvPropertyMap properties;
  qint64 bufferSize = kDefaultStreamBufferSize;
};
StreamPlayerSetup streamPlayerSetupFor(const QString& optionsText, StreamPreviewProtocol kind);

// Network protocols the player's demuxer may use. "file" and "data" are left
// out: a stream must not pull in local files or inline content.
inline constexpr const char* kStreamPlayerProtocols[] = {"udp", "rtp", "tcp", "tls", "http", "https", "crypto"};
QString streamPlayerProtocolList();  // comma-separated

// Settings every player is created with before any layout property: no user
// config or scripts, no external helpers, no side files, no input or IPC.
inline constexpr std::pair<const char*, const char*> kStreamPlayerSafeOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-ipc-server", ""},
    {"terminal", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"vo", "null"},
    {"msg-level", "all=error"},
};

}  // namespace brelo
