// The ways out of the application. Started as its own process offscreen:
// SIGTERM (a session's logout, `kill`) ends it as closing its window does,
// from the first moment of start-up on. In the test's own window: the close
// asks about unsaved layout edits as Back does, a termination signal keeps
// them aside for the next visit, and a store that cannot be written at the
// close costs that write only.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/termination_signals.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/cgi_switch_fake.h"
#include "feature/devices/kx7/persistence/layout_drafts.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_load_outcome.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/ui/layout_unsaved_dialogs.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "startup/startup_sequence.h"
#include "widgets/shell/page.h"
#include "home_list_tap.h"
#include "support/test_support.h"

namespace brelo::test {
namespace termination_test {

namespace {

// The application, run with its data in `documents` (through the data
// folder it derives from XDG_DATA_HOME) and its output kept.
class AppProcess {
 public:
  explicit AppProcess(const QString& documents, const QProcessEnvironment& extra = {}) {
    EXPECT_TRUE(m_xdg.isValid());
    EXPECT_TRUE(QFile::link(documents, m_xdg.filePath(QStringLiteral("Brelo"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_xdg.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_xdg.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_xdg.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
    m_process.start(QStringLiteral(BRELO_APP_EXECUTABLE), {});
  }
  ~AppProcess() {
    // Never left running: a test that failed midway still ends it.
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  QProcess& process() { return m_process; }
  QString output() const { return QString::fromUtf8(m_output); }
  bool said(const char* line) const { return m_output.contains(line); }

 private:
  QTemporaryDir m_xdg;
  QProcess m_process;
  QByteArray m_output;
};

TEST(Termination, SigtermRunsTheWindowsCloseAndEndsNormally) {
  TempAppDirs dirs;
  AppProcess app(dirs.documents());
  ASSERT_TRUE(app.process().waitForStarted(10000));
  // Up once the window shows and the application goes active.
  ASSERT_TRUE(waitUntil([&] { return app.said("App resumed"); }, std::chrono::seconds(30))) << app.output().toStdString();

  ASSERT_EQ(::kill(static_cast<pid_t>(app.process().processId()), SIGTERM), 0);
  ASSERT_TRUE(waitUntil([&] { return app.process().state() == QProcess::NotRunning; }, std::chrono::seconds(30)))
      << app.output().toStdString();
  EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << "not ended by the signal itself";
  EXPECT_EQ(app.process().exitCode(), 0);
  // The close path: the shell let go of every connection on the way out.
  EXPECT_TRUE(app.said("App detached - closing all connections")) << app.output().toStdString();

  // The window's own store: where it was, written on close.
  DeviceData::resetForTests();
  run(DeviceData::initDatabase());
  const std::optional<QString> geometry = AppData::getNow(QString::fromLatin1(MainWindow::kGeometryKey));
  EXPECT_TRUE(geometry && !geometry->isEmpty());
  DeviceData::resetForTests();
}


// Whether the process has a handler of its own for SIGTERM now.
bool catchesSigterm(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask & (1ull << (SIGTERM - 1)));
  }
  return false;
}

TEST(Termination, SigtermWhileTheApplicationObjectIsMadeEndsNormally) {
  // The logging rules are read while the application object is made, before
  // anything else of start-up: from a pipe, they hold the process right
  // there until the test writes them.
  TempAppDirs dirs;
  QTemporaryDir fifoDir;
  ASSERT_TRUE(fifoDir.isValid());
  const QByteArray fifo = fifoDir.filePath(QStringLiteral("qtlogging.ini")).toLocal8Bit();
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  QProcessEnvironment extra;
  extra.insert(QStringLiteral("QT_LOGGING_CONF"), QString::fromLocal8Bit(fifo));
  AppProcess app(dirs.documents(), extra);
  ASSERT_TRUE(app.process().waitForStarted(10000));
  const qint64 pid = app.process().processId();

  bool signalled = false;
  const bool ended = waitUntil(
      [&] {
        if (app.process().state() == QProcess::NotRunning) return true;
        // Up and running without a signal sent: start-up had no handler in place.
        if (!signalled && app.said("App resumed")) return true;
        // Opens only while the process waits to read the rules.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        if (!signalled && catchesSigterm(pid)) signalled = ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
        const char rules[] = "[Rules]\n";
        [[maybe_unused]] const ssize_t n = ::write(fd, rules, sizeof rules - 1);
        ::close(fd);
        return false;
      },
      std::chrono::seconds(30));
  ASSERT_TRUE(ended) << app.output().toStdString();
  ASSERT_TRUE(signalled) << "no handler was in place while the application object was made";
  ASSERT_TRUE(waitUntil([&] { return app.process().state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
  EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
  EXPECT_EQ(app.process().exitCode(), 0) << app.output().toStdString();
  EXPECT_TRUE(app.said("TerminationSignals: signal 15, closing as the window's close does")) << app.output().toStdString();
}

// ---------------------------------------------------------------- the window

QString panelLayoutNamed(const QString& name) {
  return QStringLiteral(R"({"version":"1.0.0","name":"%1","pages":[{"id":"p1","name":"Main","components":[]}]})")
      .arg(name);
}

class WindowClose : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    DebugLog::clearRecent();
    startUp();
  }
  void TearDown() override {
    delete m_window.data();
    resetProcessWide();
  }

  // Start-up as a launch runs it, over the store the last run left.
  static void startUp() {
    StartupOptions options;
    options.initMediaEngine = [] {};
    run(StartupSequence::run(options));
    ASSERT_TRUE(run(ProductData::getAllProduct()));
  }
  // A new run of the application: the store is read again from its files.
  void restart() {
    delete m_window.data();
    resetProcessWide();
    startUp();
  }

  int storeDevice(const char* kxId, const QString& tag, const QString& address, const QString& layout = {}) {
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(kxId)) product = &p;
    EXPECT_TRUE(product);
    if (!product) return -1;
    DeviceItem d;
    d.modelid = product->id;
    d.kxId = product->kxId;
    d.displayName = product->displayName;
    d.tag = tag;
    d.ipaddr = address;
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("s3cret-pass");
    d.layoutData = layout;
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.tag == tag) return r.id;
    return -1;
  }
  int storePanel() {
    return storeDevice("-2", QStringLiteral("Boardroom"), QStringLiteral("127.0.0.1"),
                       panelLayoutNamed(QStringLiteral("Boardroom")));
  }
  static QString storedLayoutName(int id) {
    run(DeviceData::getAllDevice());
    for (const DeviceItem& r : DeviceData::allDevices()) {
      if (r.id != id) continue;
      const kx7::LayoutLoadOutcome outcome = kx7::loadLayoutOutcomeFromText(r.layoutData);
      return outcome.model ? outcome.model->name.value_or(QString()) : QString();
    }
    return {};
  }

  // The window as the application makes it: deleted when it closes.
  MainWindow& openWindow() {
    m_window = new MainWindow();
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->resize(1000, 700);
    m_window->show();
    m_window->openHome();
    return *m_window;
  }
  kx7::MainPage* openPanel() {
    auto* page = qobject_cast<kx7::MainPage*>(
        tapHomeTile(*m_window, QStringLiteral("Boardroom"), QStringLiteral("/MainPageKX-7")));
    if (!page || !waitUntil([&] { return !page->loadingShown(); })) return nullptr;
    return page;
  }
  // An edit the page keeps unsaved: the Save icon shows it.
  static bool editUnsaved(kx7::MainPage* page, const QString& name) {
    page->controller()->ensureEditSession();
    page->controller()->layout()->name = name;
    page->controller()->markLayoutDirty();
    return page->saveButton()->isVisible();
  }
  bool windowClosed() const { return !m_window || !m_window->isVisible(); }
  template <typename Dialog>
  Dialog* shownDialog() const {
    Dialog* found = nullptr;
    waitUntil([&] {
      found = m_window ? m_window->findChild<Dialog*>() : nullptr;
      return found && found->isVisible();
    });
    return found;
  }
  // The last writes of a closed window have landed.
  static bool settled() {
    return waitUntil([] { return !LayoutStorage::hasPendingSaves() && detachedTasksRunning() == 0; });
  }

  TempAppDirs m_dirs;
  QPointer<MainWindow> m_window;
};

TEST_F(WindowClose, TheCloseButtonAsksAboutUnsavedLayoutEditsAsBackDoes) {
  const int id = storePanel();
  ASSERT_GE(id, 0);
  enum class Answer { cancel, discard, save };
  struct Case {
    const char* name;
    Answer answer;
    bool closes;
    const char* stored;
  };
  const Case cases[] = {{"Cancel", Answer::cancel, false, "Boardroom"},
                        {"Discard", Answer::discard, true, "Boardroom"},
                        {"Save", Answer::save, true, "Edited"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWindow();
    kx7::MainPage* page = openPanel();
    ASSERT_TRUE(page);
    ASSERT_TRUE(editUnsaved(page, QStringLiteral("Edited")));
    m_window->close();
    auto* dialog = shownDialog<kx7::UnsavedLayoutDialog>();
    ASSERT_TRUE(dialog) << "the window closed without asking";
    EXPECT_FALSE(windowClosed());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(kx7::layout_edit_texts::kLeaveLayoutTitle));
    // A second press while the question is open asks nothing more.
    m_window->close();
    EXPECT_EQ(m_window->findChildren<kx7::UnsavedLayoutDialog*>().size(), 1);
    QPushButton* button = c.answer == Answer::cancel ? dialog->cancelButton()
                          : c.answer == Answer::save ? dialog->saveButton()
                                                     : dialog->discardButton();
    button->click();
    if (c.closes) {
      ASSERT_TRUE(waitUntil([&] { return windowClosed(); }));
      ASSERT_TRUE(settled());
    } else {
      ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
      EXPECT_FALSE(windowClosed());
      EXPECT_TRUE(page->saveButton()->isVisible()) << "Cancel keeps the edits";
    }
    EXPECT_EQ(storedLayoutName(id), QLatin1String(c.stored));
    EXPECT_FALSE(kx7::LayoutDrafts::exists(id)) << "an answered question keeps no draft";
    delete m_window.data();
    ASSERT_TRUE(settled());
  }
}

TEST_F(WindowClose, ATerminationSignalKeepsUnsavedEditsAsideAndTheNextOpenOffersThem) {
  const int id = storePanel();
  ASSERT_GE(id, 0);
  enum class Answer { restore, discard, none };
  struct Case {
    const char* name;
    Answer answer;
    const char* shown;
    bool unsaved;
    bool draftKept;
  };
  const Case cases[] = {{"Restore", Answer::restore, "Kept aside", true, false},
                        {"Discard", Answer::discard, "Boardroom", false, false},
                        {"closed otherwise", Answer::none, "Boardroom", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWindow();
    kx7::MainPage* page = openPanel();
    ASSERT_TRUE(page);
    // The draft the case before kept is offered first.
    if (kx7::LayoutDrafts::exists(id)) {
      auto* left = shownDialog<kx7::RestoreDraftDialog>();
      ASSERT_TRUE(left);
      left->discardButton()->click();
      ASSERT_TRUE(waitUntil([&] { return !kx7::LayoutDrafts::exists(id); }));
    }
    ASSERT_TRUE(editUnsaved(page, QStringLiteral("Kept aside")));
    TerminationSignals::closeApplication(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return windowClosed(); })) << "nobody can answer a signal";
    EXPECT_FALSE(m_window && m_window->findChild<kx7::UnsavedLayoutDialog*>());
    ASSERT_TRUE(settled());
    EXPECT_EQ(storedLayoutName(id), QStringLiteral("Boardroom")) << "the saved layout stays as saved";

    restart();
    EXPECT_TRUE(kx7::LayoutDrafts::exists(id)) << "the draft outlives the run";
    openWindow();
    page = openPanel();
    ASSERT_TRUE(page);
    auto* offer = shownDialog<kx7::RestoreDraftDialog>();
    ASSERT_TRUE(offer) << "the kept edits were not offered back";
    EXPECT_EQ(offer->windowTitle(), QString::fromUtf8(kx7::layout_edit_texts::kRestoreDraftTitle));
    EXPECT_EQ(page->controller()->layout()->name.value_or(QString()), QStringLiteral("Boardroom")) << "nothing restored unasked";
    switch (c.answer) {
      case Answer::restore: offer->restoreButton()->click(); break;
      case Answer::discard: offer->discardButton()->click(); break;
      case Answer::none: offer->reject(); break;
    }
    // The answer is taken once the dialog has gone.
    const QPointer<kx7::RestoreDraftDialog> answered(offer);
    ASSERT_TRUE(waitUntil([&] { return !answered; }));
    EXPECT_EQ(page->controller()->layout()->name.value_or(QString()), QLatin1String(c.shown));
    EXPECT_EQ(page->saveButton()->isVisible(), c.unsaved);
    EXPECT_EQ(kx7::LayoutDrafts::exists(id), c.draftKept);
    EXPECT_EQ(storedLayoutName(id), QStringLiteral("Boardroom")) << "a restored draft waits for a save";
    if (c.unsaved) {
      // Restored edits are unsaved edits like any other: a discard goes back to the saved layout.
      ASSERT_TRUE(page->controller()->edit().discardLayoutEdits());
      EXPECT_EQ(page->controller()->layout()->name.value_or(QString()), QStringLiteral("Boardroom"));
    }
    delete m_window.data();
    ASSERT_TRUE(settled());
  }
}

TEST_F(WindowClose, UnsavedEditsUnderAnotherPageAreAskedAboutToo) {
  const int id = storePanel();
  ASSERT_GE(id, 0);
  openWindow();
  kx7::MainPage* page = openPanel();
  ASSERT_TRUE(page);
  ASSERT_TRUE(editUnsaved(page, QStringLiteral("Edited")));
  const int depth = m_window->navigator()->depth();
  startDetached(m_window->navigator()->pushPage(new Page()), QStringLiteral("page over the panel"));
  ASSERT_TRUE(waitUntil([&] { return m_window->navigator()->depth() == depth + 1; }));
  m_window->close();
  auto* dialog = shownDialog<kx7::UnsavedLayoutDialog>();
  ASSERT_TRUE(dialog) << "the window closed without asking";
  dialog->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return windowClosed(); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(storedLayoutName(id), QStringLiteral("Edited"));
}

TEST_F(WindowClose, ASignalWhileTheCloseQuestionIsOpenClosesAndKeepsTheDraft) {
  const int id = storePanel();
  ASSERT_GE(id, 0);
  openWindow();
  kx7::MainPage* page = openPanel();
  ASSERT_TRUE(page);
  ASSERT_TRUE(editUnsaved(page, QStringLiteral("Kept aside")));
  m_window->close();
  ASSERT_TRUE(shownDialog<kx7::UnsavedLayoutDialog>());
  TerminationSignals::closeApplication(SIGHUP);
  ASSERT_TRUE(waitUntil([&] { return !m_window; })) << "the open question held the close";
  ASSERT_TRUE(settled());
  EXPECT_TRUE(kx7::LayoutDrafts::exists(id));
  EXPECT_EQ(storedLayoutName(id), QStringLiteral("Boardroom"));
}

TEST_F(WindowClose, AStoreThatCannotBeWrittenAtTheCloseCostsThatWriteOnly) {
  CgiSwitchFake fake(QStringLiteral("127.0.61.9"), QStringLiteral("port_hdmiportVlan"));
  fake.enableHdmiSwitch(24);
  ASSERT_TRUE(fake.http.listen());
  ASSERT_GE(storeDevice("519", QStringLiteral("Rack switch"), QStringLiteral("127.0.61.9")), 0);
  const int panel = storePanel();
  ASSERT_GE(panel, 0);
  const QString full = QStringLiteral("write failed: database or disk is full");

  // The logged-in switch is logged out whichever way the window closes.
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "close button");
    DebugLog::clearRecent();
    openWindow();
    ASSERT_TRUE(tapHomeTile(*m_window, QStringLiteral("Rack switch"), QStringLiteral("/MainPageKX519")));
    ASSERT_TRUE(fake.loggedIn);
    DeviceData::prefsBox()->failNextWrite(full);
    if (bySignal) TerminationSignals::closeApplication(SIGTERM);
    else m_window->close();
    ASSERT_TRUE(waitUntil([&] { return windowClosed(); }));
    EXPECT_TRUE(DebugLog::contains(QStringLiteral("MainWindow: window geometry not kept at the close: ") + full));
    EXPECT_TRUE(waitUntil([&] { return !fake.loggedIn; })) << "the close stopped before the logout";
    ASSERT_TRUE(settled());
  }

  // A draft that cannot be kept is logged; the window's own write still lands.
  DebugLog::clearRecent();
  AppData::removeNow(QString::fromLatin1(MainWindow::kGeometryKey));
  openWindow();
  kx7::MainPage* page = openPanel();
  ASSERT_TRUE(page);
  ASSERT_TRUE(editUnsaved(page, QStringLiteral("Edited")));
  DeviceData::prefsBox()->failNextWrite(full);
  TerminationSignals::closeApplication(SIGTERM);
  ASSERT_TRUE(waitUntil([&] { return windowClosed(); }));
  EXPECT_TRUE(DebugLog::contains(QStringLiteral("MainWindow: unsaved edits not kept at the close: ") + full));
  EXPECT_FALSE(kx7::LayoutDrafts::exists(panel));
  EXPECT_TRUE(AppData::getNow(QString::fromLatin1(MainWindow::kGeometryKey)).has_value());
  EXPECT_EQ(storedLayoutName(panel), QStringLiteral("Boardroom"));
}

}  // namespace
}  // namespace termination_test
}  // namespace brelo::test
