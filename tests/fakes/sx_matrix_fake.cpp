#include "fakes/sx_matrix_fake.h"

#include <QRegularExpression>

namespace brelo::test {

namespace sx_matrix_fake_detail {

QByteArray quote(const QString& key, const QString& value) {
  return "\"" + key.toUtf8() + "\":\"" + value.toUtf8() + "\"";
}

// The KX-579's mode numbers 0 to 4 route the whole matrix: one input per
// output, from 0.
constexpr const char* kMatrixModes[] = {"0123", "0000", "1111", "2222", "3333"};

}  // namespace sx_matrix_fake_detail
using namespace sx_matrix_fake_detail;

SxMatrixFake::SxMatrixFake(const QString& address, Dialect d) : DeviceFake(QStringList{address}), http(server(0)), dialect(d) {
  if (binary()) {
    setupBinary();
    return;
  }
  login.base64 = false;
  login.successStatus = QStringLiteral("0");
  login.refusalStatus = d == Dialect::kx579 ? QStringLiteral("6") : QStringLiteral("1");
  ports = d == Dialect::kx579 ? 4 : 8;
  for (int n = 1; n <= ports; ++n) {
    routing << n;
    inputNames << QStringLiteral("HDMI IN%1").arg(n);
    outputNames << QStringLiteral("HDMI OUT%1").arg(n);
  }
  for (int n = 1; n <= 8; ++n) presetNames << QStringLiteral("Preset%1").arg(n);
  routeLogin();
  const QStringList pages = d == Dialect::kx579
                                ? QStringList{QStringLiteral("video.get"), QStringLiteral("audio.get"), QStringLiteral("edid.get")}
                                : QStringList{QStringLiteral("video.get"), QStringLiteral("audio.get")};
  for (const QString& page : pages) {
    const QString route = QLatin1Char('/') + page + (d == Dialect::kx579 ? QStringLiteral("*") : QString());
    http.on("GET", route, [this, page](const HttpFakeRequest& r) {
      // The KX-579 pages carry the time in microseconds after the name.
      if (dialect == Dialect::kx579) {
        static const QRegularExpression suffix(QStringLiteral("^/[a-z]+\\.get\\d{16}$"));
        if (!suffix.match(r.path).hasMatch()) return HttpFakeResponse::text(404, "Not Found");
      }
      statusReads << page;
      const auto forced = statusBodies.find(page);
      return HttpFakeResponse::text(statusCode, forced != statusBodies.end() ? forced->second : statusPage(page));
    });
  }
  if (d == Dialect::kx579) {
    routeCommands(QStringLiteral("/video.set"));
  } else {
    routeCommands(QStringLiteral("/video_set*"));
    routeCommands(QStringLiteral("/audio_set"));
    routeCommands(QStringLiteral("/video.set"));
  }
}

QByteArray SxMatrixFake::statusPage(const QString& page) const {
  QList<QByteArray> pairs;
  if (dialect == Dialect::kx579) {
    if (page == QLatin1String("video.get")) {
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("o%1").arg(n), QString::number(routing[n - 1] - 1));
      for (int n = 1; n <= 8; ++n) pairs << quote(QStringLiteral("s%1").arg(n), presetNames[n - 1]);
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("i%1").arg(n), inputNames[n - 1]);
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("on%1").arg(n), outputNames[n - 1]);
      pairs << quote(QStringLiteral("mode"), QString::number(mode)) << quote(QStringLiteral("out"), QStringLiteral("0000"));
    } else if (page == QLatin1String("audio.get")) {
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("a%1").arg(n), QStringLiteral("1"));
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("n%1").arg(n), outputNames[n - 1]);
    } else {
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("e%1").arg(n), QStringLiteral("0"));
      for (int n = 1; n <= ports; ++n) pairs << quote(QStringLiteral("n%1").arg(n), inputNames[n - 1]);
    }
    QByteArray out = "{";
    for (int i = 0; i < pairs.size(); ++i) out += (i ? ",\n" : "\n") + pairs[i];
    return out + "\n}";
  }
  // KX-222: a callback around an object whose last member has a comma.
  if (page == QLatin1String("video.get")) {
    QByteArray out = "video_callback({";
    for (int n = 1; n <= ports; ++n) out += quote(QStringLiteral("o%1").arg(n), QString::number(routing[n - 1])) + ",";
    out += quote(QStringLiteral("group"), QStringLiteral("0")) + "," + quote(QStringLiteral("account"), QStringLiteral("admin")) +
           "," + quote(QStringLiteral("gui"), QStringLiteral("V1.0.3")) + ",";
    return out + "})";
  }
  return "audio_callback({\n  " + quote(QStringLiteral("dec"), QString::number(audioDecoding)) + ",\n})";
}

