#include "feature/devices/remotes/tcl/tcl_page_actions.h"

#include "feature/devices/remotes/tcl/constants.h"

namespace brelo {

namespace tw = tcl_words;

QList<TclPadExtra> TclPageActions::extras() {
  using K = TclPadExtra::Kind;
  QList<TclPadExtra> out;
  auto key = [&](const char* id, QString label, const char* icon, tw::ExtraCode c) {
    out << TclPadExtra{K::key, {QLatin1String(id), std::move(label), QLatin1String(icon), c.android, c.lan}};
  };
  key("menu", QStringLiteral("Menu"), "menu", tw::kMenu);
  key("ch_up", QStringLiteral("Channel +"), "plus", tw::kChannelUp);
  key("ch_down", QStringLiteral("Channel \u2212"), "minus", tw::kChannelDown);
  for (int d = 0; d <= 9; ++d)
    out << TclPadExtra{K::key,
                       {QStringLiteral("digit_%1").arg(d), QString::number(d), QStringLiteral("dialpad"),
                        tw::kAndroidDigit0 + d, d}};
  out << TclPadExtra{K::keyboard, {QStringLiteral("keyboard"), QStringLiteral("Keyboard"), QStringLiteral("keyboard"), 0, 0}};
  out << TclPadExtra{K::apps, {QStringLiteral("apps"), QStringLiteral("Apps"), QStringLiteral("apps"), 0, 0}};
  out << TclPadExtra{K::inputs, {QStringLiteral("inputs"), QStringLiteral("Inputs"), QStringLiteral("input"), 0, 0}};
  return out;
}

QList<TclExtraKey> TclPageActions::inputs() {
  const int lan = tw::kLanInputSource;
  return {
      {QStringLiteral("hdmi_1"), QStringLiteral("HDMI 1"), QStringLiteral("hdmi"), 243, lan},
      {QStringLiteral("hdmi_2"), QStringLiteral("HDMI 2"), QStringLiteral("hdmi"), 244, lan},
      {QStringLiteral("hdmi_3"), QStringLiteral("HDMI 3"), QStringLiteral("hdmi"), 245, lan},
      {QStringLiteral("hdmi_4"), QStringLiteral("HDMI 4 (eARC)"), QStringLiteral("hdmi"), 246, lan},
      {QStringLiteral("av_composite"), QStringLiteral("AV / Composite"), QStringLiteral("composite"), 247, lan},
      {QStringLiteral("input_dialog"), QStringLiteral("Inputs Menu (OSD)"), QStringLiteral("input"), 178, lan},
  };
}

QList<TclAppEntry> TclPageActions::apps() {
  return {
      {QStringLiteral("youtube"), QStringLiteral("YouTube"), QStringLiteral("play"), QLatin1String(tw::kPkgYouTube)},
      {QStringLiteral("netflix"), QStringLiteral("Netflix"), QStringLiteral("movie"), QLatin1String(tw::kPkgNetflix)},
      {QStringLiteral("disney"), QStringLiteral("Disney+"), QStringLiteral("castle"), QLatin1String(tw::kPkgDisney)},
      {QStringLiteral("prime"), QStringLiteral("Prime Video"), QStringLiteral("live_tv"), QLatin1String(tw::kPkgPrime)},
      {QStringLiteral("hulu"), QStringLiteral("Hulu"), QStringLiteral("tv"), QLatin1String(tw::kPkgHulu)},
      {QStringLiteral("max"), QStringLiteral("Max"), QStringLiteral("stream"), QLatin1String(tw::kPkgMax)},
      {QStringLiteral("apple_tv"), QStringLiteral("Apple TV"), QStringLiteral("tv"), QLatin1String(tw::kPkgAppleTv)},
      {QStringLiteral("plex"), QStringLiteral("Plex"), QStringLiteral("video"), QLatin1String(tw::kPkgPlex)},
      {QStringLiteral("spotify"), QStringLiteral("Spotify"), QStringLiteral("music"), QLatin1String(tw::kPkgSpotify)},
      {QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("settings"), QLatin1String(tw::kPkgSettings)},
  };
}

}  // namespace brelo
