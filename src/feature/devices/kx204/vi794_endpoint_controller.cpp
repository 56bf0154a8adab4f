#include "feature/devices/kx204/vi794_endpoint_controller.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <QDateTime>
#include <QHash>
#include <QSet>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx204/vi794_channel_input.h"
#include "feature/devices/kx204/vi794_mvtp_packets.h"
#include "feature/devices/kx204/vi794_scene_persistence.h"
#include "services/mvtp/vi794_allocate.h"
#include "services/net/discovery_bind_preference.h"

namespace brelo {

namespace {

using P = Vi794ScenePersistence;
using Pk = Vi794MvtpPackets;
namespace t = kx204::text;

// Digits appended in place, without a text of their own.
void appendNumber(QString& out, qint64 n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof(digits), n).ptr;
  out += QLatin1StringView(digits, end - digits);
}

QString windowsText(qsizetype n) {
  return n == 1 ? QStringLiteral("1 window") : QString::number(n) + QStringLiteral(" windows");
}

const Vi794Source* findSource(const QList<Vi794Source>& library, const QString& id) {
  for (const Vi794Source& s : library)
    if (s.id == id) return &s;
  return nullptr;
}

// The notes of one operation: a label per listening send, with its echo
// ("Spec3✓"), space-separated in one text as they come.
struct Notes {
  QString text;
  bool missingEcho = false;
  std::optional<QString> nic;
  // The label is `kind`, then `number` and "@" `target` when given.
  void add(QLatin1StringView kind, const Vi794SendOutcome& out) { add(kind, std::nullopt, out); }
  void add(QLatin1StringView kind, std::optional<qint64> number, const Vi794SendOutcome& out,
           const std::optional<QString>& target = std::nullopt) {
    if (!nic && out.bindLocalIp) nic = out.bindLocalIp;
    if (!out.listenForEcho) return;
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += kind;
    if (number) appendNumber(text, *number);
    if (target) {
      text += QLatin1Char('@');
      text += *target;
    }
    const bool heard = out.heardEcho();
    text += heard ? QStringLiteral("✓") : QStringLiteral("✗");
    if (!heard) missingEcho = true;
  }
  bool missing() const { return missingEcho; }
  QString suffix() const {
    QString s;
    if (!text.isEmpty()) s += QStringLiteral(" · ") + text;
    if (nic) s += QStringLiteral(" · nic=") + *nic;
    return s;
  }
};

}  // namespace

// ---- status probe and encoder search ----

QCoro::Task<Vi794LiveStatusResult> Vi794LiveStatus::probe(QString channel, QString ip, Vi794EndpointTransport& transport,
                                                         std::chrono::milliseconds window) {
  if (channel.trimmed().isEmpty() || ip.trimmed().isEmpty())
    co_return Vi794LiveStatusResult{Vi794LiveStatusKind::unsupported, QString::fromUtf8(t::kMissing)};
  Json body = Pk::wndSync(channel);
  const Vi794SendOutcome out = co_await transport.sendMvtp(std::move(body), ip, kx204::kDecoderPort, true, window);
  if (out.ok && out.heardEcho())
    co_return Vi794LiveStatusResult{Vi794LiveStatusKind::inconclusive, QString::fromUtf8(t::kReachable)};
  if (out.ok) co_return Vi794LiveStatusResult{Vi794LiveStatusKind::unsupported, QString::fromUtf8(t::kNoReplyShowing)};
  co_return Vi794LiveStatusResult{Vi794LiveStatusKind::unsupported,
                                  out.error.isEmpty() ? QString::fromUtf8(t::kNoReply) : out.error};
}

QString Vi794FoundEncoder::label() const {
  if (name && !name->trimmed().isEmpty()) return name->trimmed();
  if (model && !model->trimmed().isEmpty()) return model->trimmed();
  return QStringLiteral("TX ") + address.section(QLatin1Char('.'), -1);
}

QCoro::Task<QList<Vi794FoundEncoder>> Vi794EncoderFind::scan(Vi794Network network, std::chrono::milliseconds listenFor) {
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
  const QList<Vi794ScanCandidate> found = co_await client.scan(listenFor);
  co_return fromCandidates(found);
}

