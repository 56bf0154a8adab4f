#pragma once
// A KX-519/KX-765 main page on a navigator, opened as the route opens it
// (logged-in driver and record), over a loopback switch.
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../kx519_fixture.h"
#include "common/async/start_detached.h"
#include "feature/devices/kx519/ui/main_page.h"
#include "support/fake_app_shell.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/navigator.h"

namespace kx519_pages_test {

using namespace std::chrono_literals;
using brelo::test::CgiSwitchFake;

struct PageBench {
  // `period` of the page's poll: long by default, so only the page's own
  // actions reach the switch.
  explicit PageBench(int ports, const char* address, std::chrono::milliseconds period = std::chrono::hours(1))
      : bench(ports, address) {
    // No page test waits for a request to time out: a slow machine must not
    // turn an answered request into a lost one.
    bench.device->requestTimeout = 5s;
    bench.start();
    bench.fake.writes.clear();
    nav = std::make_unique<brelo::Navigator>();
    nav->resize(900, 640);
    nav->show();
    brelo::startDetached(nav->pushPage(new brelo::Page), QStringLiteral("root"));
    page = new brelo::kx519::MainPage();
    page->controller()->refreshPeriod = period;
    QObject::connect(page->context(), &brelo::PageContext::messageRequested,
                     [this](const QString& text, int) { messages << text; });
    brelo::RouteArgs args;
    args.device = bench.device;
    args.deviceItem = bench.device->item;
    brelo::startDetached(nav->pushPage(page, args), QStringLiteral("switch page"));
  }
  ~PageBench() { nav.reset(); }

  brelo::kx519::Device& device() { return *bench.device; }
  // The tab shown now, once it is of kind T and drawn.
  template <typename T>
  T* tab() {
    T* shown = nullptr;
    brelo::test::waitUntil([&] {
      shown = qobject_cast<T*>(page ? page->shownTab() : nullptr);
      return shown && shown->redraws() > 0;
    });
    return shown;
  }
  // Waits for the next redraw of `t` after `action`.
  template <typename T, typename F>
  bool afterRedraw(T* t, F action) {
    const int before = t->redraws();
    action();
    return brelo::test::waitUntil([&] { return t->redraws() > before; });
  }
  std::vector<CgiSwitchFake::Write> writes() const { return bench.fake.writes; }
  // The standard confirmation dialog once it is open.
  brelo::ConfirmationDialog* confirmation() {
    brelo::ConfirmationDialog* found = nullptr;
    brelo::test::waitUntil([&] {
      found = nav->findChild<brelo::ConfirmationDialog*>();
      return found && found->isVisible();
    });
    return found;
  }

  brelo::test::FakeAppShell shell;
  kx519_test::SwitchBench bench;
  std::unique_ptr<brelo::Navigator> nav;
  QPointer<brelo::kx519::MainPage> page;
  QStringList messages;
};

inline bool sameWrites(const std::vector<CgiSwitchFake::Write>& got,
                       const std::vector<std::pair<QString, QByteArray>>& want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i].command != want[i].first || got[i].body != want[i].second) return false;
  return true;
}

inline std::string describe(const std::vector<CgiSwitchFake::Write>& got) {
  std::string out;
  for (const auto& w : got) out += w.command.toStdString() + " " + w.body.toStdString() + "\n";
  return out;
}

}  // namespace kx519_pages_test
