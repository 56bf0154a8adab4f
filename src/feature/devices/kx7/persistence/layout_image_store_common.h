#pragma once
// Address, content-type and file-name rules of the online-image cache.
#include <QString>

namespace brelo::kx7 {

inline constexpr const char* kLayoutImageCacheDirName = "kx7_layout_images";
inline constexpr const char* kLayoutImageIndexFileName = "index.json";
inline constexpr qint64 kLayoutImageMaxBytes = 2097152;  // 2 MiB

// The trimmed address is not empty and is an "http://" or "https://" address.
bool isOnlineLayoutImageUrl(const QString& address);
// The trimmed address parses and its path, lower-cased, ends with ".svg".
bool isSvgLayoutImageUrl(const QString& address);
bool isCacheableOnlineLayoutImageUrl(const QString& address);
// False only for the media type "image/svg+xml"; an empty text means none.
bool isRasterLayoutImageContentType(const QString& contentType);
// SHA-256 of the trimmed address's UTF-8 bytes, 64 lower-case hex digits.
QString layoutImageCacheKey(const QString& address);
// ".jpg", ".png", ".gif", ".webp", ".svg", ".bmp" or ".bin".
QString layoutImageExtensionFrom(const QString& contentType, const QString& address);
// A name this cache gives its files: 64 lower-case hex digits and one of its
// extensions. Index entries naming anything else are never opened or deleted.
bool isLayoutImageCacheFileName(const QString& fileName);

}  // namespace brelo::kx7
