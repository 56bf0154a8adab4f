#include "feature/devices/kx965/ui/video_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "feature/devices/kx965/constants.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/ui/kx965_ui_style.h"
#include "widgets/page_controls/chip_flow_layout.h"

namespace brelo::kx965 {

namespace video_page_detail {

QScrollArea* scrolling(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

}  // namespace video_page_detail
using namespace video_page_detail;

VideoPage::VideoPage(DevicePtr device, QWidget* parent) : TabPage(std::move(device), true, parent) {
  setObjectName(QStringLiteral("kx965VideoPage"));
  m_selectedMirror = startMirror(*this->device());
  begin();
}

void VideoPage::build(bool wide) {
  m_radios.clear();
  m_toggles.clear();
  if (wide) {
    auto* row = new QHBoxLayout;
    row->setSpacing(style::kPartSpacing);
    QVBoxLayout* left = nullptr;
    QFrame* leftBox = style::box(QString(), this, &left);
    left->addWidget(scrolling(mirrorSection(nullptr), leftBox), 1);
    left->addWidget(scrolling(edgeSection(nullptr), leftBox), 1);
    row->addWidget(leftBox, 1);
    row->addWidget(style::divider(Qt::Vertical, this));
    QVBoxLayout* right = nullptr;
    QFrame* rightBox = style::box(QString(), this, &right);
    right->addWidget(scrolling(rotateSection(nullptr), rightBox), 1);
    row->addWidget(rightBox, 1);
    static_cast<QVBoxLayout*>(body())->addLayout(row, 1);
    return;
  }
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(style::kPartSpacing);
  int i = 0;
  for (QWidget* section : {mirrorSection(content), edgeSection(content), rotateSection(content)}) {
    if (i++ > 0) col->addWidget(style::divider(Qt::Horizontal, content));
    QVBoxLayout* inner = nullptr;
    QFrame* frame = style::box(QString(), content, &inner);
    section->setParent(frame);
    inner->addWidget(section);
    col->addWidget(frame);
  }
  col->addStretch(1);
  body()->addWidget(scrolling(content, this));
}

QWidget* VideoPage::mirrorSection(QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->addWidget(style::boldTitle(QLatin1String(kMirrorTitle), w));
  auto* row = new QHBoxLayout;
  auto* group = new QButtonGroup(w);
  for (int m = 0; m < static_cast<int>(std::size(kMirrorModes)); ++m) {
    auto* cell = new QVBoxLayout;
    auto* name = new QLabel(QLatin1String(kMirrorModes[m]), w);
    name->setFont(theme::font(theme::kLabelSmall));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignCenter);
    cell->addWidget(name);
    auto* radio = new QRadioButton(w);
    radio->setObjectName(QStringLiteral("kx965Mirror%1").arg(m));
    radio->setAccessibleName(QLatin1String(kMirrorModes[m]));
    group->addButton(radio, m);
    cell->addWidget(radio, 0, Qt::AlignHCenter);
    connect(radio, &QRadioButton::clicked, this, [this, m] {
      chooseMirror(device(), m);
      m_selectedMirror = m;
      requestRedraw();
    });
    m_radios << radio;
    row->addLayout(cell, 1);
  }
  col->addLayout(row);
  col->addStretch(1);
  return w;
}

QLineEdit* VideoPage::edgeField(EdgeAxis axis, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(axis == EdgeAxis::horizontal ? QStringLiteral("kx965EdgeX") : QStringLiteral("kx965EdgeY"));
  field->setAlignment(Qt::AlignCenter);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
  field->setInputMethodHints(Qt::ImhDigitsOnly);
  field->setStyleSheet(
      QStringLiteral("QLineEdit{border:none;border-radius:0;border-bottom:1px solid %1;background:transparent;}")
          .arg(theme::kOnSurface.name()));
  connect(field, &QLineEdit::returnPressed, this, [this, field, axis] { submitEdge(device(), axis, field->text()); });
  return field;
}

QWidget* VideoPage::edgeSection(QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->addWidget(style::boldTitle(QLatin1String(kEdgeTitle), w));
  auto* row = new QHBoxLayout;
  const std::pair<const char*, EdgeAxis> fields[] = {{kHorizontalLabel, EdgeAxis::horizontal},
                                                     {kVerticalLabel, EdgeAxis::vertical}};
  for (const auto& [label, axis] : fields) {
    auto* cell = new QVBoxLayout;
    auto* l = new QLabel(QLatin1String(label), w);
    l->setAlignment(Qt::AlignCenter);
    cell->addWidget(l);
    QLineEdit* field = edgeField(axis, w);
    (axis == EdgeAxis::horizontal ? m_horizontal : m_vertical) = field;
    cell->addWidget(field);
    row->addLayout(cell, 1);
  }
  col->addLayout(row);
  col->addStretch(1);
  return w;
}

QWidget* VideoPage::rotateSection(QWidget* parent) {
  auto* w = new QWidget(parent);
  auto* col = new QVBoxLayout(w);
  col->addWidget(style::boldTitle(QLatin1String(kRotateTitle), w));
  auto* toggles = new QWidget(w);
  auto* flow = new ChipFlowLayout(toggles);
  flow->setSpacings(style::kPartSpacing, style::kPartSpacing);
  for (int n = 1; n <= kOutputCount; ++n) {
    auto* b = new QToolButton(toggles);
    b->setObjectName(QStringLiteral("kx965Rotate%1").arg(n));
    b->setText(QLatin1String(kOutLabel) + QString::number(n));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setCheckable(true);
    b->setMinimumWidth(88);
    b->setStyleSheet(style::toggleStyle());
    connect(b, &QToolButton::clicked, this, [this, n] { toggleRotate(device(), n, wide()); });
    m_toggles << b;
    flow->addWidget(b);
  }
  col->addWidget(toggles);
  m_preset = new QComboBox(w);
  m_preset->setObjectName(QStringLiteral("kx965RotatePreset"));
  for (int v = 0; v < static_cast<int>(std::size(kRotatePresetTexts)); ++v)
    m_preset->addItem(QLatin1String(kRotatePresetTexts[v]), v);
  m_preset->setPlaceholderText(QLatin1String(kRotatePresetTexts[0]));
  m_preset->setCurrentIndex(-1);
  connect(m_preset, &QComboBox::activated, this, [this](int index) {
    const int v = m_preset->itemData(index).toInt();
    // The drop-down never keeps a choice: each pick is a one-off action.
    m_preset->setCurrentIndex(-1);
    applyRotatePreset(device(), static_cast<RotatePreset>(v));
  });
  col->addWidget(m_preset);
  col->addStretch(1);
  return w;
}

void VideoPage::redraw() {
  for (int m = 0; m < m_radios.size(); ++m) m_radios[m]->setChecked(m == m_selectedMirror);
  if (m_horizontal) m_horizontal->setPlaceholderText(textEntry(*device(), pages::kMirror, QStringLiteral("x1")));
  if (m_vertical) m_vertical->setPlaceholderText(textEntry(*device(), pages::kMirror, QStringLiteral("y1")));
  for (int n = 1; n <= m_toggles.size(); ++n) {
    const bool upright = textEntry(*device(), pages::kRotate, QStringLiteral("r%1").arg(n)) == QLatin1String("0");
    QToolButton* b = m_toggles[n - 1];
    b->setIcon(style::glyphIcon(upright ? style::kUprightGlyph : style::kRotatedGlyph, theme::kOnSurface));
    b->setProperty("upright", upright);
    b->setChecked(outputRotated(*device(), n));
  }
}

}  // namespace brelo::kx965
