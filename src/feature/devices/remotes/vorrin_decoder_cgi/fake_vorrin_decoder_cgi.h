#pragma once
// The demo decoder: answers the client contract from memory, so a record on
// the demo address opens the decoder page without network traffic. Nothing
// is kept between logins.
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

namespace brelo::remotes {

class FakeVorrinDecoderCgi : public VorrinDecoderCgi {
 public:
  explicit FakeVorrinDecoderCgi(const VorrinDecoderCapabilities& capabilities);

  const VorrinDecoderCapabilities& capabilities() const override { return m_capabilities; }
  QCoro::Task<VorrinPlaylist> getPlaylist() override;
  QCoro::Task<VorrinVopos> getVopos() override;
  QCoro::Task<VorrinStatus> getStatus() override;
  QCoro::Task<VorrinCgiResult> setPlaylist(VorrinPlaylist playlist) override;
  QCoro::Task<VorrinCgiResult> setVopos(VorrinVopos vopos) override;
  QCoro::Task<VorrinCgiResult> applyPlaylistUris(QStringList uris) override;
  QCoro::Task<VorrinCgiResult> applyLayoutPreset(VorrinLayoutPreset preset) override;

 private:
  const VorrinDecoderCapabilities& m_capabilities;
  VorrinStatus m_status;
  VorrinPlaylist m_playlist;
  VorrinVopos m_layout;
};

}  // namespace brelo::remotes
