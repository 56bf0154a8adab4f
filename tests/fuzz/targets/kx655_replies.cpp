// The KX-655 switch's JSON replies (the poll pages, as the parts of the
// input), mapped to ports and presets as the driver does.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx655/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx655_replies) {
  namespace k = brelo::kx655;
  const QList<QByteArray> replies = brelo::fuzz::parts(data, size);
  const QStringList paths = k::pollPaths();
  const int portCount = k::portCountForModel(QStringLiteral("KX655"));
  brelo::Json settings = k::defaultSkeleton(QStringLiteral("127.0.0.1"), portCount, [](int n) { return n / 2; });
  brelo::Json modes = k::constructorModes();
  brelo::Json block = brelo::Json::object();
  for (qsizetype i = 0; i < replies.size() && i < paths.size(); ++i) {
    try {
      const brelo::Json reply = brelo::jsonDecode(std::string_view(replies[i].constData(), size_t(replies[i].size())));
      if (k::isNotAuth(reply)) return;
      block[paths[i].toStdString()] = reply;
    } catch (const std::exception&) {
      return;
    }
  }
  settings["1"] = block;
  // The driver logs a reply set it cannot map and keeps the old ports.
  try {
    (void)k::parsePorts(settings, brelo::Json::object());
    k::parsePresets(settings, modes);
  } catch (const std::exception&) {
  }
}
