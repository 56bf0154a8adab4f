#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_cgi.h"

#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_xml.h"

namespace brelo::remotes {

namespace v = vorrin;

QString vorrinErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

QCoro::Task<VorrinPlaylist> VorrinDecoderCgiBase::getPlaylist() {
  const QString path = QLatin1String(v::kGetPlaylistPath);
  const QString body = co_await httpGet(path, std::nullopt);
  co_return VorrinDecoderXml::parsePlaylist(body);
}

QCoro::Task<VorrinVopos> VorrinDecoderCgiBase::getVopos() {
  const QString path = QLatin1String(v::kGetVoposPath);
  const QString body = co_await httpGet(path, std::nullopt);
  co_return VorrinDecoderXml::parseVopos(body);
}

QCoro::Task<VorrinStatus> VorrinDecoderCgiBase::getStatus() {
  const QString path = QLatin1String(v::kGetStatusPath);
  const QString body = co_await httpGet(path, std::nullopt);
  co_return VorrinDecoderXml::parseStatus(body);
}

QCoro::Task<VorrinCgiResult> VorrinDecoderCgiBase::setPlaylist(VorrinPlaylist playlist) {
  const QString path = QLatin1String(v::kSetPlaylistPath);
  const std::optional<VorrinQuery> query = VorrinDecoderRmw::toSetPlaylistQuery(playlist);
  std::optional<QString> error;
  try {
    co_await httpGet(path, query);
  } catch (const std::exception& e) {
    error = vorrinErrorText(e);
  }
  if (error) co_return VorrinCgiResult::fail(QLatin1String(v::kSetPlaylistFailed) + *error);
  co_return VorrinCgiResult::success();
}

QCoro::Task<VorrinCgiResult> VorrinDecoderCgiBase::setVopos(VorrinVopos vopos) {
  const QString path = QLatin1String(v::kSetVoposPath);
  const std::optional<VorrinQuery> query = VorrinDecoderRmw::toSetVoposQuery(vopos, capabilities());
  std::optional<QString> error;
  try {
    co_await httpGet(path, query);
  } catch (const std::exception& e) {
    error = vorrinErrorText(e);
  }
  if (error) co_return VorrinCgiResult::fail(QLatin1String(v::kSetVoposFailed) + *error);
  co_return VorrinCgiResult::success();
}

QCoro::Task<VorrinCgiResult> VorrinDecoderCgiBase::applyPlaylistUris(QStringList uris) {
  std::optional<VorrinPlaylist> current;
  std::optional<QString> error;
  try {
    current = co_await getPlaylist();
  } catch (const std::exception& e) {
    error = vorrinErrorText(e);
  }
  if (error) co_return VorrinCgiResult::fail(QLatin1String(v::kApplyPlaylistUrisFailed) + *error);
  const VorrinPlaylist next = VorrinDecoderRmw::replaceAllUris(*current, uris);
  const VorrinCgiResult result = co_await setPlaylist(next);
  co_return result;
}

QCoro::Task<VorrinCgiResult> VorrinDecoderCgiBase::applyLayoutPreset(VorrinLayoutPreset preset) {
  const int n = preset.wndnum();
  std::optional<VorrinPlaylist> playlist;
  std::optional<QString> error;
  try {
    playlist = co_await getPlaylist();
  } catch (const std::exception& e) {
    error = vorrinErrorText(e);
  }
  if (error) co_return VorrinCgiResult::fail(QLatin1String(v::kApplyLayoutPresetFailed) + *error);
  const VorrinPlaylist nextPlaylist = VorrinDecoderRmw::applyPresetPlaylist(*playlist, preset);
  const VorrinCgiResult written = co_await setPlaylist(nextPlaylist);
  if (!written.ok) co_return written;

  std::optional<VorrinVopos> vopos;
  try {
    vopos = co_await getVopos();
  } catch (const std::exception& e) {
    error = vorrinErrorText(e);
  }
  if (error) co_return VorrinCgiResult::fail(QLatin1String(v::kApplyLayoutPresetFailed) + *error);
  const VorrinVopos nextVopos = VorrinDecoderRmw::applyPreset(*vopos, preset);
  const VorrinCgiResult placed = co_await setVopos(nextVopos);
  if (placed.ok) co_return VorrinCgiResult::success();
  co_return VorrinCgiResult::fail(QLatin1String(v::kSetVoposFailedAfterWnd) + QString::number(n) + QStringLiteral(": ") +
                                  placed.message.value_or(QString()));
}

}  // namespace brelo::remotes
