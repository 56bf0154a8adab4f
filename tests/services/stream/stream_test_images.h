#pragma once
// Generated JPEG stills for the stream tests.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace brelo::stream_test {

// A still of the given size: a colour field with a bar whose place depends
// on `n`, so consecutive stills differ.
inline QByteArray jpegStill(int width, int height, int n = 0, QColor color = QColor(40, 120, 200)) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  {
    QPainter p(&image);
    p.fillRect((n * 13) % std::max(1, width - width / 8), 0, width / 8, height, QColor(240, 200, 40));
    p.fillRect(0, height / 2 - 2, width, 4, Qt::white);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 80);
  return bytes;
}

inline QList<QByteArray> jpegStills(int count, int width = 64, int height = 48) {
  QList<QByteArray> out;
  for (int i = 0; i < count; ++i) out.append(jpegStill(width, height, i));
  return out;
}

}  // namespace brelo::stream_test
