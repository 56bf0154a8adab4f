#include "widgets/page_controls/generic_filter_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/page_controls/name_field.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

bool isInputs(const QString& kind) { return kind == QLatin1String(FilterTexts::kInputs); }

QFrame* filterDivider(bool vertical) {
  auto* line = new QFrame;
  line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::withOpacity(theme::kOnSurface, 0.2).name(QColor::HexArgb)));
  if (vertical)
    line->setFixedWidth(16);
  else
    line->setFixedHeight(16);
  return line;
}

}  // namespace

FilterDialog::FilterDialog(DriverPtr device, QString inputLabelKey, QString outputLabelKey, QWidget* parent,
                           QSize windowSize)
    : QDialog(parent), m_state(std::move(device), std::move(inputLabelKey), std::move(outputLabelKey)) {
  const QSize window = (parent && parent->window()) ? parent->window()->size() : windowSize;
  m_sideBySide = FilterDialogState::sideBySide(window.width());
  setModal(true);
  setWindowTitle(QStringLiteral("Filter ports"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, theme::kPrimaryContainer);
  setPalette(pal);
  setStyleSheet(controlIndicatorStyle());

  auto* outer = new QVBoxLayout(this);
  auto* content = new QWidget;
  const int contentHeight = window.height() * 6 / 10;
  content->setFixedHeight(contentHeight);
  QBoxLayout* columns = m_sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                     : static_cast<QBoxLayout*>(new QVBoxLayout(content));
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  QWidget* inputs = buildPortColumn(QString::fromLatin1(FilterTexts::kInputs));
  QWidget* outputs = buildPortColumn(QString::fromLatin1(FilterTexts::kOutputs));
  if (!m_sideBySide) {
    inputs->setFixedHeight((contentHeight - 16) / 2);
    outputs->setFixedHeight((contentHeight - 16) / 2);
  }
  columns->addWidget(inputs, 1);
  columns->addWidget(filterDivider(m_sideBySide));
  columns->addWidget(outputs, 1);
  outer->addWidget(content);

  auto* actions = new QHBoxLayout;
  actions->addStretch();
  m_close = new QPushButton(QString::fromLatin1(FilterTexts::kClose));
  m_close->setDefault(true);
  m_close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px; padding: 6px 18px; }")
                             .arg(theme::kPrimary.name(), theme::kOnPrimary.name()));
  connect(m_close, &QPushButton::clicked, this, [this] {
    m_state.close();
    accept();
  });
  actions->addWidget(m_close);
  outer->addLayout(actions);
  resize(std::max(280, window.width() * 9 / 10), contentHeight + 80);
}

QPushButton* FilterDialog::buildSelectButton(const QString& label, QWidget* parent, int points) {
  auto* b = new QPushButton(label, parent);
  b->setFlat(true);
  b->setFont(theme::font(points));
  b->setMinimumSize(0, 0);
  b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  b->setCursor(Qt::PointingHandCursor);
  // The size goes in the sheet: the application's sheet sizes every button's text.
  b->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 2px 6px; border: none; font-size: %2pt; }")
                       .arg(theme::kSecondary.name())
                       .arg(theme::points(points)));
  return b;
}

QWidget* FilterDialog::buildPortColumn(const QString& kind) {
  const bool in = isInputs(kind);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(8, 0, 8, 0);
  auto* header = new QHBoxLayout;
  // "All" and "None" stand 4 apart: the gap between them is the only spacing.
  header->setSpacing(0);
  auto* title = new QLabel(QString::fromLatin1(in ? FilterTexts::kInputsTitle : FilterTexts::kOutputsTitle));
  title->setFont(theme::font(theme::kTitleSmall, true));
  header->addWidget(title);
  header->addStretch();
  QPushButton* all = buildSelectButton(QString::fromLatin1(FilterTexts::kAll));
  QPushButton* none = buildSelectButton(QString::fromLatin1(FilterTexts::kNone));
  header->addWidget(all);
  header->addSpacing(4);
  header->addWidget(none);
  m_selectButtons[(in ? 0 : 2)] = all;
  m_selectButtons[(in ? 1 : 3)] = none;
  connect(all, &QPushButton::clicked, this, [this, kind] {
    m_state.setAll(kind, true);
    syncBoxes(kind);
  });
  connect(none, &QPushButton::clicked, this, [this, kind] {
    m_state.setAll(kind, false);
    syncBoxes(kind);
  });
  layout->addLayout(header);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  QList<QCheckBox*>& boxes = in ? m_inputBoxes : m_outputBoxes;
  QList<int>& index = in ? m_inputIndex : m_outputIndex;
  const int n = m_state.getPortLength(kind);
  for (int i = 0; i < n; ++i) {
    if (!m_state.getPortData(kind, i)) continue;  // not a port map: no row
    auto* box = new QCheckBox(m_state.rowTitle(kind, i));
    box->setFont(theme::font(theme::kBodyMedium));
    box->setChecked(m_state.rowValue(kind, i));
    connect(box, &QCheckBox::toggled, this, [this, kind, i](bool on) { m_state.setShow(kind, i, on); });
    rows->addWidget(box);
    boxes << box;
    index << i;
  }
  rows->addStretch();
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);
  return column;
}

void FilterDialog::syncBoxes(const QString& kind) {
  const bool in = isInputs(kind);
  const QList<QCheckBox*>& boxes = in ? m_inputBoxes : m_outputBoxes;
  const QList<int>& index = in ? m_inputIndex : m_outputIndex;
  for (qsizetype j = 0; j < boxes.size(); ++j) {
    const QSignalBlocker block(boxes[j]);
    boxes[j]->setChecked(m_state.rowValue(kind, index[j]));
  }
}

QList<QCheckBox*> FilterDialog::boxes(const QString& kind) const { return isInputs(kind) ? m_inputBoxes : m_outputBoxes; }

QPushButton* FilterDialog::selectButton(const QString& kind, bool all) const {
  return m_selectButtons[(isInputs(kind) ? 0 : 2) + (all ? 0 : 1)];
}

}  // namespace brelo
