#include "widgets/discovery_bind_nic_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "services/net/discovery_bind_preference.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo {

DiscoveryBindNicSelector::DiscoveryBindNicSelector(bool enabled, std::optional<QString> value, bool usesSavedPreference,
                                                   ChangeHandler onChanged, QWidget* parent)
    : QWidget(parent),
      m_enabled(enabled),
      m_value(std::move(value)),
      m_usesSavedPreference(usesSavedPreference),
      m_onChanged(std::move(onChanged)) {
  setObjectName(QStringLiteral("discoveryBindNicSelector"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  // A dense outlined field labelled on its outline: the Ethernet-settings
  // icon, then "Loading…" or the drop-down filling the rest.
  auto* content = new QWidget(this);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kIconGap);
  row->addWidget(glyphIconLabel(kIconSettingsEthernet, theme::kOnSurface, kIconSize, content));
  m_loadingLabel = new QLabel(QString::fromUtf8(kLoading), content);
  row->addWidget(m_loadingLabel, 1);
  m_combo = new QComboBox(content);
  m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Room for "Automatic" and a short name; a row beside a button on a
  // narrow page still fits, and wider rooms give it all they have.
  m_combo->setMinimumContentsLength(6);
  m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // No line of its own: the field's outline is the only one.
  m_combo->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; padding: 0; }"));
  m_combo->hide();
  m_combo->setEnabled(m_enabled);
  row->addWidget(m_combo, 1);
  content->setFocusProxy(m_combo);
  col->addWidget(new FieldFrame(theme::FieldStyle::outlinedDense, QLatin1String(kLabel), content, this));
  connect(m_combo, &QComboBox::activated, this, [this](int i) {
    startDetached(choose(m_combo->itemData(i).toString()), QStringLiteral("nic selector choice"));
  });
  startDetached(reload(), QStringLiteral("nic selector reload"));
}

QString DiscoveryBindNicSelector::targetFor(const std::optional<QString>& address) const {
  const QString a = address.value_or(QString()).trimmed();
  for (const LocalIpv4Nic& n : m_nics)
    if (!a.isEmpty() && n.ip == a) return a;
  return QString::fromLatin1(kAutoValue);
}

QCoro::Task<void> DiscoveryBindNicSelector::reload() {
  QPointer<DiscoveryBindNicSelector> self(this);
  QList<LocalIpv4Nic> nics = co_await listLocalIpv4Nics();
  if (!self) co_return;
  std::optional<QString> saved;
  if (m_usesSavedPreference) {
    saved = co_await DiscoveryBindPreference::load();
    if (!self) co_return;
  } else if (m_value && !m_value->trimmed().isEmpty()) {
    saved = m_value->trimmed();
  }
  m_nics = std::move(nics);
  m_selected = targetFor(saved);
  m_loading = false;
  fill();
  Q_EMIT loaded();
}

void DiscoveryBindNicSelector::fill() {
  m_combo->clear();
  m_combo->addItem(QLatin1String(kAutomatic), QString::fromLatin1(kAutoValue));
  for (const LocalIpv4Nic& n : m_nics) {
    const QString name = n.name.trimmed();
    m_combo->addItem(name.isEmpty() ? n.ip : n.ip + QStringLiteral(" (") + name + QLatin1Char(')'), n.ip);
  }
  m_combo->setCurrentIndex(std::max(0, static_cast<int>(m_combo->findData(m_selected))));
  m_loadingLabel->setVisible(m_loading);
  m_combo->setVisible(!m_loading);
}

void DiscoveryBindNicSelector::setValue(std::optional<QString> value) {
  m_value = std::move(value);
  if (m_usesSavedPreference || m_loading) return;
  const QString target = targetFor(m_value);
  if (target == m_selected) return;
  m_selected = target;
  m_combo->setCurrentIndex(std::max(0, static_cast<int>(m_combo->findData(m_selected))));
}

QCoro::Task<void> DiscoveryBindNicSelector::choose(QString choice) {
  if (!m_enabled || choice.isEmpty()) co_return;
  QPointer<DiscoveryBindNicSelector> self(this);
  const std::optional<QString> address =
      choice == QLatin1String(kAutoValue) ? std::nullopt : std::optional<QString>(choice);
  m_selected = choice;
  m_combo->setCurrentIndex(std::max(0, static_cast<int>(m_combo->findData(m_selected))));
  if (m_usesSavedPreference) {
    co_await DiscoveryBindPreference::save(address);
    if (!self) co_return;
  }
  if (m_onChanged) m_onChanged(address);
}

}  // namespace brelo
