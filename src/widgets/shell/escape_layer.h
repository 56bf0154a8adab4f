#pragma once
// What Esc (and the window's other back keys) closes before the page: a
// sheet, an in-window dialog or menu drawn over the page, a popup list or
// menu, a modal dialog. The navigator asks closeTop() first and goes back
// only when nothing was on top, so one Esc never closes a sheet and leaves
// the page under it too.
#include <functional>

#include <QObject>

class QWidget;

namespace brelo {

class EscapeLayer : public QObject {
 public:
  using Close = std::function<void()>;
  using IsUp = std::function<bool()>;

  // Makes `surface` (a widget inside a window, over a page) a layer that Esc
  // closes with `close` while it is shown and, when given, `isUp` answers
  // true. The layer lives as long as the surface.
  static EscapeLayer* attach(QWidget* surface, Close close, IsUp isUp = {});
  // The surface came up again without being shown anew (a drawer pulled
  // up): it is now the layer shown last.
  void markShown();

  // Closes what is on top of `window`: an open popup (a list's drop-down, a
  // menu), else a modal dialog, else the layer of that window shown last.
  // True when something was on top (and was closed, or holds the key).
  static bool closeTop(QWidget* window);
  // Watches the application's Esc presses from now on, so that closeTop()
  // also knows an Esc that a popup took and closed itself with before the
  // window's shortcut saw it (the press was the popup's, not the page's).
  static void watchPresses();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EscapeLayer(QWidget* surface, Close close, IsUp isUp);
  bool isUp() const;

  QWidget* m_surface;
  Close m_close;
  IsUp m_isUp;
  quint64 m_shownAt = 0;
};

}  // namespace brelo
