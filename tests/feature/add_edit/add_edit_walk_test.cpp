// A user's road through the real window offscreen: from the empty home list
// the catalogue opens the add page of each kind; the device is saved, edited,
// locked, unlocked and deleted. "Test" reaches a listener on loopback only.
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "data/app_data.h"
#include "fakes/http_fake.h"
#include "feature/add_edit/add_edit_constants.h"
#include "common/async/start_detached.h"
#include "common/user_lock.h"
#include "feature/add_edit/add_edit_fixture.h"
#include "feature/add_edit/ui/add_edit_page.h"
#include "feature/add_edit/ui/user_lock_dialog.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "feature/product_list/ui/product_list_page.h"
#include "widgets/field_frame.h"
#include "widgets/shell/confirmation_dialog.h"
#include "widgets/shell/message_bar.h"

namespace brelo::test {
namespace add_edit_walk_test {

namespace {

using namespace add_edit_text;

class AddEditWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    ASSERT_TRUE(run(ProductData::getAllProduct()));
    installDriverRegistry();
    window = std::make_unique<MainWindow>();
    window->resize(1000, 700);
    window->show();
    window->openHome();
    home = qobject_cast<MyHomePage*>(window->navigator()->currentPage());
    ASSERT_TRUE(home);
    ASSERT_TRUE(waitUntil([&] { return home->controller()->initialLoadDone; }));
  }
  void TearDown() override {
    window.reset();
    AddEditController::resetReachPorts();
    resetProcessWide();
  }

