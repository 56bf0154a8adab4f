#include "feature/tools/network_scanner/ui/host_result_tile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "common/device_driver.h"
#include "feature/tools/network_scanner/ui/host_enrichment_details.h"
#include "widgets/icon_names.h"
#include "widgets/scanner_form_fields.h"
#include "feature/tools/network_scanner/ui/scanner_ui_style.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo::network_scanner {

namespace {


QString outlinedButtonStyle() {
  return QStringLiteral(
             "QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; color: %2; background: transparent; }"
             " QPushButton:disabled { color: %3; border-color: %3; }")
      .arg(theme::cssColour(theme::kOutline), theme::kPrimary.name(), theme::cssColour(theme::kDisabledOutline));
}

QLabel* smallChip(const QString& text, QWidget* parent) { return scanner_ui::chip(text, 0, parent); }

}  // namespace

HostTileConditions HostTileConditions::of(const ScannedHost& host) {
  HostTileConditions c;
  c.probing = host.state == ScannedHostState::probing;
  c.enriching = host.enriching;
  c.lastSeenOnly = host.stale && host.lastSeen.has_value();
  c.reachable = host.state == ScannedHostState::alive && !host.stale;
  c.inList = host.isInDeviceList();
  c.provisionable = c.reachable && host.discoverySource != HostDiscoverySource::breloUdp && !c.inList;
  return c;
}

HostTileDecoration HostTileDecoration::of(const HostTileConditions& c) {
  HostTileDecoration d;
  d.border = theme::kFaintLine;
  if (c.probing || c.enriching) {
    d.border = theme::kPrimary;
    d.borderWidth = 2.0;
  } else if (c.lastSeenOnly) {
    d.border = theme::withOpacity(theme::kOnSurface, 0.3);
  }
  d.tint = Qt::transparent;
  if (c.inList) d.tint = theme::withOpacity(theme::kOnSurface, 0.06);
  else if (c.reachable) d.tint = theme::withOpacity(theme::kPrimary, 0.08);
  else if (c.lastSeenOnly) d.tint = theme::withOpacity(theme::kOnSurface, 0.03);
  return d;
}

HostTileDecoration HostTileDecoration::blend(const HostTileDecoration& from, const HostTileDecoration& to, qreal t) {
  const auto mix = [t](const QColor& a, const QColor& b) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
  };
  if (t >= 1.0) return to;
  HostTileDecoration d;
  d.border = mix(from.border, to.border);
  d.tint = mix(from.tint, to.tint);
  d.borderWidth = from.borderWidth + (to.borderWidth - from.borderWidth) * t;
  return d;
}

QString hostStatusChipText(const ScannedHost& host) {
  const HostTileConditions c = HostTileConditions::of(host);
  if (c.inList) return QString::fromUtf8(tile_text::kInList);
  if (c.probing) return QString::fromUtf8(tile_text::kScanning);
  if (c.enriching) return QString::fromUtf8(tile_text::kDetails);
  if (c.lastSeenOnly) return QString::fromUtf8(tile_text::kLastSeen);
  if (c.reachable)
    return QString::fromUtf8(host.discoverySource == HostDiscoverySource::breloUdp ? tile_text::kBrelo : tile_text::kReachable);
  return QString::fromUtf8(tile_text::kNoResponse);
}

QString hostDiscoveryChipText(HostDiscoverySource source) {
  switch (source) {
    case HostDiscoverySource::breloUdp: return QString::fromLatin1(tile_text::kSourceUdp);
    case HostDiscoverySource::ping: return QString::fromLatin1(tile_text::kSourcePing);
    case HostDiscoverySource::tcp: return QString::fromLatin1(tile_text::kSourceTcp);
    case HostDiscoverySource::none: break;
  }
  return {};
}

QString formatLastSeen(const QDateTime& time, const QDate& today) {
  const QDateTime local = time.toLocalTime();
  const QString clock = local.time().toString(QStringLiteral("HH:mm"));
  if (local.date() == today) return QString::fromLatin1(tile_text::kToday) + clock;
  return QStringLiteral("%1/%2 %3").arg(local.date().month()).arg(local.date().day()).arg(clock);
}

