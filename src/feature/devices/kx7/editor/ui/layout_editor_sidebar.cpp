#include "feature/devices/kx7/editor/ui/layout_editor_sidebar.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

const QString kExpandPanel = QStringLiteral("Expand panel");
const QString kCollapsePanel = QStringLiteral("Collapse panel");
const char* const kSidebarProperty = "breloEditorSidebar";
// The toggle's chevron: 20 pixels, white at 70 %.
constexpr int kToggleGlyphSize = 20;
const QColor kToggleColour{0xFF, 0xFF, 0xFF, 178};

}  // namespace

QToolButton* LayoutEditorSidebarScope::collapseButtonOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* panel = qobject_cast<const LayoutEditorCollapsibleSidebar*>(w);
        panel && panel->property(kSidebarProperty).toBool())
      return panel->toggleButton();
  }
  return nullptr;
}

LayoutEditorCollapsibleSidebar::LayoutEditorCollapsibleSidebar(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
  setProperty(kSidebarProperty, true);
  if (!m_options.color.isValid()) m_options.color = theme::kPrimaryContainer;
  auto* shadow = new QGraphicsDropShadowEffect(this);  // a raised surface
  shadow->setBlurRadius(8);
  shadow->setOffset(0, 2);
  shadow->setColor(QColor(0, 0, 0, 140));
  setGraphicsEffect(shadow);

  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  m_header = new QWidget(this);
  m_header->setFixedHeight(kSidebarHeaderHeight);
  m_headerRow = new QHBoxLayout(m_header);
  m_headerRow->setContentsMargins(8, 0, 8, 0);
  m_title = new QLabel(m_options.title, m_header);
  QFont f = theme::font(theme::kTitleSmall, true);
  m_title->setFont(f);
  m_title->setStyleSheet(QStringLiteral("color: white;"));
  m_toggle = new QToolButton(this);
  m_toggle->setAutoRaise(true);
  m_toggle->setMinimumSize(32, 32);
  m_toggle->setIconSize(QSize(kToggleGlyphSize, kToggleGlyphSize));
  connect(m_toggle, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
  m_column->addWidget(m_header);
  if (m_options.child) {
    m_options.child->setParent(this);
    m_column->addWidget(m_options.child, 1);
  }
  rebuild();
}

void LayoutEditorCollapsibleSidebar::setCollapsed(bool collapsed) {
  if (collapsed == m_collapsed) return;
  m_collapsed = collapsed;
  rebuild();
  if (m_options.onCollapsedChanged) m_options.onCollapsedChanged(m_collapsed);
}

void LayoutEditorCollapsibleSidebar::rebuild() {
  // The chevron points toward the panel's edge when expanded, away when collapsed.
  const bool pointLeft = m_options.dockedLeft != m_collapsed;
  m_toggleGlyph = pointLeft ? kIconChevronLeft : kIconChevronRight;
  m_toggle->setIcon(glyphIcon(m_toggleGlyph, kToggleColour, kToggleGlyphSize));
  m_toggle->setToolTip(m_collapsed ? kExpandPanel : kCollapsePanel);
  while (m_headerRow->count()) m_headerRow->takeAt(0);
  const bool titled = m_collapsed || m_options.showHeader;
  if (!m_options.dockedLeft) m_headerRow->addWidget(m_toggle);
  if (titled) m_headerRow->addWidget(m_title);
  m_title->setVisible(titled);
  if (!m_collapsed && m_options.showHeader) m_headerRow->addStretch(1);
  if (m_options.dockedLeft) m_headerRow->addWidget(m_toggle);
  // Without a header the content shows the button itself (through the scope).
  const bool headerShown = m_collapsed || m_options.showHeader;
  m_header->setVisible(headerShown);
  if (!headerShown) m_toggle->setParent(this), m_toggle->hide();
  else m_toggle->setParent(m_header), m_toggle->show();
  if (m_options.child) m_options.child->setVisible(!m_collapsed);
  if (m_collapsed) {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedHeight(kSidebarHeaderHeight);
    adjustSize();
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setFixedWidth(m_options.width);
  }
  update();
}

void LayoutEditorCollapsibleSidebar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_options.color);
}

}  // namespace brelo::kx7
