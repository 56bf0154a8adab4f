#include "feature/devices/kx204/source_editor_model.h"

#include <QDateTime>

#include "feature/devices/kx204/main_page_controller.h"
#include "feature/devices/kx204/vi794_channel_input.h"

namespace brelo::kx204 {

using namespace source_text;

SourceEditorModel::SourceEditorModel(const QList<Vi794Source>& library)
    : clockMicros([] { return QDateTime::currentMSecsSinceEpoch() * 1000; }),
      m_sources(Vi794Source::ensureStreamCids(library)) {}

QList<Vi794Source> SourceEditorModel::listed() const {
  const QString q = m_query.trimmed().toLower();
  QList<Vi794Source> out;
  for (const Vi794Source& s : m_sources) {
    if (!s.visible) continue;
    if (!q.isEmpty() && !s.label.toLower().contains(q) && !vi794SourceSubtitle(s).toLower().contains(q) &&
        !s.rtspUrl.toLower().contains(q) && !s.encoderChannel.toLower().contains(q))
      continue;
    out << s;
  }
  return out;
}

QList<Vi794Source> SourceEditorModel::done() const { return Vi794Source::ensureStreamCids(m_sources); }

QString SourceEditorModel::newId(const QString& prefix) {
  ++m_idSeq;
  return prefix + QLatin1Char('_') + QString::number(clockMicros()) + QLatin1Char('_') + QString::number(m_idSeq);
}

void SourceEditorModel::put(const Vi794Source& source, const std::optional<Vi794Source>& existing) {
  if (existing)
    for (Vi794Source& s : m_sources)
      if (s.id == existing->id) {
        s = source;
        return;
      }
  m_sources << source;
}

std::optional<QString> SourceEditorModel::saveTx(const TxDraft& draft, const std::optional<Vi794Source>& existing) {
  const QString channel = Vi794ChannelInput::commitEncoderChannel(draft.channelText);
  const QString ip = draft.ip.trimmed();
  if (ip.isEmpty() || channel.isEmpty()) return QString::fromUtf8(kIpAndMacRequired);
  for (const Vi794Source& s : m_sources)
    if (s.kind == Vi794SourceKind::tx && (!existing || s.id != existing->id) &&
        Vi794ChannelInput::commitEncoderChannel(s.encoderChannel) == channel)
      return QString::fromUtf8(kChannelInLibrary);
  Vi794Source s;
  s.id = existing ? existing->id : newId(QStringLiteral("tx"));
  s.label = draft.label.trimmed().isEmpty() ? QStringLiteral("TX ") + ip.section(QLatin1Char('.'), -1) : draft.label.trimmed();
  s.kind = Vi794SourceKind::tx;
  s.encoderChannel = channel;
  s.encoderIp = ip;
  s.rtspUrl = Vi794Source::defaultTxRtsp(ip);
  s.visible = existing ? existing->visible : true;
  put(s, existing);
  return std::nullopt;
}

std::optional<QString> SourceEditorModel::saveStream(const StreamDraft& draft, const std::optional<Vi794Source>& existing) {
  const QString url = draft.url.trimmed();
  if (url.isEmpty()) return QString::fromUtf8(kUrlRequired);
  const std::optional<QString> host = Vi794Source::hostFromRtsp(url);
  if (!host) return QString::fromUtf8(kNoHost);
  QString channel;
  if (existing && existing->kind == Vi794SourceKind::stream && !existing->encoderChannel.isEmpty() && existing->rtspUrl == url) {
    channel = existing->encoderChannel;
  } else {
    QStringList inUse;
    for (const Vi794Source& s : m_sources)
      if (!existing || s.id != existing->id) inUse << s.encoderChannel;
    if (existing && !existing->encoderChannel.isEmpty()) inUse << existing->encoderChannel;
    channel = Vi794Source::allocateSourceCid(inUse);
  }
  Vi794Source s;
  s.id = existing ? existing->id : newId(QStringLiteral("stream"));
  s.label = draft.label.trimmed().isEmpty() ? *host : draft.label.trimmed();
  s.kind = Vi794SourceKind::stream;
  s.encoderChannel = channel;
  s.encoderIp = *host;
  s.rtspUrl = url;
  s.visible = existing ? existing->visible : true;
  put(s, existing);
  m_sources = Vi794Source::ensureStreamCids(m_sources);
  return std::nullopt;
}

void SourceEditorModel::remove(const QString& id) {
  m_sources.removeIf([&](const Vi794Source& s) { return s.id == id; });
}

void SourceEditorModel::applyVisibility(const QMap<QString, bool>& visible) {
  for (Vi794Source& s : m_sources)
    if (visible.contains(s.id)) s.visible = visible.value(s.id);
}

QString SourceEditorModel::addFound(const QList<Vi794FoundEncoder>& found, const QSet<QString>& picked) {
  QSet<QString> known;
  for (const Vi794Source& s : m_sources)
    if (s.kind == Vi794SourceKind::tx && !s.encoderChannel.isEmpty())
      known.insert(Vi794ChannelInput::commitEncoderChannel(s.encoderChannel));
  QList<Vi794Source> added;
  for (const Vi794FoundEncoder& f : found) {
    if (!picked.contains(f.channelId)) continue;
    const QString channel = Vi794ChannelInput::commitEncoderChannel(f.channelId);
    if (known.contains(channel)) continue;
    Vi794Source s;
    s.id = newId(QStringLiteral("tx"));
    s.label = f.label();
    s.kind = Vi794SourceKind::tx;
    s.encoderChannel = channel;
    s.encoderIp = f.address;
    s.rtspUrl = Vi794Source::defaultTxRtsp(f.address);
    added << s;
    known.insert(channel);
  }
  if (added.isEmpty()) return QString::fromUtf8(kAllKnown);
  m_sources << added;
  return QStringLiteral("Added %1 encoder(s)").arg(added.size());
}

}  // namespace brelo::kx204
