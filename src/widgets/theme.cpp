#include "widgets/theme.h"

#include <QApplication>
#include <QPalette>

namespace brelo::theme {

QFont font(int points, bool bold) {
  QFont f = QApplication::font();
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

void applyTheme(QApplication& app) {
  QPalette p;
  p.setColor(QPalette::Window, kSurface);
  p.setColor(QPalette::WindowText, kOnSurface);
  p.setColor(QPalette::Base, kPrimaryContainer);
  p.setColor(QPalette::AlternateBase, kPrimaryContainer.lighter(120));
  p.setColor(QPalette::Text, kOnSurface);
  p.setColor(QPalette::Button, kPrimaryContainer);
  p.setColor(QPalette::ButtonText, kOnPrimaryContainer);
  p.setColor(QPalette::Highlight, kPrimary);
  p.setColor(QPalette::HighlightedText, kOnPrimary);
  p.setColor(QPalette::ToolTipBase, kPrimaryContainer);
  p.setColor(QPalette::ToolTipText, kOnPrimaryContainer);
  p.setColor(QPalette::PlaceholderText, withOpacity(kOnSurface, 0.6));
  app.setPalette(p);
}

}  // namespace brelo::theme
