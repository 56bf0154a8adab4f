#include "feature/devices/kx778/ui/settings_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx778/device.h"
#include "widgets/toggle_switch.h"

namespace brelo::kx778 {

namespace settings_panels_detail {

struct Choice {
  int value;
  QString label;
};

struct PanelSpec {
  const char* headers[3];
  QString (*name)(const Device&, int port);
  // The switch and the drop-down of a port.
  std::function<bool(int port)> on;
  std::function<std::optional<int>(int port)> current;
  QList<Choice> choices;
  const char* hint = nullptr;  // none: the drop-down shows nothing
  std::function<QCoro::Task<bool>(int port, bool on)> setSwitch;
  std::function<QCoro::Task<bool>(int port, int value)> setValue;
};

QString outputNameOf(const Device& d, int port) { return outputName(d, port); }

QString inputNameOf(const Device& d, int port) {
  const QList<QString> names = inputNames(d);
  return port < names.size() ? names[port] : QString();
}

QWidget* panel(TabPage* tab, const PanelSpec& spec, PanelControls& controls, const char* objectPrefix) {
  controls = {};
  auto* w = new QWidget(tab);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  for (const char* h : spec.headers) head->addWidget(ui_style::header(QLatin1String(h), w), 1);
  col->addLayout(head);
  col->addWidget(ui_style::divider(Qt::Horizontal, w));
  for (int port = 0; port < kPortCount; ++port) {
    if (port > 0) col->addWidget(ui_style::divider(Qt::Horizontal, w));
    auto* row = new QHBoxLayout;
    row->addWidget(ui_style::portName(spec.name(*tab->device(), port), w), 1);
    auto* sw = new ToggleSwitch(w);
    sw->setObjectName(QStringLiteral("%1Switch%2").arg(QLatin1String(objectPrefix)).arg(port + 1));
    sw->setChecked(spec.on(port));
    auto* swCell = new QHBoxLayout;
    swCell->addStretch(1);
    swCell->addWidget(sw);
    swCell->addStretch(1);
    row->addLayout(swCell, 1);
    QComboBox* combo = ui_style::highlightedCombo(w);
    combo->setObjectName(QStringLiteral("%1Choice%2").arg(QLatin1String(objectPrefix)).arg(port + 1));
    if (spec.hint) combo->setPlaceholderText(QLatin1String(spec.hint));
    for (const Choice& c : spec.choices) combo->addItem(c.label, c.value);
    const auto v = spec.current(port);
    const int index = v ? combo->findData(*v) : -1;
    combo->setCurrentIndex(index);
    ui_style::markCurrent(combo, index);
    row->addWidget(combo, 1);
    QPointer<TabPage> page(tab);
    auto after = [](QPointer<TabPage> p, QCoro::Task<bool> write) -> QCoro::Task<void> {
      co_await std::move(write);
      if (p) p->rebuildSoon();
    };
    auto setSwitch = spec.setSwitch;
    QObject::connect(sw, &QCheckBox::clicked, tab, [page, setSwitch, after, port](bool checked) {
      startDetached(after(page, setSwitch(port, checked)), QStringLiteral("KX778 switch"));
    });
    auto setValue = spec.setValue;
    QObject::connect(combo, &QComboBox::activated, tab, [page, setValue, after, port, combo](int i) {
      startDetached(after(page, setValue(port, combo->itemData(i).toInt())), QStringLiteral("KX778 choice"));
    });
    controls.switches << sw;
    controls.dropdowns << combo;
    col->addLayout(row);
  }
  col->addStretch(1);
  return w;
}

void arrange(QVBoxLayout* column, bool wide, QWidget* first, QWidget* second, QWidget* parent) {
  if (wide) {
    auto* row = new QHBoxLayout;
    row->addWidget(first, 1);
    row->addWidget(ui_style::divider(Qt::Vertical, parent));
    row->addWidget(second, 1);
    column->addLayout(row, 1);
    return;
  }
  column->addWidget(first);
  column->addWidget(ui_style::divider(Qt::Horizontal, parent));
  column->addWidget(second);
  column->addStretch(1);
}

QList<Choice> sourceChoices(const SourceChoice* begin, const SourceChoice* end) {
  QList<Choice> out;
  for (const SourceChoice* c = begin; c != end; ++c) out << Choice{c->code, QLatin1String(c->label)};
  return out;
}

}  // namespace settings_panels_detail
using namespace settings_panels_detail;

AudioPage::AudioPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx778AudioPage"));
  begin();
}

void AudioPage::build(QVBoxLayout* column, bool wide) {
  using namespace panel_texts;
  const DevicePtr d = device();
  auto spec = [&](AudioField onOff, AudioField source, const char* h2, const char* h3, QList<Choice> choices) {
    PanelSpec s{{kOutput, h2, h3}, &outputNameOf, {}, {}, std::move(choices), kNoSourceHint, {}, {}};
    s.on = [d, onOff](int port) { return switchOn(*d, audioKey(onOff), port); };
    s.current = [d, source](int port) { return listEntry(*d, audioKey(source), port); };
    s.setSwitch = [d, onOff](int port, bool on) { return setAudio(d, onOff, port, on ? 1 : 0); };
    s.setValue = [d, source](int port, int value) { return setAudio(d, source, port, value); };
    return s;
  };
  QWidget* hdmi = panel(this, spec(AudioField::hdmiOnOff, AudioField::hdmiSource, kHdmi, kHdmiSrc,
                                   sourceChoices(std::begin(kHdmiSources), std::end(kHdmiSources))),
                        m_hdmi, "kx778Hdmi");
  QWidget* dec = panel(this, spec(AudioField::decOnOff, AudioField::decSource, kDec, kDecSrc,
                                  sourceChoices(std::begin(kDecSources), std::end(kDecSources))),
                       m_dec, "kx778Dec");
  arrange(column, wide, hdmi, dec, this);
}

IOSettingsPage::IOSettingsPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), parent) {
  setObjectName(QStringLiteral("kx778IoSettingsPage"));
  begin();
}

void IOSettingsPage::build(QVBoxLayout* column, bool wide) {
  using namespace panel_texts;
  const DevicePtr d = device();
  QList<Choice> delays;
  for (int v = 0; v < kDelayValues; ++v) delays << Choice{v, delayLabel(v)};
  QList<Choice> formats;
  for (int f = 0; f < static_cast<int>(std::size(kOutputFormats)); ++f) formats << Choice{f, QLatin1String(kOutputFormats[f])};
  auto spec = [&](IoField onOff, IoField value, const char* h1, const char* h3, QString (*name)(const Device&, int),
                  QList<Choice> choices) {
    PanelSpec s{{h1, kVideo, h3}, name, {}, {}, std::move(choices), nullptr, {}, {}};
    s.on = [d, onOff](int port) { return switchOn(*d, ioKey(onOff), ioIndex(onOff, port)); };
    s.current = [d, value](int port) { return listEntry(*d, ioKey(value), ioIndex(value, port)); };
    s.setSwitch = [d, onOff](int port, bool on) { return setIo(d, onOff, port, on ? 1 : 0); };
    s.setValue = [d, value](int port, int v) { return setIo(d, value, port, v); };
    return s;
  };
  QWidget* in = panel(this, spec(IoField::inputOnOff, IoField::inputDelay, kInput, kAudioDelay, &inputNameOf, delays),
                      m_inputs, "kx778In");
  QWidget* out = panel(this, spec(IoField::outputOnOff, IoField::outputFormat, kOutput, kFormat, &outputNameOf, formats),
                       m_outputs, "kx778Out");
  arrange(column, wide, in, out, this);
}

}  // namespace brelo::kx778
