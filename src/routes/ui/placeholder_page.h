#pragma once
// Stands in for a page that a later change builds: it names the product or
// tool the page is for, says in plain words what the page will hold, and
// offers Back through the top bar. The page class and route stay internal.
#include <QString>

#include "widgets/shell/page.h"

class QLabel;

namespace brelo {

inline constexpr const char* kPlaceholderNotice = "This page is not available in this build yet.";

class PlaceholderPage : public Page {
  Q_OBJECT
 public:
  PlaceholderPage(QString pageClass, QString route, QWidget* parent = nullptr);
  QString pageClass() const { return m_pageClass; }
  QString route() const { return m_route; }
  // The product or tool the page is for.
  QString title() const override { return m_name; }
  // What the page will hold (empty when the route has no text of its own).
  QString holds() const { return m_holds; }
  void start(const RouteArgs& args) override;
  // What start() was given (tests read it).
  const RouteArgs& startArgs() const { return m_args; }
  int startCount() const { return m_starts; }

 private:
  QString m_pageClass;
  QString m_route;
  QString m_name;
  QString m_holds;
  QLabel* m_nameLabel = nullptr;
  RouteArgs m_args;
  int m_starts = 0;
};

}  // namespace brelo
