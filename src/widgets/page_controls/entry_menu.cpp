#include "widgets/page_controls/entry_menu.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidgetAction>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// The box glyphs draw their box across 18 px of a 24-px em; the filled square
// across 12 px of 24, so at 30/18 of the box it fills the tick's cut-out and
// stays inside the box's rounded corners.
constexpr double kBoxOfEm = 18.0 / 24.0;
constexpr double kSquareUnderBox = 30.0 / 18.0;

void paintCentred(QPainter& painter, ushort glyph, const QRectF& box, double em, const QColor& colour) {
  const int size = int(std::lround(em));
  const QRectF square(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size, size);
  paintGlyph(painter, glyph, square, size, colour);
}

}  // namespace

void paintCheckBox(QPainter& painter, const QRectF& box, bool on, const QColor& tick) {
  const double side = std::min(box.width(), box.height());
  if (on) {
    paintCentred(painter, kIconStop, box, side * kSquareUnderBox, tick);
    paintCentred(painter, kIconCheckBox, box, side / kBoxOfEm, theme::kPrimary);
  } else {
    paintCentred(painter, kIconCheckBoxOutlineBlank, box, side / kBoxOfEm, theme::kOnSurface);
  }
}

QIcon menuCheckBoxIcon(bool on) {
  // An 18-px box in the 20-px icon, ticked in the on-primary colour.
  constexpr int kIconSide = 20;
  constexpr int kBoxSide = 18;
  QPixmap pixmap(kIconSide * 2, kIconSide * 2);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double inset = (kIconSide - kBoxSide) / 2.0;
  paintCheckBox(p, QRectF(inset, inset, kBoxSide, kBoxSide), on, theme::kOnPrimary);
  p.end();
  return QIcon(pixmap);
}

QMenu* newEntryMenu(QWidget* parent, const QString& objectName, int entryHeight) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(objectName);
  menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:%1px;padding:0 24px;}").arg(entryHeight));
  return menu;
}

QAction* addMenuEntry(QMenu* menu, const QString& label, std::optional<bool> checked, int data) {
  QAction* a = menu->addAction(label);
  if (checked) {
    a->setCheckable(true);
    a->setChecked(*checked);
    a->setIcon(menuCheckBoxIcon(*checked));
    a->setIconVisibleInMenu(true);
  }
  a->setData(data);
  return a;
}

namespace {

constexpr int kTileIconLeft = 16;
constexpr int kTileIconSize = 20;
constexpr int kTileTextLeft = 56;
constexpr int kTileTextRight = 24;
constexpr int kTextSlack = 2;

// The row of a tile entry. It takes no mouse or key events itself: the
// pointer passes through it to the menu, which tracks the entry under it and
// chooses it on release, as for its own entries (a row that took the hover
// moves would keep the menu from ever highlighting it).
class MenuTile : public QWidget {
 public:
  MenuTile(QMenu* menu, QIcon icon, QString title, QString subtitle, int height, QColor titleColour)
      : QWidget(menu), m_menu(menu), m_icon(std::move(icon)), m_title(std::move(title)),
        m_subtitle(std::move(subtitle)), m_titleColour(std::move(titleColour)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(height);
  }
  void setAction(QAction* action) { m_action = action; }

  QSize sizeHint() const override {
    // The advance alone can be a pixel short of what eliding measures (the
    // last glyph's overhang): a text that fits would lose its end.
    const int text = std::max(QFontMetrics(titleFont()).horizontalAdvance(m_title),
                              m_subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont()).horizontalAdvance(m_subtitle)) +
                     kTextSlack;
    return {kTileTextLeft + std::min(text, kMenuTileTextWidth) + kTileTextRight, height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::PopupMenuTheme look = theme::popupMenuTheme();
    QPainter p(this);
    if (m_menu && m_action && m_menu->activeAction() == m_action) p.fillRect(rect(), look.selected);
    m_icon.paint(&p, QRect(kTileIconLeft, (height() - kTileIconSize) / 2, kTileIconSize, kTileIconSize));
    const int width = std::max(1, this->width() - kTileTextLeft - kTileTextRight);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subMetrics(subtitleFont());
    const int textHeight = titleMetrics.height() + (m_subtitle.isEmpty() ? 0 : subMetrics.height());
    int y = (height() - textHeight) / 2;
    p.setFont(titleFont());
    p.setPen(m_titleColour.isValid() ? m_titleColour : look.text);
    p.drawText(QRect(kTileTextLeft, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_title, Qt::ElideRight, width));
    if (m_subtitle.isEmpty()) return;
    y += titleMetrics.height();
    p.setFont(subtitleFont());
    p.setPen(look.subtitle);
    p.drawText(QRect(kTileTextLeft, y, width, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subMetrics.elidedText(m_subtitle, Qt::ElideRight, width));
  }

 private:
  QFont titleFont() const { return m_menu ? m_menu->font() : font(); }
  static QFont subtitleFont() { return theme::font(theme::kBodySmall); }

  QPointer<QMenu> m_menu;
  QPointer<QAction> m_action;
  QIcon m_icon;
  QString m_title;
  QString m_subtitle;
  QColor m_titleColour;
};

}  // namespace

QAction* addMenuTile(QMenu* menu, const QIcon& icon, const QString& title, const QString& subtitle, int height,
                     const QColor& titleColour) {
  auto* action = new QWidgetAction(menu);
  action->setText(title);
  action->setIcon(icon);
  auto* tile = new MenuTile(menu, icon, title, subtitle, height, titleColour);
  tile->setAction(action);
  action->setDefaultWidget(tile);
  menu->addAction(action);
  return action;
}

void openManualInBackground(const QString& kxId, const QString& task) {
  auto open = [task](const PdfManual& manual) {
    if (AppShell* shell = AppShell::instance()) startDetached(shell->openPdfViewer(manual.path, manual.title), task);
  };
  startDetached(getPdf(kxId, open), task);
}

}  // namespace brelo
