#include "fakes/samsung_tv_fake.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

namespace brelo::test {

namespace {
QString connectFrame(const QString& token) {
  return QStringLiteral(R"({"event":"ms.channel.connect","data":{"id":"c1","token":"%1"}})").arg(token);
}
}  // namespace

SamsungTvFake::SamsungTvFake() {
  tv.setConnectScript([this](const QUrl& url) -> QStringList {
    const QUrlQuery q(url);
    const QString token = q.queryItemValue(QStringLiteral("token"));
    if (!token.isEmpty()) {
      if (knownTokens.contains(token)) return {connectFrame(token)};
      return {QStringLiteral(R"({"event":"ms.channel.unauthorized"})")};
    }
    ++prompts;
    switch (answer) {
      case Answer::allow:
        knownTokens.insert(issuedToken);
        return {connectFrame(issuedToken)};
      case Answer::deny: return {QStringLiteral(R"({"event":"ms.channel.unauthorized"})")};
      case Answer::error: return {QStringLiteral(R"({"event":"ms.error","data":"busy"})")};
      case Answer::silent: return {};
      case Answer::close:
        QTimer::singleShot(0, &tv, [this] { tv.closeAll(); });
        return {};
    }
    return {};
  });
}

void SamsungTvFake::pressAllow() {
  knownTokens.insert(issuedToken);
  tv.sendToAll(connectFrame(issuedToken));
}

bool SamsungTvFake::listen(const QHostAddress& address) { return tv.listen(address, 8002); }

QStringList SamsungTvFake::keyCodes() const {
  QStringList out;
  for (const QString& f : tv.frames()) {
    const QJsonObject o = QJsonDocument::fromJson(f.toUtf8()).object();
    out << o.value(QStringLiteral("params")).toObject().value(QStringLiteral("DataOfCmd")).toString();
  }
  return out;
}

}  // namespace brelo::test
