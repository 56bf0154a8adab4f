#pragma once
// An application shell for controller tests: records every navigation and
// message bar; a pushed route stays "open" until the test closes it (or
// closes at once with autoClose).
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/app_shell.h"
#include "common/far_end_confirmation.h"

namespace brelo::test {

class FakeAppShell : public QObject, public AppShell, public FarEndConfirmation {
  Q_OBJECT
 public:
  struct Push {
    QString name;
    RouteArgs args;
  };
  // Installs itself as the shell; the destructor uninstalls it.
  FakeAppShell();
  ~FakeAppShell() override;

  QCoro::Task<RouteResult> pushNamed(QString name, RouteArgs args) override;
  void pop(RouteResult result) override;
  QString currentRouteName() const override;
  QCoro::Task<void> openPdfViewer(QString path, QString title) override;
  QCoro::Task<void> openDemoHome() override;
  QCoro::Task<void> showAbout() override;
  QCoro::Task<bool> confirm(QString message) override;
  QCoro::Task<bool> confirmWithin(QString message, std::chrono::milliseconds closeAfter) override;
  QCoro::Task<bool> confirmUntilGone(QString message, std::chrono::milliseconds closeAfter,
                                     std::shared_ptr<CancelToken> gone) override;
  bool globalBarShowing() const override { return m_barShowing; }
  void cancelGlobalBars() override;
  void showGlobalBar(GlobalBar bar) override;
  void setOverlayDetail(const QString& detail) override;

  // Closes the route in front (the oldest still open push) with `result`.
  void closeRoute(RouteResult result = std::nullopt);

  bool autoClose = false;
  // What confirm() answers.
  bool confirmAnswer = true;
  // Names the table knows; empty means every name is known.
  QStringList knownRoutes;

  QList<Push> pushes;
  QStringList openRoutes;  // names still open, oldest first
  QList<GlobalBar> bars;   // every global bar shown
  // Every new line given to the overlay showing then (the bar in `bars` keeps its first).
  QStringList overlayDetails;
  int cancelCount = 0;
  QStringList pdfsOpened;  // "path|title"
  int demoOpened = 0;
  int aboutShown = 0;
  QStringList confirmations;
  // The close time of each confirmWithin() question.
  QList<std::chrono::milliseconds> confirmationsClosingAfter;
  // What closes each confirmWithin() question early, if anything.
  QList<std::shared_ptr<CancelToken>> confirmationsClosingWhen;

 Q_SIGNALS:
  void routeClosed();

 private:
  bool m_barShowing = false;
  int m_nextId = 0;
  QList<int> m_openIds;
  QHash<int, RouteResult> m_closed;
};

}  // namespace brelo::test