void SxMatrixFake::routeLogin() {
  // Wrapped so a test can change `login` after construction.
  http.on("POST", QStringLiteral("/login.set*"), [this](const HttpFakeRequest& r) {
    ++logins;
    static const QRegularExpression pathRe(QStringLiteral("^/login\\.set\\d+$"));
    static const QRegularExpression bodyRe(QStringLiteral("^#login id=(.*) psd=(.*)$"));
    if (!pathRe.match(r.path).hasMatch()) return HttpFakeResponse::text(404, "Not Found");
    if (login.forcedBody) return HttpFakeResponse::text(200, *login.forcedBody);
    const auto m = bodyRe.match(QString::fromUtf8(r.body));
    // Body and cookie carry the same credentials, Base64 where the model encodes them.
    const auto plain = [this](const QString& sent) { return login.base64 ? sxDecodeBase64Credential(sent) : sent; };
    const bool ok = m.hasMatch() && plain(m.captured(1)) == login.user && plain(m.captured(2)) == login.password &&
                    plain(r.cookie(QStringLiteral("sx_login_name")).value_or(QString())) == login.user &&
                    plain(r.cookie(QStringLiteral("sx_login_pwd")).value_or(QString())) == login.password;
    const QString status = login.forcedStatus.value_or(ok ? login.successStatus : login.refusalStatus);
    return HttpFakeResponse::text(200, "{\"status\":\"" + status.toUtf8() + "\",\"msg\":\"login\"}");
  });
}

void SxMatrixFake::setupBinary() {
  login.base64 = true;
  login.successStatus = QStringLiteral("1");
  login.refusalStatus = QStringLiteral("0");
  ports = dialect == Dialect::kx586 ? 16 : 4;
  const int outputs = dialect == Dialect::kx435 ? 8 : ports;
  for (int n = 1; n <= ports; ++n) {
    routing << n;
    inputNames << QStringLiteral("Input%1").arg(n);
    inputOn << 1;
    edids << 0;
  }
  for (int n = 1; n <= outputs; ++n) {
    outputNames << QStringLiteral("Output%1").arg(n);
    outputOn << 1;
  }
  for (int n = 1; n <= 8; ++n) presetNames << QStringLiteral("Preset%1").arg(n);
  routeLogin();
  if (dialect == Dialect::kx586) {
    for (const char* path : {"/video_set", "/output.set", "/video.set", "/input.set", "/preset.set"})
      routeCommands(QLatin1String(path));
  } else if (dialect == Dialect::kx435) {
    for (const char* path : {"/output.set*", "/input.set*", "/preset.set*"}) routeCommands(QLatin1String(path));
  } else {
    routeCommands(QStringLiteral("/video_set"));
  }
}

