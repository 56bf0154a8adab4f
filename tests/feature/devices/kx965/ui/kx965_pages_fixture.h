#pragma once
// A KX-965 main page on a navigator, opened as its route opens it (the
// record only), over a loopback processor whose status the page has read.
#include <memory>

#include <QApplication>
#include <QSize>

#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "fakes/kx965_fake.h"
#include "feature/devices/kx965/device.h"
#include "feature/devices/kx965/page_logic.h"
#include "feature/devices/kx965/ui/main_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"

namespace kx965_pages_test {

using namespace std::chrono_literals;

// A 3 x 3 wall at cascade 0, positions showing outputs 1..9, mirror mode 1,
// output 1 rotated and output 3 without an entry, an out-of-range format.
inline void sampleStatus(brelo::test::Kx965Fake& fake) {
  auto& s = fake.pages["splicing.get"];
  s.clear();
  for (int g = 1; g <= 4; ++g) {
    s["s_x" + QString::number(g)] = "2";
    s["s_y" + QString::number(g)] = "2";
    s["s_g" + QString::number(g)] = "0";
  }
  s["in"] = "1";
  for (int p = 1; p <= 9; ++p) s["m" + QString::number(p)] = QString::number(p - 1);
  fake.pages["mirror.get"] = {{"m1", "1"}, {"x1", "20"}, {"y1", "21"}};
  auto& r = fake.pages["rotate.get"];
  r = {{"r1", "1"}};
  for (int n = 4; n <= 9; ++n) r["r" + QString::number(n)] = "0";
  r["r2"] = "0";
  fake.pages["format.get"] = {{"f1", "0"}, {"f6", "3"}, {"f9", "9"}};
  fake.pages["edid.get"] = {{"e1", "1"}, {"e3", "0"}, {"e4", "0"}};
  fake.pages["audio.get"] = {{"a1", "5"}};
}

struct PageBench {
  explicit PageBench(const char* address, QSize size = QSize(900, 640)) : fake(QString::fromLatin1(address)) {
    sampleStatus(fake);
    listening = fake.listen();
    nav = std::make_unique<brelo::Navigator>();
    nav->resize(size);
    nav->show();
    brelo::startDetached(nav->pushPage(new brelo::Page), QStringLiteral("root"));
    page = new brelo::kx965::MainPage();
    // Long: only the page's own actions and its first poll reach the device.
    page->controller()->refreshPeriod = std::chrono::hours(1);
    page->controller()->device()->pageGap = 1ms;
    page->controller()->recordSaver = [this](brelo::DeviceItem r) -> QCoro::Task<bool> {
      saved << r;
      co_return true;
    };
    brelo::RouteArgs args;
    brelo::DeviceItem item;
    item.id = 9;
    item.kxId = QStringLiteral("965");
    item.tag = QStringLiteral("Lobby wall");
    item.ipaddr = QString::fromLatin1(address);
    args.deviceItem = item;
    brelo::startDetached(nav->pushPage(page, args), QStringLiteral("kx965 page"));
    // The opening poll has read all six pages.
    polled = brelo::test::waitUntil([this] {
      return page && page->controller()->device() &&
             brelo::kx965::textEntry(*device(), brelo::kx965::pages::kAudio, QStringLiteral("a1")) == "5";
    });
  }
  ~PageBench() { nav.reset(); }

  brelo::kx965::DevicePtr device() { return page->controller()->device(); }
  QString entry(const char* map, const char* key) { return brelo::kx965::textEntry(*device(), map, QLatin1String(key)); }
  // The tab shown now, once it is of kind T.
  template <typename T>
  T* tab() {
    T* shown = nullptr;
    brelo::test::waitUntil([&] { return (shown = qobject_cast<T*>(page ? page->shownTab() : nullptr)) != nullptr; });
    return shown;
  }
  // Waits for the next redraw of `t` after `action`.
  template <typename T, typename F>
  bool afterRedraw(T* t, F action) {
    const int before = t->redraws();
    action();
    return brelo::test::waitUntil([&] { return t->redraws() > before; });
  }

  brelo::test::FakeAppShell shell;
  brelo::test::Kx965Fake fake;
  bool listening = false;
  bool polled = false;
  std::unique_ptr<brelo::Navigator> nav;
  QPointer<brelo::kx965::MainPage> page;
  QList<brelo::DeviceItem> saved;
};

}  // namespace kx965_pages_test