  AddEditPage* waitForAddEdit(const QString& route) {
    if (!waitUntil([&] { return window->currentRouteName() == route; })) return nullptr;
    auto* page = qobject_cast<AddEditPage*>(window->navigator()->currentPage());
    if (!page || !waitUntil([&] { return page->ready() && page->button(QString::fromLatin1(kSave)); })) return nullptr;
    return page;
  }
  static void type(QLineEdit* field, const QString& text) {
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // Opens the add page of a product the way the catalogue does.
  AddEditPage* addFromCatalogue(const ProductItem& product) {
    startDetached(home->controller()->onPressAdd(), QStringLiteral("walk add"));
    if (!waitUntil([&] { return window->currentRouteName() == QLatin1String("/CategoryPage"); })) return nullptr;
    auto* categories = qobject_cast<CategoryPage*>(window->navigator()->currentPage());
    if (!waitUntil([&] { return !categories->grid()->cells().isEmpty() && categories->grid()->cells()[0]->width() > 0; }))
      return nullptr;
    QTest::mouseClick(categories->grid()->cells()[0], Qt::LeftButton);
    if (!waitUntil([&] { return window->currentRouteName() == QLatin1String("/ProductListPage"); })) return nullptr;
    auto* models = qobject_cast<ProductListPage*>(window->navigator()->currentPage());
    models->controller()->selectProduct(product);
    return waitForAddEdit(QLatin1Char('/') + product.addActivity);
  }
  AddEditPage* editFromHome(const DeviceItem& device) {
    startDetached(home->controller()->onPressEdit(device), QStringLiteral("walk edit"));
    ProductItem p;
    for (const ProductItem& q : ProductData::allProducts())
      if (q.kxId == device.kxId) p = q;
    return waitForAddEdit(QLatin1Char('/') + p.addActivity);
  }
  bool backHome() {
    return waitUntil([&] { return window->currentRouteName() == QLatin1String("/") && window->navigator()->depth() == 1; });
  }
  template <typename D>
  D* waitForDialog(QWidget* in) {
    D* found = nullptr;
    waitUntil([&] {
      found = in->findChild<D*>();
      return found && found->isVisible();
    });
    return found;
  }
  std::optional<DeviceItem> storedByTag(const QString& tag) {
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.tag == tag) return d;
    return std::nullopt;
  }
  // The home list reloads the store after every page closes: wait for the
  // reloaded list.
  std::optional<DeviceItem> waitStored(const QString& tag) {
    waitUntil([&] { return storedByTag(tag).has_value(); });
    return storedByTag(tag);
  }
  bool barShows(AddEditPage* page, const QString& text) {
    return waitUntil([&] { return page->messageBar()->text() == text; });
  }
  void lockAndUnlock(const QString& tag) {
    const std::optional<DeviceItem> record = waitStored(tag);
    ASSERT_TRUE(record.has_value());
    AddEditPage* page = editFromHome(*record);
    ASSERT_TRUE(page);
    QPushButton* lock = page->button(QString::fromLatin1(kUserLock));
    ASSERT_TRUE(lock) << tag.toStdString();
    lock->click();
    auto* editor = waitForDialog<UserLockDialog>(page);
    ASSERT_TRUE(editor);
    editor->lockSwitch()->setChecked(true);
    editor->saveButton()->click();  // no password yet: stays open
    EXPECT_TRUE(editor->isVisible());
    type(editor->passwordField(), QStringLiteral("4321"));
    editor->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->userLocked(); }));
    // A locked record is not deleted (the remote page asks no lock for Delete).
    if (page->controller()->kind() != AddEditKind::remote) {
      page->deleteButton()->click();
      EXPECT_TRUE(barShows(page, QString::fromLatin1(kLockedDelete))) << tag.toStdString();
    }
    // The lock editor now asks for the password first.
    ASSERT_TRUE(waitUntil([&] { return page->button(QString::fromLatin1(kUserLock)) != nullptr; }));
    page->button(QString::fromLatin1(kUserLock))->click();
    auto* unlock = waitForDialog<UnlockDialog>(page);
    ASSERT_TRUE(unlock);
    type(unlock->field(), QStringLiteral("1234"));
    unlock->continueButton()->click();
    EXPECT_EQ(unlock->errorLabel()->text(), QString::fromLatin1(kIncorrectPassword));
    type(unlock->field(), QStringLiteral("4321"));
    unlock->continueButton()->click();
    auto* again = waitForDialog<UserLockDialog>(page);
    ASSERT_TRUE(again);
    again->lockSwitch()->setChecked(false);
    again->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->userLocked(); }));
    page->button(QString::fromLatin1(kSave))->click();
    ASSERT_TRUE(backHome());
    const Json data = jsonDecode(waitStored(tag)->data);
    EXPECT_FALSE(data["installer"]["userLock"].get<bool>());
    EXPECT_FALSE(jsonString(data["installer"]["userLockPassword"]).contains(QStringLiteral("4321")));
  }
  void deleteFromEdit(const QString& tag) {
    const std::optional<DeviceItem> record = waitStored(tag);
    ASSERT_TRUE(record.has_value());
    AddEditPage* page = editFromHome(*record);
    ASSERT_TRUE(page);
    page->deleteButton()->click();
    auto* confirm = waitForDialog<ConfirmationDialog>(window.get());
    ASSERT_TRUE(confirm);
    confirm->continueButton()->click();
    ASSERT_TRUE(backHome());
    // Asked of the store itself: the in-memory list is empty while it reloads.
    EXPECT_FALSE(DeviceData::devicesBox()->get(BoxKey(qint64(record->id))).has_value());
  }

  TempAppDirs dirs;
  std::unique_ptr<MainWindow> window;
  MyHomePage* home = nullptr;
};

