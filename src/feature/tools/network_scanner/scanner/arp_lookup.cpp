#include "feature/tools/network_scanner/scanner/arp_lookup.h"

#include <memory>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "common/async/precise_timer.h"

namespace brelo::network_scanner {

std::optional<QString> ArpLookup::parseArpOutput(const QString& output, const QString& address) {
  static const QRegularExpression mac(
      QStringLiteral("([0-9a-fA-F]{2}(?:-[0-9a-fA-F]{2}){5}|[0-9a-fA-F]{2}(?::[0-9a-fA-F]{2}){5})"));
  const QRegularExpression whole(QStringLiteral("(?<![0-9.])") + QRegularExpression::escape(address) +
                                 QStringLiteral("(?![0-9.])"));
  for (const QString& line : output.split(QLatin1Char('\n'))) {
    if (!line.contains(whole)) continue;
    const QRegularExpressionMatch m = mac.match(line);
    if (!m.hasMatch()) continue;
    const QString normal = m.captured(1).toLower().replace(QLatin1Char('-'), QLatin1Char(':'));
    if (normal.isEmpty() || normal == QLatin1String("00:00:00:00:00:00")) return std::nullopt;
    return normal;
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> ArpLookup::runProgram(QString program, QStringList arguments,
                                                             std::chrono::milliseconds timeout) {
  auto process = std::make_unique<QProcess>();
  precise_detail::WaitRace race(timeout);
  bool started = true;
  QObject::connect(process.get(), &QProcess::finished, &race, [r = &race] { r->settle(true); });
  QObject::connect(process.get(), &QProcess::errorOccurred, &race, [r = &race, &started](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) started = false;
    r->settle(true);
  });
  // The program and its arguments as they are: no shell reads them.
  process->start(program, arguments, QIODevice::ReadOnly);
  const bool ended = co_await race;
  process->disconnect();
  if (!ended || !started || process->state() != QProcess::NotRunning) {
    process->kill();
    process->waitForFinished(100);
    co_return std::nullopt;
  }
  co_return process->readAllStandardOutput();
}

QCoro::Task<std::optional<QString>> ArpLookup::lookupMacAddress(QString address, ArpLookupSettings settings) {
  try {
    const QStringList args{QStringLiteral("-a"), address};
    std::optional<QByteArray> out;
    const QString program = QStringLiteral("arp");
    auto running = settings.runner ? settings.runner(program, args) : runProgram(program, args, settings.runTimeout);
    out = co_await std::move(running);
    if (!out) {
      // Without net-tools the kernel's own table says the same.
      QFile table(settings.procArpPath);
      if (!table.open(QIODevice::ReadOnly)) co_return std::nullopt;
      out = table.readAll();
    }
    co_return parseArpOutput(QString::fromUtf8(*out), address);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace brelo::network_scanner
