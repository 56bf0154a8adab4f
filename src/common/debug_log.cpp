#include "common/debug_log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "common/async/precise_timer.h"

namespace brelo {

namespace {

struct LogState {
  std::mutex mutex;
  std::deque<QString> recent;
  std::deque<QByteArray> queue;
  qsizetype droppedLines = 0;
  bool echo = true;
  bool timerPending = false;
  QElapsedTimer window;
  qsizetype windowBytes = 0;
  std::function<void(const QString&)> observer;
};

LogState& state() {
  static LogState s;
  return s;
}

void writeOut(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Called with the mutex held; writes what the current window allows.
bool drainLocked(LogState& s) {
  if (!s.window.isValid() || s.window.elapsed() >= 1000) {
    s.window.restart();
    s.windowBytes = 0;
  }
  if (s.droppedLines > 0) {
    writeOut(QByteArray("[log] ") + QByteArray::number(s.droppedLines) + " lines dropped (queue full)\n");
    s.droppedLines = 0;
  }
  while (!s.queue.empty() && s.windowBytes < DebugLog::kBurstBytes) {
    s.windowBytes += s.queue.front().size();
    writeOut(s.queue.front());
    s.queue.pop_front();
  }
  std::fflush(stderr);
  return !s.queue.empty();
}

void scheduleDrain() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  preciseSingleShot(std::chrono::milliseconds(1000), app, [] {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.timerPending = false;
    if (drainLocked(s)) {
      s.timerPending = true;
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] { scheduleDrain(); }, Qt::QueuedConnection);
    }
  });
}

}  // namespace

void debugLog(const QString& line) {
  LogState& s = state();
  std::function<void(const QString&)> observer;
  {
    std::lock_guard lock(s.mutex);
    s.recent.push_back(line);
    if (static_cast<qsizetype>(s.recent.size()) > DebugLog::kRecentCap) s.recent.pop_front();
    observer = s.observer;
    if (s.echo) {
      QByteArray bytes = line.toUtf8();
      bytes.append('\n');
      if (static_cast<qsizetype>(s.queue.size()) >= DebugLog::kQueueCap) {
        s.queue.pop_front();
        ++s.droppedLines;
      }
      s.queue.push_back(std::move(bytes));
      const bool more = drainLocked(s);
      if (more && !s.timerPending) {
        auto* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread()) {
          s.timerPending = true;
          scheduleDrain();
        } else if (app) {
          s.timerPending = true;
          QMetaObject::invokeMethod(app, [] { scheduleDrain(); }, Qt::QueuedConnection);
        } else {
          while (!s.queue.empty()) {
            writeOut(s.queue.front());
            s.queue.pop_front();
          }
        }
      }
    }
  }
  if (observer) observer(line);
}

QStringList DebugLog::recent() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  return QStringList(s.recent.begin(), s.recent.end());
}

void DebugLog::clearRecent() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.recent.clear();
}

bool DebugLog::contains(const QString& part) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  for (const QString& l : s.recent)
    if (l.contains(part)) return true;
  return false;
}

void DebugLog::setEcho(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
  if (!on) s.queue.clear();
}

void DebugLog::setObserver(std::function<void(const QString&)> observer) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.observer = std::move(observer);
}

void DebugLog::flush() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  while (!s.queue.empty()) {
    writeOut(s.queue.front());
    s.queue.pop_front();
  }
  std::fflush(stderr);
}

}  // namespace brelo
