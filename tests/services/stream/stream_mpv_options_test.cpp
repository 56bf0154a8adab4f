#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "services/stream/stream_mpv_options.h"

namespace brelo {
namespace stream_mpv_options_test {

namespace {

using MpvMode = StreamMpvModeId;
using MpvEntries = QList<MpvPropertyMap::Entry>;

MpvEntries mpvEntriesOf(std::initializer_list<std::pair<const char*, const char*>> list) {
  MpvEntries out;
  for (const auto& [k, v] : list) out.append({QString::fromUtf8(k), QString::fromUtf8(v)});
  return out;
}

TEST(StreamMpvModeTest, ModeIdsMatchExactly) {
  const std::pair<const char*, std::optional<MpvMode>> cases[] = {
      {"auto", MpvMode::autoMode},       {"lowLatency", MpvMode::lowLatency}, {"lightDecode", MpvMode::lightDecode},
      {"quality", MpvMode::quality},     {"custom", MpvMode::custom},         {"Auto", std::nullopt},
      {"lowlatency", std::nullopt},   {" quality", std::nullopt},       {"", std::nullopt},
  };
  for (const auto& [text, mode] : cases) {
    EXPECT_EQ(streamMpvModeIdFromString(QString::fromUtf8(text)), mode) << text;
  }
}

TEST(StreamMpvModeTest, PresetsAndTheirOptions) {
  const auto& presets = streamMpvPresets();
  ASSERT_EQ(presets.size(), 3);
  EXPECT_EQ(presets[0].id, QStringLiteral("lowLatency"));
  EXPECT_EQ(presets[0].label, QStringLiteral("Low latency"));
  EXPECT_EQ(presets[0].options,
            QStringLiteral("hwdec=auto\nframedrop=decoder\ncache=no\ndemuxer-readahead-secs=0.5\nbuffer-size=1048576\n"));
  EXPECT_EQ(presets[1].id, QStringLiteral("lightDecode"));
  EXPECT_EQ(presets[1].options, QStringLiteral("hwdec=auto\nframedrop=decoder\nvd-lavc-skiploopfilter=all\n"));
  EXPECT_EQ(presets[2].id, QStringLiteral("quality"));
  EXPECT_EQ(presets[2].description,
            QStringLiteral("Smoother picture; may feel a little more delayed than Low latency."));
  EXPECT_EQ(presets[2].options, QStringLiteral("hwdec=auto\nframedrop=vo\n"));

  EXPECT_EQ(optionsForStreamMpvMode(MpvMode::autoMode), QString());
  EXPECT_EQ(optionsForStreamMpvMode(MpvMode::quality), QStringLiteral("hwdec=auto\nframedrop=vo"));
  EXPECT_EQ(optionsForStreamMpvMode(MpvMode::custom), std::nullopt);
  EXPECT_FALSE(streamMpvPresetForMode(MpvMode::autoMode));
  EXPECT_FALSE(streamMpvPresetForMode(MpvMode::custom));
  EXPECT_EQ(streamMpvPresetForMode(MpvMode::lightDecode)->label, QStringLiteral("Light decode"));
}

TEST(StreamMpvModeTest, DetectsModeByExactText) {
  const std::pair<const char*, MpvMode> cases[] = {
      {"", MpvMode::autoMode},
      {" \n\t", MpvMode::autoMode},
      {"hwdec=auto\nframedrop=vo\n", MpvMode::quality},
      {"hwdec=auto\nframedrop=vo", MpvMode::quality},
      {"hwdec=auto\nframedrop=vo\n ", MpvMode::quality},
      {"framedrop=vo\nhwdec=auto", MpvMode::custom},
      {"hwdec=auto\n\nframedrop=vo", MpvMode::custom},
      {"hwdec=auto\nframedrop=vO", MpvMode::custom},
      {"hwdec=auto\nframedrop=decoder\nvd-lavc-skiploopfilter=all", MpvMode::lightDecode},
      {"hwdec=auto\nframedrop=decoder\ncache=no\ndemuxer-readahead-secs=0.5\nbuffer-size=1048576", MpvMode::lowLatency},
  };
  for (const auto& [text, mode] : cases) {
    EXPECT_EQ(detectStreamMpvMode(QString::fromUtf8(text)), mode) << text;
  }
}

TEST(MpvOptionTokenizerTest, SplitsQuotesAndComments) {
  const std::pair<const char*, QStringList> cases[] = {
      {"a=1 # comment b=2", {"a=1"}},
      {"a\tb  c", {"a", "b", "c"}},
      {"title=\"two  words\"", {"title=two  words"}},
      {"a\"b c\"d", {"ab cd"}},
      {"x='#not a comment' y", {"x=#not a comment", "y"}},
      {"x=\"it's\"", {"x=it's"}},
      {"x=\"open to the end  ", {"x=open to the end  "}},
      {"\"\" ''", {}},
      {"a\rb", {"a\rb"}},
      {"#all comment", {}},
  };
  for (const auto& [line, tokens] : cases) {
    EXPECT_EQ(tokenizeMpvOptionLine(QString::fromUtf8(line)), tokens) << line;
  }
}

TEST(MpvOptionParserTest, TokensBecomeProperties) {
  struct Case {
    const char* text;
    MpvEntries properties;
  };
  const Case cases[] = {
      {"--hwdec=auto no-audio", mpvEntriesOf({{"hwdec", "auto"}, {"audio", "no"}})},
      {"no-", mpvEntriesOf({{"no-", "yes"}})},
      {"no-foo=yes", mpvEntriesOf({{"foo", "no"}})},
      {"no-foo=no", mpvEntriesOf({{"no-foo", "no"}})},
      {"-cache=no ---fs", mpvEntriesOf({{"cache", "no"}, {"fs", "yes"}})},
      {"=x --", mpvEntriesOf({{"=x", "yes"}})},
      {"a= b=c=d", mpvEntriesOf({{"a", ""}, {"b", "c=d"}})},
      {"a=1\nb=2\na=3", mpvEntriesOf({{"a", "3"}, {"b", "2"}})},
      {"Hwdec=auto hwdec=no", mpvEntriesOf({{"Hwdec", "auto"}, {"hwdec", "no"}})},
      {"a=1 # b=2\nc=\"x # y\"", mpvEntriesOf({{"a", "1"}, {"c", "x # y"}})},
  };
  for (const auto& c : cases) {
    const ParsedMpvOptions parsed = parseMpvOptionFlags(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.properties.entries(), c.properties) << c.text;
    EXPECT_FALSE(parsed.bufferSize) << c.text;
  }
  EXPECT_TRUE(parseMpvOptionFlags(QStringLiteral("  \n ")).isEmpty());
}

TEST(MpvOptionParserTest, BufferSizeNeverBecomesAProperty) {
  const std::pair<const char*, std::optional<qint64>> cases[] = {
      {"buffer_size=2048", 2048},
      {"BufferSize=2048", 2048},
      {"--buffer-size=0x800", 2048},
      {"buffer-size=0", 0},
      {"buffer-size=-1", std::nullopt},
      {"buffer-size=big", std::nullopt},
      {"buffer-size", std::nullopt},
      {"buffer-size=10 buffer-size=20", 20},
      {"buffer-size=10 buffer-size=bad", 10},
  };
  for (const auto& [text, size] : cases) {
    const ParsedMpvOptions parsed = parseMpvOptionFlags(QString::fromUtf8(text));
    EXPECT_EQ(parsed.bufferSize, size) << text;
    EXPECT_TRUE(parsed.properties.isEmpty()) << text;
  }
}

TEST(MpvDefaultPropsTest, AddsKindDefaultsOnlyWhenMissing) {
  MpvPropertyMap empty;
  EXPECT_EQ(applyStreamPreviewDefaultMpvProps(empty, StreamPreviewProtocol::rtsp).entries(),
            mpvEntriesOf({{"rtsp_transport", "tcp"}}));
  EXPECT_EQ(applyStreamPreviewDefaultMpvProps(empty, StreamPreviewProtocol::udp).entries(),
            mpvEntriesOf({{"load-unsafe-playlists", "yes"}}));
  for (auto kind : {StreamPreviewProtocol::rtmp, StreamPreviewProtocol::hls, StreamPreviewProtocol::dash,
                    StreamPreviewProtocol::http, StreamPreviewProtocol::other}) {
    EXPECT_TRUE(applyStreamPreviewDefaultMpvProps(empty, kind).isEmpty());
  }
  MpvPropertyMap udpTransport;
  udpTransport.set(QStringLiteral("rtsp_transport"), QStringLiteral("udp"));
  EXPECT_EQ(applyStreamPreviewDefaultMpvProps(udpTransport, StreamPreviewProtocol::rtsp), udpTransport);
  MpvPropertyMap hyphen;
  hyphen.set(QStringLiteral("rtsp-transport"), QStringLiteral("udp"));
  EXPECT_EQ(applyStreamPreviewDefaultMpvProps(hyphen, StreamPreviewProtocol::rtsp).entries(),
            mpvEntriesOf({{"rtsp-transport", "udp"}, {"rtsp_transport", "tcp"}}));
}

TEST(StreamPlayerSetupTest, OnlyTuningPropertiesReachThePlayer) {
  DebugLog::clearRecent();
  const StreamPlayerSetup setup = streamPlayerSetupFor(
      QStringLiteral("hwdec=auto scripts=/tmp/x.lua --config-dir=/tmp\nVD_LAVC_THREADS=2 "
                     "demuxer-lavf-o=protocol_whitelist=file no-ytdl stream-record=/tmp/out.ts"),
      StreamPreviewProtocol::rtsp);
  EXPECT_EQ(setup.properties.entries(),
            mpvEntriesOf({{"hwdec", "auto"}, {"VD_LAVC_THREADS", "2"}, {"rtsp_transport", "tcp"}}));
  EXPECT_EQ(setup.bufferSize, kDefaultStreamBufferSize);
  for (const char* dropped : {"scripts", "config-dir", "demuxer-lavf-o", "ytdl", "stream-record"}) {
    EXPECT_TRUE(DebugLog::contains(QLatin1String(kDroppedPropertyLog) + QLatin1String(dropped))) << dropped;
  }
}

TEST(StreamPlayerSetupTest, PresetsPassTheAllowList) {
  DebugLog::clearRecent();
  for (const StreamMpvPreset& preset : streamMpvPresets()) {
    const ParsedMpvOptions parsed = parseMpvOptionFlags(preset.options);
    EXPECT_EQ(streamPlayerSetupFor(preset.options, StreamPreviewProtocol::hls).properties, parsed.properties)
        << preset.id.toStdString();
  }
  EXPECT_FALSE(DebugLog::contains(QLatin1String(kDroppedPropertyLog)));
  EXPECT_EQ(streamPlayerSetupFor(*optionsForStreamMpvMode(StreamMpvModeId::lowLatency), StreamPreviewProtocol::udp)
                .bufferSize,
            1048576);
}

TEST(StreamPlayerSetupTest, SafeCreationSettings) {
  EXPECT_EQ(streamPlayerProtocolList(), QStringLiteral("udp,rtp,tcp,tls,http,https,crypto"));
  auto safeValue = [](const char* name) -> std::optional<QString> {
    for (const auto& [n, v] : kStreamPlayerSafeOptions) {
      if (QLatin1String(n) == QLatin1String(name)) return QLatin1String(v);
    }
    return std::nullopt;
  };
  for (const char* off : {"config", "load-scripts", "ytdl", "osc", "input-default-bindings", "terminal"}) {
    EXPECT_EQ(safeValue(off), QStringLiteral("no")) << off;
    EXPECT_FALSE(isAllowedStreamMpvProperty(QLatin1String(off))) << off;
  }
  EXPECT_EQ(safeValue("vo"), QStringLiteral("null"));
  // A layout can never override a fixed setting.
  for (const auto& [name, value] : kStreamPlayerSafeOptions) {
    EXPECT_FALSE(isAllowedStreamMpvProperty(QLatin1String(name))) << name;
  }
}

// The screened text must give the player exactly what the original gives it:
// the same allowed properties and buffer size, quoting and all.
TEST(StreamPlayerSetupTest, ScreenedOptionsKeepWhatThePlayerTakes) {
  struct Case {
    const char* text;
    QStringList refused;
  } cases[] = {
      {"hwdec=auto\nframedrop=decoder # fast", {}},
      {"hwdec=auto script=/tmp/x.lua\n--include=/etc/mpv.conf", {"script", "include"}},
      {"cache-secs=\"2 0\" hwdec='a\"b' network-timeout=\"#5\" no-config", {"config"}},
      {"buffersize=0x100 vo=gpu Demuxer_Max_Bytes=5", {"vo"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    const ScreenedMpvOptions screened = screenStreamMpvOptions(text);
    EXPECT_EQ(screened.refused, c.refused);
    if (c.refused.isEmpty()) {
      EXPECT_EQ(screened.kept, text);
    }
    const StreamPlayerSetup original = streamPlayerSetupFor(text, StreamPreviewProtocol::rtsp);
    const StreamPlayerSetup kept = streamPlayerSetupFor(screened.kept, StreamPreviewProtocol::rtsp);
    EXPECT_EQ(kept.properties, original.properties);
    EXPECT_EQ(kept.bufferSize, original.bufferSize);
    EXPECT_TRUE(screenStreamMpvOptions(screened.kept).refused.isEmpty());
  }
}

}  // namespace
}  // namespace stream_mpv_options_test
}  // namespace brelo
