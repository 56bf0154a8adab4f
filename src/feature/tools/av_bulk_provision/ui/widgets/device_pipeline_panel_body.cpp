#include "feature/tools/av_bulk_provision/ui/widgets/device_pipeline_panel_body.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_address.h"
#include "feature/tools/av_bulk_provision/ui/widgets/pipeline_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace ps = pipeline_style;

namespace pipeline_panel_detail {

// The stages of the rail and the track, without Failed.
const QList<DeviceJourneyStage>& railStages() {
  static const QList<DeviceJourneyStage> stages = {DeviceJourneyStage::planned, DeviceJourneyStage::provisioning,
                                                   DeviceJourneyStage::provisioned, DeviceJourneyStage::verified,
                                                   DeviceJourneyStage::saved};
  return stages;
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto lerp = [t](float x, float y) { return x + (y - x) * float(t); };
  QColor c;
  c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
            lerp(a.alphaF(), b.alphaF()));
  return c;
}

QColor roleColour(DeviceRole role) { return role == DeviceRole::encoder ? ps::kBlue : ps::kTeal; }
QColor roleDarkShade(DeviceRole role) { return role == DeviceRole::encoder ? ps::kBlue700 : ps::kTeal700; }

QString shownAddress(const DeviceJourneyView& j) {
  if (j.assignedIp) return *j.assignedIp;
  if (j.plannedIp) return *j.plannedIp;
  return QString::fromUtf8(pipeline_text::kNoAddress);
}

// The stage's member name, as the tile key holds it.
QString stageName(DeviceJourneyStage stage) {
  static const char* const names[] = {"planned", "provisioning", "provisioned", "verified", "saved", "failed"};
  return QString::fromLatin1(names[int(stage)]);
}

QString arg(const char* pattern, int n) { return QString::fromUtf8(pattern).arg(n); }

}  // namespace pipeline_panel_detail

// ---- stage theme and snapshot ----

QColor ProvisioningStageTheme::color(DeviceJourneyStage stage) {
  switch (stage) {
    case DeviceJourneyStage::planned:
      return ps::kOutline;
    case DeviceJourneyStage::provisioning:
      return theme::kPrimary;
    case DeviceJourneyStage::provisioned:
      return ps::kBlue600;
    case DeviceJourneyStage::verified:
      return ps::kGreen700;
    case DeviceJourneyStage::saved:
      return ps::kBlue800;
    case DeviceJourneyStage::failed:
      return theme::kError;
  }
  return ps::kOutline;
}

ushort ProvisioningStageTheme::glyph(DeviceJourneyStage stage) {
  switch (stage) {
    case DeviceJourneyStage::planned:
      return kIconSchedule;
    case DeviceJourneyStage::provisioning:
      return kIconSync;
    case DeviceJourneyStage::provisioned:
      return kIconCheck;
    case DeviceJourneyStage::verified:
      return kIconVerified;
    case DeviceJourneyStage::saved:
      return kIconSave;
    case DeviceJourneyStage::failed:
      return kIconErrorOutline;
  }
  return kIconSchedule;
}

PipelineSnapshot PipelineSnapshot::of(AvBulkProvisionController& controller) {
  // Counts first: both getters rebuild the controller's cache when it is stale.
  DeviceJourneyStageCounts counts = controller.journeyStageCounts();
  return of(controller.job, controller.deviceJourneys(), std::move(counts), controller.currentPort, controller.running,
            controller.currentStep);
}

PipelineSnapshot PipelineSnapshot::of(const ProvisionJob& job, QList<DeviceJourneyView> journeys,
                                      DeviceJourneyStageCounts counts, std::optional<int> currentPort, bool running,
                                      int currentStep) {
  PipelineSnapshot s;
  s.journeys = std::move(journeys);
  for (const DeviceJourneyView& j : s.journeys) s.subtitles.append(j.networkSubtitle(job));
  s.counts = std::move(counts);
  s.registry = job.registry;
  s.currentPort = currentPort;
  s.running = running;
  s.currentStep = currentStep;
  s.adHoc = PortIsolation::usesAdHocManualProvisioning(job);
  return s;
}