void SxMatrixFake::routeCommands(const QString& route) {
  http.on("POST", route, [this](const HttpFakeRequest& r) {
    QString path = r.path.mid(1);
    // The time suffix is not part of the recorded path.
    static const QRegularExpression stamp(QStringLiteral("^(video_set|output\\.set|input\\.set|preset\\.set)\\d+$"));
    const auto m = stamp.match(path);
    const bool stamped = dialect == Dialect::kx222 || dialect == Dialect::kx435;
    if (m.hasMatch() && stamped) path = m.captured(1);
    else if (stamped && (path.startsWith(QLatin1String("video_set")) || dialect == Dialect::kx435))
      return HttpFakeResponse::text(404, "Not Found");
    QString cookieUser = r.cookie(QStringLiteral("sx_login_name")).value_or(QString());
    QString cookiePassword = r.cookie(QStringLiteral("sx_login_pwd")).value_or(QString());
    if (login.base64) {
      cookieUser = sxDecodeBase64Credential(cookieUser);
      cookiePassword = sxDecodeBase64Credential(cookiePassword);
    }
    const bool cookieOk = cookieUser == login.user && cookiePassword == login.password;
    // The KX-222's preset lines and the KX-586's lines go without the cookie.
    // The KX-702's preset lines come from the shared dialogs, without the cookie too.
    const bool needsCookie = requireCookie && dialect != Dialect::kx586 &&
                             !(dialect == Dialect::kx222 && path == QLatin1String("video.set")) &&
                             !(dialect == Dialect::kx702 && r.body.startsWith("#preset:"));
    if (needsCookie && !cookieOk) return HttpFakeResponse::text(403, "Forbidden");
    bodies[path] << r.body;
    if (commandStatus == 200)
      for (const QString& command : QString::fromUtf8(r.body).split(QLatin1Char('#'), Qt::SkipEmptyParts)) {
        commands[path] << command;
        if (binary()) applyBinary(command);
        else apply(path, command);
      }
    return HttpFakeResponse::text(commandStatus, "OK");
  });
}

void SxMatrixFake::apply(const QString& path, const QString& command) {
  static const QRegularExpression portName(QStringLiteral("^port (in|out)(\\d+) name=(.*)$"));
  static const QRegularExpression presetLine(QStringLiteral("^preset:(\\d+) (name|exe)=(.*)$"));
  static const QRegularExpression group(QStringLiteral("^group(\\d+) exe=(\\d)$"));
  static const QRegularExpression video(QStringLiteral("^video_d out(\\d+) matrix=(\\d+)$"));
  static const QRegularExpression modeLine(QStringLiteral("^mode:(\\d+)$"));
  static const QRegularExpression audio(QStringLiteral("^audio_d iis=(\\d) spdif=(\\d)$"));
  QRegularExpressionMatch m;
  if ((m = video.match(command)).hasMatch()) {
    const int out = m.captured(1).toInt();
    const int in = m.captured(2).toInt();
    if (in < 1 || in > ports) return;
    if (out == 0 && dialect == Dialect::kx222) {
      for (int& r : routing) r = in;
    } else if (out >= 1 && out <= ports) {
      routing[out - 1] = in;
    }
  } else if ((m = portName.match(command)).hasMatch()) {
    int n = m.captured(2).toInt();
    const bool input = m.captured(1) == QLatin1String("in");
    // Output renames arrive numbered from four.
    if (!input) n -= 3;
    if (n < 1 || n > ports) return;
    (input ? inputNames : outputNames)[n - 1] = m.captured(3);
  } else if ((m = presetLine.match(command)).hasMatch()) {
    const int n = m.captured(1).toInt();
    if (n < 1 || n > 8) return;
    if (m.captured(2) == QLatin1String("name")) presetNames[n - 1] = m.captured(3);
    else if (m.captured(3) == QLatin1String("1")) presets[n] = routing;
    else if (m.captured(3) == QLatin1String("0") && presets.count(n)) {
      routing = presets[n];
      ++recalls;
    }
  } else if ((m = group.match(command)).hasMatch() && path == QLatin1String("video.set")) {
    const int n = m.captured(1).toInt();
    if (m.captured(2) == QLatin1String("1")) presets[n] = routing;
    else if (presets.count(n)) {
      routing = presets[n];
      ++recalls;
    }
  } else if ((m = modeLine.match(command)).hasMatch()) {
    mode = m.captured(1).toInt();
    if (mode >= 0 && mode < 5)
      for (int o = 0; o < ports; ++o) routing[o] = kMatrixModes[mode][o] - '0' + 1;
  } else if ((m = audio.match(command)).hasMatch()) {
    audioDecoding = m.captured(1).toInt();
  }
}

