#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_source_draft.h"

#include <optional>
#include <utility>

#include <QCryptographicHash>
#include <QUrl>

#include "common/json.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/vorrin_decoder_layouts.h"

namespace brelo::remotes {

Json VorrinSourceDraft::toJson() const {
  Json o = Json::object();
  o["id"] = m_id;
  o["uri"] = m_uri;
  o["alias"] = m_alias;
  o["visible"] = m_visible;
  return o;
}

std::optional<VorrinSourceDraft> VorrinSourceDraft::tryParse(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  QString id = vorrin_json::textOf(value, "id").value_or(QString()).trimmed();
  const QString uri = vorrin_json::textOf(value, "uri").value_or(QString());
  if (id.isEmpty() && uri.trimmed().isEmpty()) return std::nullopt;
  if (id.isEmpty()) {
    // A stable decimal number of the URI text (the same in every run).
    const QByteArray digest = QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Sha1);
    quint64 n = 0;
    for (int i = 0; i < 8; ++i) n = (n << 8) | quint8(digest[i]);
    id = QStringLiteral("s_") + QString::number(n);
  }
  const QString alias = vorrin_json::textOf(value, "alias").value_or(QString());
  const auto v = value.find("visible");
  const bool visible = v != value.end() && v->is_boolean() ? v->get<bool>() : true;
  return VorrinSourceDraft(id, uri, alias, visible);
}

VorrinSourceDraft VorrinSourceDraft::copyWith(std::optional<QString> uri, std::optional<QString> alias,
                                              std::optional<bool> visible) const {
  return VorrinSourceDraft(m_id, uri.value_or(m_uri), alias.value_or(m_alias), visible.value_or(m_visible));
}

QString VorrinSourceDraft::displayLabel() const {
  const QString a = m_alias.trimmed();
  return a.isEmpty() ? shortUriLabel(m_uri) : a;
}

QString VorrinSourceDraft::shortUriLabel(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Empty");
  const QUrl url(t, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return t.size() <= 28 ? t : t.left(26) + QStringLiteral("\u2026");
  QString path = url.path();
  if (path.isEmpty() || path == QLatin1String("/")) return url.host();
  if (path.size() > 18) path = path.left(16) + QStringLiteral("\u2026");
  return url.host() + path;
}

namespace {

constexpr const char* kPasswordMask = "****";

// Where the password of `uri`'s user information lies: [from, to), or none
// when it holds no password.
std::optional<std::pair<qsizetype, qsizetype>> passwordSpan(const QString& uri) {
  const qsizetype scheme = uri.indexOf(QLatin1String("://"));
  if (scheme < 0) return std::nullopt;
  const qsizetype start = scheme + 3;
  qsizetype end = uri.size();
  for (const QChar c : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype at = uri.indexOf(c, start);
    if (at >= 0 && at < end) end = at;
  }
  if (end == start) return std::nullopt;
  const qsizetype at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
  if (at < start) return std::nullopt;
  const qsizetype colon = uri.indexOf(QLatin1Char(':'), start);
  if (colon < 0 || colon > at) return std::nullopt;
  return std::make_pair(colon + 1, at);
}

}  // namespace

QString VorrinSourceDraft::maskedUri(const QString& uri) {
  const auto span = passwordSpan(uri);
  if (!span) return uri;
  return uri.left(span->first) + QLatin1String(kPasswordMask) + uri.mid(span->second);
}

QString VorrinSourceDraft::unmaskedUri(const QString& typed, const QString& stored) {
  const auto kept = passwordSpan(stored);
  const auto shown = passwordSpan(typed);
  if (!kept || !shown) return typed;
  if (typed.mid(shown->first, shown->second - shown->first) != QLatin1String(kPasswordMask)) return typed;
  // The same user as stored: the mask stands for the stored password.
  const qsizetype typedUser = typed.indexOf(QLatin1String("://")) + 3;
  const qsizetype storedUser = stored.indexOf(QLatin1String("://")) + 3;
  if (typed.mid(typedUser, shown->first - typedUser) != stored.mid(storedUser, kept->first - storedUser)) return typed;
  return typed.left(shown->first) + stored.mid(kept->first, kept->second - kept->first) + typed.mid(shown->second);
}

}  // namespace brelo::remotes
