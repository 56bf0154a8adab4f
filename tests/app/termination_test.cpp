// The application itself, started as its own process offscreen: SIGTERM
// (a session's logout, `kill`) ends it as closing its window does.
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "support/test_support.h"

namespace brelo::test {
namespace termination_test {

namespace {

// The application, run with its data in `documents` (through the data
// folder it derives from XDG_DATA_HOME) and its output kept.
class AppProcess {
 public:
  explicit AppProcess(const QString& documents) {
    EXPECT_TRUE(m_xdg.isValid());
    EXPECT_TRUE(QFile::link(documents, m_xdg.filePath(QStringLiteral("Brelo"))));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_xdg.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_xdg.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_xdg.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

}  // namespace
}  // namespace termination_test
}  // namespace brelo::test
