#include "widgets/page_controls/port_name_change_modal.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/port_map_controls.h"
#include "common/common_func.h"
#include "widgets/dialog_surface.h"
#include "widgets/page_controls/name_field.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kHeadingColumn = 80;
constexpr int kGroupScrollBarWidth = 1;

QSize portEditorScreen(QWidget* parent, QSize given) {
  if (given.isValid()) return given;
  if (parent && parent->window()) return parent->window()->size();
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableSize();
  return {800, 600};
}

QScrollArea* portFormScroll(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  onDialogSurface(scroll);
  return scroll;
}

}  // namespace

PortNameChangeModal::PortNameChangeModal(DriverPtr driver, PageContext* context, QWidget* parent, QSize screen)
    : NameChangeModal(parent) {
  m_controller = new PortNameChangeController(std::move(driver), context, this);
  setModal(true);
  setWindowTitle(QStringLiteral("Port names"));
  styleNameDialog(this);
  const QSize size = portEditorScreen(parent, screen);
  m_controller->setLandscape(landscapeCheck(size.width()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(isLandscape() ? buildLandscape(size) : buildPortrait(), 1);
  addActions(layout, PortNameTexts::kReset, PortNameTexts::kSave, "port names");
  connect(m_controller, &PortNameChangeController::closeRequested, this, &QDialog::accept);
  if (isLandscape())
    resize(size.width() * 9 / 10, size.height() * 6 / 10 + 60);
  else
    resize(std::min(size.width(), 420), size.height() * 8 / 10);
}

PortNameEntry* PortNameChangeModal::makeField(int index) {
  const auto& f = m_controller->fields().at(index);
  auto* field = new PortNameEntry(f.label, f.text);
  connect(field, &NameField::edited, this, [this, index](const QString& text) { m_controller->setText(index, text); });
  m_fields << field;
  return field;
}

QWidget* PortNameChangeModal::buildPortrait() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 8, 0);
  for (int i = 0; i < m_controller->fields().size(); ++i) column->addWidget(makeField(i));
  column->addStretch();
  return portFormScroll(content);
}

QWidget* PortNameChangeModal::buildGroupForm(const QString& group) {
  auto* block = new QWidget;
  auto* row = new QHBoxLayout(block);
  row->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QString::fromLatin1(group == QLatin1String(PortMapKeys::kOutputs) ? PortNameTexts::kOutputsHeading
                                                                                              : PortNameTexts::kInputsHeading));
  heading->setFont(theme::font(theme::kBodySmall, true));
  heading->setFixedWidth(kHeadingColumn);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(heading);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 8, 0);
  for (int i = 0; i < m_controller->fields().size(); ++i)
    if (m_controller->fields().at(i).group == group) column->addWidget(makeField(i));
  column->addStretch();
  QScrollArea* scroll = portFormScroll(content);
  // A hairline bar: the thumb shows where the list stands, the wheel scrolls it.
  scroll->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { width: %1px; background: transparent; }"
                     "QScrollBar::handle:vertical { background: %2; min-height: 24px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
          .arg(kGroupScrollBarWidth)
          .arg(theme::kScrollHandle.name(QColor::HexArgb)));
  row->addWidget(scroll, 1);
  return block;
}

QWidget* PortNameChangeModal::buildLandscape(QSize screen) {
  auto* box = new QWidget;
  box->setFixedHeight(screen.height() * 6 / 10);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(theme::kSpacing);
  for (const char* group : {PortMapKeys::kOutputs, PortMapKeys::kInputs}) {
    const QString g = QString::fromLatin1(group);
    if (m_controller->fieldCount(g) == 0) continue;  // an empty group has no block
    row->addWidget(buildGroupForm(g), 1);
  }
  return box;
}

}  // namespace brelo
