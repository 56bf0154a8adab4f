#include "fakes/web_matrix_fake.h"

#include <QRegularExpression>
#include <QUrl>

namespace brelo::test {

WebMatrixFake::WebMatrixFake(const QString& address, Dialect d)
    : DeviceFake(QStringList{address}), http(server(0)), dialect(d) {
  for (int n = 1; n <= kPorts; ++n) {
    inputNames << QStringLiteral("HDMI IN%1").arg(n);
    outputNames << QStringLiteral("HDMI OUT%1").arg(n);
    presetNames << QStringLiteral("Group %1").arg(n);
  }
  if (d == Dialect::kx332) {
    // Its names hold no blanks ("." and "&" separate its answer's fields).
    for (int n = 1; n <= kPorts; ++n) {
      inputNames[n - 1] = QStringLiteral("In%1").arg(n);
      outputNames[n - 1] = QStringLiteral("Out%1").arg(n);
    }
    setUpLgi();
    return;
  }
  http.on("GET", "/all_dat.get", [this](const HttpFakeRequest&) { return HttpFakeResponse::text(200, accountReply()); });
  http.on("GET", "/video.get*", [this](const HttpFakeRequest&) {
    return HttpFakeResponse::text(statusCode, statusBody ? *statusBody : statusReply());
  });
  for (const char* path : {"/video.set", "/audio.set", "/cec.set"})
    http.on("POST", QLatin1String(path), [this](const HttpFakeRequest& r) { return handleCommands(r); });
}

void WebMatrixFake::setUpLgi() {
  http.on("GET", QStringLiteral("/LGI"), [this](const HttpFakeRequest& r) {
    ++lgiLogins;
    return HttpFakeResponse::text(200, lgiAccepts(r.query) ? "1" : "0");
  });
  http.on("GET", QStringLiteral("/AutoGetAllData"), [this](const HttpFakeRequest&) {
    return HttpFakeResponse::text(statusCode, lgiStatusBody ? *lgiStatusBody : lgiStatusReply());
  });
  http.on("GET", QStringLiteral("/MdyBtn"), [this](const HttpFakeRequest& r) {
    const QString query = QUrl::fromPercentEncoding(r.query.toUtf8());
    lgiCommands << QStringLiteral("MdyBtn?") + query;
    const int eq = query.indexOf(QLatin1Char('='));
    const int code = query.left(eq).toInt();
    if (commandStatus != 200) return HttpFakeResponse::text(commandStatus, "");
    if (code >= 1 && code <= kPorts) inputNames[code - 1] = query.mid(eq + 1);
    else if (code > kPorts && code <= 2 * kPorts) outputNames[code - kPorts - 1] = query.mid(eq + 1);
    return HttpFakeResponse::text(200, "OK");
  });
  http.on("GET", QStringLiteral("/@PORT*"), [this](const HttpFakeRequest& r) {
    static const QRegularExpression one(QStringLiteral("^/@PORT(\\d)=(\\d)\\.0$"));
    static const QRegularExpression all(QStringLiteral("^/@PORTAll=(\\d)\\.0$"));
    lgiCommands << r.path.mid(1);
    if (commandStatus != 200) return HttpFakeResponse::text(commandStatus, "");
    QRegularExpressionMatch m;
    if ((m = all.match(r.path)).hasMatch()) {
      const int in = m.captured(1).toInt();
      if (in >= 1 && in <= kPorts) routing.fill(in);
    } else if ((m = one.match(r.path)).hasMatch()) {
      const int out = m.captured(1).toInt();
      const int in = m.captured(2).toInt();
      if (out >= 1 && out <= kPorts && in >= 1 && in <= kPorts) routing[out - 1] = in;
    } else {
      return HttpFakeResponse::text(404, "Not Found");
    }
    return HttpFakeResponse::text(200, "OK");
  });
}

// The matrix scrambles like this: the offset digit a, then a + code - index
// per character of the user name, ",", the same for the password.
bool WebMatrixFake::lgiAccepts(const QString& query) const {
  if (accounts.isEmpty()) return false;
  const auto scramble = [](const QString& text, int a) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) out += QString::number(a + text.at(i).unicode() - i);
    return out;
  };
  for (int a = 0; a <= 8; ++a)
    for (const auto& [user, password] : accounts)
      if (query == QString::number(a) + scramble(user, a) + QLatin1Char(',') + scramble(password, a)) return true;
  return false;
}

QByteArray WebMatrixFake::lgiStatusReply() const {
  QList<QByteArray> f{"0E=46:58:4E:10:27:9A", "127.0.0.1", "255.255.255.0", "192.168.1.1", "8*8HDMI2.0Matrix", "0"};
  for (int n = 0; n < kPorts; ++n) f << "3010001";
  for (int n = 0; n < kPorts; ++n) f << QByteArray::number(routing[n] - 1);
  f << inputNames.join(QLatin1Char('.')).toUtf8() << outputNames.join(QLatin1Char('.')).toUtf8() << "end";
  return f.join('&');
}

