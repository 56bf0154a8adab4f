#include "feature/devices/kx204/vi794_channel_input.h"

#include <QStringList>

#include "services/mvtp/vi794_allocate.h"

namespace brelo {

namespace {

QString allHex(const QString& text) { return Vi794Allocate::hexDigits(text); }

QString inPairs(const QString& hex, QLatin1Char sep) {
  // An odd last digit stays, on its own.
  QString out;
  out.reserve(hex.size() / 2 * 3 + 1);
  for (qsizetype i = 0; i < hex.size(); ++i) {
    if (i && i % 2 == 0) out += sep;
    out += hex[i];
  }
  return out;
}

}  // namespace

QString Vi794ChannelInput::hexOnly(const QString& text) { return allHex(text).left(16); }

QString Vi794ChannelInput::formatChannelInput(const QString& text) { return inPairs(hexOnly(text), QLatin1Char('-')); }

Vi794ChannelInput::Edit Vi794ChannelInput::formatEdit(const QString& text) {
  const QString shown = formatChannelInput(text);
  return Edit{shown, static_cast<int>(shown.size())};
}

QString Vi794ChannelInput::commitChannel(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? QString() : Vi794Allocate::normalizeChannelId(t);
}

QString Vi794ChannelInput::commitEncoderChannel(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  if (Vi794Allocate::isNormalChannelId(t)) return t;
  const QString hex = allHex(t);
  if (hex.size() == 12) return inPairs(hex, QLatin1Char('-')) + QStringLiteral("-00-01");
  return Vi794Allocate::normalizeChannelId(t);
}

std::optional<QString> Vi794ChannelInput::ethMacForWol(const QString& text) {
  const QString hex = hexOnly(text);
  if (hex.size() < 12) return std::nullopt;
  return inPairs(hex.left(12), QLatin1Char(':'));
}

QString Vi794ChannelInput::normalizeChannelId(const QString& id) { return Vi794Allocate::normalizeChannelId(id); }

bool Vi794ChannelInput::sameChannelId(const QString& a, const QString& b) {
  return Vi794Allocate::normalizeChannelId(a) == Vi794Allocate::normalizeChannelId(b);
}

}  // namespace brelo
