#pragma once
// Files and folders that hold secrets (sealed cookies, endpoint credentials)
// are readable by their owner only.
#include <QByteArray>
#include <QString>

namespace brelo::kx7 {

// Writes `bytes` to `path` atomically (temporary file, fsync, rename) with
// mode 0600. Raises std::runtime_error on failure.
void writeOwnerOnlyFile(const QString& path, const QByteArray& bytes);
// Creates the folder with its parents when missing and sets it to 0700.
// Raises std::runtime_error on failure.
void ensureOwnerOnlyFolder(const QString& path);

}  // namespace brelo::kx7
