#include "feature/devices/kx222/ui/widgets/audio_dec_modal.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx222/device.h"
#include "feature/devices/kx222/main_page_controller.h"
#include "widgets/redraw_on_change.h"
#include "widgets/theme.h"

namespace brelo::kx222 {

namespace audio_dec_detail {

constexpr int kDecodings = 8;

QCoro::Task<void> choose(QPointer<AudioDecModal> dialog, std::shared_ptr<Device> device, QString value) {
  const bool ok = co_await device->setAudioDecoding(value);
  if (dialog) Q_EMIT dialog->sent(ok);
}

}  // namespace audio_dec_detail
using namespace audio_dec_detail;

AudioDecModal::AudioDecModal(std::shared_ptr<Device> device, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx222AudioDec"));
  setWindowTitle(QLatin1String(kAudioDecTitle));
  setMinimumWidth(320);
  auto* col = new QVBoxLayout(this);
  auto* title = new QLabel(QLatin1String(kAudioDecTitle), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_chooser = new QComboBox(this);
  for (int v = 0; v < kDecodings; ++v) m_chooser->addItem(QStringLiteral("DEC %1").arg(v + 1), QString::number(v));
  m_chooser->addItem(QLatin1String(kMute), QString::number(kDecodings));
  m_chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  col->addWidget(m_chooser);
  connect(m_chooser, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const QString value = m_chooser->itemData(index).toString();
    QPointer<AudioDecModal> self(this);
    startDetached(choose(self, m_device, value), QStringLiteral("KX222 audio"));
  });
  connect(this, &AudioDecModal::sent, this, [this] { sync(); });
  redrawOnChange(m_device->refresh, this, [this] { sync(); });
  sync();
}

void AudioDecModal::sync() {
  const Json& s = m_device->settings();
  const QString dec = s.is_object() && s.contains(paths::kAudio) && s[paths::kAudio].is_object() &&
                              s[paths::kAudio].contains("dec")
                          ? jsonValueText(s[paths::kAudio]["dec"])
                          : QString();
  // A value outside the nine entries shows none of them.
  m_chooser->setCurrentIndex(m_chooser->findData(dec));
}

}  // namespace brelo::kx222
