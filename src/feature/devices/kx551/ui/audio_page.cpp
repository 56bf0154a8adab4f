#include "feature/devices/kx551/ui/audio_page.h"

#include <iterator>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx551/constants.h"
#include "feature/devices/kx551/device.h"
#include "widgets/elided_label.h"
#include "widgets/theme.h"

namespace brelo::kx551 {

namespace audio_page_detail {

// A port name: two lines of the half it stands in, then an ellipsis.
QLabel* nameLabel(const QString& text, QWidget* parent) {
  auto* label = new ElidedLabel(text, parent);
  label->setMaxLines(2);
  return label;
}

// Selected buttons are filled; the others are outlined, so the choice reads
// at a glance.
QString segmentStyle() {
  const QString primary = theme::kPrimary.name();
  return QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;border-radius:4px;"
                        "padding:4px 10px;}"
                        "QPushButton:checked{background:%1;color:%2;}")
      .arg(primary, theme::kOnPrimary.name());
}

QPushButton* segment(const char* text, bool on, QWidget* parent) {
  auto* b = new QPushButton(QLatin1String(text), parent);
  b->setCheckable(true);
  b->setChecked(on);
  b->setAutoDefault(false);
  b->setStyleSheet(segmentStyle());
  return b;
}

}  // namespace audio_page_detail
using namespace audio_page_detail;

AudioPage::AudioPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), kAudioTimerTag, parent) {
  setObjectName(QStringLiteral("kx551AudioPage"));
  buildFirst();
}

void AudioPage::build(QVBoxLayout* column) {
  m_inputs.clear();
  m_outputs.clear();
  const DevicePtr d = device();
  auto* title = new QLabel(QLatin1String(pageTexts::kAudioTitle), this);
  title->setFont(theme::font(theme::kTitleMedium, true));
  column->addWidget(title);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  column->addWidget(line);
  for (int n = 1; n <= kPortCount; ++n) {
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(nameLabel(portName(d->ports(), "inputs", n), this));
    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(0);
    const int mode = audioInputMode(d->settings(), n);
    QList<QPushButton*> inButtons;
    for (int k = 0; k < static_cast<int>(std::size(pageTexts::kAudioInputButtons)); ++k) {
      QPushButton* b = segment(pageTexts::kAudioInputButtons[k], mode == k, this);
      // The state shown is the stored value; a press only sends.
      connect(b, &QPushButton::clicked, this, [this, n, k] {
        startDetached(actions()->pressAudioInput(n, k), QStringLiteral("KX551 audio in"));
      });
      inputs->addWidget(b);
      inButtons << b;
    }
    inputs->addStretch(1);
    left->addLayout(inputs);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(nameLabel(portName(d->ports(), "outputs", n), this));
    auto* outputs = new QHBoxLayout;
    outputs->setSpacing(theme::kSpacingSmall);
    QList<QPushButton*> outButtons;
    for (int k = 0; k < static_cast<int>(std::size(pageTexts::kAudioOutputButtons)); ++k) {
      QPushButton* b = segment(pageTexts::kAudioOutputButtons[k], audioOutputOn(d->settings(), n, k), this);
      connect(b, &QPushButton::clicked, this, [this, n, k] {
        startDetached(actions()->pressAudioOutput(n, k), QStringLiteral("KX551 audio out"));
      });
      outputs->addWidget(b);
      outButtons << b;
    }
    outputs->addStretch(1);
    right->addLayout(outputs);
    row->addLayout(right, 1);
    column->addLayout(row);
    m_inputs << inButtons;
    m_outputs << outButtons;
  }
  column->addStretch(1);
}

}  // namespace brelo::kx551
