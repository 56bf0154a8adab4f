#pragma once
// The decoder client contract the decoder pages hold, and the base that
// builds the five requests and the two composite writes over one GET.
// Reads raise on any failure; writes never raise and give VorrinCgiResult.
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_models.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_rmw.h"

namespace brelo::remotes {

class VorrinDecoderCgi {
 public:
  virtual ~VorrinDecoderCgi() = default;
  virtual const VorrinDecoderCapabilities& capabilities() const = 0;
  virtual QCoro::Task<VorrinPlaylist> getPlaylist() = 0;
  virtual QCoro::Task<VorrinVopos> getVopos() = 0;
  virtual QCoro::Task<VorrinStatus> getStatus() = 0;
  virtual QCoro::Task<VorrinCgiResult> setPlaylist(VorrinPlaylist playlist) = 0;
  virtual QCoro::Task<VorrinCgiResult> setVopos(VorrinVopos vopos) = 0;
  virtual QCoro::Task<VorrinCgiResult> applyPlaylistUris(QStringList uris) = 0;
  virtual QCoro::Task<VorrinCgiResult> applyLayoutPreset(VorrinLayoutPreset preset) = 0;
};

// The text of a raised error as the write results and page messages carry it.
QString vorrinErrorText(const std::exception& error);

class VorrinDecoderCgiBase : public VorrinDecoderCgi {
 public:
  QCoro::Task<VorrinPlaylist> getPlaylist() override;
  QCoro::Task<VorrinVopos> getVopos() override;
  QCoro::Task<VorrinStatus> getStatus() override;
  QCoro::Task<VorrinCgiResult> setPlaylist(VorrinPlaylist playlist) override;
  QCoro::Task<VorrinCgiResult> setVopos(VorrinVopos vopos) override;
  QCoro::Task<VorrinCgiResult> applyPlaylistUris(QStringList uris) override;
  QCoro::Task<VorrinCgiResult> applyLayoutPreset(VorrinLayoutPreset preset) override;

 protected:
  // GET of the path with the query; the reply body (empty when none). Raises
  // on transport and authentication failures and on statuses of 400 or more.
  virtual QCoro::Task<QString> httpGet(QString path, std::optional<VorrinQuery> query) = 0;
};

}  // namespace brelo::remotes
