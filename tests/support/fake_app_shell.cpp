#include "support/fake_app_shell.h"

#include <QCoroSignal>

namespace brelo::test {

FakeAppShell::FakeAppShell() { AppShell::setInstance(this); }

FakeAppShell::~FakeAppShell() {
  if (AppShell::instance() == this) AppShell::setInstance(nullptr);
}

QCoro::Task<RouteResult> FakeAppShell::pushNamed(QString name, RouteArgs args) {
  const QString route = normalizedRouteName(name);
  if (route.isEmpty() || (!knownRoutes.isEmpty() && !knownRoutes.contains(route))) co_return std::nullopt;
  pushes.push_back({route, args});
  if (autoClose) co_return std::nullopt;
  const int id = m_nextId++;
  openRoutes.push_back(route);
  m_openIds.push_back(id);
  while (!m_closed.contains(id)) co_await qCoro(this, &FakeAppShell::routeClosed);
  co_return m_closed.take(id);
}

void FakeAppShell::closeRoute(RouteResult result) {
  if (openRoutes.isEmpty()) return;
  openRoutes.removeFirst();
  m_closed.insert(m_openIds.takeFirst(), result);
  Q_EMIT routeClosed();
}

void FakeAppShell::pop(RouteResult result) { closeRoute(result); }

QString FakeAppShell::currentRouteName() const { return openRoutes.isEmpty() ? QStringLiteral("/") : openRoutes.last(); }

QCoro::Task<void> FakeAppShell::openPdfViewer(QString path, QString title) {
  pdfsOpened.push_back(path + QLatin1Char('|') + title);
  co_return;
}

QCoro::Task<void> FakeAppShell::openDemoHome() {
  ++demoOpened;
  co_return;
}

QCoro::Task<void> FakeAppShell::showAbout() {
  ++aboutShown;
  co_return;
}

QCoro::Task<bool> FakeAppShell::confirm(QString message) {
  confirmations.push_back(message);
  co_return confirmAnswer;
}

QCoro::Task<bool> FakeAppShell::confirmWithin(QString message, std::chrono::milliseconds closeAfter) {
  confirmations.push_back(message);
  confirmationsClosingAfter.push_back(closeAfter);
  confirmationsClosingWhen.push_back(nullptr);
  co_return confirmAnswer;
}

QCoro::Task<bool> FakeAppShell::confirmUntilGone(QString message, std::chrono::milliseconds closeAfter,
                                                 std::shared_ptr<CancelToken> gone) {
  confirmations.push_back(message);
  confirmationsClosingAfter.push_back(closeAfter);
  confirmationsClosingWhen.push_back(gone);
  co_return confirmAnswer;
}

void FakeAppShell::cancelGlobalBars() {
  ++cancelCount;
  m_barShowing = false;
}

void FakeAppShell::showGlobalBar(GlobalBar bar) {
  bars.push_back(bar);
  m_barShowing = true;
}

void FakeAppShell::setOverlayDetail(const QString& detail) {
  if (m_barShowing && !bars.isEmpty() && bars.last().loadingOverlay) overlayDetails << detail;
}

}  // namespace brelo::test