int PipelineSnapshot::count(DeviceJourneyStage stage) const {
  const auto it = counts.find(stage);
  return it == counts.end() ? 0 : it->second;
}

// ---- summary line ----

QString pipelineSummaryFor(AvBulkProvisionController& controller) {
  return pipelineSummaryFor(PipelineSnapshot::of(controller));
}

QString pipelineSummaryFor(const PipelineSnapshot& s) {
  using namespace pipeline_text;
  if (s.journeys.isEmpty()) return QString::fromUtf8(s.adHoc ? kNoUnitsYet : kNoPortsAssigned);
  QList<const DeviceJourneyView*> working;
  for (const DeviceJourneyView& j : s.journeys)
    if (j.stage == DeviceJourneyStage::provisioning) working.append(&j);
  QStringList parts;
  if (s.adHoc) {
    if (working.size() == 1)
      parts.append(working.first()->roleTitle(true) + QString::fromUtf8(kActiveSuffix));
    else if (working.size() > 1)
      parts.append(pipeline_panel_detail::arg(kUnitsActive, int(working.size())));
  } else {
    std::optional<int> port = s.currentPort;
    if (!port && !working.isEmpty()) port = working.first()->port;
    if (port && (s.running || !working.isEmpty())) parts.append(pipeline_panel_detail::arg(kPortActive, *port));
  }
  if (const int n = s.count(DeviceJourneyStage::verified); n > 0)
    parts.append(pipeline_panel_detail::arg(kVerified, n));
  if (const int n = s.count(DeviceJourneyStage::provisioned); n > 0)
    parts.append(pipeline_panel_detail::arg(kProvisioned, n));
  if (const int n = s.count(DeviceJourneyStage::failed); n > 0) parts.append(pipeline_panel_detail::arg(kFailed, n));
  if (parts.isEmpty()) parts.append(pipeline_panel_detail::arg(s.adHoc ? kDevices : kPlanned, int(s.journeys.size())));
  return parts.join(QString::fromUtf8(kJoin));
}

QString emptyPipelineHint(const PipelineSnapshot& s) {
  using namespace pipeline_text;
  if (s.currentStep < 2) return {};
  if (s.adHoc) return QString::fromUtf8(s.registry.isEmpty() ? kHintAdHocEmpty : kHintAdHocWithUnits);
  return QString::fromUtf8(kHintAssignPorts);
}

bool journeyTileActive(const PipelineSnapshot& s, const DeviceJourneyView& j) {
  if (s.adHoc) return j.stage == DeviceJourneyStage::provisioning;
  return s.running && s.currentPort == j.port;
}

QString journeyTileKey(const DeviceJourneyView& j) {
  const QString ip = j.assignedIp ? *j.assignedIp : j.plannedIp.value_or(QString());
  return QStringList{QString::number(j.port), pipeline_panel_detail::stageName(j.stage), ip}.join(QLatin1Char('_'));
}

// ---- stage chip ----

PipelineStageChip::PipelineStageChip(DeviceJourneyStage stage, int count, bool compact, QWidget* parent)
    : QWidget(parent), m_stage(stage), m_count(count), m_compact(compact), m_fill(count > 0 ? 1.0 : 0.0) {
  m_animation = new QVariantAnimation(this);
  m_animation->setDuration(kAnimationMs);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_fill = v.toDouble();
    update();
  });
  QFont f = theme::font(compact ? theme::kLabelSmall - 1 : theme::kLabelSmall);
  setFont(f);
  setAccessibleName(text());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PipelineStageChip::setCount(int count) {
  if (count == m_count) return;
  const bool wasFilled = filled();
  m_count = count;
  setAccessibleName(text());
  updateGeometry();
  if (wasFilled != filled()) {
    m_animation->stop();
    m_animation->setStartValue(m_fill);
    m_animation->setEndValue(filled() ? 1.0 : 0.0);
    m_animation->start();
  }
  update();
}