HostResultTile::HostResultTile(HostTileData data, HostTileActions actions, PageContext* context, QWidget* parent)
    : QFrame(parent), m_data(std::move(data)), m_actions(std::move(actions)), m_context(context) {
  m_decorationAnimation = new QVariantAnimation(this);
  m_decorationAnimation->setDuration(kDecorationMs);
  m_decorationAnimation->setStartValue(0.0);
  m_decorationAnimation->setEndValue(1.0);
  connect(m_decorationAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    m_shown = HostTileDecoration::blend(m_from, m_target, value.toReal());
    QFrame::update();
  });
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(12, 10, 12, 10);
  m_column->setSpacing(8);

  // The managed section lives as long as the tile so its fields keep focus
  // and what was typed across rebuilds.
  m_managedBox = new QWidget(this);
  auto* managedColumn = new QVBoxLayout(m_managedBox);
  managedColumn->setContentsMargins(0, 0, 0, 0);
  managedColumn->setSpacing(8);
  auto* switchRow = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  auto* title = new QLabel(QString::fromLatin1(tile_text::kManagedTitle), m_managedBox);
  title->setFont(theme::font(theme::kBodyMedium, true));
  auto* subtitle = new QLabel(QString::fromUtf8(tile_text::kManagedSubtitle), m_managedBox);
  subtitle->setFont(theme::font(theme::kBodySmall));
  subtitle->setWordWrap(true);
  subtitle->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  titles->addWidget(title);
  titles->addWidget(subtitle);
  switchRow->addLayout(titles, 1);
  m_managed = new ToggleSwitch(m_managedBox);
  m_managed->setAccessibleName(QString::fromLatin1(tile_text::kManagedTitle));
  switchRow->addWidget(m_managed, 0, Qt::AlignVCenter);
  managedColumn->addLayout(switchRow);
  connect(m_managed, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_populating && m_actions.onManagedChanged) m_actions.onManagedChanged(on);
  });

  m_managedFields = new QWidget(m_managedBox);
  auto* fields = new QVBoxLayout(m_managedFields);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(8);
  m_suggestionRow = new QWidget(m_managedFields);
  auto* suggestionLayout = new QHBoxLayout(m_suggestionRow);
  suggestionLayout->setContentsMargins(0, 0, 0, 0);
  m_suggestion = new QPushButton(m_suggestionRow);
  theme::setButtonIcon(m_suggestion, scanner_ui::glyphIcon(kIconLightbulb, theme::kWarning), 18);
  m_suggestion->setStyleSheet(outlinedButtonStyle());
  suggestionLayout->addWidget(m_suggestion);
  suggestionLayout->addStretch();
  connect(m_suggestion, &QPushButton::clicked, this, [this] {
    if (m_actions.onApplySuggestion) m_actions.onApplySuggestion();
  });
  fields->addWidget(m_suggestionRow);

  m_product = new QComboBox;
  m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_product->setMinimumContentsLength(20);
  fields->addWidget(ScannerFormFields::decoration(QString::fromLatin1(tile_text::kProduct),
                                                  QString::fromUtf8(tile_text::kChooseProduct))
                        .wrap(m_product, m_managedFields));
  connect(m_product, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (m_populating || index < 0 || index >= m_data.products.size()) return;
    if (m_actions.onProductChanged) m_actions.onProductChanged(m_data.products[index]);
  });

  m_tag = new QLineEdit;
  fields->addWidget(ScannerFormFields::decoration(QString::fromLatin1(tile_text::kTag)).wrap(m_tag, m_managedFields));
  connect(m_tag, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_actions.onTagChanged) m_actions.onTagChanged(text);
  });
  auto* login = new QHBoxLayout;
  login->setSpacing(8);
  m_user = new QLineEdit;
  m_pass = new QLineEdit;
  m_pass->setEchoMode(QLineEdit::Password);
  login->addWidget(ScannerFormFields::decoration(QString::fromLatin1(tile_text::kUsername)).wrap(m_user, m_managedFields), 1);
  login->addWidget(ScannerFormFields::decoration(QString::fromLatin1(tile_text::kPassword)).wrap(m_pass, m_managedFields), 1);
  fields->addLayout(login);
  connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_actions.onCredentialsChanged) m_actions.onCredentialsChanged(text, std::nullopt);
  });
  connect(m_pass, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (m_actions.onCredentialsChanged) m_actions.onCredentialsChanged(std::nullopt, text);
  });

  auto* buttons = new QWidget(m_managedFields);
  auto* flow = new ChipFlowLayout(buttons);
  flow->setSpacings(8, 6);
  m_add = new QPushButton(QString::fromLatin1(tile_text::kAddWithEditor), buttons);
  theme::setButtonIcon(m_add, scanner_ui::glyphIcon(kIconEdit, theme::kPrimary), 18);
  m_add->setStyleSheet(outlinedButtonStyle());
  flow->addWidget(m_add);
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (m_actions.onAddWithEditor) m_actions.onAddWithEditor();
  });
  m_provision = new QPushButton(QString::fromLatin1(tile_text::kUseForProvisioning), buttons);
  theme::setButtonIcon(m_provision, scanner_ui::glyphIcon(kIconHub, theme::kPrimary), 18);
  m_provision->setStyleSheet(outlinedButtonStyle());
  flow->addWidget(m_provision);
  connect(m_provision, &QPushButton::clicked, this, [this] {
    if (m_actions.onUseForAvProvisioning) m_actions.onUseForAvProvisioning();
  });
  fields->addWidget(buttons);
  managedColumn->addWidget(m_managedFields);
  m_column->addWidget(m_managedBox);

  m_lastTag = m_data.host->tag;
  m_lastUser = m_data.host->username;
  m_lastPass = m_data.host->password;
  m_tag->setText(m_lastTag);
  m_user->setText(m_lastUser);
  m_pass->setText(m_lastPass);
  build();
}

