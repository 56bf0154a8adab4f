#include "feature/home_list/ui/empty_home_widget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/app_paths.h"
#include "common/async/start_detached.h"
#include "feature/home_list/empty_home_layout.h"
#include "feature/home_list/home_constants.h"
#include "feature/home_list/ui/home_logo.h"
#include "widgets/device_tile/tile_painter.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// A full-width button in the primary colour whose label is cut with an ellipsis.
class EmptyHomeButton : public QPushButton {
 public:
  EmptyHomeButton(const QString& label, tile_paint::Glyph glyph, QWidget* parent)
      : QPushButton(label, parent), m_glyph(glyph) {
    setMinimumHeight(kEmptyHomeButtonMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(theme::kLabelLarge, true));
  }
  QSize sizeHint() const override { return QSize(120, kEmptyHomeButtonMinHeight); }
  QSize minimumSizeHint() const override { return QSize(0, kEmptyHomeButtonMinHeight); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? theme::kPrimary.darker(120) : theme::kPrimary);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    const QFontMetrics fm(font());
    const int icon = 20;
    const int gap = 8;
    const int room = qMax(0, width() - 2 * theme::kSpacing - icon - gap);
    const QString label = fm.elidedText(text(), Qt::ElideRight, room);
    const int total = icon + gap + fm.horizontalAdvance(label);
    const int x = (width() - total) / 2;
    tile_paint::paintGlyph(p, QRectF(x, (height() - icon) / 2.0, icon, icon), m_glyph, theme::kOnPrimary);
    p.setPen(theme::kOnPrimary);
    p.setFont(font());
    p.drawText(QRect(x + icon + gap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  }

 private:
  tile_paint::Glyph m_glyph;
};

}  // namespace

EmptyHomeWidget::EmptyHomeWidget(HomePageController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  using namespace home_text;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidgetResizable(true);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(m_scroll);

  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  m_column = new QWidget(holder);
  centre->addStretch(1);
  centre->addWidget(m_column);
  centre->addStretch(1);
  auto* column = new QVBoxLayout(m_column);
  column->setContentsMargins(0, theme::kSpacing, 0, theme::kSpacing);
  column->setSpacing(theme::kSpacing);
  column->addStretch(1);

  m_logo = new QPushButton(m_column);
  m_logo->setFlat(true);
  m_logo->setCursor(Qt::PointingHandCursor);
  m_logo->setToolTip(QString::fromUtf8(kAbout));
  const QPixmap logo = HomeLogo::pixmap();
  if (logo.isNull()) {
    m_logo->setText(QStringLiteral("Brelo"));
    m_logo->setFont(theme::font(theme::kTitleLarge + 10, true));
  } else {
    m_logo->setIcon(QIcon(logo));
    m_logoAspect = static_cast<double>(logo.height()) / logo.width();
  }
  m_logo->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: white; }"));
  column->addWidget(m_logo, 0, Qt::AlignHCenter);
  column->addSpacing(theme::kSpacing);

  m_add = new EmptyHomeButton(QString::fromUtf8(kEmptyAddDevice), tile_paint::Glyph::add, m_column);
  m_demo = new EmptyHomeButton(QString::fromUtf8(kEmptyRunDemo), tile_paint::Glyph::share, m_column);
  m_catalog = new EmptyHomeButton(QString::fromUtf8(kEmptyViewCatalog), tile_paint::Glyph::reader, m_column);
  column->addWidget(m_add);
  column->addWidget(m_demo);
  column->addWidget(m_catalog);
  column->addStretch(1);
  m_scroll->setWidget(holder);

  connect(m_logo, &QPushButton::clicked, this, [this] {
    if (m_controller) startDetached(m_controller->showAbout(), QStringLiteral("empty home about"));
  });
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (m_controller) startDetached(m_controller->onPressAdd(), QStringLiteral("empty home add"));
  });
  connect(m_demo, &QPushButton::clicked, this, [this] {
    if (m_controller) startDetached(m_controller->onPressDemo(), QStringLiteral("empty home demo"));
  });
  connect(m_catalog, &QPushButton::clicked, this, [this] {
    if (m_controller) startDetached(m_controller->openCatalog(pageContext()), QStringLiteral("empty home catalog"));
  });
  applySizes();
}

PageContext* EmptyHomeWidget::pageContext() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* page = qobject_cast<Page*>(w)) return page->context();
  return nullptr;
}

void EmptyHomeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applySizes();
}

void EmptyHomeWidget::applySizes() {
  const EmptyHomeLayout l = emptyHomeLayout(width(), height());
  m_column->setFixedWidth(static_cast<int>(l.contentWidth));
  m_column->setMinimumHeight(static_cast<int>(l.minContentHeight));
  const int logo = static_cast<int>(l.logoWidth);
  if (!m_logo->icon().isNull()) {
    const int h = static_cast<int>(logo * m_logoAspect);
    m_logo->setIconSize(QSize(logo, h));
    m_logo->setFixedSize(logo, h + 8);
  } else {
    m_logo->setFixedWidth(logo);
  }
}

}  // namespace brelo