QString PipelineStageChip::text() const {
  const QString label = DeviceJourneyStageExt::label(m_stage);
  return m_count > 0 ? label + QStringLiteral(" (%1)").arg(m_count) : label;
}

QColor PipelineStageChip::countedFill(DeviceJourneyStage stage) {
  return theme::withOpacity(ProvisioningStageTheme::color(stage), 0.15);
}

QColor PipelineStageChip::labelColour(DeviceJourneyStage stage) {
  // Reading on the counted tint means reading on the bare surface too: every
  // stage colour is lighter than the surfaces the rail lies on.
  return ps::readableOnHost(ProvisioningStageTheme::color(stage), {countedFill(stage)});
}

QSize PipelineStageChip::sizeHint() const {
  QFont bold = font();
  bold.setWeight(QFont::DemiBold);
  const QFontMetrics fm(bold);
  const int padX = m_compact ? 7 : 10;
  const int padY = m_compact ? 2 : 4;
  const int w = padX + kIconSize + 4 + fm.horizontalAdvance(text()) + padX;
  const int h = std::max(kIconSize, fm.height()) + 2 * padY;
  return {w, h};
}

void PipelineStageChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor stageColour = ProvisioningStageTheme::color(m_stage);
  const QColor shade = labelColour(m_stage);
  const QColor fill = pipeline_panel_detail::mix(QColor(Qt::transparent), countedFill(m_stage), m_fill);
  const QColor border = pipeline_panel_detail::mix(ps::kOutlineVariant, stageColour, m_fill);
  const QColor textColour = pipeline_panel_detail::mix(theme::kHintText, shade, m_fill);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = box.height() / 2.0;
  p.setPen(QPen(border, 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(box, radius, radius);
  const int padX = m_compact ? 7 : 10;
  const QRect iconRect(padX, (height() - kIconSize) / 2, kIconSize, kIconSize);
  p.drawPixmap(
      iconRect,
      ps::glyphIcon(ProvisioningStageTheme::glyph(m_stage), shade, kIconSize).pixmap(kIconSize, kIconSize));
  QFont f = font();
  if (filled()) f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(textColour);
  p.drawText(QRect(iconRect.right() + 5, 0, width() - iconRect.right() - 5, height()), Qt::AlignLeft | Qt::AlignVCenter,
             text());
}

// ---- stage rail ----

PipelineStageRail::PipelineStageRail(const DeviceJourneyStageCounts& counts, bool compact, QWidget* parent)
    : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* content = new QWidget(this);
  content->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(compact ? 2 : 4);
  auto countOf = [&counts](DeviceJourneyStage s) {
    const auto it = counts.find(s);
    return it == counts.end() ? 0 : it->second;
  };
  const QList<DeviceJourneyStage>& stages = pipeline_panel_detail::railStages();
  for (qsizetype i = 0; i < stages.size(); ++i) {
    auto* chip = new PipelineStageChip(stages[i], countOf(stages[i]), compact, content);
    m_chips[stages[i]] = chip;
    row->addWidget(chip);
    if (i + 1 < stages.size()) row->addWidget(ps::glyphLabel(kIconArrowForward, ps::kOutline, 12, content));
  }
  m_failedGap = new QWidget(content);
  m_failedGap->setFixedWidth(compact ? 6 : 10);
  row->addWidget(m_failedGap);
  auto* failed =
      new PipelineStageChip(DeviceJourneyStage::failed, countOf(DeviceJourneyStage::failed), compact, content);
  m_chips[DeviceJourneyStage::failed] = failed;
  row->addWidget(failed);
  row->addStretch(1);
  setWidget(content);
  setCounts(counts);
}

