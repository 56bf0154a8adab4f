#pragma once
// What the TCL page offers beyond the pad, as data the page and its sheets
// draw: the extra keys, the inputs and the apps.
#include <QList>
#include <QString>

namespace brelo {

struct TclExtraKey {
  QString id;
  QString label;
  QString icon;
  int androidCode = 0;
  int lanCode = 0;
};

// An extra pad action: a key, or one of the three sheets.
struct TclPadExtra {
  enum class Kind { key, keyboard, apps, inputs };
  Kind kind = Kind::key;
  TclExtraKey key;
};

struct TclAppEntry {
  QString id;
  QString label;
  QString icon;
  QString target;  // the Android TV package name
};

class TclPageActions {
 public:
  // Menu, channel up and down, the digits 0 to 9, keyboard, apps, inputs.
  static QList<TclPadExtra> extras();
  static QList<TclExtraKey> inputs();
  static QList<TclAppEntry> apps();
};

}  // namespace brelo
