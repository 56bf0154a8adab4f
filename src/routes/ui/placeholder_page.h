#pragma once
// Stands in for a page that a later change builds: it names the page (its
// class and route) and offers Back through the top bar.
#include <QString>

#include "widgets/shell/page.h"

namespace brelo {

inline constexpr const char* kPlaceholderNotice = "This page is not available in this build yet.";

class PlaceholderPage : public Page {
  Q_OBJECT
 public:
  PlaceholderPage(QString pageClass, QString route, QWidget* parent = nullptr);
  QString pageClass() const { return m_pageClass; }
  QString route() const { return m_route; }
  QString title() const override { return m_pageClass; }
  void start(const RouteArgs& args) override;
  // What start() was given (tests read it).
  const RouteArgs& startArgs() const { return m_args; }
  int startCount() const { return m_starts; }

 private:
  QString m_pageClass;
  QString m_route;
  RouteArgs m_args;
  int m_starts = 0;
};

}  // namespace brelo