void PipelineStageRail::setCounts(const DeviceJourneyStageCounts& counts) {
  for (auto& [stage, chip] : m_chips) {
    const auto it = counts.find(stage);
    chip->setCount(it == counts.end() ? 0 : it->second);
  }
  const bool anyFailed = m_chips[DeviceJourneyStage::failed]->count() > 0;
  m_chips[DeviceJourneyStage::failed]->setVisible(anyFailed);
  m_failedGap->setVisible(anyFailed);
  const int contentHeight = widget()->sizeHint().height();
  setMinimumHeight(contentHeight);
  setMaximumHeight(contentHeight + horizontalScrollBar()->sizeHint().height());
}

PipelineStageChip* PipelineStageRail::chip(DeviceJourneyStage stage) const {
  const auto it = m_chips.find(stage);
  return it == m_chips.end() ? nullptr : it->second;
}

QList<PipelineStageChip*> PipelineStageRail::visibleChips() const {
  QList<PipelineStageChip*> out;
  for (DeviceJourneyStage s : pipeline_panel_detail::railStages()) out.append(chip(s));
  if (chip(DeviceJourneyStage::failed)->count() > 0) out.append(chip(DeviceJourneyStage::failed));
  return out;
}

// ---- mini stage track ----

MiniStageTrack::MiniStageTrack(DeviceJourneyStage stage, bool active, QWidget* parent)
    : QWidget(parent), m_stage(stage), m_active(active), m_grow(active ? 1.0 : 0.0) {
  m_animation = new QVariantAnimation(this);
  m_animation->setDuration(kAnimationMs);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_grow = v.toDouble();
    update();
  });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MiniStageTrack::setActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  m_animation->stop();
  m_animation->setStartValue(m_grow);
  m_animation->setEndValue(active ? 1.0 : 0.0);
  m_animation->start();
}

QList<QColor> MiniStageTrack::dotColours() const {
  QList<QColor> out;
  if (m_stage == DeviceJourneyStage::failed) return out;
  for (DeviceJourneyStage s : pipeline_panel_detail::railStages())
    out.append(int(s) <= int(m_stage) ? ProvisioningStageTheme::color(s) : ps::kOutlineVariant);
  return out;
}

QSize MiniStageTrack::sizeHint() const {
  if (m_stage == DeviceJourneyStage::failed) return {16, 16};
  return {4 * (kActiveDot + kGap) + kActiveDot, kActiveDot};
}

void MiniStageTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (m_stage == DeviceJourneyStage::failed) {
    p.drawPixmap(QRect((width() - 16) / 2, (height() - 16) / 2, 16, 16),
                 ps::glyphIcon(kIconErrorOutline, theme::kError, 16).pixmap(16, 16));
    return;
  }
  const QList<QColor> colours = dotColours();
  const double cy = height() / 2.0;
  for (qsizetype i = 0; i < colours.size(); ++i) {
    double d = kDot;
    if (int(i) == int(m_stage)) d = kDot + (kActiveDot - kDot) * m_grow;
    const double cx = kActiveDot / 2.0 + double(i) * (kActiveDot + kGap);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[i]);
    p.drawEllipse(QPointF(cx, cy), d / 2.0, d / 2.0);
  }
}

// ---- journey tile ----

std::pair<QColor, QColor> DeviceJourneyTile::colours(DeviceJourneyStage stage, bool active) {
  const QColor c = ProvisioningStageTheme::color(stage);
  if (active) return {theme::withOpacity(theme::kPrimaryContainer, 0.5), theme::kPrimary};
  switch (stage) {
    case DeviceJourneyStage::failed:
      return {theme::withOpacity(theme::kErrorContainer, 0.45), theme::kError};
    case DeviceJourneyStage::verified:
    case DeviceJourneyStage::saved:
      return {theme::withOpacity(c, 0.12), c};
    case DeviceJourneyStage::provisioned:
      return {theme::withOpacity(c, 0.08), theme::withOpacity(c, 0.55)};
    default:
      return {theme::withOpacity(ps::kSurfaceContainerHighest, 0.4), theme::withOpacity(c, 0.4)};
  }
}