QList<Vi794FoundEncoder> Vi794EncoderFind::fromCandidates(const QList<Vi794ScanCandidate>& candidates) {
  QHash<QString, Vi794FoundEncoder> byChannel;
  for (const Vi794ScanCandidate& c : candidates) {
    const QString channel = Vi794Allocate::normalizeChannelId(c.channelId);
    if (!channel.endsWith(QLatin1String("-00-01"))) continue;
    const QString address = c.address.value_or(QString()).trimmed();
    if (address.isEmpty()) continue;
    byChannel.insert(channel, Vi794FoundEncoder{channel, address, c.name, c.model});
  }
  QList<Vi794FoundEncoder> out = byChannel.values();
  std::sort(out.begin(), out.end(), [](const Vi794FoundEncoder& a, const Vi794FoundEncoder& b) {
    return a.address != b.address ? a.address < b.address : a.channelId < b.channelId;
  });
  return out;
}

// ---- the controller ----

Vi794EndpointController::Vi794EndpointController(DeviceItem& item, bool persist,
                                                 std::shared_ptr<Vi794EndpointTransport> transport, Timing timing)
    : m_item(&item),
      m_persist(persist),
      m_transport(transport ? std::move(transport) : std::make_shared<Vi794UdpEndpointTransport>()),
      m_timing(timing) {}

std::unique_ptr<Vi794EndpointController> Vi794EndpointController::owning(DeviceItem item, bool persist,
                                                                         std::shared_ptr<Vi794EndpointTransport> transport,
                                                                         Timing timing) {
  auto owned = std::make_unique<DeviceItem>(std::move(item));
  auto c = std::make_unique<Vi794EndpointController>(*owned, persist, std::move(transport), timing);
  c->m_owned = std::move(owned);
  return c;
}

DesiredScene Vi794EndpointController::desired() const { return P::desiredOf(*m_item); }
std::optional<LastAppliedScene> Vi794EndpointController::lastApplied() const { return P::lastAppliedOf(*m_item); }
QList<Vi794Source> Vi794EndpointController::sources() const { return P::sourcesOf(*m_item); }
QString Vi794EndpointController::decoderIp() const { return m_item->ipaddr.trimmed(); }
QString Vi794EndpointController::decoderChannel() const { return P::decoderChannelOf(*m_item); }

// The transport's own task, handed on: no coroutine of its own per packet.
QCoro::Task<Vi794SendOutcome> Vi794EndpointController::send(Json body, QString host, int port, bool listen) {
  return m_transport->sendMvtp(std::move(body), std::move(host), port, listen, m_timing.echoWindow);
}

QCoro::Task<void> Vi794EndpointController::pause() { co_await preciseSleep(m_timing.pacing); }

QCoro::Task<void> Vi794EndpointController::save() {
  if (!m_persist) co_return;
  const bool ok = co_await P::persist(*m_item);
  if (!ok) m_saveFailed = true;
}

