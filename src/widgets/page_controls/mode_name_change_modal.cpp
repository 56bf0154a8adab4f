#include "widgets/page_controls/mode_name_change_modal.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kPresetLabelColumn = 60;
constexpr int kPresetLabelPadding = 8;
constexpr int kPresetBoxWidth = 400;
constexpr int kPresetScrollBarWidth = 2;

QSize presetEditorScreen(QWidget* parent, QSize given) {
  if (given.isValid()) return given;
  if (parent && parent->window()) return parent->window()->size();
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableSize();
  return {800, 600};
}

}  // namespace

ModeNameChangeModal::ModeNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent, QSize screen,
                                         const DeviceItem* record)
    : NameChangeModal(parent) {
  Q_UNUSED(record);
  m_controller = new ModeNameChangeController(std::move(driver), context, this);
  setModal(true);
  setWindowTitle(QStringLiteral("Preset names"));
  styleNameDialog(this);
  const QSize size = presetEditorScreen(parent, screen);
  const int width = size.width() * 4 / 10 > kPresetBoxWidth ? kPresetBoxWidth : size.width();
  auto* layout = new QVBoxLayout(this);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 10, 0);
  column->setSpacing(4);
  // The label column is 60 wide, or as wide as "Preset 10" needs at 14 pt,
  // so no label breaks onto a second line.
  const QFontMetrics captionMetrics(theme::font(theme::kBodyMedium));
  int labelColumn = kPresetLabelColumn;
  for (const auto& f : m_controller->fields())
    labelColumn = std::max(labelColumn, captionMetrics.horizontalAdvance(f.label) + kPresetLabelPadding);
  for (int i = 0; i < m_controller->fields().size(); ++i) {
    const auto& f = m_controller->fields().at(i);
    auto* field = new PresetNameEntry(f.label, f.text, labelColumn);
    connect(field, &NameField::edited, this, [this, i](const QString& text) { m_controller->setText(i, text); });
    column->addWidget(field);
    m_fields << field;
  }
  column->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A 2 px bar, track and thumb both shown, with fully rounded ends (a radius
  // past half the width would only distort the drawing).
  scroll->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { width: %1px; background: %2; border-radius: %3px; }"
                     "QScrollBar::handle:vertical { background: %4; border-radius: %3px; min-height: 20px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
          .arg(kPresetScrollBarWidth)
          .arg(theme::withOpacity(theme::kOnSurface, 0.15).name(QColor::HexArgb))
          .arg(kPresetScrollBarWidth / 2)
          .arg(theme::kScrollHandle.name(QColor::HexArgb)));
  scroll->setWidget(content);
  scroll->setFixedSize(width, size.height() * 4 / 10);
  layout->addWidget(scroll, 1);
  addActions(layout, PresetNameTexts::kReset, PresetNameTexts::kSave, "preset names");
  connect(m_controller, &ModeNameChangeController::closeRequested, this, [this] {
    if (m_controller->result())
      accept();
    else
      reject();
  });
}

}  // namespace brelo