// Save on an empty form shows a message under each field; fixing a field
// takes its message away at once; the password App Settings keeps for new
// devices is already filled in. The form's stated gaps are 16 px from a
// field's outline when it has no message, and from its message when it has
// one: an empty message line takes no room.
TEST_F(AddEditWalk, MessagesComeAndGoAndTheGapsHold) {
  run(AppData::set(QString::fromLatin1(kDefaultPasswordKey), QStringLiteral("site-pass")));
  ProductItem product;
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == QLatin1String("519")) product = p;
  AddEditPage* page = addFromCatalogue(product);
  ASSERT_TRUE(page);
  const QStringList keys{QStringLiteral("tag"), QStringLiteral("ipaddr"), QStringLiteral("username"),
                         QStringLiteral("password")};
  ASSERT_EQ(page->field(QStringLiteral("password"))->text(), QStringLiteral("site-pass"));
  page->field(QStringLiteral("password"))->clear();
  const auto places = [&] {
    QList<QPoint> out;
    for (const QString& k : keys) out << page->field(k)->mapTo(page, QPoint(0, 0));
    out << page->button(QString::fromLatin1(kSave))->mapTo(page, QPoint(0, 0));
    return out;
  };
  // The page laid out: the footer placed and nothing moving any more.
  const auto settled = [&] {
    const QList<QPoint> a = places();
    QApplication::processEvents();
    return a == places() && a.last() != QPoint(0, 0);
  };
  // The box a field takes in the form: its frame, and its message while shown.
  const auto box = [&](const QString& k) {
    QWidget* frame = page->field(k)->parentWidget();
    QRect r(frame->mapTo(page, QPoint(0, 0)), frame->size());
    QLabel* error = page->errorLabel(k);
    if (error->isVisible()) r = r.united(QRect(error->mapTo(page, QPoint(0, 0)), error->size()));
    return r;
  };
  const auto gap = [&](const QString& above, const QString& below) {
    return box(below).top() - (box(above).bottom() + 1);
  };
  ASSERT_TRUE(waitUntil(settled));
  for (const QString& k : keys) EXPECT_FALSE(page->errorLabel(k)->isVisible()) << k.toStdString();
  EXPECT_EQ(gap(QStringLiteral("ipaddr"), QStringLiteral("username")), theme::kSpacing);
  EXPECT_EQ(gap(QStringLiteral("username"), QStringLiteral("password")), theme::kSpacing);
  const int usernameTop = box(QStringLiteral("username")).top();

  page->button(QString::fromLatin1(kSave))->click();
  QPointer<AddEditPage> guard(page);
  ASSERT_TRUE(waitUntil([&] { return guard && guard->controller()->errors().size() == 4; }));
  ASSERT_TRUE(waitUntil(settled));
  for (const QString& k : keys) {
    SCOPED_TRACE(k.toStdString());
    EXPECT_FALSE(page->errorLabel(k)->text().isEmpty());
    EXPECT_TRUE(page->errorLabel(k)->isVisible());
    // The message stands under its own field.
    QWidget* frame = page->field(k)->parentWidget();
    EXPECT_GE(page->errorLabel(k)->mapTo(page, QPoint(0, 0)).y(), frame->mapTo(page, QPoint(0, frame->height())).y());
    // The theme's outlined field, its outline in the error colour with the message.
    auto* outlined = qobject_cast<FieldFrame*>(frame);
    ASSERT_TRUE(outlined);
    EXPECT_EQ(outlined->fieldStyle(), theme::FieldStyle::outlined);
    EXPECT_TRUE(outlined->hasError());
  }
  EXPECT_EQ(gap(QStringLiteral("ipaddr"), QStringLiteral("username")), theme::kSpacing);
  EXPECT_EQ(gap(QStringLiteral("username"), QStringLiteral("password")), theme::kSpacing);
  EXPECT_GT(box(QStringLiteral("username")).top(), usernameTop);

  type(page->field(QStringLiteral("tag")), QStringLiteral("Rack"));
  EXPECT_TRUE(page->errorLabel(QStringLiteral("tag"))->text().isEmpty());
  EXPECT_FALSE(qobject_cast<FieldFrame*>(page->field(QStringLiteral("tag"))->parentWidget())->hasError());
  type(page->field(QStringLiteral("ipaddr")), QStringLiteral("127.0.0"));
  EXPECT_EQ(page->errorLabel(QStringLiteral("ipaddr"))->text(), QString::fromLatin1(kInvalidIp));
  QTest::keyClicks(page->field(QStringLiteral("ipaddr")), QStringLiteral(".5"));
  EXPECT_TRUE(page->errorLabel(QStringLiteral("ipaddr"))->text().isEmpty());
  EXPECT_EQ(page->errorLabel(QStringLiteral("username"))->text(), QString::fromLatin1(kRequired));
  ASSERT_TRUE(waitUntil(settled));
  EXPECT_FALSE(page->errorLabel(QStringLiteral("ipaddr"))->isVisible());
  EXPECT_EQ(gap(QStringLiteral("ipaddr"), QStringLiteral("username")), theme::kSpacing);
}

