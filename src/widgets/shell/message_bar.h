#pragma once
// The two message-bar channels. The page bar sits at the bottom of one page
// and shows what the page's context asks for; the global bar belongs to the
// window (one at a time; the loading overlay is one and covers the window).
#include <QPointer>
#include <QWidget>

#include "common/app_shell.h"

class QLabel;
class QTimer;

namespace brelo {

class PageContext;

class PageMessageBar : public QWidget {
  Q_OBJECT
 public:
  // Follows `context`'s message requests; a child of `page`, kept at its bottom.
  PageMessageBar(PageContext* context, QWidget* page);
  QString text() const;
  bool showing() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void handleMessage(const QString& text, int durationMs);
  void handleClear();
  void place();

  QLabel* m_label;
  QTimer* m_timer;
};

class GlobalMessageBar : public QWidget {
  Q_OBJECT
 public:
  // A child of `window` that covers it while a bar is shown.
  explicit GlobalMessageBar(QWidget* window);
  bool showing() const;
  void cancelAll();
  void showBar(const AppShell::GlobalBar& bar);
  QString text() const;
  bool overlayShown() const { return showing() && m_overlay; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void place();

  QLabel* m_label;
  QTimer* m_timer;
  bool m_overlay = false;
};

}  // namespace brelo
