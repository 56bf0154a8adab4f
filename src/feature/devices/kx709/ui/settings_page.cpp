#include "feature/devices/kx709/ui/settings_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx709/ui/kx709_ui_style.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx709 {

namespace settings_page_detail {

QHBoxLayout* labelled(const char* text, QWidget* parent) {
  auto* row = new QHBoxLayout;
  auto* l = new QLabel(QLatin1String(text), parent);
  l->setFont(theme::font(theme::kBodyLarge));
  row->addWidget(l, 1);
  return row;
}

}  // namespace settings_page_detail

using namespace settings_page_detail;

DividerLightGrey::DividerLightGrey(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, theme::kGrey400);
  setPalette(p);
}

SettingsPage::SettingsPage(DevicePtr device, QWidget* parent) : Page(parent), m_logic(std::move(device)) {
  setObjectName(QStringLiteral("kx709SettingsPage"));
  setWindowTitle(m_logic.title());
  const style::ScrolledBody scrolled = style::scrolledBody(this);
  QWidget* body = scrolled.body;
  QVBoxLayout* col = scrolled.column;

  QHBoxLayout* pollingRow = labelled(texts::kPolling, body);
  m_polling = new ToggleSwitch(body);
  pollingRow->addWidget(m_polling);
  col->addLayout(pollingRow);

  m_pollingRows = new QWidget(body);
  auto* pr = new QVBoxLayout(m_pollingRows);
  pr->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* intervalRow = labelled(texts::kInterval, m_pollingRows);
  m_interval = new QSlider(Qt::Horizontal, m_pollingRows);
  m_interval->setRange(0, static_cast<int>(pollingIntervalOptions().size()) - 1);
  m_interval->setMinimumWidth(200);
  intervalRow->addWidget(m_interval, 2);
  pr->addLayout(intervalRow);
  m_intervalText = new QLabel(m_pollingRows);
  m_intervalText->setAlignment(Qt::AlignRight);
  pr->addWidget(m_intervalText);
  pr->addWidget(new DividerLightGrey(m_pollingRows));
  QHBoxLayout* discoveryRow = labelled(texts::kUdpDiscovery, m_pollingRows);
  m_discovery = new ToggleSwitch(m_pollingRows);
  discoveryRow->addWidget(m_discovery);
  pr->addLayout(discoveryRow);
  QPointer<SettingsPage> self(this);
  m_nic = new DiscoveryBindNicSelector(true, m_logic.bindAddress(), false,
                                       [self](std::optional<QString> address) {
                                         if (!self) return;
                                         startDetached(self->m_logic.chooseInterface(std::move(address)),
                                                       QStringLiteral("kx709 bind interface"));
                                       },
                                       m_pollingRows);
  pr->addWidget(m_nic);
  col->addWidget(m_pollingRows);

  col->addWidget(new DividerLightGrey(body));
  QHBoxLayout* modeRow = labelled(texts::kNetworkProtocol, body);
  for (int i = 0; i < 2; ++i) {
    m_modes[i] = new QToolButton(body);
    m_modes[i]->setText(controlModes()[i].toUpper());
    m_modes[i]->setCheckable(true);
    m_modes[i]->setMinimumWidth(90);
    m_modes[i]->setStyleSheet(style::toggleStyle());
    connect(m_modes[i], &QToolButton::clicked, this, [this, i] {
      m_logic.setMode(i);
      sync();
    });
    modeRow->addWidget(m_modes[i]);
  }
  col->addLayout(modeRow);

  col->addWidget(new DividerLightGrey(body));
  QHBoxLayout* rebootRow = labelled(texts::kRebootLabel, body);
  m_targets = new QComboBox(body);
  for (const RebootChoice& c : m_logic.rebootChoices()) m_targets->addItem(c.label, c.target);
  m_targets->setMinimumContentsLength(18);
  rebootRow->addWidget(m_targets, 2);
  col->addLayout(rebootRow);
  auto* rebootButtonRow = new QHBoxLayout;
  rebootButtonRow->addStretch();
  m_reboot = new QPushButton(QLatin1String(texts::kReboot), body);
  rebootButtonRow->addWidget(m_reboot);
  col->addLayout(rebootButtonRow);
  col->addStretch();

  connect(m_polling, &QCheckBox::clicked, this, [this](bool on) {
    m_logic.setPolling(on);
    sync();
  });
  connect(m_interval, &QSlider::valueChanged, this, [this](int v) {
    if (v == m_logic.intervalIndex()) return;
    m_logic.setIntervalPosition(v);
    sync();
  });
  connect(m_discovery, &QCheckBox::clicked, this, [this](bool on) {
    m_logic.setDiscovery(on);
    sync();
  });
  connect(m_targets, &QComboBox::currentIndexChanged, this,
          [this](int i) { m_logic.setRebootTarget(m_targets->itemData(i).toString()); });
  connect(m_reboot, &QPushButton::clicked, this, [this] { startDetached(runReboot(), QStringLiteral("kx709 reboot")); });
  sync();
}

void SettingsPage::sync() {
  m_polling->setChecked(m_logic.polling());
  m_pollingRows->setVisible(m_logic.polling());
  {
    const QSignalBlocker block(m_interval);
    m_interval->setValue(std::max(0, m_logic.intervalIndex()));
  }
  const QString seconds = QString::number(m_logic.intervalSeconds());
  m_interval->setToolTip(seconds + QLatin1Char('s'));
  m_intervalText->setText(seconds + QLatin1String(texts::kSeconds));
  m_discovery->setChecked(m_logic.discovery());
  for (int i = 0; i < 2; ++i) m_modes[i]->setChecked(i == m_logic.modeIndex());
}

void SettingsPage::rebootAnswered(std::optional<bool> answer) {
  if (answer.value_or(false)) m_logic.reboot();
  Q_EMIT rebootHandled();
}

QCoro::Task<void> SettingsPage::runReboot() {
  QPointer<SettingsPage> self(this);
  const std::optional<bool> answer = co_await askConfirmation(this, QLatin1String(texts::kRebootConfirm));
  if (self) rebootAnswered(answer);
}

}  // namespace brelo::kx709
