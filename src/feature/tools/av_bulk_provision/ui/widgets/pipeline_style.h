#pragma once
// Colours, glyphs and small pieces shared by the wizard's pipeline, registry
// and summary views. The scheme colours come from the theme; the Material
// shades the views name for stages, roles and modes are kept here.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include "widgets/icon_names.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

class QLabel;
class QObject;
class QWidget;

namespace brelo::avbp {

class AvBulkProvisionController;

namespace pipeline_style {

// The theme's outline and surface container roles, by the names the views
// use. The outlines are taken as they show on the surface, opaque, since the
// views draw them at opacities of their own.
inline QColor opaqueOnSurface(const QColor& c) {
  const double a = c.alphaF();
  const QColor& s = theme::kSurface;
  return QColor::fromRgbF(float(c.redF() * a + s.redF() * (1 - a)), float(c.greenF() * a + s.greenF() * (1 - a)),
                          float(c.blueF() * a + s.blueF() * (1 - a)));
}
inline const QColor kOutline = opaqueOnSurface(theme::kOutline);
inline const QColor kOutlineVariant = opaqueOnSurface(theme::kOutlineVariant);
inline const QColor kSurfaceContainerHigh = theme::kSurfaceContainerHigh;
inline const QColor kSurfaceContainerHighest = theme::kSurfaceContainerHighest;
// The lightest surface the views are shown on: the device status drawer's
// sheet. A light text shade that reads on a tint over it reads on the same
// tint over the black page too.
inline const QColor kLightestHost = theme::kSurfaceContainerHighest;

// Material shades.
inline const QColor kBlue = theme::kBlue;
inline const QColor kBlue100{0xBB, 0xDE, 0xFB};
inline const QColor kBlue600{0x1E, 0x88, 0xE5};
inline const QColor kBlue700{0x19, 0x76, 0xD2};
inline const QColor kBlue800{0x15, 0x65, 0xC0};
inline const QColor kBlue900{0x0D, 0x47, 0xA1};
inline const QColor kTeal = theme::kTeal;
inline const QColor kTeal700{0x00, 0x79, 0x6B};
inline const QColor kGreen600{0x43, 0xA0, 0x47};
inline const QColor kGreen700{0x38, 0x8E, 0x3C};
inline const QColor kOrange100{0xFF, 0xE0, 0xB2};
inline const QColor kOrange900{0xE6, 0x51, 0x00};
inline const QColor kAmber100{0xFF, 0xEC, 0xB3};
inline const QColor kAmber900{0xFF, 0x6F, 0x00};

// Type of the views (points), beside the theme's scale.
inline constexpr int kMonoSmall = 10;
inline constexpr int kMonoNetwork = 11;
inline constexpr int kErrorLine = 11;

// `colour`, or the shade of its hue that reads on `fills` (translucent ones
// laid in order, the first lowest) over kLightestHost.
QColor readableOnHost(const QColor& colour, std::initializer_list<QColor> fills = {});

// The icon font's family, empty when the font is missing.
QString glyphFamily();
// A glyph drawn at `size` pixels (a blank icon without the font).
QIcon glyphIcon(ushort glyph, const QColor& colour, int size);
// A label showing one glyph at `size` pixels in `colour`.
QLabel* glyphLabel(ushort glyph, const QColor& colour, int size, QWidget* parent);
// The application's monospace face at `points`.
QFont monoFont(int points);
// A label in the theme font with colour and weight.
QLabel* textLabel(const QString& text, int points, const QColor& colour, QWidget* parent, bool semiBold = false);

// Text wrapped at words and cut with an ellipsis after `maxLines` lines.
class ElidedText : public QWidget {
  Q_OBJECT
 public:
  ElidedText(const QString& text, int maxLines, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return m_text; }
  void setColour(const QColor& colour);
  // The lines as drawn at the current width.
  QStringList shownLines() const { return linesFor(width()); }
  QStringList linesFor(int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QString m_text;
  int m_maxLines;
  QColor m_colour;
};

// Runs `rebuild` once on the turn after the controller's notifications, while
// `owner` lives: any number of notifications in one turn share one rebuild.
void rebuildOnChange(AvBulkProvisionController* controller, QObject* owner, std::function<void()> rebuild);

}  // namespace pipeline_style
}  // namespace brelo::avbp
