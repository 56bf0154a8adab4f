#include "feature/devices/kx305/ui/tx_unit_selection_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx305/constants.h"
#include "feature/devices/kx305/refresh_system.h"
#include "feature/devices/kx305/ui/input_card.h"
#include "feature/devices/kx305/ui/rename_prompt.h"
#include "feature/devices/kx305/ui/vw_selection_controls.h"
#include "widgets/dialog_button_row.h"
#include "widgets/icon_names.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace tx_dialog_detail {

constexpr int kToolIconSize = 22;

// The unit tools keep a frame, unlike the flat icon buttons elsewhere.
QToolButton* toolButton(ushort glyph, const QString& tip, QWidget* parent) {
  QToolButton* b = glyphToolButton(glyph, theme::kOnSurface, kToolIconSize, tip, parent);
  b->setAutoRaise(false);
  b->setMinimumSize(40, 36);
  return b;
}


QWidget* label(const char* text, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setFont(theme::font(theme::kTitleSmall, true));
  return l;
}

QSize windowSizeOf(QWidget* parent) {
  if (parent && parent->window()) return parent->window()->size();
  return {1200, 800};
}

}  // namespace tx_dialog_detail
using namespace tx_dialog_detail;

EncAudioSourceControls::EncAudioSourceControls(DevicePtr305 device, Json encoder, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_encoder(std::make_unique<Json>(std::move(encoder))) {
  setObjectName(QStringLiteral("kx305EncAudio"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(label(texts::kInputAudio, this));
  auto* row = new QHBoxLayout;
  m_hdmi = new QPushButton(QString::fromUtf8(texts::kHdmiLabel), this);
  m_analog = new QPushButton(QString::fromUtf8(texts::kAnalogLabel), this);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (QPushButton* b : {m_hdmi, m_analog}) {
    b->setCheckable(true);
    // Filled when chosen, outlined otherwise.
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %2;border-radius:18px;}"
                                    "QPushButton:checked{background:%2;color:%3;}")
                         .arg(theme::kOnSurface.name(), theme::kPrimary.name(), theme::kOnPrimary.name()));
    b->setMinimumSize(88, 36);
    group->addButton(b);
    row->addWidget(b);
  }
  row->addStretch(1);
  col->addLayout(row);
  connect(m_hdmi, &QPushButton::clicked, this, [this] {
    m_device->setEncAudioSource(QString::fromLatin1(cmd::kHdmi), *m_encoder);
    redraw();
  });
  connect(m_analog, &QPushButton::clicked, this, [this] {
    m_device->setEncAudioSource(QString::fromLatin1(cmd::kAnalog), *m_encoder);
    redraw();
  });
  redraw();
  setVisible(m_encoder->is_object() && !m_encoder->empty());
}

EncAudioSourceControls::~EncAudioSourceControls() = default;

void EncAudioSourceControls::redraw() {
  const bool analog = encAudioSourceOf(*m_encoder) == QLatin1String(cmd::kAnalog);
  m_analog->setChecked(analog);
  m_hdmi->setChecked(!analog);
}

