#include "feature/devices/kx551/ui/video_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx551/constants.h"
#include "feature/devices/kx551/device.h"
#include "widgets/elided_label.h"
#include "widgets/theme.h"

namespace brelo::kx551 {

namespace video_page_detail {

QFrame* rule(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  return line;
}

}  // namespace video_page_detail
using namespace video_page_detail;

VideoPage::VideoPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), kVideoTimerTag, parent) {
  setObjectName(QStringLiteral("kx551VideoPage"));
  buildFirst();
}

void VideoPage::build(QVBoxLayout* column) {
  m_choosers.clear();
  const DevicePtr d = device();
  auto* header = new QHBoxLayout;
  for (const char* text : {pageTexts::kVideoOutput, pageTexts::kVideoInput}) {
    auto* label = new QLabel(QLatin1String(text), this);
    label->setFont(theme::font(theme::kTitleMedium, true));
    header->addWidget(label, 1);
  }
  column->addLayout(header);
  column->addWidget(rule(this));
  const QStringList inputs = inputNames(d->ports());
  for (int n = 1; n <= kPortCount; ++n) {
    auto* row = new QHBoxLayout;
    // At most two lines of the width the row gives it; the rest ends in an
    // ellipsis, the whole name in the tool tip.
    auto* name = new ElidedLabel(this);
    name->setObjectName(QStringLiteral("kx551OutputName%1").arg(n));
    name->setFont(theme::font(theme::kBodyLarge));
    name->setMaxLines(2);
    name->setFullText(portName(d->ports(), "outputs", n));
    row->addWidget(name, 1);
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("kx551Output%1").arg(n));
    combo->setPlaceholderText(QLatin1String(pageTexts::kNoMatchHint));
    for (int i = 1; i <= kPortCount; ++i) combo->addItem(i <= inputs.size() ? inputs[i - 1] : QString(), i);
    const std::optional<int> in = routedInput(d->settings(), n);
    combo->setCurrentIndex(in && *in >= 1 && *in <= kPortCount ? *in - 1 : -1);
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, n, combo](int index) {
      const int input = combo->itemData(index).toInt();
      startDetached(actions()->chooseInput(n, input), QStringLiteral("KX551 route"));
    });
    m_choosers << combo;
    row->addWidget(combo, 1);
    column->addLayout(row);
  }
  column->addStretch(1);
}

}  // namespace brelo::kx551
