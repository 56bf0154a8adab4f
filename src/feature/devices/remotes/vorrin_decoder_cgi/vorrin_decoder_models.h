#pragma once
// The decoder's records as immutable values: a playlist of four stream
// slots, the window positions ("vopos"), the status, the outcome of a write
// and the per-model capabilities.
#include <optional>

#include <QList>
#include <QString>

namespace brelo::remotes {

struct VorrinPlaylistUri {
  QString uri;  // empty: an empty slot
  std::optional<QString> cache;
  std::optional<QString> audio;
  std::optional<QString> pindex;

  static VorrinPlaylistUri empty() { return {}; }
  bool operator==(const VorrinPlaylistUri&) const = default;
};

// The first four of `slotList`, padded with empty slots to four.
QList<VorrinPlaylistUri> vorrinPadSlots(const QList<VorrinPlaylistUri>& slotList);

struct VorrinPlaylist {
  int wnd = 4;
  QList<VorrinPlaylistUri> uris;

  VorrinPlaylist copyWith(std::optional<QList<VorrinPlaylistUri>> newUris, std::optional<int> newWnd = std::nullopt) const {
    return {newWnd.value_or(wnd), newUris.value_or(uris)};
  }
  bool operator==(const VorrinPlaylist&) const = default;
};

struct VorrinWindowGeom {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int priority = 0;
  int show = 0;  // 0 hidden, anything else shown
  bool operator==(const VorrinWindowGeom&) const = default;
};

struct VorrinVopos {
  int screenWidth = 1920;
  int screenHeight = 1080;
  int wndnum = 4;
  int enable = 0;
  QList<VorrinWindowGeom> windows;

  // New windows and count on a 1920 x 1080 screen with enable 0.
  VorrinVopos copyWith(QList<VorrinWindowGeom> newWindows, int newWndnum) const {
    return {1920, 1080, newWndnum, 0, std::move(newWindows)};
  }
  bool operator==(const VorrinVopos&) const = default;
};

// Pads `windows` to four with hidden full-screen windows of the given screen.
QList<VorrinWindowGeom> vorrinPadWindows(QList<VorrinWindowGeom> windows, int screenWidth, int screenHeight);

struct VorrinStatus {
  std::optional<QString> version;
  std::optional<QString> module;
  std::optional<QString> vo;
  std::optional<int> wndnum;
  std::optional<QString> deviceName;
  bool operator==(const VorrinStatus&) const = default;
};

struct VorrinCgiResult {
  bool ok = true;
  std::optional<QString> message;

  static VorrinCgiResult success() { return {}; }
  static VorrinCgiResult fail(const QString& message) { return {false, message}; }
  bool operator==(const VorrinCgiResult&) const = default;
};

struct VorrinDecoderCapabilities {
  const char* label;
  const char* kxId;
  const char* defaultUriBase;
  const char* wndKey;  // window-count key of "/set_vopos"
  bool sendsShow;      // "/set_vopos" carries "show" K

  static const VorrinDecoderCapabilities& vorrin4716();
  static const VorrinDecoderCapabilities& vorrin857();
};

}  // namespace brelo::remotes