UnitIdentifyTools::UnitIdentifyTools(DevicePtr305 device, Json unit, bool encoder, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_unit(std::make_unique<Json>(std::move(unit))), m_encoder(encoder) {
  setObjectName(encoder ? QStringLiteral("kx305EncTools") : QStringLiteral("kx305DecTools"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* kind = new QLabel(unitKind(encoder), this);
  row->addWidget(kind);
  m_identify = toolButton(kIconFlashOn, QString::fromUtf8(texts::kIdentify), this);
  m_solid = toolButton(kIconLightbulb, QString::fromUtf8(texts::kLedSolid), this);
  m_reboot = toolButton(kIconPowerSettingsNew, QLatin1String(texts::kRebootPrefix) + unitKind(encoder), this);
  row->addWidget(m_identify);
  row->addWidget(m_solid);
  row->addWidget(m_reboot);
  row->addStretch(1);
  connect(m_identify, &QToolButton::clicked, this, [this] { sendUnitLed(*m_device, *m_unit, m_encoder, true); });
  connect(m_solid, &QToolButton::clicked, this, [this] { sendUnitLed(*m_device, *m_unit, m_encoder, false); });
  connect(m_reboot, &QToolButton::clicked, this, [this] { startDetached(confirmReboot(), QStringLiteral("KX305 reboot")); });
  setVisible(m_unit->is_object() && !m_unit->empty());
}

RebootConfirmDialog::RebootConfirmDialog(const QString& kind, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("kx305RebootConfirm"));
  setWindowTitle(QLatin1String(texts::kRebootPrefix) + kind);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(windowTitle(), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  col->addWidget(new QLabel(QLatin1String(texts::kRebootQuestion) + kind + QLatin1Char('?'), this));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("kx305RebootCancel"));
  auto* reboot = new QPushButton(QString::fromUtf8(texts::kReboot), this);
  reboot->setObjectName(QStringLiteral("kx305RebootYes"));
  addDialogButtonRow(col, cancel, reboot);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(reboot, &QPushButton::clicked, this, &QDialog::accept);
}

UnitIdentifyTools::~UnitIdentifyTools() = default;

QCoro::Task<void> UnitIdentifyTools::confirmReboot() {
  QPointer<UnitIdentifyTools> self(this);
  const DevicePtr305 device = m_device;
  const Json unit = *m_unit;
  const bool encoder = m_encoder;
  QPointer<QDialog> dialog = new RebootConfirmDialog(unitKind(encoder), this);
  QDialog* shown = dialog.data();
  const int code = co_await showDialogAndWait(shown);
  if (dialog) dialog->deleteLater();
  const bool sent = code == QDialog::Accepted && sendUnitReboot(*device, unit, encoder);
  if (self) Q_EMIT self->rebootHandled(sent);
}

OutputVolumeControls::OutputVolumeControls(DevicePtr305 device, Json decoder, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_decoder(std::make_unique<Json>(std::move(decoder))) {
  setObjectName(QStringLiteral("kx305Volume"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(label(texts::kOutputSettings, this));
  auto* rowHost = new QWidget(this);
  rowHost->setMaximumWidth(300);
  auto* row = new QHBoxLayout(rowHost);
  row->setContentsMargins(0, 0, 0, 0);
  m_down = toolButton(kIconVolumeDown, QString::fromUtf8(texts::kVolumeDown), rowHost);
  m_up = toolButton(kIconVolumeUp, QString::fromUtf8(texts::kVolumeUp), rowHost);
  m_slider = new QSlider(Qt::Horizontal, rowHost);
  m_slider->setRange(0, 100);
  m_slider->setSingleStep(10);
  m_slider->setPageStep(10);
  m_slider->setTickInterval(10);
  m_value = new QLabel(rowHost);
  m_value->setMinimumWidth(40);
  row->addWidget(m_down);
  row->addWidget(m_slider, 1);
  row->addWidget(m_value);
  row->addWidget(m_up);
  col->addWidget(rowHost);
  connect(m_up, &QToolButton::clicked, this, [this] { press(true); });
  connect(m_down, &QToolButton::clicked, this, [this] { press(false); });
  connect(m_slider, &QSlider::sliderPressed, this, [this] {
    m_touched = true;
    m_slider->setStyleSheet(QString());
  });
  connect(m_slider, &QSlider::sliderMoved, this, [this](int v) {
    m_value->setText(QString::number(double(v), 'f', 1));
  });
  connect(m_slider, &QSlider::sliderReleased, this, [this] {
    commitVolume(*m_device, *m_decoder, m_slider->value());
    showLevel(volumeLevel(*m_decoder));
  });
  // Grey, thumb and filled track, until the user first drags it; then the theme's blue.
  m_slider->setStyleSheet(QStringLiteral("QSlider::handle{background:%1;}QSlider::sub-page:horizontal{background:%1;}")
                              .arg(QColor(Qt::gray).name()));
  showLevel(volumeLevel(*m_decoder));
}

OutputVolumeControls::~OutputVolumeControls() = default;

void OutputVolumeControls::showLevel(int level) {
  const QSignalBlocker block(m_slider);
  m_slider->setValue(level);
  m_value->setText(QString::number(double(level), 'f', 1));
}

void OutputVolumeControls::press(bool up) {
  const int level = stepVolume(*m_device, *m_decoder, up);
  ++m_changes;
  showLevel(level);
}

TxUnitSelectionDialog::TxUnitSelectionDialog(DevicePtr305 device, Json tile, QWidget* parent)
    : QDialog(parent),
      m_device(std::move(device)),
      m_tile(std::make_unique<Json>(std::move(tile))),
      m_selection(std::make_unique<Json>(initialSelection(*m_tile))),
      m_wallRecord(std::make_unique<Json>(Json::object())) {
  setObjectName(QStringLiteral("kx305TxUnitSelection"));
  KX305RefreshSystem::instance().beginDialogPause(*m_device);
  m_model = prepareSourceDialog(*m_device, *m_tile);
  *m_wallRecord = m_model.wallRecord;
  setWindowTitle(m_model.title);
  const QSize window = windowSizeOf(parent);
  resize(window.width() * 9 / 10, window.height() * 9 / 10);
  const double ratio = window.height() > 0 ? double(window.width()) / window.height() : 1.0;
  debugLog(QStringLiteral("aspect ratio: ") + QString::number(ratio));
  m_sideBySide = ratio > 1.0;
  m_columns = inputGridColumns(window.width());

  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(m_model.title, this);
  title->setObjectName(QStringLiteral("kx305DialogTitle"));
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  QBoxLayout* body = m_sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
  QWidget* controls = buildControls();
  QWidget* inputs = buildInputs();
  if (m_sideBySide) {
    body->addWidget(controls, 1);
    body->addSpacing(20);
    body->addWidget(inputs, 2);
  } else {
    body->addSpacing(12);
    body->addWidget(controls, 1);
    body->addSpacing(20);
    body->addWidget(inputs, 2);
  }
  col->addLayout(body, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  m_close = new QPushButton(QString::fromUtf8(texts::kClose), this);
  m_close->setObjectName(QStringLiteral("kx305DialogClose"));
  actions->addWidget(m_close);
  col->addLayout(actions);
  connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

TxUnitSelectionDialog::~TxUnitSelectionDialog() { KX305RefreshSystem::instance().releaseDialogPause(*m_device); }

QWidget* TxUnitSelectionDialog::buildControls() {
  auto* host = new QWidget(this);
  host->setObjectName(QStringLiteral("kx305ControlsColumn"));
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  if (m_model.wall) {
    m_wall = new VwSelectionControls(m_device, m_wallRecord.get(), m_model.wallDisplayName, m_model.wallRows,
                                     m_selection.get(), host);
    col->addWidget(m_wall, 1);
    return host;
  }
  m_audio = new EncAudioSourceControls(m_device, m_model.sourceEncoder, host);
  m_encTools = new UnitIdentifyTools(m_device, m_model.sourceEncoder, true, host);
  m_volume = new OutputVolumeControls(m_device, *m_tile, host);
  m_decTools = new UnitIdentifyTools(m_device, *m_tile, false, host);
  for (QWidget* w : std::initializer_list<QWidget*>{m_audio, m_encTools, m_volume, m_decTools}) col->addWidget(w);
  col->addStretch(1);
  return host;
}

QWidget* TxUnitSelectionDialog::buildInputs() {
  auto* host = new QWidget(this);
  auto* col = new QVBoxLayout(host);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(label(texts::kInputSelection, host));
  auto* scroll = new QScrollArea(host);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* gridHost = new QWidget(scroll);
  auto* grid = new QGridLayout(gridHost);
  grid->setSpacing(10);
  grid->setContentsMargins(0, 0, 0, 0);
  const Json inputs = selectableInputs(*m_device);
  int n = 0;
  for (const Json& input : inputs) {
    auto* card = new InputCard(m_device, m_tile.get(), input, m_selection.get(), gridHost);
    card->setMinimumSize(160, 90);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy sp = card->sizePolicy();
    sp.setHeightForWidth(true);
    card->setSizePolicy(sp);
    connect(card, &InputCard::routed, this, [this] { done(QDialog::Accepted); });
    QPointer<InputCard> guard(card);
    connect(card, &InputCard::renameRequested, this, [this, guard] {
      if (!guard) return;
      QPointer<TxUnitSelectionDialog> self(this);
      auto task = [](QPointer<TxUnitSelectionDialog> self, DevicePtr305 device, Json unit) -> QCoro::Task<void> {
        const QPointer<QWidget> context(self.data());
        co_await promptRenameUnit(context, device, true, unit);
        if (self) Q_EMIT self->renameDone();
      };
      startDetached(task(self, m_device, guard->input()), QStringLiteral("KX305 rename encoder"));
    });
    grid->addWidget(card, n / m_columns, n % m_columns);
    m_cards.push_back(card);
    ++n;
  }
  for (int c = 0; c < m_columns; ++c) grid->setColumnStretch(c, 1);
  grid->setRowStretch(n / m_columns + 1, 1);
  scroll->setWidget(gridHost);
  col->addWidget(scroll, 1);
  return host;
}

}  // namespace brelo::kx305
