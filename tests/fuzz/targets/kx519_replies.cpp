// The KX-519 switch's JSON replies, one per polled page (the parts of the
// input in poll order), read as the driver stores them and mapped to ports.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx519/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx519_replies) {
  namespace k = brelo::kx519;
  const QList<QByteArray> replies = brelo::fuzz::parts(data, size);
  const QStringList paths = k::pollPaths();
  brelo::Json settings = k::initialSettings();
  for (qsizetype i = 0; i < replies.size() && i < paths.size(); ++i) {
    const QString body = QString::fromUtf8(replies[i]);
    if (k::replyIsNotAuth(body)) return;
    try {
      settings[paths[i].toStdString()] = brelo::jsonDecode(k::repairReplyBody(body));
    } catch (const std::exception&) {
      return;  // the driver keeps this reply and the later ones for the next poll
    }
  }
  const int portCount = k::portCountForModel(QStringLiteral("KX519"));
  brelo::Json ports = brelo::Json::object();
  k::parsePorts(settings, ports, portCount);
  (void)k::linkupIndexes(settings);
  (void)k::setLinkupGraphic(settings, ports, portCount, false);
}