QByteArray WebMatrixFake::accountReply() const {
  QByteArray out = "ver:1.2;lan:0;";
  for (int i = 0; i < accounts.size(); ++i)
    out += "lod" + QByteArray::number(i + 1) + ":" + accounts[i].first.toUtf8() + ";lpw" + QByteArray::number(i + 1) +
           ":" + accounts[i].second.toUtf8() + ";";
  return out + "INPORT:8;OUTPORT:8;end";
}

QByteArray WebMatrixFake::statusReply() const {
  // Six segments and thirteen "word:digit" fields per output.
  QByteArray out;
  for (int n = 1; n <= kPorts; ++n) {
    const QByteArray k = QByteArray::number(n);
    const int i = n - 1;
    out += "VO:" + k + ",IN:" + QByteArray::number(routing[i]) + ";";
    out += "E:" + k + ",M:2,D:" + k + ";";
    out += "AI:" + k + ",M:" + QByteArray::number(audioIn[i]) + ";";
    out += "AO:" + k + ",HDMI:1,r:0,iis:" + QByteArray::number(iis[i]) + ",r:0,spdif:" + QByteArray::number(spdif[i]) +
           ";";
    out += "st" + k + ";";
    out += "pad" + k + ";";
  }
  out += "ded:1;";
  for (int n = 1; n <= kPorts; ++n) out += "port_i" + QByteArray::number(n) + ":" + inputNames[n - 1].toUtf8() + ";";
  for (int n = 1; n <= kPorts; ++n)
    out += "port_ohdmi" + QByteArray::number(n) + ":" + outputNames[n - 1].toUtf8() + ";";
  for (int n = 1; n <= kPorts; ++n) out += "grp" + QByteArray::number(n) + ":" + presetNames[n - 1].toUtf8() + ";";
  out += "cec0:" + QByteArray::number(cec[0]) + ";cec1:" + QByteArray::number(cec[1]) + ";";
  return out + "end:1";
}

HttpFakeResponse WebMatrixFake::handleCommands(const HttpFakeRequest& r) {
  bodies << r.body;
  const QString path = r.path.mid(1);
  for (const QString& command : QString::fromUtf8(r.body).split(QLatin1Char('#'), Qt::SkipEmptyParts)) {
    commands[path] << command;
    apply(command);
  }
  return HttpFakeResponse::text(commandStatus, "OK");
}

void WebMatrixFake::apply(const QString& command) {
  static const QRegularExpression portName(QStringLiteral("^port (in|hdmi)(\\d) name=(.*)$"));
  static const QRegularExpression group(QStringLiteral("^group(\\d) (name|exe)=(.*)$"));
  static const QRegularExpression video(QStringLiteral("^video_d out(\\d) matrix=(\\d)$"));
  static const QRegularExpression audio(QStringLiteral("^audio_d (in|out)(\\d) (enc|iis|spdif)=(\\d)$"));
  static const QRegularExpression tv(QStringLiteral("^cec tv(\\d) onoff=(\\d)$"));
  auto index = [](const QString& digit) { return digit.toInt() - 1; };
  QRegularExpressionMatch m;
  if ((m = portName.match(command)).hasMatch()) {
    const int i = index(m.captured(2));
    if (i < 0 || i >= kPorts) return;
    (m.captured(1) == QLatin1String("in") ? inputNames : outputNames)[i] = m.captured(3);
  } else if ((m = group.match(command)).hasMatch()) {
    const int n = m.captured(1).toInt();
    if (n < 1 || n > kPorts) return;
    if (m.captured(2) == QLatin1String("name")) presetNames[n - 1] = m.captured(3);
    else if (m.captured(3) == QLatin1String("1")) presets[n] = routing;
    else if (m.captured(3) == QLatin1String("2") && presets.count(n)) {
      routing = presets[n];
      ++recalls;
    }
  } else if ((m = video.match(command)).hasMatch()) {
    const int o = index(m.captured(1));
    if (o >= 0 && o < kPorts) routing[o] = m.captured(2).toInt();
  } else if ((m = audio.match(command)).hasMatch()) {
    const int i = index(m.captured(2));
    if (i < 0 || i >= kPorts) return;
    const int v = m.captured(4).toInt();
    if (m.captured(3) == QLatin1String("enc")) audioIn[i] = v;
    else if (m.captured(3) == QLatin1String("iis")) iis[i] = v;
    else spdif[i] = v;
  } else if ((m = tv.match(command)).hasMatch()) {
    const int k = m.captured(1).toInt();
    if (k >= 0 && k < 2) cec[k] = m.captured(2).toInt();
  }
}

}  // namespace brelo::test
