#pragma once
// The application's theme (palette, font, style sheet) over one test; the
// look the test binary had is put back when the guard goes.
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

#include "widgets/theme.h"

namespace brelo::test {

struct ThemeApplied {
  ThemeApplied() { theme::applyTheme(*qApp); }
  ~ThemeApplied() {
    qApp->setStyleSheet(sheet);
    qApp->setFont(font);
    qApp->setPalette(palette);
  }
  ThemeApplied(const ThemeApplied&) = delete;
  ThemeApplied& operator=(const ThemeApplied&) = delete;

  const QString sheet = qApp->styleSheet();
  const QPalette palette = qApp->palette();
  const QFont font = qApp->font();
};

}  // namespace brelo::test
