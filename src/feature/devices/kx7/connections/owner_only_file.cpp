#include "feature/devices/kx7/connections/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <QDir>

namespace brelo::kx7 {

namespace owner_only_detail {

[[noreturn]] void fail(const QString& what, const QString& path) {
  throw std::runtime_error((what + QStringLiteral(" ") + path + QStringLiteral(": ") +
                            QString::fromLocal8Bit(std::strerror(errno)))
                               .toStdString());
}

}  // namespace owner_only_detail

void writeOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  const QByteArray tmp = target + ".tmp";
  const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) owner_only_detail::fail(QStringLiteral("cannot create"), path);
  bool ok = ::fchmod(fd, 0600) == 0;
  qsizetype written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += n;
  }
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.constData(), target.constData()) != 0) {
    ::unlink(tmp.constData());
    owner_only_detail::fail(QStringLiteral("cannot write"), path);
  }
}

void ensureOwnerOnlyFolder(const QString& path) {
  if (!QDir().mkpath(path)) owner_only_detail::fail(QStringLiteral("cannot create folder"), path);
  if (::chmod(QFile::encodeName(path).constData(), 0700) != 0) owner_only_detail::fail(QStringLiteral("cannot protect folder"), path);
}

}  // namespace brelo::kx7
