#include "feature/devices/kx990/ui/matrix_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/json.h"
#include "feature/devices/kx990/device.h"
#include "feature/devices/kx990/ui/name_cell_label.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx990 {

namespace matrix_page_detail {

QString portName(const Device& device, const char* kind, const QString& key) {
  const Json& port = portMap(device, kind, key);
  return port.is_object() && port.contains("name") ? jsonValueText(port["name"]) : key;
}

QLabel* nameCell(const QString& text, QWidget* parent) {
  auto* l = new NameCellLabel(text, parent);
  l->setFont(theme::font(theme::kBodyMedium, true));
  l->setFixedHeight(kCellHeight);
  // Equal columns: a long name wraps, and is cut, inside its cell instead of widening it.
  l->setMinimumWidth(1);
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return l;
}

QString crosspointStyle(bool active) {
  // Cells touch (each is 50 high, no gap between them): the button keeps a
  // small margin inside its cell so neighbouring crosspoints stay apart.
  return QStringLiteral("QPushButton{margin:2px;background:%1;border:1px solid %2;border-radius:4px;}")
      .arg((active ? theme::kPrimary : theme::kSurface).name(), theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb));
}

constexpr int kArrowSize = 24;

// The pager's arrows are the icon font's; a disabled one fades to the
// on-surface colour's disabled opacity.
QToolButton* arrow(ushort glyph, const QString& name, QWidget* parent) {
  QToolButton* b = glyphToolButton(glyph, theme::kOnSurface, kArrowSize, QString(), parent);
  QIcon icon;
  icon.addPixmap(glyphIcon(glyph, theme::kOnSurface, kArrowSize).pixmap(kArrowSize, kArrowSize), QIcon::Normal);
  icon.addPixmap(glyphIcon(glyph, theme::kDisabledContent, kArrowSize).pixmap(kArrowSize, kArrowSize),
                 QIcon::Disabled);
  b->setIcon(icon);
  b->setObjectName(name);
  return b;
}

}  // namespace matrix_page_detail
using namespace matrix_page_detail;

MatrixPage::MatrixPage(DevicePtr device, HandlerPtr handler, QWidget* parent)
    : TabPage(device, std::move(handler), parent), m_grid(*device) {
  setObjectName(QStringLiteral("kx990MatrixPage"));
  requestRebuild();
}

QPushButton* MatrixPage::crosspoint(int row, int column) const {
  if (row < 0 || row >= m_cells.size() || column < 0 || column >= m_cells[row].size()) return nullptr;
  return m_cells[row][column];
}

void MatrixPage::build(QVBoxLayout* col) {
  m_cells.clear();
  const Device& d = *device();
  auto* title = new QLabel(QLatin1String(kMatrixTitle), this);
  title->setFont(theme::font(theme::kTitleLarge));
  col->addWidget(title);

  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("kx990MatrixBox"));
  box->setStyleSheet(QStringLiteral("#kx990MatrixBox{border:1px solid %1;border-radius:5px;}").arg(theme::kOnSurface.name()));
  auto* boxColumn = new QVBoxLayout(box);
  const QStringList inputs = m_grid.paginatedInputs();
  const int n = static_cast<int>(inputs.size());
  auto* scroll = new QScrollArea(box);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget(scroll);
  // One grid for the header and the crosspoints, so their columns line up.
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(new QWidget(body), 0, 0);
  for (int j = 0; j < n; ++j) grid->addWidget(nameCell(portName(d, keys::kInputs, inputs[j]), body), 0, j + 1);
  // The row under the header stays empty.
  auto* spacer = new QWidget(body);
  spacer->setFixedHeight(kCellHeight);
  grid->addWidget(spacer, 1, 0);
  const QStringList outputs = m_grid.outputs();
  for (int r = 0; r < outputs.size(); ++r) {
    const QString outKey = outputs[r];
    grid->addWidget(nameCell(portName(d, keys::kOutputs, outKey), body), r + 2, 0);
    QList<QPushButton*> row;
    for (int c = 0; c < n; ++c) {
      const QString inKey = inputs[c];
      const bool active = crosspointActive(d, outKey, inKey);
      auto* cell = new QPushButton(body);
      cell->setObjectName(QStringLiteral("kx990Cross_%1_%2").arg(outKey, inKey));
      cell->setFixedHeight(kCellHeight);
      cell->setCheckable(true);
      cell->setChecked(active);
      cell->setStyleSheet(crosspointStyle(active));
      cell->setMinimumWidth(1);
      cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      connect(cell, &QPushButton::clicked, this, [this, outKey, inKey, active] {
        startDetached(tapCrosspoint(device(), handler(), outKey, inKey, active), QStringLiteral("KX990 crosspoint"));
      });
      grid->addWidget(cell, r + 2, c + 1);
      row << cell;
    }
    m_cells << row;
  }
  for (int c = 0; c <= n; ++c) grid->setColumnStretch(c, 1);
  grid->setRowStretch(static_cast<int>(outputs.size()) + 2, 1);
  scroll->setWidget(body);
  boxColumn->addWidget(scroll, 1);
  col->addWidget(box, 1);

  auto* foot = new QHBoxLayout;
  m_back = arrow(kIconArrowBack, QStringLiteral("kx990MatrixBack"), this);
  m_back->setEnabled(m_grid.canGoBack());
  connect(m_back, &QToolButton::clicked, this, [this] {
    m_grid.back();
    rebuildSoon();
  });
  m_footer = new QLabel(m_grid.footerText(), this);
  m_footer->setObjectName(QStringLiteral("kx990MatrixFooter"));
  m_footer->setAlignment(Qt::AlignCenter);
  m_forward = arrow(kIconArrowForward, QStringLiteral("kx990MatrixForward"), this);
  m_forward->setEnabled(m_grid.canGoForward());
  connect(m_forward, &QToolButton::clicked, this, [this] {
    m_grid.forward();
    device()->refresh.increment();
    rebuildSoon();
  });
  foot->addWidget(m_back);
  foot->addWidget(m_footer, 1);
  foot->addWidget(m_forward);
  col->addLayout(foot);
}

}  // namespace brelo::kx990