void HostResultTile::update(HostTileData data) {
  m_data = std::move(data);
  syncFields();
  build();
}

void HostResultTile::syncFields() {
  const ScannedHost& h = *m_data.host;
  const auto sync = [](QLineEdit* field, QString& last, const QString& now) {
    if (now != last && field->text() != now) field->setText(now);
    last = now;
  };
  sync(m_tag, m_lastTag, h.tag);
  sync(m_user, m_lastUser, h.username);
  sync(m_pass, m_lastPass, h.password);
}

void HostResultTile::build() {
  const ScannedHost& h = *m_data.host;
  const HostTileConditions c = HostTileConditions::of(h);
  const HostTileDecoration target = HostTileDecoration::of(c);
  if (!m_decorated) {
    m_decorated = true;
    m_from = m_target = m_shown = target;
  } else if (target != m_target) {
    // A change of state eases from what is drawn now to the new look.
    m_from = m_shown;
    m_target = target;
    m_decorationAnimation->stop();
    m_decorationAnimation->start();
  }
  m_statusChip = hostStatusChipText(h);
  m_discoveryChip = hostDiscoveryChipText(h.discoverySource);

  delete m_body;
  m_footer = nullptr;
  m_body = new QWidget(this);
  auto* body = new QVBoxLayout(m_body);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  if (c.probing || c.enriching) {
    header->addWidget(new CircularSpinner(m_body, 18, 2.0), 0, Qt::AlignTop);
  } else {
    const bool filled = c.reachable || c.lastSeenOnly;
    auto* mark = new QLabel(m_body);
    mark->setPixmap(scanner_ui::glyphIcon(filled ? kIconLan : kIconSettingsEthernet,
                                          c.reachable ? theme::kPrimary : theme::kHintText, 20)
                        .pixmap(20, 20));
    header->addWidget(mark, 0, Qt::AlignTop);
  }
  auto* address = new QVBoxLayout;
  address->setSpacing(0);
  auto* ip = new QLabel(h.ip, m_body);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(theme::points(theme::kBodyLarge));
  mono.setBold(true);
  ip->setFont(mono);
  ip->setObjectName(QStringLiteral("hostIp"));
  ip->setTextInteractionFlags(Qt::TextSelectableByMouse);
  address->addWidget(ip);
  if (c.lastSeenOnly) {
    auto* seen = new QLabel(QString::fromLatin1(tile_text::kLastSeenPrefix) + formatLastSeen(*h.lastSeen), m_body);
    QFont italic = theme::font(theme::kBodySmall);
    italic.setItalic(true);
    seen->setFont(italic);
    seen->setObjectName(QStringLiteral("lastSeen"));
    seen->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    address->addWidget(seen);
  }
  header->addLayout(address);
  if (h.latencyMs) {
    auto* latency = new QLabel(QString::number(*h.latencyMs) + QString::fromLatin1(tile_text::kMs), m_body);
    latency->setFont(theme::font(theme::kBodySmall));
    latency->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    header->addWidget(latency, 0, Qt::AlignVCenter);
  }
  header->addStretch();
  header->addWidget(smallChip(m_statusChip, m_body), 0, Qt::AlignVCenter);
  if (!m_discoveryChip.isEmpty()) header->addWidget(smallChip(m_discoveryChip, m_body), 0, Qt::AlignVCenter);
  body->addLayout(header);
  body->addWidget(new HostEnrichmentDetails(h, m_context, m_body));

  QString footer;
  if (c.inList) footer = QString::fromLatin1(tile_text::kAlreadyManaged) + QLatin1Char('"') + *h.existingDeviceTag + QLatin1Char('"');
  else if (!c.reachable && c.lastSeenOnly) footer = QString::fromUtf8(tile_text::kNotSeen);
  if (!footer.isEmpty()) {
    m_footer = new QLabel(footer, m_body);
    m_footer->setWordWrap(true);
    m_footer->setFont(theme::font(theme::kBodySmall));
    m_footer->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
    body->addWidget(m_footer);
  }
  m_column->insertWidget(0, m_body);

  const bool managedSection = c.reachable && !c.inList;
  m_managedBox->setVisible(managedSection);
  m_populating = true;
  m_managed->setChecked(h.managed);
  m_managedFields->setVisible(managedSection && h.managed);
  const bool suggest = m_data.suggested && (!m_data.chosen || m_data.chosen->id != m_data.suggested->id);
  m_suggestionRow->setVisible(suggest);
  if (suggest) m_suggestion->setText(QString::fromLatin1(tile_text::kSuggested) + m_data.suggested->modelName);
  m_product->clear();
  int selected = -1;
  for (qsizetype i = 0; i < m_data.products.size(); ++i) {
    const ProductItem& p = m_data.products[i];
    m_product->addItem(p.modelName + QStringLiteral(" (") + p.kxId + QLatin1Char(')'));
    if (m_data.chosen && m_data.chosen->id == p.id) selected = static_cast<int>(i);
  }
  m_product->setCurrentIndex(selected);
  m_populating = false;
  m_add->setEnabled(m_data.chosen.has_value());
  m_provision->setVisible(c.provisionable);
}

QPushButton* HostResultTile::addWithEditorButton() const {
  return !m_managedFields->isHidden() && !m_managedBox->isHidden() ? m_add : nullptr;
}

QPushButton* HostResultTile::provisioningButton() const {
  return addWithEditorButton() && !m_provision->isHidden() ? m_provision : nullptr;
}

QPushButton* HostResultTile::suggestionChip() const {
  return addWithEditorButton() && !m_suggestionRow->isHidden() ? m_suggestion : nullptr;
}

bool HostResultTile::decorationAnimating() const {
  return m_decorationAnimation->state() == QAbstractAnimation::Running;
}

void HostResultTile::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal inset = m_shown.borderWidth / 2.0;
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
  p.fillPath(card, m_shown.tint);
  p.setPen(QPen(m_shown.border, m_shown.borderWidth));
  p.drawPath(card);
}

QString HostResultTile::footerText() const { return m_footer ? m_footer->text() : QString(); }

}  // namespace brelo::network_scanner
