#include "ui/desktop_url_opener.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace brelo {

namespace {

// How long the tool may take to start before the open counts as failed.
constexpr int kToolStartMs = 3000;

}  // namespace

bool DesktopUrlOpener::openUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  QString tool = m_tool;
#ifdef Q_OS_LINUX
  if (tool.isEmpty()) tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
#endif
  if (tool.isEmpty()) return QDesktopServices::openUrl(url);
  // The link is the tool's one argument, never read by a shell. The process
  // has no parent: a browser the tool runs in its place lives on after this
  // program ends.
  auto* process = new QProcess;
  process->setProgram(tool);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  FailureHandler onFailure = m_onFailure;
  QObject::connect(process, &QProcess::finished, process,
                   [process, url, onFailure](int code, QProcess::ExitStatus status) {
                     if ((status != QProcess::NormalExit || code != 0) && onFailure) onFailure(url);
                     process->deleteLater();
                   });
  process->start();
  if (!process->waitForStarted(kToolStartMs)) {
    process->disconnect();
    process->kill();
    process->waitForFinished(100);
    delete process;
    return false;
  }
  return true;
}

DesktopUrlOpener& DesktopUrlOpener::instance() {
  static DesktopUrlOpener opener;
  return opener;
}

}  // namespace brelo
