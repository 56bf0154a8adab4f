#pragma once
// One page of the navigator's stack: a thin widget over its controller. The
// navigator calls start() once with the route arguments after the page is
// pushed; the page counts as shown (its context mounted) until it is popped.
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "common/app_shell.h"
#include "common/device_driver.h"

namespace brelo {

class PageMessageBar;

class Page : public QWidget {
  Q_OBJECT
 public:
  explicit Page(QWidget* parent = nullptr);
  ~Page() override;

  // The title the window shows for this page.
  virtual QString title() const { return windowTitle(); }
  // The route arguments, once, after the page is on the stack.
  virtual void start(const RouteArgs& args) { Q_UNUSED(args); }
  // Asked before the page is left by Back or pop(); false keeps it (the
  // device route guard asks for the password here).
  virtual QCoro::Task<bool> mayLeave() { co_return true; }
  // Unsaved edits are asked about on every way out, the window's close
  // included. True while the page holds edits that closing would lose.
  virtual bool hasUnsavedEdits() const { return false; }
  // Asked before the window closes while hasUnsavedEdits(): the page's own
  // question about them (as on Back); false keeps the window open.
  virtual QCoro::Task<bool> mayCloseWindow() { co_return true; }
  // The window closes with nobody to answer (a termination signal): the
  // page keeps its unsaved edits aside, to be offered back on the next visit.
  virtual void keepUnsavedEditsAside() {}
  // After the page has been taken off the stack (before it is deleted).
  virtual void handleLeft(const RouteResult& result) { Q_UNUSED(result); }

  // The core-side handle of this page: mounted while shown; its message
  // requests reach the page's message bar.
  PageContext* context() { return &m_context; }
  bool isMounted() const { return m_context.mounted(); }
  // The page's own message bar (bottom of the page). Made with the page's
  // first message or when first asked for: most pages close without one.
  PageMessageBar* messageBar() const;
  // Buttons the navigator shows at the right of its top bar for this page
  // (sort, share, ...); set before the page is pushed.
  QWidget* topBarActions() const { return m_topBarActions; }
  void setTopBarActions(QWidget* actions) {
    m_topBarActions = actions;
    // Out of sight until the navigator places it in its bar.
    if (actions) actions->hide();
  }

 private:
  QWidget* m_topBarActions = nullptr;
  PageContext m_context;
  mutable PageMessageBar* m_messageBar = nullptr;
  // Until the bar is made: its first message makes it.
  QMetaObject::Connection m_firstShown;
  QMetaObject::Connection m_firstQueued;
};

}  // namespace brelo
