#include "feature/devices/remotes/vorrin_decoder_cgi/fake_vorrin_decoder_cgi.h"

namespace brelo::remotes {

FakeVorrinDecoderCgi::FakeVorrinDecoderCgi(const VorrinDecoderCapabilities& capabilities)
    : m_capabilities(capabilities) {
  const QString label = QString::fromLatin1(capabilities.label);
  m_status = {QStringLiteral("demo"), label, QStringLiteral("hdmi"), 1, label + QStringLiteral(" (demo)")};
  m_playlist = {1, vorrinPadSlots({})};
  m_layout = {1920, 1080, 1, 0,
              {{0, 0, 1920, 1080, 0, 1}, {0, 0, 1920, 1080, 1, 0}, {0, 0, 1920, 1080, 2, 0}, {0, 0, 1920, 1080, 3, 0}}};
}

// Copies: the members stay as they are when a result is moved out.
QCoro::Task<VorrinPlaylist> FakeVorrinDecoderCgi::getPlaylist() { co_return VorrinPlaylist(m_playlist); }
QCoro::Task<VorrinVopos> FakeVorrinDecoderCgi::getVopos() { co_return VorrinVopos(m_layout); }
QCoro::Task<VorrinStatus> FakeVorrinDecoderCgi::getStatus() { co_return VorrinStatus(m_status); }

QCoro::Task<VorrinCgiResult> FakeVorrinDecoderCgi::setPlaylist(VorrinPlaylist playlist) {
  m_playlist = std::move(playlist);
  co_return VorrinCgiResult::success();
}

QCoro::Task<VorrinCgiResult> FakeVorrinDecoderCgi::setVopos(VorrinVopos vopos) {
  m_layout = std::move(vopos);
  co_return VorrinCgiResult::success();
}

QCoro::Task<VorrinCgiResult> FakeVorrinDecoderCgi::applyPlaylistUris(QStringList uris) {
  const VorrinPlaylist next = VorrinDecoderRmw::replaceAllUris(m_playlist, uris);
  const VorrinCgiResult result = co_await setPlaylist(next);
  co_return result;
}

QCoro::Task<VorrinCgiResult> FakeVorrinDecoderCgi::applyLayoutPreset(VorrinLayoutPreset preset) {
  const VorrinPlaylist playlist = VorrinDecoderRmw::applyPresetPlaylist(m_playlist, preset);
  const VorrinCgiResult written = co_await setPlaylist(playlist);
  if (!written.ok) co_return written;
  const VorrinVopos layout = VorrinDecoderRmw::applyPreset(m_layout, preset);
  const VorrinCgiResult placed = co_await setVopos(layout);
  co_return placed;
}

}  // namespace brelo::remotes
