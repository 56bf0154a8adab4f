#pragma once
// The page stack of the window: a route table (name -> page builder) and the
// pages opened over each other on a QStackedWidget, each under a top bar with
// its title and a Back button. A push completes when its page is closed, with
// the result it was closed with; a pop asks the page first (mayLeave).
#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "common/app_shell.h"

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brelo {

class Page;

// The global bar shown for a name the table does not hold; the name follows.
inline constexpr const char* kPageNotFound = "Page not found: ";
// The Back button of the top bar.
inline constexpr const char* kBackLabel = "Back";
// A page that draws its own app bar sets this property to true; the
// navigator then shows no top bar over it.
inline constexpr const char* kOwnTopBarProperty = "breloOwnTopBar";
// A page whose title reads in another font than the bar's usual one sets
// this property to that QFont.
inline constexpr const char* kTopBarTitleFontProperty = "breloTopBarTitleFont";

struct NavigatorRoute {
  QString name;
  std::function<Page*()> build;
};

class Navigator : public QWidget {
  Q_OBJECT
 public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;
  // The navigator that shows `widget` (a page or anything inside one), if any.
  static Navigator* of(const QWidget* widget);

  void setRoutes(QList<NavigatorRoute> routes);
  // Found with or without the leading "/".
  bool hasRoute(const QString& name) const;

  // Builds the route's page, shows it on top and starts it with `args`;
  // completes with the result the page was closed with. An unknown or empty
  // name opens nothing: logged, the global bar says so, completes at once.
  QCoro::Task<RouteResult> pushNamed(QString name, RouteArgs args);
  // The same for a page made by the caller (no route name; owned from now on).
  QCoro::Task<RouteResult> pushPage(Page* page, RouteArgs args = {});
  // Asks the top page whether it may be left, then closes it with `result`;
  // true when it was closed. The root page is never popped.
  QCoro::Task<bool> pop(RouteResult result = std::nullopt);
  // Pops (each asked) until the route `name` is on top or a page refuses.
  QCoro::Task<void> popUntil(QString name);

  // "/" for the home list; "" for a page pushed as an object or none.
  QString currentRouteName() const;
  Page* currentPage() const;
  // The pages on the stack, the root first.
  QList<Page*> pages() const;
  int depth() const { return static_cast<int>(m_stack.size()); }
  // What the window shows before the first page (a top bar and a spinner),
  // filled in when the navigator is first shown (polished) with no page.
  QWidget* startingView() const { return m_starting; }

 protected:
  bool event(QEvent* event) override;

 Q_SIGNALS:
  void currentChanged();

 private:
  struct Entry;
  QCoro::Task<RouteResult> pushEntry(Page* page, QString name, RouteArgs args);
  QWidget* frameFor(Page* page);
  void updateTopBar(Entry& entry);
  // The bar above a page, made when the page first needs one (a page that
  // draws its own bar never does).
  void ensureTopBar(Entry& entry);
  void removeEntry(size_t index, const RouteResult& result);
  int indexOf(const Page* page) const;
  void showTop();
  // A window shown with its first page already pushed never draws the
  // starting view: its bar and spinner are made only when it shows.
  void fillStartingView();

  QStackedWidget* m_stackWidget;
  QWidget* m_starting;
  bool m_startingFilled = false;
  QList<NavigatorRoute> m_routes;
  std::vector<std::unique_ptr<Entry>> m_stack;
};

}  // namespace brelo
