#include "feature/devices/kx965/ui/wall_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/devices/kx965/constants.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"
#include "feature/devices/kx965/ui/wall_area.h"

namespace brelo::kx965 {

namespace wall_page_detail {

QVBoxLayout* framed(QWidget* owner, const char* title) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* col = nullptr;
  QFrame* frame = style::box(QLatin1String(title), owner, &col);
  outer->addWidget(frame);
  return col;
}

}  // namespace wall_page_detail
using namespace wall_page_detail;

SplicingControl::SplicingControl(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx965Splicing"));
  QVBoxLayout* col = framed(this, kSplicingTitle);
  struct Field {
    const char* caption;
    const char* hint;
    int count;
    SpliceField field;
  };
  const Field fields[] = {{kColsCaption, kColsHint, kMaxSplice, SpliceField::cols},
                          {kRowsCaption, kRowsHint, kMaxSplice, SpliceField::rows},
                          {kCascadeCaption, kCascadeHint, kMaxCascade, SpliceField::cascade}};
  auto* captions = new QHBoxLayout;
  auto* combos = new QHBoxLayout;
  for (const Field& f : fields) {
    auto* caption = new QLabel(QLatin1String(f.caption), this);
    caption->setAlignment(Qt::AlignCenter);
    captions->addWidget(caption, 1);
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("kx965Splice%1").arg(QLatin1String(f.caption)));
    combo->setPlaceholderText(QLatin1String(f.hint));
    for (int v = 0; v < f.count; ++v) combo->addItem(QString::number(v + 1), v);
    style::shrinkable(combo, 3);
    const SpliceField field = f.field;
    connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
      startDetached(setSplice(m_device, field, combo->itemData(index).toInt()), QStringLiteral("KX965 splice"));
    });
    combos->addWidget(combo, 1);
    m_combos[static_cast<int>(f.field)] = combo;
  }
  col->addLayout(captions);
  col->addLayout(combos);
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void SplicingControl::redraw() {
  auto show = [](QComboBox* combo, std::optional<int> v) { combo->setCurrentIndex(v ? combo->findData(*v) : -1); };
  show(m_combos[0], intEntry(*m_device, pages::kSplicing, QStringLiteral("s_x1")));
  show(m_combos[1], intEntry(*m_device, pages::kSplicing, QStringLiteral("s_y1")));
  show(m_combos[2], intEntry(*m_device, pages::kSplicing, QStringLiteral("s_g1")));
}

IOControl::IOControl(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx965Io"));
  QVBoxLayout* col = framed(this, kIoTitle);
  m_area = new WallArea(m_device, this);
  col->addWidget(m_area, 1);
  new RedrawOnRefresh(m_device, this, [this] { redraw(); });
  redraw();
}

void IOControl::redraw() { m_area->setGrid(wallGrid(*m_device)); }

InputDropdown::InputDropdown(DevicePtr device, QWidget* parent) : QWidget(parent), m_device(std::move(device)) {
  setObjectName(QStringLiteral("kx965Input"));
  QVBoxLayout* col = framed(this, nullptr);
  auto* caption = new QLabel(QLatin1String(kInputTitle), this);
  caption->setFont(theme::font(theme::kTitleMedium, true));
  caption->setAlignment(Qt::AlignCenter);
  caption->setFixedWidth(kInputCaptionWidth);
  col->addWidget(caption);
  m_combo = new QComboBox(this);
  m_combo->setObjectName(QStringLiteral("kx965WallInput"));
  m_combo->setStyleSheet(QStringLiteral("QComboBox{padding-left:%1px;}").arg(kInputIndent));
  for (int i = 0; i < kInputCount; ++i) m_combo->addItem(QLatin1String(kInputNames[i]), i);
  style::shrinkable(m_combo, 6);
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    startDetached(setWallInput(m_device, m_combo->itemData(index).toInt()), QStringLiteral("KX965 wall input"));
    redraw();
  });
  col->addWidget(m_combo);
  redraw();
}

void InputDropdown::redraw() {
  const auto v = intEntry(*m_device, pages::kSplicing, QStringLiteral("in"));
  m_combo->setCurrentIndex(v ? m_combo->findData(*v) : -1);
}

PIPControl::PIPControl(DevicePtr device, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kx965Pip"));
  setFixedSize(0, 0);
  new RedrawOnRefresh(device, this, [this] { update(); });
}

WallPage::WallPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), false, parent) {
  setObjectName(QStringLiteral("kx965WallPage"));
  begin();
}

void WallPage::build(bool wide) {
  m_splicing = new SplicingControl(device(), this);
  m_io = new IOControl(device(), this);
  m_input = new InputDropdown(device(), this);
  m_pip = nullptr;
  auto* col = static_cast<QVBoxLayout*>(body());
  if (wide) {
    auto* row = new QHBoxLayout;
    row->setSpacing(style::kPartSpacing);
    row->addWidget(m_io, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(style::kPartSpacing);
    right->addWidget(m_splicing);
    right->addStretch(1);
    right->addWidget(m_input);
    right->addStretch(1);
    m_pip = new PIPControl(device(), this);
    right->addWidget(m_pip);
    row->addLayout(right, 1);
    col->addLayout(row, 1);
    return;
  }
  col->addWidget(m_splicing);
  col->addWidget(m_io, 1);
  col->addWidget(m_input);
  col->addSpacing(kTallBottomSpace);
}

void WallPage::redraw() {
  // The parts draw themselves; a rebuild of the tab redraws them all.
  if (m_splicing) m_splicing->redraw();
  if (m_io) m_io->redraw();
  if (m_input) m_input->redraw();
}

}  // namespace brelo::kx965