void SxMatrixFake::applyBinary(const QString& raw) {
  // The KX-702's port names end in ";".
  const QString command = raw.endsWith(QLatin1Char(';')) ? raw.chopped(1) : raw;
  static const QRegularExpression source(QStringLiteral("^video_d out(\\d+) source=(\\d+)$"));
  static const QRegularExpression outOnOff(QStringLiteral("^video_d out(\\d+) onoff=(\\d)$"));
  static const QRegularExpression inOnOff(QStringLiteral("^video_d in(\\d+) onoff=(\\d)$"));
  static const QRegularExpression matrix(QStringLiteral("^video_d out(\\d+) matrix=(\\d+)$"));
  static const QRegularExpression edid(QStringLiteral("^edid_d in(\\d+) source=(\\d+)$"));
  static const QRegularExpression audioLine(QStringLiteral("^audio_d out(\\d+) (\\w+)=(\\d+)$"));
  static const QRegularExpression scene(QStringLiteral("^preset scene(\\d+) exe=(\\d)$"));
  static const QRegularExpression sceneName(QStringLiteral("^name scene(\\d+) str=(.*)$"));
  static const QRegularExpression portName(QStringLiteral("^name (input|output)(\\d+) str=(.*)$"));
  static const QRegularExpression indexed(QStringLiteral("^name(\\d+) str=(.*)$"));
  static const QRegularExpression pocLine(QStringLiteral("^power poc(\\d+)=(\\d)$"));
  static const QRegularExpression presetLine(QStringLiteral("^preset:(\\d+) exe=(\\d)$"));
  // Sets one element (from 0) or, for 255, all of them.
  auto set = [](QList<int>& list, int at, int value) {
    if (at == 255) {
      for (int& v : list) v = value;
    } else if (at >= 0 && at < list.size()) {
      list[at] = value;
    }
  };
  QRegularExpressionMatch m;
  if ((m = source.match(command)).hasMatch()) {
    const int in = m.captured(2).toInt();
    if (in >= 0 && in < ports) set(routing, m.captured(1).toInt(), in + 1);
  } else if ((m = outOnOff.match(command)).hasMatch()) {
    set(outputOn, m.captured(1).toInt(), m.captured(2).toInt());
  } else if ((m = inOnOff.match(command)).hasMatch()) {
    set(inputOn, m.captured(1).toInt(), m.captured(2).toInt());
  } else if ((m = matrix.match(command)).hasMatch()) {
    const int out = m.captured(1).toInt();
    const int in = m.captured(2).toInt();
    if (out >= 1 && out <= ports && in >= 1 && in <= ports) routing[out - 1] = in;
  } else if ((m = edid.match(command)).hasMatch()) {
    set(edids, m.captured(1).toInt(), m.captured(2).toInt());
  } else if ((m = audioLine.match(command)).hasMatch()) {
    QList<int>& list = audio[m.captured(2)];
    while (list.size() < ports) list << -1;
    set(list, m.captured(1).toInt(), m.captured(3).toInt());
  } else if ((m = scene.match(command)).hasMatch()) {
    const int n = m.captured(1).toInt();
    const int exe = m.captured(2).toInt();
    if (exe == 1) presets[n] = routing;
    else if (exe == 0) presets.erase(n);
    else if (presets.count(n)) {
      routing = presets[n];
      ++recalls;
    }
  } else if ((m = sceneName.match(command)).hasMatch()) {
    const int n = m.captured(1).toInt();
    if (n >= 0 && n < presetNames.size()) presetNames[n] = m.captured(2);
  } else if ((m = portName.match(command)).hasMatch()) {
    QStringList& names = m.captured(1) == QLatin1String("input") ? inputNames : outputNames;
    const int n = m.captured(2).toInt();
    if (n >= 0 && n < names.size()) names[n] = m.captured(3);
  } else if ((m = indexed.match(command)).hasMatch()) {
    indexedNames[m.captured(1).toInt()] = m.captured(2);
  } else if ((m = pocLine.match(command)).hasMatch()) {
    poc[m.captured(1).toInt()] = m.captured(2).toInt();
  } else if ((m = presetLine.match(command)).hasMatch()) {
    const int n = m.captured(1).toInt();
    if (m.captured(2) == QLatin1String("1")) presets[n] = routing;
    else if (presets.count(n)) {
      routing = presets[n];
      ++recalls;
    }
  }
}

}  // namespace brelo::test
