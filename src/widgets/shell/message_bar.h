#pragma once
// The two message-bar channels. The page bar sits at the bottom of one page
// and shows what the page's context asks for; the global bar belongs to the
// window (one at a time; the loading overlay is one and covers the window).
#include <functional>

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "common/app_shell.h"
#include "common/message_kind.h"

class QLabel;
class QPushButton;
class QPropertyAnimation;
class QTimer;

namespace brelo {

class CircularSpinner;
class PageContext;

class PageMessageBar : public QWidget {
  Q_OBJECT
 public:
  // Follows `context`'s message requests; a child of `page`, kept at its bottom.
  PageMessageBar(PageContext* context, QWidget* page);
  QString text() const;
  bool showing() const;
  // Time left before the bar hides by itself (-1 when none is shown).
  int remainingMs() const;
  // Bars waiting behind the one shown: at most kMaxQueued, the oldest making
  // way for the newest; a message equal to the one before it waits once.
  static constexpr int kMaxQueued = 8;
  int queuedCount() const { return int(m_queue.size()); }
  // The kind of the message shown and the fill it gives the bar.
  MessageKind kind() const { return m_kind; }
  QColor background() const { return m_background; }
  QColor textColour() const;
  // A page whose bottom holds its own bar (an apply bar) lets messages float
  // above it: the bar keeps these distances from the page's edges. Without,
  // it spans the page's bottom edge.
  void setFloatingMargins(const QMargins& margins);
  bool floating() const { return m_floating; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The page makes its bar with its first message and hands that one on.
  friend class Page;
  struct Queued {
    QString text;
    int durationMs = 0;
    MessageKind kind = MessageKind::neutral;
    bool sameAs(const Queued& o) const { return text == o.text && kind == o.kind; }
  };
  void handleMessage(const QString& text, int durationMs, MessageKind kind);
  void handleQueued(const QString& text, int durationMs, MessageKind kind);
  void handleClear();
  void showNow(const Queued& message);
  void showNext();
  void setKind(MessageKind kind);
  void place();

  QLabel* m_label;
  QTimer* m_timer;
  QList<Queued> m_queue;
  Queued m_shown;
  MessageKind m_kind = MessageKind::neutral;
  QColor m_background;
  QMargins m_margins;
  bool m_floating = false;
};

class GlobalMessageBar : public QWidget {
  Q_OBJECT
 public:
  // The blur radius of the window behind the loading overlay and its dim.
  static constexpr qreal kOverlayBlurRadius = 6.0;
  static constexpr double kOverlayDim = 0.54;
  static constexpr int kSpinnerSize = 50;
  static constexpr int kSlideInMs = 300;
  // Titled bars blur what lies behind them.
  static constexpr qreal kBarBlurRadius = 20.0;

  // A child of `window` that covers it while a bar is shown.
  explicit GlobalMessageBar(QWidget* window);
  bool showing() const;
  void cancelAll();
  void showBar(const AppShell::GlobalBar& bar);
  // The window moved to another page: a bar that belongs to its page closes.
  void pageChanged();
  QString text() const;
  QString title() const;
  bool iconShown() const;
  bool overlayShown() const { return showing() && m_overlay; }
  // The overlay's spinner and message (for tests and the gallery).
  CircularSpinner* spinner() const { return m_spinner; }
  bool messageShown() const;
  // The overlay's smaller line under the message (empty when none).
  QString detail() const;
  // A new line under the showing overlay's message; its time and the rest stay.
  void setDetail(const QString& detail);
  QPushButton* actionButton() const { return m_action; }
  // The overlay's one button (shown when the wait may be given up).
  QPushButton* overlayActionButton() const { return m_overlayAction; }
  int remainingMs() const;

 Q_SIGNALS:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void place();
  void takeBackdrop(qreal radius);
  void handleTap();

  QWidget* m_barBox;
  QLabel* m_icon;
  QLabel* m_title;
  QLabel* m_label;
  QPushButton* m_action;
  QWidget* m_overlayBox;
  CircularSpinner* m_spinner;
  QLabel* m_overlayText;
  QLabel* m_overlayDetail;
  QPushButton* m_overlayAction;
  QTimer* m_timer;
  QPropertyAnimation* m_slide;
  QImage m_backdrop;
  std::function<void()> m_onTap;
  bool m_overlay = false;
  bool m_closesWithPage = false;
  bool m_slideIn = false;
  bool m_blurBehind = false;
};

}  // namespace brelo
