#include "feature/devices/kx305/ui/filter_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "common/json.h"
#include "widgets/elided_check_box.h"
#include "widgets/theme.h"

namespace brelo::kx305 {

namespace filter_dialog_detail {

int indexOf(const char* group) {
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(kFilterGroups[i], group) == 0) return i;
  return 0;
}

QPushButton* selectButton(const char* label, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(label), parent);
  // A compact text button, not a filled one.
  b->setFlat(true);
  b->setFont(theme::font(theme::kLabelSmall));
  b->setStyleSheet(QStringLiteral("QPushButton{padding:2px 6px;min-height:0;min-width:0;}"));
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
  return b;
}

QFrame* divider(bool vertical, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color:%1;").arg(theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb)));
  if (vertical) line->setFixedWidth(16);
  else line->setFixedHeight(16);
  return line;
}

}  // namespace filter_dialog_detail
using namespace filter_dialog_detail;

KX305FilterDialog::KX305FilterDialog(DevicePtr305 device, QString nameKey, QWidget* parent)
    : QDialog(parent), m_device(std::move(device)), m_nameKey(std::move(nameKey)), m_selection(*m_device) {
  setObjectName(QStringLiteral("kx305FilterDialog"));
  setWindowTitle(QString::fromUtf8(texts::kFilterTitle));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 20, 16, 8);
  auto* title = new QLabel(windowTitle(), this);
  title->setFont(theme::font(theme::kTitleLarge, true));
  col->addWidget(title);
  m_host = new QVBoxLayout;
  col->addLayout(m_host, 1);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  m_close = new QPushButton(QStringLiteral("Close"), this);
  m_close->setObjectName(QStringLiteral("kx305FilterClose"));
  actions->addWidget(m_close);
  col->addLayout(actions);
  connect(m_close, &QPushButton::clicked, this, [this] {
    m_selection.close();
    accept();
  });
  if (parent && parent->window()) {
    parent->window()->installEventFilter(this);
    const QSize w = parent->window()->size();
    resize(w.width() * 9 / 10, w.height() * 8 / 10 + 80);
  }
  rebuild();
}

KX305FilterDialog::~KX305FilterDialog() = default;

QList<QCheckBox*> KX305FilterDialog::rows(const char* group) const { return m_rows[indexOf(group)]; }
QPushButton* KX305FilterDialog::allButton(const char* group) const { return m_all[indexOf(group)]; }
QPushButton* KX305FilterDialog::noneButton(const char* group) const { return m_none[indexOf(group)]; }

int KX305FilterDialog::windowWidth() const {
  return parentWidget() && parentWidget()->window() ? parentWidget()->window()->width() : width();
}

void KX305FilterDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if ((windowWidth() >= kSideBySideWidth) != m_sideBySide) QTimer::singleShot(0, this, [this] { rebuild(); });
}

bool KX305FilterDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && (windowWidth() >= kSideBySideWidth) != m_sideBySide)
    QTimer::singleShot(0, this, [this] { rebuild(); });
  return QDialog::eventFilter(watched, event);
}

QWidget* KX305FilterDialog::buildPortColumn(int g) {
  const char* group = kFilterGroups[g];
  auto* column = new QWidget;
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 4, 0);
  auto* header = new QHBoxLayout;
  header->setSpacing(0);  // the select buttons stand 4 apart
  auto* name = new QLabel(filterGroupHeader(group), column);
  name->setFont(theme::font(theme::kTitleSmall, true));
  header->addWidget(name);
  header->addStretch(1);
  m_all[g] = selectButton(texts::kFilterAll, column);
  m_none[g] = selectButton(texts::kFilterNone, column);
  header->addWidget(m_all[g]);
  header->addSpacing(4);
  header->addWidget(m_none[g]);
  col->addLayout(header);
  col->addSpacing(4);
  connect(m_all[g], &QPushButton::clicked, this, [this, group] {
    m_selection.setAll(group, true);
    rebuild();
  });
  connect(m_none[g], &QPushButton::clicked, this, [this, group] {
    m_selection.setAll(group, false);
    rebuild();
  });
  auto* scroll = new QScrollArea(column);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  m_rows[g].clear();
  for (int n = 0; n < portLength(*m_device, group); ++n) {
    const Json* record = portData(*m_device, group, n);
    if (!record) continue;
    // A long endpoint name is cut with an ellipsis (whole in the tool tip).
    auto* box = new ElidedCheckBox(filterRowLabel(group, *record, n), list);
    box->setFont(theme::font(theme::kBodyMedium));
    box->setChecked(m_selection.flag(group, n));
    box->setToolTip(box->text());
    connect(box, &QCheckBox::toggled, this, [this, group, n](bool on) {
      m_selection.setFlag(group, n, on);
      QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    rows->addWidget(box);
    m_rows[g].push_back(box);
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  col->addWidget(scroll, 1);
  return column;
}

void KX305FilterDialog::rebuild() {
  if (m_content) {
    m_content->hide();
    m_content->deleteLater();
  }
  m_sideBySide = windowWidth() >= kSideBySideWidth;
  m_content = new QWidget(this);
  if (m_sideBySide) {
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    for (int g = 0; g < 4; ++g) {
      if (g > 0) row->addWidget(divider(true, m_content));
      row->addWidget(buildPortColumn(g), 1);
    }
  } else {
    auto* scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* stack = new QWidget(scroll);
    auto* col = new QVBoxLayout(stack);
    col->setContentsMargins(0, 0, 0, 0);
    const int h = std::max(120, (height() * 8 / 10 - 16) / 4);
    for (int g = 0; g < 4; ++g) {
      if (g > 0) col->addWidget(divider(false, stack));
      QWidget* c = buildPortColumn(g);
      c->setFixedHeight(h);
      col->addWidget(c);
    }
    scroll->setWidget(stack);
    auto* outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
  }
  m_host->addWidget(m_content);
}

}  // namespace brelo::kx305
