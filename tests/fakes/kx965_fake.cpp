#include "fakes/kx965_fake.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace brelo::test {

Kx965Fake::Kx965Fake(const QString& address) : DeviceFake(QStringList{address}) {
  login.successStatus = QStringLiteral("0");
  login.refusalStatus = QStringLiteral("6");
  pages["splicing.get"] = {{"s_x1", "1"}, {"in", "1"}, {"m1", "4"}, {"m2", "3"}, {"group", "1"}};
  pages["mirror.get"] = {{"m1", "2"}, {"x1", "20"}, {"y1", "21"}};
  pages["rotate.get"] = {{"r1", "1"}};
  pages["format.get"] = {{"f1", "0"}};
  pages["edid.get"] = {{"e1", "1"}};
  pages["audio.get"] = {{"a1", "0"}};
  on("GET", QStringLiteral("/*"), [this](int, const HttpFakeRequest& r) {
    const QString page = r.path.mid(1);
    const auto it = pages.find(page);
    if (it == pages.end()) return HttpFakeResponse::text(404, "Not Found");
    if (const auto s = pageStatus.find(page); s != pageStatus.end()) return HttpFakeResponse::text(s->second, "{}");
    QByteArray body = "{";
    for (const auto& [k, v] : it->second) body += "\"" + k.toUtf8() + "\":\"" + v.toUtf8() + "\",";
    body.chop(1);
    body += "}";
    return HttpFakeResponse::text(200, body, "text/plain");
  });
  on("POST", QStringLiteral("/*"), [this](int, const HttpFakeRequest& r) {
    commands.append({r.path.mid(1), QString::fromUtf8(r.body), QString::fromUtf8(r.header("Cookie"))});
    return HttpFakeResponse::text(200, "{}", "text/plain");
  });
}

QStringList Kx965Fake::commandLines() const {
  QStringList out;
  for (const Kx965Command& c : commands) out << c.line;
  return out;
}

bool Kx965Fake::waitForCommands(int count, std::chrono::milliseconds timeout) {
  QDeadlineTimer deadline(timeout);
  while (commands.size() < count && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  return commands.size() >= count;
}

void Kx965Fake::enableLogin() { server(0).enableSxLogin(login); }

}  // namespace brelo::test
