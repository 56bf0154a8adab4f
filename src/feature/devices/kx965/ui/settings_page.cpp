#include "feature/devices/kx965/ui/settings_page.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/devices/kx965/constants.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"
#include "feature/devices/kx965/ui/video_page.h"
#include "widgets/page_controls/chip_flow_layout.h"

namespace brelo::kx965 {

namespace settings_page_detail {

QScrollArea* scrollingBox(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

// The current value of `combo` by its item data, or no choice.
void showValue(QComboBox* combo, std::optional<int> value) {
  combo->setCurrentIndex(value ? combo->findData(*value) : -1);
}

}  // namespace settings_page_detail
using namespace settings_page_detail;

SettingsPage::SettingsPage(DevicePtr device, std::chrono::milliseconds period, QWidget* parent)
    : TabPage(std::move(device), false, parent) {
  setObjectName(QStringLiteral("kx965SettingsPage"));
  m_poll = startSettingsPoll(this->device(), context(), period);
  begin();
}

void SettingsPage::build(bool wide) {
  m_formats.clear();
  m_edids.clear();
  if (wide) {
    auto* row = new QHBoxLayout;
    row->setSpacing(style::kPartSpacing);
    row->addWidget(scrollingBox(formatBox(nullptr), this), 3);
    row->addWidget(style::divider(Qt::Vertical, this));
    row->addWidget(edidBox(this), 2, Qt::AlignTop);
    static_cast<QVBoxLayout*>(body())->addLayout(row, 1);
    return;
  }
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(formatBox(content));
  col->addWidget(style::divider(Qt::Horizontal, content));
  col->addWidget(edidBox(content));
  col->addStretch(1);
  body()->addWidget(scrollingBox(content, this));
}

QWidget* SettingsPage::formatBox(QWidget* parent) {
  QVBoxLayout* col = nullptr;
  QFrame* frame = style::box(QLatin1String(kFormatTitle), parent, &col, true);
  auto* columns = new QHBoxLayout;
  QVBoxLayout* halves[2] = {new QVBoxLayout, new QVBoxLayout};
  for (int n = 1; n <= kOutputCount; ++n) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QLatin1String(kOutLabel) + QString::number(n), frame);
    label->setFixedWidth(kOutSlotWidth);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    auto* combo = new QComboBox(frame);
    combo->setObjectName(QStringLiteral("kx965Format%1").arg(n));
    for (int f = 0; f < static_cast<int>(std::size(kOutputFormats)); ++f) combo->addItem(QLatin1String(kOutputFormats[f]), f);
    style::shrinkable(combo, 4);
    connect(combo, &QComboBox::activated, this, [this, n, combo](int index) {
      setFormat(device(), n, combo->itemData(index).toInt());
      requestRedraw();
    });
    row->addWidget(combo, 1);
    m_formats << combo;
    halves[n <= kFirstColumnOutputs ? 0 : 1]->addLayout(row);
  }
  for (QVBoxLayout* half : halves) {
    half->addStretch(1);
    columns->addLayout(half, 1);
  }
  col->addLayout(columns);
  col->addStretch(1);
  return frame;
}

QWidget* SettingsPage::edidBox(QWidget* parent) {
  QVBoxLayout* col = nullptr;
  QFrame* frame = style::box(QLatin1String(kEdidTitle), parent, &col, true);
  auto* rows = new QWidget(frame);
  auto* flow = new ChipFlowLayout(rows);
  flow->setSpacings(style::kPartSpacing * 2, style::kPartSpacing);
  QList<QLabel*> names;
  for (const char* inputText : kEdidInputs) {
    const int input = QString::fromLatin1(inputText).toInt();
    auto* row = new QWidget(rows);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    names << new QLabel(QLatin1String(kInputNames[input - 1]), row);
    line->addWidget(names.last());
    auto* combo = new QComboBox(row);
    combo->setObjectName(QStringLiteral("kx965Edid%1").arg(input));
    for (int e = 0; e < static_cast<int>(std::size(kEdidModes)); ++e) combo->addItem(QLatin1String(kEdidModes[e]), e);
    style::shrinkable(combo, 5);
    connect(combo, &QComboBox::activated, this, [this, input, combo](int index) {
      setEdid(device(), input, combo->itemData(index).toInt());
      requestRedraw();
    });
    line->addWidget(combo);
    m_edids << combo;
    flow->addWidget(row);
  }
  // One name width for every input, so the lists line up from row to row.
  int nameWidth = 0;
  for (QLabel* name : names) nameWidth = std::max(nameWidth, name->sizeHint().width());
  for (QLabel* name : names) name->setFixedWidth(nameWidth);
  col->addWidget(rows);
  col->addStretch(1);
  return frame;
}

void SettingsPage::redraw() {
  for (int n = 1; n <= m_formats.size(); ++n) showValue(m_formats[n - 1], outputFormat(*device(), n));
  for (int i = 0; i < m_edids.size(); ++i)
    showValue(m_edids[i], edidMode(*device(), QString::fromLatin1(kEdidInputs[i]).toInt()));
}

}  // namespace brelo::kx965