QColor DeviceJourneyTile::badgeTint(DeviceRole role) {
  return theme::withOpacity(pipeline_panel_detail::roleColour(role), 0.15);
}

QColor DeviceJourneyTile::readableOnTile(const QColor& colour, DeviceJourneyStage stage, const QColor& tint) {
  // The tile turns active and back without being rebuilt, so the text reads
  // on both fills.
  QColor c = colour;
  for (const bool active : {false, true}) c = ps::readableOnHost(c, {colours(stage, active).first, tint});
  return c;
}

QColor DeviceJourneyTile::badgeTextColour() const {
  return readableOnTile(pipeline_panel_detail::roleDarkShade(m_journey.role), m_journey.stage,
                        badgeTint(m_journey.role));
}

QColor DeviceJourneyTile::linkColour() const { return readableOnTile(theme::kPrimary, m_journey.stage); }

QColor DeviceJourneyTile::errorColour() const { return readableOnTile(theme::kError, m_journey.stage); }

DeviceJourneyTile::DeviceJourneyTile(const PipelineSnapshot& s, int index, bool compact, QWidget* parent)
    : QWidget(parent),
      m_journey(s.journeys.at(index)),
      m_subtitle(s.subtitles.value(index)),
      m_adHoc(s.adHoc),
      m_compact(compact) {
  setCursor(Qt::PointingHandCursor);
  const int pad = compact ? 6 : 10;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(pad, pad, pad, pad);
  row->setSpacing(compact ? 8 : 12);

  const int badgeSize = compact ? 30 : 36;
  auto* badge = new QLabel((m_adHoc ? QStringLiteral("#") : QString()) + QString::number(m_journey.port), this);
  badge->setObjectName(QStringLiteral("journeyPortBadge"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(badgeSize, badgeSize);
  badge->setFont(theme::font(compact ? theme::kLabelMedium : theme::kLabelLarge, true));
  badge->setStyleSheet(
      QStringLiteral("#journeyPortBadge { background: %1; color: %2; border-radius: %3px; }")
          .arg(theme::cssColour(badgeTint(m_journey.role)), theme::cssColour(badgeTextColour()))
          .arg(compact ? 5 : 7));
  row->addWidget(badge, 0, Qt::AlignTop);

  m_column = new QVBoxLayout;
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(compact ? 1 : 2);
  m_title = ps::textLabel(m_journey.roleTitle(m_adHoc), compact ? theme::kLabelMedium : theme::kLabelLarge,
                          theme::kOnSurface, this, true);
  m_column->addWidget(m_title);
  buildNetworkLine();
  if (m_journey.lastError && !m_journey.lastError->isEmpty()) {
    auto* error = new ps::ElidedText(*m_journey.lastError, 1, this);
    error->setFont(theme::font(ps::kErrorLine));
    error->setColour(errorColour());
    m_error = error;
    m_column->addWidget(error);
  }
  row->addLayout(m_column, 1);

  m_track = new MiniStageTrack(m_journey.stage, journeyTileActive(s, m_journey), this);
  row->addWidget(m_track, 0, Qt::AlignVCenter);

  m_colourAnimation = new QVariantAnimation(this);
  m_colourAnimation->setDuration(kAnimationMs);
  m_colourAnimation->setEasingCurve(QEasingCurve::OutCubic);
  m_active = journeyTileActive(s, m_journey);
  applyColours(false);
}

void DeviceJourneyTile::buildNetworkLine() {
  const QFont font = ps::monoFont(ps::kMonoNetwork);
  const QString shown = pipeline_panel_detail::shownAddress(m_journey);
  auto* line = new QWidget(this);
  line->setObjectName(QStringLiteral("journeyNetworkLine"));
  const QString mutedCss =
      QStringLiteral("color: %1; background: transparent;").arg(theme::cssColour(theme::kHintText));
  if (pipeline_address::isLaunchable(shown) && m_subtitle.startsWith(shown)) {
    // The rest moves under the address whole when both do not fit.
    auto* flow = new ChipFlowLayout(line);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacings(0, 0);
    QWidget* link = pipeline_address::ipLink(shown, font, true, 10, line, linkColour());
    link->setStyleSheet(mutedCss);
    flow->addWidget(link);
    if (m_subtitle.size() > shown.size()) {
      auto* rest = new QLabel(m_subtitle.mid(shown.size()), line);
      rest->setFont(font);
      rest->setStyleSheet(mutedCss);
      flow->addWidget(rest);
    }
  } else {
    auto* v = new QVBoxLayout(line);
    v->setContentsMargins(0, 0, 0, 0);
    QWidget* text = pipeline_address::ipLinkText(m_subtitle, font, line, linkColour());
    text->setStyleSheet(mutedCss);
    v->addWidget(text);
  }
  line->setAccessibleName(m_subtitle);
  const int at = m_network ? m_column->indexOf(m_network) : 1;
  if (m_network) {
    m_column->removeWidget(m_network);
    m_network->deleteLater();
  }
  m_network = line;
  m_column->insertWidget(at, line);
}

void DeviceJourneyTile::refresh(const PipelineSnapshot& s, int index) {
  const QString subtitle = s.subtitles.value(index);
  m_journey = s.journeys.at(index);
  if (subtitle != m_subtitle) {
    m_subtitle = subtitle;
    buildNetworkLine();
    // The new line fades in over the old one's place.
    auto* effect = new QGraphicsOpacityEffect(m_network);
    m_network->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", m_network);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> line = m_network;
    connect(fade, &QPropertyAnimation::finished, m_network, [line] {
      if (line) line->setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  const bool active = journeyTileActive(s, m_journey);
  m_track->setActive(active);
  if (active != m_active) {
    m_active = active;
    applyColours(true);
  }
}

void DeviceJourneyTile::applyColours(bool animate) {
  const auto [bg, border] = colours(m_journey.stage, m_active);
  m_colourAnimation->stop();
  if (!animate) {
    m_background = bg;
    m_border = border;
    update();
    return;
  }
  const QColor fromBg = m_background;
  const QColor fromBorder = m_border;
  m_colourAnimation->disconnect(this);
  m_colourAnimation->setStartValue(0.0);
  m_colourAnimation->setEndValue(1.0);
  connect(m_colourAnimation, &QVariantAnimation::valueChanged, this,
          [this, fromBg, fromBorder, bg, border](const QVariant& v) {
            const double t = v.toDouble();
            m_background = pipeline_panel_detail::mix(fromBg, bg, t);
            m_border = pipeline_panel_detail::mix(fromBorder, border, t);
            update();
          });
  m_colourAnimation->start();
}

QString DeviceJourneyTile::title() const { return m_title->text(); }

QString DeviceJourneyTile::errorText() const {
  return m_error ? static_cast<ps::ElidedText*>(m_error)->text() : QString();
}

double DeviceJourneyTile::borderWidth() const {
  switch (m_journey.stage) {
    case DeviceJourneyStage::verified:
    case DeviceJourneyStage::saved:
    case DeviceJourneyStage::failed:
      return 1.5;
    default:
      return 1.0;
  }
}

void DeviceJourneyTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = borderWidth();
  const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  const double radius = m_compact ? 8 : 12;
  p.setPen(QPen(m_border, w));
  p.setBrush(m_background);
  p.drawRoundedRect(box, radius, radius);
}

void DeviceJourneyTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT tapped(m_journey.port);
  QWidget::mouseReleaseEvent(event);
}

// ---- panel body ----

DevicePipelinePanelBody::DevicePipelinePanelBody(AvBulkProvisionController* controller, bool compact, QWidget* parent)
    : QScrollArea(parent), m_controller(controller), m_compact(compact) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The owner's surface shows through.
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* content = new QWidget(this);
  content->setAutoFillBackground(false);
  m_list = new QVBoxLayout(content);
  m_list->setContentsMargins(0, 0, 0, 0);
  m_list->setSpacing(compact ? 4 : 8);
  m_hint = new QLabel(content);
  m_hint->setWordWrap(true);
  m_hint->setFont(theme::font(theme::kLabelSmall));
  m_hint->setStyleSheet(theme::textColourSheet(theme::kHintText));
  m_list->addWidget(m_hint);
  m_list->addStretch(1);
  setWidget(content);
  if (m_controller) {
    ps::rebuildOnChange(m_controller, this, [this] { rebuild(); });
    rebuild();
  } else {
    showSnapshot({});
  }
}

void DevicePipelinePanelBody::rebuild() {
  if (m_controller) showSnapshot(PipelineSnapshot::of(*m_controller));
}

void DevicePipelinePanelBody::showSnapshot(const PipelineSnapshot& snapshot) {
  m_snapshot = snapshot;
  QWidget* content = widget();
  const bool empty = snapshot.journeys.isEmpty();
  m_hint->setVisible(empty);
  m_hint->setText(empty ? emptyPipelineHint(snapshot) : QString());
  if (empty) {
    if (m_rail) m_rail->hide();
  } else if (!m_rail) {
    m_rail = new PipelineStageRail(snapshot.counts, m_compact, content);
    m_list->insertWidget(1, m_rail);
  } else {
    m_rail->setCounts(snapshot.counts);
    m_rail->show();
  }

  // Tiles whose key is unchanged stay (their animations run on); the rest
  // are replaced.
  QList<DeviceJourneyTile*> old = m_tiles;
  QList<DeviceJourneyTile*> next;
  for (int i = 0; i < int(snapshot.journeys.size()); ++i) {
    const QString key = journeyTileKey(snapshot.journeys[i]);
    DeviceJourneyTile* tile = nullptr;
    for (qsizetype k = 0; k < old.size(); ++k)
      if (old[k]->key() == key) {
        tile = old.takeAt(k);
        break;
      }
    if (tile) {
      tile->refresh(snapshot, i);
    } else {
      tile = new DeviceJourneyTile(snapshot, i, m_compact, content);
      connect(tile, &DeviceJourneyTile::tapped, this, [this](int port) { openDetail(port); });
    }
    next.append(tile);
  }
  for (DeviceJourneyTile* gone : old) {
    m_list->removeWidget(gone);
    gone->hide();
    gone->deleteLater();
  }
  for (DeviceJourneyTile* tile : next) m_list->removeWidget(tile);
  // After the hint and the rail, before the closing stretch.
  int at = m_list->indexOf(m_rail ? static_cast<QWidget*>(m_rail) : m_hint) + 1;
  for (DeviceJourneyTile* tile : next) {
    m_list->insertWidget(at++, tile);
    tile->show();
  }
  m_tiles = next;
}

QList<DeviceJourneyTile*> DevicePipelinePanelBody::tiles() const { return m_tiles; }

std::optional<QString> DevicePipelinePanelBody::hintText() const {
  if (!m_snapshot.journeys.isEmpty()) return std::nullopt;
  return m_hint->text();
}

void DevicePipelinePanelBody::openDetail(int port) {
  for (auto it = m_snapshot.registry.crbegin(); it != m_snapshot.registry.crend(); ++it)
    if (it->port == port) {
      showRegistryEntryDetail(this, *it, m_snapshot.adHoc);
      return;
    }
}

}  // namespace brelo::avbp
