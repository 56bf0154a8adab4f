#include "fakes/lg_tv_fake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>

namespace brelo::test {

namespace {

QString lgText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

QString lgReply(const QString& type, const QString& id, const QJsonObject& payload) {
  QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}};
  if (!id.isEmpty()) o.insert(QStringLiteral("id"), id);
  return lgText(o);
}

QString lgError(const QString& id, const QString& text) {
  return lgReply(QStringLiteral("error"), id, QJsonObject{{QStringLiteral("errorText"), text}});
}

// The manifest's form: reverse-domain ids, 16 permissions twice, a serial of
// 32 lower-case hex digits and one signature of 100 Base64 characters.
bool lgManifestFormOk(const QJsonObject& manifest) {
  static const QRegularExpression reverseDomain(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)+$"));
  static const QRegularExpression serial(QStringLiteral("^[0-9a-f]{32}$"));
  static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]{98}[A-Za-z0-9+/=]{2}$"));
  const QJsonObject s = manifest.value(QStringLiteral("signed")).toObject();
  const QJsonArray signatures = manifest.value(QStringLiteral("signatures")).toArray();
  const QJsonArray permissions = manifest.value(QStringLiteral("permissions")).toArray();
  return manifest.value(QStringLiteral("manifestVersion")).toInt() == 1 &&
         reverseDomain.match(s.value(QStringLiteral("appId")).toString()).hasMatch() &&
         reverseDomain.match(s.value(QStringLiteral("vendorId")).toString()).hasMatch() &&
         serial.match(s.value(QStringLiteral("serial")).toString()).hasMatch() && permissions.size() == 16 &&
         s.value(QStringLiteral("permissions")).toArray() == permissions && signatures.size() == 1 &&
         base64.match(signatures.at(0).toObject().value(QStringLiteral("signature")).toString()).hasMatch();
}

// The raw "payload" member of a frame, in the sender's member order.
QString rawPayload(const QString& frame) {
  const qsizetype at = frame.indexOf(QStringLiteral("\"payload\":"));
  if (at < 0) return QString();
  QString body = frame.mid(at + 10);
  body.chop(1);  // the message's closing brace
  return body;
}

}  // namespace

LgTvFake::LgTvFake() {
  tv.setScript([this](const QString& frame) { return reply(frame); });
}

bool LgTvFake::listen(const QHostAddress& address) {
  if (!tv.listen(address, 3001)) return false;
  pointer.useCertificateOf(tv);
  return pointer.listen(address, 0);
}

QString LgTvFake::pointerUrl() const { return pointer.url(QLatin1String(kPointerPath)).toString(); }

QStringList LgTvFake::reply(const QString& frame) {
  const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
  const QString type = message.value(QStringLiteral("type")).toString();
  if (type == QLatin1String("register")) return answerRegister(message);
  if (type == QLatin1String("request")) return answerRequest(message);
  return {};
}

QStringList LgTvFake::answerRegister(const QJsonObject& message) {
  const QString id = message.value(QStringLiteral("id")).toString();
  const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
  if (!lgManifestFormOk(payload.value(QStringLiteral("manifest")).toObject())) {
    ++badManifests;
    return {lgError(id, QStringLiteral("400 bad manifest"))};
  }
  const QString key = payload.value(QStringLiteral("client-key")).toString();
  if (!key.isEmpty() && knownKeys.contains(key))
    return {lgReply(QStringLiteral("registered"), id, QJsonObject{{QStringLiteral("client-key"), key}})};
  // No key, or one the TV no longer knows: its user is asked.
  ++prompts;
  m_promptId = id;
  QStringList out{lgReply(QStringLiteral("response"), id,
                          QJsonObject{{QStringLiteral("pairingType"), QStringLiteral("PROMPT")},
                                      {QStringLiteral("returnValue"), true}})};
  switch (answer) {
    case Answer::accept:
      knownKeys.insert(issuedKey);
      out << lgReply(QStringLiteral("registered"), id, QJsonObject{{QStringLiteral("client-key"), issuedKey}});
      break;
    case Answer::deny: out << lgError(id, QLatin1String(kDeniedText)); break;
    case Answer::errorWithoutId: out << lgError(QString(), QStringLiteral("500 Application error")); break;
    case Answer::silent: break;
    case Answer::close: QTimer::singleShot(0, &tv, [this] { tv.closeAll(); }); break;
  }
  return out;
}

void LgTvFake::pressAccept() {
  knownKeys.insert(issuedKey);
  tv.sendToAll(lgReply(QStringLiteral("registered"), m_promptId, QJsonObject{{QStringLiteral("client-key"), issuedKey}}));
}

QStringList LgTvFake::answerRequest(const QJsonObject& message) {
  const QString id = message.value(QStringLiteral("id")).toString();
  const QString uri = message.value(QStringLiteral("uri")).toString();
  if (silentUris.contains(uri)) return {};
  if (refusedUris.contains(uri)) return {lgError(id, QLatin1String(kRefusedText))};
  QJsonObject payload{{QStringLiteral("returnValue"), true}};
  if (uri == QLatin1String("ssap://audio/getMute")) {
    if (!answersGetMute) return {};
    if (mute) payload.insert(QStringLiteral("mute"), *mute);
  } else if (uri == QLatin1String("ssap://audio/setMute")) {
    mute = message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("mute")).toBool();
  } else if (uri == QLatin1String("ssap://com.webos.service.networkinput/getPointerInputSocket")) {
    const QString path = socketPath.value_or(pointerUrl());
    if (!path.isEmpty()) payload.insert(QStringLiteral("socketPath"), path);
  }
  return {lgReply(QStringLiteral("response"), id, payload)};
}

QList<QJsonObject> LgTvFake::messages() const {
  QList<QJsonObject> out;
  for (const QString& f : tv.frames()) out << QJsonDocument::fromJson(f.toUtf8()).object();
  return out;
}

QStringList LgTvFake::requestUris() const {
  QStringList out;
  for (const QJsonObject& m : messages())
    if (m.value(QStringLiteral("type")).toString() == QLatin1String("request")) out << m.value(QStringLiteral("uri")).toString();
  return out;
}

QStringList LgTvFake::registerPayloads() const {
  QStringList out;
  for (const QString& f : tv.frames())
    if (QJsonDocument::fromJson(f.toUtf8()).object().value(QStringLiteral("type")).toString() == QLatin1String("register"))
      out << rawPayload(f);
  return out;
}

QStringList LgTvFake::buttons() const {
  QStringList out;
  static const QRegularExpression button(QStringLiteral("^type:button\\nname:([A-Z]+)\\n\\n$"));
  for (const QString& f : pointer.frames()) {
    const QRegularExpressionMatch m = button.match(f);
    out << (m.hasMatch() ? m.captured(1) : QStringLiteral("?") + f);
  }
  return out;
}

}  // namespace brelo::test
