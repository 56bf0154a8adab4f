#pragma once
// The platform's "share this file" service behind an interface of our own:
// the desktop reveals the file in the file manager, tests record the call.
#include <QRect>
#include <QString>

namespace brelo {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Offers `filePath` for sharing; false (with `error` set) when it could not.
  virtual bool shareFile(const QString& filePath, const QString& text, const QString& subject, const QRect& anchor,
                         QString* error) = 0;

  // The application's sheet (not owned); none until the application installs one.
  static ShareSheet* instance();
  static void setInstance(ShareSheet* sheet);
};

}  // namespace brelo