Vi794OpsResult Vi794EndpointController::finish(Vi794OpsResult result) {
  if (!m_saveFailed) return result;
  m_saveFailed = false;
  const QString saveText = QString::fromUtf8(t::kSaveFailed);
  return Vi794OpsResult::failure(result.message.isEmpty() ? saveText : result.message + QStringLiteral(" · ") + saveText);
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::apply(bool forceRebind) {
  m_saveFailed = false;
  const Vi794OpsResult r = co_await applyNow(forceRebind);
  co_return finish(r);
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::applyNow(bool forceRebind) {
  const QString channel = decoderChannel();
  const QString ip = decoderIp();
  if (channel.isEmpty() || ip.isEmpty()) co_return Vi794OpsResult::failure(QString::fromUtf8(t::kNotSet));

  const QString dataBefore = m_item->data;
  const QList<Vi794Source> library = P::sourcesOf(*m_item);
  if (m_item->data != dataBefore) co_await save();

  const DesiredScene want = P::desiredOf(*m_item);
  const LayoutTemplate layout = want.layout();
  if (layout.cells.isEmpty()) co_return Vi794OpsResult::failure(QString::fromUtf8(t::kNoPanes));

  const std::optional<LastAppliedScene> last = P::lastAppliedOf(*m_item);
  const bool layoutChanged = !last || !vi794SameCells(layout.cells, last->layout().cells);
  const bool canvasChanged = !last || !(last->canvas == want.canvas);
  const bool forceReopen = forceRebind || m_firstApply || layoutChanged || canvasChanged;
  const QString closeChannel = last && !last->decoderChannel.isEmpty() ? last->decoderChannel : channel;

  QStringList assigned;
  for (const auto& e : want.paneSlots.entries())
    if (e.second && !e.second->isEmpty()) assigned << QStringLiteral("s") + QString::number(e.first) + QLatin1Char('=') + *e.second;
  debugLog(QStringLiteral("Vi794Apply start ip=") + ip + QStringLiteral(" ch=") + channel + QStringLiteral(" tpl=") +
           want.templateId + QStringLiteral(" canvas=") + want.canvas.label() + QStringLiteral(" forceReopen=") +
           (forceReopen ? QStringLiteral("true") : QStringLiteral("false")) +
           (m_firstApply ? QStringLiteral(" (session)") : QString()) +
           (forceRebind ? QStringLiteral(" (long-press)") : QString()) + QStringLiteral(" slots=[") +
           assigned.join(QLatin1Char(',')) + QLatin1Char(']'));

  Notes notes;
  QStringList errors;
  bool touchedWire = false;

  if (canvasChanged) {
    Json res = Pk::setRes(want.canvas, channel);
    const Vi794SendOutcome out = co_await send(std::move(res), ip, kx204::kDecoderPort, true);
    notes.add(QLatin1StringView("SetRes"), out);
    if (!out.ok) co_return Vi794OpsResult::failure(QStringLiteral("Could not set canvas: ") + out.error);
    P::setCanvas(*m_item, want.canvas);
    touchedWire = true;
    if (paced()) co_await pause();
  }

  // A forced re-open keeps nothing, so only an unforced one needs the panes.
  QSet<int> layoutIndices;
  if (!forceReopen)
    for (const LayoutCell& c : layout.cells) layoutIndices.insert(c.index);
  QList<AppliedWindow> kept;
  QList<AppliedWindow> closeList;
  if (last) {
    (forceReopen ? closeList : kept).reserve(last->windows.size());
    for (const AppliedWindow& w : last->windows) {
      bool stays = false;
      if (!forceReopen && w.slotIndex >= 1 && w.slotIndex <= kx204::kMaxPaneIndex &&
          layoutIndices.contains(int(w.slotIndex))) {
        const std::optional<QString> sid = want.paneSlots.value(int(w.slotIndex));
        const Vi794Source* src = sid && !sid->isEmpty() ? findSource(library, *sid) : nullptr;
        stays = src && w.matchesSource(*src);
      }
      (stays ? kept : closeList) << w;
    }
  }

  QSet<qint64> failedHandles;
  QSet<qint64> closeHandles;
  closeHandles.reserve(closeList.size());
  for (const AppliedWindow& w : closeList) {
    closeHandles.insert(w.handle);
    Json cs = Pk::closeSpec(closeChannel, w.handle);
    const Vi794SendOutcome out = co_await send(std::move(cs), ip, kx204::kDecoderPort, true);
    touchedWire = true;
    notes.add(QLatin1StringView("closeSpec"), w.handle, out);
    if (!out.ok) {
      failedHandles.insert(w.handle);
      errors << QStringLiteral("closeSpec h") + QString::number(w.handle) + QStringLiteral(": ") + out.error;
    }
    if (paced()) co_await pause();
    if (!w.encoderChannel.isEmpty()) {
      const QString target = w.kind == Vi794SourceKind::stream ? ip : w.encoderIp;
      if (!target.isEmpty()) {
        Json cb = Pk::closeBind(w.handle, w.wireSourceChannel(), w.streamKey);
        const Vi794SendOutcome bout = co_await send(std::move(cb), target, kx204::kBindPort, true);
        notes.add(QLatin1StringView("closeBind"), w.handle, bout);
        if (paced()) co_await pause();
      }
    }
  }

  QList<AppliedWindow> showing = kept;
  const bool skipAll = forceReopen && !failedHandles.isEmpty();
  QList<std::pair<LayoutCell, Vi794Source>> plan;
  plan.reserve(layout.cells.size());
  if (skipAll) {
    errors << QString::fromUtf8(t::kCloseStepFailed);
  } else {
    for (const LayoutCell& cell : layout.cells) {
      const std::optional<QString> sid = want.paneSlots.value(cell.index);
      if (!sid || sid->isEmpty()) continue;
      const bool already = std::any_of(kept.begin(), kept.end(), [&](const AppliedWindow& w) {
        return w.slotIndex == cell.index && w.sourceId == *sid;
      });
      if (already) continue;
      const qint64 handle = Pk::handleOf(cell.index);
      const QString idx = QString::number(cell.index);
      if (failedHandles.contains(handle)) {
        errors << QStringLiteral("Could not open window ") + QString::number(handle) + QStringLiteral(": close step failed");
        continue;
      }
      const Vi794Source* src = findSource(library, *sid);
      if (!src) {
        errors << QStringLiteral("Missing source ") + *sid + QStringLiteral(" for slot ") + idx;
        continue;
      }
      if (src->kind == Vi794SourceKind::stream) {
        if (src->rtspUrl.isEmpty()) {
          errors << QStringLiteral("Source ") + src->id + QStringLiteral(" needs a stream URL");
          continue;
        }
        if (src->encoderChannel.isEmpty()) {
          errors << QStringLiteral("Source ") + src->id + QStringLiteral(" is incomplete");
          continue;
        }
        if (src->streamDestIp().isEmpty()) {
          errors << QStringLiteral("Source ") + src->id + QStringLiteral(" needs a host");
          continue;
        }
      } else {
        if (src->encoderChannel.isEmpty()) {
          errors << QStringLiteral("Source ") + src->id + QStringLiteral(" needs an encoder channel");
          continue;
        }
        if (src->encoderIp.isEmpty()) {
          errors << QStringLiteral("Source ") + src->id + QStringLiteral(" needs an encoder IP");
          continue;
        }
      }
      plan.append({cell, *src});
    }
  }
  debugLog(QStringLiteral("Vi794Apply open plan: ") + QString::number(plan.size()) + QStringLiteral(" cell(s) (skipAll=") +
           (skipAll ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" closeFails=") +
           QString::number(failedHandles.size()) + QLatin1Char(')'));

  const Vi794PaneOpener opener(want.canvas, channel, ip);
  showing.reserve(showing.size() + plan.size());
  for (const auto& [cell, src] : plan) {
    // The stream address is read once for the packets, the log and the record.
    const QString streamAddr = src.effectiveStreamAddr();
    const Vi794StreamUrl url = Vi794StreamUrl::read(streamAddr);
    auto packets = opener.open(cell, src, url);
    const QString dest = src.streamDestIp();
    QString line;
    line.reserve(96 + src.id.size() + dest.size() + url.bindAddr.size());
    line += QLatin1StringView("Vi794Apply open slot=");
    appendNumber(line, cell.index);
    line += QLatin1StringView(" kind=");
    line += Vi794SourceKindX::name(src.kind);
    line += QLatin1StringView(" src=");
    line += src.id;
    line += QLatin1StringView(" dest=");
    line += dest;
    line += QLatin1StringView(" rtsp=");
    line += url.bindAddr;
    debugLog(line);
    Json spec = std::move(packets.second);
    const Vi794SendOutcome sout = co_await send(std::move(spec), ip, kx204::kDecoderPort, true);
    notes.add(QLatin1StringView("Spec"), cell.index, sout);
    if (!sout.ok) {
      errors << QStringLiteral("spec slot ") + QString::number(cell.index) + QStringLiteral(": ") + sout.error;
      break;
    }
    touchedWire = true;
    if (paced()) co_await pause();
    const QString target = src.kind == Vi794SourceKind::stream ? ip : src.encoderIp;
    Json bind = std::move(packets.first);
    const Vi794SendOutcome bout = co_await send(std::move(bind), target, kx204::kBindPort, true);
    notes.add(QLatin1StringView("Bind"), cell.index, bout, target);
    if (!bout.ok) {
      errors << QStringLiteral("bind slot ") + QString::number(cell.index) + QStringLiteral(": ") + bout.error;
      Json undo = Pk::closeSpec(channel, Pk::handleOf(cell.index));
      co_await send(std::move(undo), ip, kx204::kDecoderPort, false);
      break;
    }
    AppliedWindow w;
    w.slotIndex = cell.index;
    w.handle = Pk::handleOf(cell.index);
    w.streamKey = Pk::streamKeyOf(cell.index);
    w.sourceId = src.id;
    w.encoderChannel = src.kind == Vi794SourceKind::tx ? Vi794ChannelInput::commitEncoderChannel(src.encoderChannel)
                                                       : src.encoderChannel;
    w.encoderIp = dest;
    w.rtspUrl = streamAddr;
    w.kind = src.kind;
    showing << w;
    if (paced()) co_await pause();
  }

  // What the decoder now shows: windows whose close failed (or that were
  // never closed) stay listed, so the next apply takes them down.
  auto stillOpen = [&](const AppliedWindow& w) { return failedHandles.contains(w.handle) || !closeHandles.contains(w.handle); };
  if (skipAll) {
    LastAppliedScene remaining = *last;
    remaining.windows.clear();
    for (const AppliedWindow& w : last->windows)
      if (stillOpen(w)) remaining.windows << w;
    P::setLastApplied(*m_item, remaining);
    co_await save();
  } else {
    QList<AppliedWindow> recorded;
    recorded.reserve(showing.size() + (last ? last->windows.size() : 0));
    auto put = [&](const AppliedWindow& w) {
      for (AppliedWindow& r : recorded)
        if (r.handle == w.handle) {
          r = w;
          return;
        }
      recorded << w;
    };
    if (!failedHandles.isEmpty() && last)
      for (const AppliedWindow& w : last->windows)
        if (stillOpen(w)) put(w);
    for (const AppliedWindow& w : showing) put(w);
    LastAppliedScene next;
    next.templateId = want.templateId;
    for (const LayoutCell& c : layout.cells) next.paneSlots.set(c.index, std::nullopt);
    for (const AppliedWindow& w : recorded)
      if (w.slotIndex >= 1 && w.slotIndex <= kx204::kMaxPaneIndex) next.paneSlots.set(int(w.slotIndex), w.sourceId);
    next.canvas = want.canvas;
    next.windows = recorded;
    next.appliedAtMs = QDateTime::currentMSecsSinceEpoch();
    next.decoderChannel = channel;
    next.cells = want.cells;
    P::setLastApplied(*m_item, next);
    co_await save();
  }

  const bool missingEcho = notes.missing();
  if (missingEcho)
    debugLog(QStringLiteral("Vi794Apply: missing echo(es) — Spec/Bind may not have reached the decoder (wrong NIC, IP, or "
                            "channel). Notes:") +
             notes.suffix());
  if (!errors.isEmpty()) {
    if (!showing.isEmpty() || touchedWire) m_firstApply = false;
    debugLog(QStringLiteral("Vi794Apply done fail: ") + errors.join(QStringLiteral("; ")) + notes.suffix());
    co_return Vi794OpsResult::failure(errors.join(QStringLiteral("; ")));
  }
  m_firstApply = false;
  QString message = QStringLiteral("Applied ") + want.templateId + QStringLiteral(" · ") + windowsText(showing.size());
  if (missingEcho) message += QString::fromUtf8(t::kConfirmSuffix);
  debugLog(QStringLiteral("Vi794Apply done ok: ") + message + notes.suffix());
  co_return Vi794OpsResult::success(message);
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::clear() {
  m_saveFailed = false;
  const Vi794OpsResult r = co_await clearNow();
  co_return finish(r);
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::clearNow() {
  const QString current = decoderChannel();
  const QString ip = decoderIp();
  if (current.isEmpty() || ip.isEmpty()) co_return Vi794OpsResult::failure(QString::fromUtf8(t::kNotSet));
  const std::optional<LastAppliedScene> last = P::lastAppliedOf(*m_item);
  const QString channel = last && !last->decoderChannel.isEmpty() ? last->decoderChannel : current;
  QList<AppliedWindow> windows = last ? last->windows : QList<AppliedWindow>{};
  if (windows.isEmpty()) {
    for (const LayoutCell& c : P::desiredOf(*m_item).layout().cells) {
      AppliedWindow w;
      w.slotIndex = c.index;
      w.handle = Pk::handleOf(c.index);
      w.streamKey = Pk::streamKeyOf(c.index);
      windows << w;
    }
  }
  QStringList errors;
  QSet<qint64> failed;
  for (const AppliedWindow& w : windows) {
    Json cs = Pk::closeSpec(channel, w.handle);
    const Vi794SendOutcome out = co_await send(std::move(cs), ip, kx204::kDecoderPort, false);
    if (!out.ok) {
      failed.insert(w.handle);
      errors << QStringLiteral("closeSpec h") + QString::number(w.handle) + QStringLiteral(": ") + out.error;
    }
    if (paced()) co_await pause();
    const QString target = w.kind == Vi794SourceKind::stream ? ip : w.encoderIp;
    if (!w.encoderChannel.isEmpty() && !target.isEmpty()) {
      Json cb = Pk::closeBind(w.handle, w.wireSourceChannel(), w.streamKey);
      co_await send(std::move(cb), target, kx204::kBindPort, false);
      if (paced()) co_await pause();
    }
  }
  Json sync = Pk::wndSync(channel);
  const Vi794SendOutcome sout = co_await send(std::move(sync), ip, kx204::kDecoderPort, true);
  if (!sout.ok) errors << QStringLiteral("wndSync: ") + sout.error;
  if (errors.isEmpty()) {
    P::setLastApplied(*m_item, std::nullopt);
  } else if (last && !last->windows.isEmpty()) {
    // Only the windows that may still be open stay listed.
    LastAppliedScene remaining = *last;
    remaining.windows.clear();
    for (const AppliedWindow& w : last->windows)
      if (failed.contains(w.handle)) remaining.windows << w;
    P::setLastApplied(*m_item, remaining);
  }
  co_await save();
  if (!errors.isEmpty()) co_return Vi794OpsResult::failure(errors.join(QStringLiteral("; ")));
  co_return Vi794OpsResult::success(QString::fromUtf8(t::kDisplayCleared));
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::setCanvas(Vi794Canvas canvas) {
  m_saveFailed = false;
  const QString channel = decoderChannel();
  const QString ip = decoderIp();
  if (channel.isEmpty() || ip.isEmpty()) co_return Vi794OpsResult::failure(QString::fromUtf8(t::kNotSet));
  P::setDesired(*m_item, P::desiredOf(*m_item).copyWith(canvas));
  P::setCanvas(*m_item, canvas);
  co_await save();
  const std::optional<LastAppliedScene> last = P::lastAppliedOf(*m_item);
  if (last && !last->windows.isEmpty()) {
    const bool saveFailedBefore = m_saveFailed;
    Vi794OpsResult r = co_await applyNow(false);
    m_saveFailed = m_saveFailed || saveFailedBefore;
    co_return finish(r);
  }
  Json res = Pk::setRes(canvas, channel);
  const Vi794SendOutcome out = co_await send(std::move(res), ip, kx204::kDecoderPort, false);
  if (out.ok) co_return finish(Vi794OpsResult::success(QStringLiteral("Canvas set to ") + canvas.label()));
  co_return finish(Vi794OpsResult::failure(out.error.isEmpty() ? QString::fromUtf8(t::kCouldNotSetCanvas) : out.error));
}

QCoro::Task<Vi794OpsResult> Vi794EndpointController::applyScene(SceneRecipe recipe) {
  m_saveFailed = false;
  if (!recipe.sources.isEmpty()) upsertSources(recipe.sources);
  const std::optional<LayoutTemplate> layout = Vi794LayoutCatalog::byId(recipe.templateId);
  if (!layout) co_return Vi794OpsResult::failure(QString::fromUtf8(t::kUnknownTemplate) + recipe.templateId);
  const bool keepOwn = recipe.sources.isEmpty() &&
                       std::all_of(recipe.paneSlots.entries().begin(), recipe.paneSlots.entries().end(),
                                   [](const SlotMap::Entry& e) { return !e.second || e.second->isEmpty(); });
  SlotMap slotsNow;
  if (keepOwn) {
    const DesiredScene own = P::desiredOf(*m_item);
    const std::optional<LastAppliedScene> last = P::lastAppliedOf(*m_item);
    const QList<Vi794Source> library = P::sourcesOf(*m_item);
    for (const LayoutCell& c : layout->cells) {
      std::optional<QString> sid = own.paneSlots.contains(c.index) ? own.paneSlots.value(c.index)
                                                                  : (last ? last->paneSlots.value(c.index) : std::nullopt);
      if (sid && !findSource(library, *sid)) sid.reset();
      slotsNow.set(c.index, sid);
    }
  } else {
    for (const LayoutCell& c : layout->cells) slotsNow.set(c.index, recipe.paneSlots.value(c.index));
  }
  P::setDesired(*m_item, DesiredScene{layout->id, slotsNow, recipe.canvas, std::nullopt});
  co_await save();
  const bool saveFailedBefore = m_saveFailed;
  Vi794OpsResult r = co_await applyNow(false);
  m_saveFailed = m_saveFailed || saveFailedBefore;
  co_return finish(r);
}

QCoro::Task<Vi794LiveStatusResult> Vi794EndpointController::refreshFromGlass() {
  const QString channel = decoderChannel();
  const QString ip = decoderIp();
  const Vi794LiveStatusResult r = co_await Vi794LiveStatus::probe(channel, ip, *m_transport, m_timing.probeWindow);
  co_return r;
}

void Vi794EndpointController::assignSlot(int index, std::optional<QString> sourceId) {
  const DesiredScene next = P::desiredOf(*m_item).withSlot(index, std::move(sourceId));
  P::setDesired(*m_item, next);
  P::rememberSlotsForTemplate(*m_item, next.isFreeform() ? QStringLiteral("custom") : next.templateId, next.paneSlots);
}

void Vi794EndpointController::setDesiredFromPreset(const Vi794ScenePreset& preset) {
  const DesiredScene current = P::desiredOf(*m_item);
  P::rememberSlotsForTemplate(*m_item, current.isFreeform() ? QStringLiteral("custom") : current.templateId,
                              current.paneSlots);
  const DesiredScene next = preset.toDesired();
  P::setDesired(*m_item, next);
  P::rememberSlotsForTemplate(*m_item, preset.id, next.paneSlots);
}

void Vi794EndpointController::setSourceLibrary(const QList<Vi794Source>& list) {
  const QList<Vi794Source> library = Vi794Source::reconcileLibrary(P::sourcesOf(*m_item), list);
  P::setSources(*m_item, library);
  QSet<QString> ids;
  for (const Vi794Source& s : library) ids.insert(s.id);
  DesiredScene want = P::desiredOf(*m_item);
  bool changed = false;
  SlotMap cleaned;
  for (const auto& e : want.paneSlots.entries()) {
    if (e.second && !ids.contains(*e.second)) {
      cleaned.set(e.first, std::nullopt);
      changed = true;
    } else {
      cleaned.set(e.first, e.second);
    }
  }
  if (changed) P::setDesired(*m_item, want.copyWith(std::nullopt, cleaned));
}

void Vi794EndpointController::upsertSources(const QList<Vi794Source>& list) {
  P::setSources(*m_item, P::mergeSources(P::sourcesOf(*m_item), list));
}

void Vi794EndpointController::discardDesiredToLastApplied() {
  const std::optional<LastAppliedScene> last = P::lastAppliedOf(*m_item);
  P::setDesired(*m_item, last ? DesiredScene::fromApplied(*last) : DesiredScene::empty(P::canvasOf(*m_item)));
}

}  // namespace brelo
