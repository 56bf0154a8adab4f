#pragma once
// One fuzz target, written once: BRELO_FUZZ_TARGET(name) { ...data, size... }
// In the fuzz build (BRELO_FUZZ_MAIN) the body is the executable's
// LLVMFuzzerTestOneInput; in the normal build it is registered under `name`
// so that test_fuzz_corpus replays every stored input through it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <QByteArray>
#include <QList>
#include <QString>

namespace brelo::fuzz {

using TargetFunction = void (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, TargetFunction>& targets() {
  static std::map<std::string, TargetFunction> all;
  return all;
}

inline bool registerTarget(const char* name, TargetFunction function) {
  targets()[name] = function;
  return true;
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Text as a device or peer would send it: the bytes read as UTF-8.
inline QString text(const std::uint8_t* data, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Several texts from one input (a reply per request, a header per line of a
// request): the input cut at its NUL bytes, at most `limit` parts.
inline QList<QByteArray> parts(const std::uint8_t* data, std::size_t size, int limit = 64) {
  QList<QByteArray> out = bytes(data, size).split('\0');
  while (out.size() > limit) out.removeLast();
  return out;
}

// Several binary messages from one input: each a length (one byte, or two
// big-endian bytes for longer messages) and that many bytes; the last one is
// shorter when the input ends.
inline QList<QByteArray> chunks(const std::uint8_t* data, std::size_t size, int limit = 64, int lengthBytes = 1) {
  QList<QByteArray> out;
  std::size_t at = 0;
  while (at + std::size_t(lengthBytes) <= size && out.size() < limit) {
    std::size_t n = data[at++];
    if (lengthBytes == 2) n = (n << 8) | data[at++];
    const std::size_t take = n < size - at ? n : size - at;
    out.append(QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(take)));
    at += take;
  }
  return out;
}

}  // namespace brelo::fuzz

#ifdef BRELO_FUZZ_MAIN
#include <QCoreApplication>
#include <QTemporaryDir>

#include "common/app_paths.h"
#include "common/debug_log.h"

// As the test runner does: an application object, files in a folder of the
// process's own (never the user's), and the debug log kept off stderr.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  static QTemporaryDir dirs;
  brelo::AppPaths::overrideRoot(dirs.path());
  brelo::DebugLog::setEcho(false);
  return 0;
}

#define BRELO_FUZZ_ENTRY(name)                                                            \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    brelo_fuzz_body_##name(data, size);                                                 \
    return 0;                                                                           \
  }
#else
#define BRELO_FUZZ_ENTRY(name) \
  [[maybe_unused]] static const bool brelo_fuzz_registered_##name = brelo::fuzz::registerTarget(#name, &brelo_fuzz_body_##name);
#endif

#define BRELO_FUZZ_TARGET(name)                                                     \
  static void brelo_fuzz_body_##name(const std::uint8_t* data, std::size_t size); \
  BRELO_FUZZ_ENTRY(name)                                                            \
  static void brelo_fuzz_body_##name(const std::uint8_t* data, std::size_t size)