TEST_F(AddEditWalk, EveryKindIsAddedEditedLockedAndDeleted) {
  // The 519 logs in over HTTP: its Test asks for an HTTP answer.
  HttpFake device(QHostAddress(QStringLiteral("127.0.0.1")), 0);
  device.onText("GET", "/", 200, "ok");
  ASSERT_TRUE(device.listen());
  AddEditController::setReachPort(QStringLiteral("519"), device.port());
  struct Kind {
    const char* kxId;
    const char* ip;
  } kinds[] = {{"519", "127.0.0.1"}, {"709", nullptr}, {"-2", nullptr}, {"-19", "192.168.1.90"},
               {"-13", nullptr},     {"-15", nullptr}, {"-3", nullptr}};
  ASSERT_TRUE(DeviceData::allDevices().isEmpty());
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kxId);
    ProductItem product;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(k.kxId)) product = p;
    const QString tag = QStringLiteral("Walk ") + QString::fromLatin1(k.kxId);
    AddEditPage* page = addFromCatalogue(product);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->button(QString::fromLatin1(kResetAppData)), nullptr) << "nothing to reset before the record exists";
    type(page->field(QStringLiteral("tag")), tag);
    if (k.ip) {
      type(page->field(QStringLiteral("ipaddr")), QString::fromLatin1(k.ip));
    }
    if (QLineEdit* user = page->field(QStringLiteral("username")); user && user->text().isEmpty()) {
      type(user, QStringLiteral("admin"));
      type(page->field(QStringLiteral("password")), QStringLiteral("pw"));
    }
    if (QLineEdit* url = page->field(QStringLiteral("webUrl"))) type(url, QStringLiteral("192.168.1.60/setup"));
    if (QPushButton* test = page->button(QString::fromLatin1(kTest))) {
      test->click();
      EXPECT_TRUE(barShows(page, QString::fromLatin1(kConnected)));
    }
    page->button(QString::fromLatin1(kSave))->click();
    ASSERT_TRUE(backHome());
    ASSERT_TRUE(waitStored(tag).has_value());

    // Edit: a name another record holds is refused; a new one is stored.
    page = editFromHome(*waitStored(tag));
    ASSERT_TRUE(page);
    if (DeviceData::allDevices().size() > 1) {
      type(page->field(QStringLiteral("tag")), QStringLiteral("Walk 519 edited"));
      page->button(QString::fromLatin1(kSave))->click();
      QPointer<AddEditPage> guard(page);
      ASSERT_TRUE(waitUntil([&] {
        return guard && guard->errorLabel(QStringLiteral("tag"))->text() == QString::fromLatin1(kNameExists);
      }));
    }
    type(page->field(QStringLiteral("tag")), tag + QStringLiteral(" edited"));
    page->button(QString::fromLatin1(kSave))->click();
    ASSERT_TRUE(backHome());
    ASSERT_TRUE(waitStored(tag + QStringLiteral(" edited")).has_value());

    if (isUserLockSupported(*waitStored(tag + QStringLiteral(" edited")))) {
      lockAndUnlock(tag + QStringLiteral(" edited"));
    }
  }
  const std::optional<DeviceItem> link = waitStored(QStringLiteral("Walk -3 edited"));
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(jsonDecode(link->data)["webUrl"], "http://192.168.1.60/setup");
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.kxId);
    deleteFromEdit(QStringLiteral("Walk ") + QString::fromLatin1(k.kxId) + QStringLiteral(" edited"));
  }
  EXPECT_EQ(DeviceData::devicesBox()->count(), 0);
}

}  // namespace
}  // namespace add_edit_walk_test
}  // namespace brelo::test
