// The fixture of the family road tests: the start-up sequence as the
// application runs it, a stored record of a catalogue product, and the real
// main window offscreen. Road tests of one family area live in a file of their
// own and share this fixture.
#pragma once

#include <memory>
#include <optional>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {

class FamilyRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    StartupOptions options;
    options.initMediaEngine = [] {};
    run(StartupSequence::run(options));
    ASSERT_TRUE(run(ProductData::getAllProduct()));
  }
  void TearDown() override {
    m_window.reset();
    resetProcessWide(/*waitForDetachedWork=*/true);
  }

  // A record of the catalogue's product `kxId`, not yet stored.
  DeviceItem record(const char* kxId, const QString& tag, const QString& address) {
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(kxId)) product = &p;
    EXPECT_TRUE(product) << kxId;
    DeviceItem d;
    if (!product) return d;
    d.modelid = product->id;
    d.kxId = product->kxId;
    d.displayName = product->displayName;
    d.tag = tag;
    d.ipaddr = address;
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("admin");
    return d;
  }
  // A stored record of the catalogue's product `kxId`.
  DeviceItem store(const char* kxId, const QString& tag, const QString& address) {
    DeviceItem d = record(kxId, tag, address);
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }

  // After the start-up sequence, as the application opens it.
  void openWindow() {
    m_window = std::make_unique<MainWindow>();
    m_window->resize(900, 640);
    m_window->show();
    m_window->openHome();
  }
  MainWindow& window() { return *m_window; }

  void leave() {
    window().pop(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/"); }));
  }

  // The record of `id` as the store holds it now.
  static DeviceItem reloaded(int id) {
    run(DeviceData::getAllDevice());
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) return d;
    return DeviceItem();
  }
  static void click(QWidget* key) {
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
  }

  TempAppDirs m_dirs;
  std::unique_ptr<MainWindow> m_window;
};

}  // namespace brelo::test
