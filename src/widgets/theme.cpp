#include "widgets/theme.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "common/colour_luminance.h"
#include "widgets/dialog_surface.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme_looks.h"

namespace brelo::theme {

namespace {
// A filled button on a page bar: 6 px above and below its label, and a
// radius within half of the height that leaves.
constexpr int kBarButtonPaddingDown = 6;
constexpr int kBarButtonRadius = 16;
// The check mark of a ticked menu entry, as large as an entry's icon.
constexpr int kMenuCheckSide = 20;
// The bar under the shown tab.
constexpr int kTabIndicatorWidth = 3;

double& textCompensation() {
  static double compensation = 1.0;
  return compensation;
}

// A style sheet that styles a drop-down's button must draw its arrow too, and
// it can only name an image by its file: the arrow is drawn once per colour
// into a folder that lives as long as the application.
QString dropDownArrowFile(const QColor& colour, const QString& name) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString path = QDir(dir.path()).filePath(name + QStringLiteral(".png"));
  if (QFile::exists(path)) return path;
  // Drawn at twice the size it shows at, so it stays sharp on a dense screen.
  for (const int scale : {1, 2}) {
    QImage image(10 * scale, 6 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(10 * scale, 0);
    arrow.lineTo(5 * scale, 6 * scale);
    arrow.closeSubpath();
    p.fillPath(arrow, colour);
    p.end();
    const QString file = scale == 1 ? path : QDir(dir.path()).filePath(name + QStringLiteral("@2x.png"));
    if (!image.save(file)) return {};
  }
  return path;
}

// The tick inside a ticked check box, drawn once into the same folder: a style
// sheet that fills the box must draw its mark too.
// The mark drawn in a ticked box (a tick) or in a box whose items are only
// partly ticked (a dash), saved once as an image the style sheet can name;
// `tone` names the colour's file (an enabled and a disabled box differ).
QString boxMarkFile(const QColor& colour, bool dash, const QString& tone) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString base = (dash ? QStringLiteral("dash-mark") : QStringLiteral("check-mark")) + tone;
  const QString path = QDir(dir.path()).filePath(base + QStringLiteral(".png"));
  if (QFile::exists(path)) return path;
  for (const int scale : {1, 2}) {
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath mark;
    if (dash) {
      mark.moveTo(4.0, 8.0);
      mark.lineTo(12.0, 8.0);
    } else {
      mark.moveTo(3.5, 8.5);
      mark.lineTo(6.5, 11.5);
      mark.lineTo(12.5, 4.5);
    }
    p.drawPath(mark);
    p.end();
    const QString file = scale == 1 ? path : QDir(dir.path()).filePath(base + QStringLiteral("@2x.png"));
    if (!image.save(file)) return {};
  }
  return path;
}

// The mark of a ticked menu entry: the icon font's check glyph, saved once as
// an image the style sheet can name (a tick drawn with lines where the font
// is missing).
QString menuCheckFile(const QColor& colour) {
  static QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString path = QDir(dir.path()).filePath(QStringLiteral("menu-check.png"));
  if (QFile::exists(path)) return path;
  for (const int scale : {1, 2}) {
    QImage image(kMenuCheckSide * scale, kMenuCheckSide * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QRectF box(0, 0, kMenuCheckSide, kMenuCheckSide);
    if (!iconFontFamily().isEmpty()) {
      paintGlyph(p, kIconCheck, box, kMenuCheckSide, colour);
    } else {
      p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath mark;
      mark.moveTo(box.width() * 0.2, box.height() * 0.52);
      mark.lineTo(box.width() * 0.4, box.height() * 0.72);
      mark.lineTo(box.width() * 0.8, box.height() * 0.3);
      p.drawPath(mark);
    }
    p.end();
    const QString file = scale == 1 ? path : QDir(dir.path()).filePath(QStringLiteral("menu-check@2x.png"));
    if (!image.save(file)) return {};
  }
  return path;
}
}  // namespace

double textScaleCompensation(double systemScale) {
  if (!(systemScale > 0)) return 1.0;
  return std::clamp(systemScale, kMinTextScale, kMaxTextScale) / systemScale;
}

double systemTextScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

double points(double pt) { return pt * textCompensation(); }

QFont font(int size, bool bold) {
  QFont f = QApplication::font();
  f.setPointSizeF(points(size));
  f.setBold(bold);
  return f;
}

QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

const ColorScheme& colorScheme() {
  static const ColorScheme scheme{kPrimary,   kOnPrimary,       kSecondary,        kOnSecondary,
                                  kTertiary,  kOnTertiary,      kError,            kOnError,
                                  kErrorContainer, kOnErrorContainer, kSurface,    kOnSurface,
                                  kOnSurfaceVariant, kPrimaryContainer, kOnPrimaryContainer,
                                  kSecondaryContainer, kOnSecondaryContainer, kTertiaryContainer,
                                  kOnTertiaryContainer, kSurfaceContainerHighest};
  return scheme;
}

MessageBarTheme messageBarTheme(MessageKind kind) {
  const ColorScheme& s = colorScheme();
  switch (kind) {
    case MessageKind::success:
      return {s.primary, s.onPrimary};
    case MessageKind::failure:
      return {s.error, s.onError};
    case MessageKind::neutral:
      break;
  }
  return {s.onPrimaryContainer, s.primaryContainer};
}

AppBarTheme appBarTheme() {
  const ColorScheme& s = colorScheme();
  return {s.surface, s.onSurfaceVariant, kTitleLarge, true};
}

PopupMenuTheme popupMenuTheme() {
  const ColorScheme& s = colorScheme();
  return {s.primaryContainer, s.onPrimaryContainer, withOpacity(s.primary, 0.3), withOpacity(s.onPrimaryContainer, 0.6)};
}

DropdownMenuTheme dropdownMenuTheme() {
  const ColorScheme& s = colorScheme();
  return {s.onPrimaryContainer, s.primaryContainer};
}

InputDecorationTheme inputDecorationTheme() {
  const ColorScheme& s = colorScheme();
  InputDecorationTheme t;
  t.label = withOpacity(s.onSurface, 0.6);
  t.border = withOpacity(s.onSurface, 0.5);
  t.focusedBorder = s.primary;
  return t;
}

// Style sheets take rgba() for colours with alpha.
QString cssColour(const QColor& c) {
  if (c.alpha() == 255) return c.name();
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString textColourSheet(const QColor& c) { return QStringLiteral("color: %1;").arg(cssColour(c)); }

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a.rgba());
  const double lb = relativeLuminance(b.rgba());
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composited(const QColor& over, const QColor& under) {
  const double a = over.alphaF();
  return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                          static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                          static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
}

QColor readableOn(const QColor& preferred, const QColor& background, const QColor& fallback) {
  return contrastRatio(composited(preferred, background), background) >= kMinTextContrast ? preferred : fallback;
}

QColor textOn(const QColor& fill) {
  return contrastRatio(kOnPrimary, fill) >= contrastRatio(kOnSurface, fill) ? kOnPrimary : kOnSurface;
}

QColor readableShade(const QColor& colour, const QColor& background, double least) {
  const QColor base = composited(colour, background);
  if (contrastRatio(base, background) >= least) return colour;
  // Away from the background's side: white reads best on a dark background.
  const QColor toward = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background)
                            ? QColor(Qt::white)
                            : QColor(Qt::black);
  // The least mix that reads: contrast grows with the mix, so halve the step.
  double lo = 0, hi = 1;
  for (int i = 0; i < 16; ++i) {
    const double mid = (lo + hi) / 2;
    if (contrastRatio(composited(withOpacity(toward, mid), base), background) >= least) hi = mid;
    else lo = mid;
  }
  return composited(withOpacity(toward, hi), base);
}

QColor tintShowingOn(const QColor& tint, const QColor& background, double least) {
  const auto shows = [&](double a) {
    return contrastRatio(composited(withOpacity(tint, a), background), background) >= least;
  };
  if (shows(tint.alphaF())) return tint;
  if (!shows(1)) return withOpacity(tint, 1);
  double lo = tint.alphaF(), hi = 1;
  for (int i = 0; i < 16; ++i) {
    const double mid = (lo + hi) / 2;
    if (shows(mid)) hi = mid;
    else lo = mid;
  }
  return withOpacity(tint, hi);
}

QColor accentTextOn(const QColor& fill) {
  for (const QColor& accent : {kPrimary, kSecondary, kTertiary})
    if (contrastRatio(accent, fill) >= kMinTextContrast) return accent;
  return textOn(fill);
}

double readableOpacity(const QColor& text, const QColor& background, double wanted) {
  // Drawing rounds each channel to whole steps, which may land one step
  // nearer the background than the exact mix: count that step against it.
  const auto nearer = [](int mixed, int under) { return mixed + (under > mixed) - (under < mixed); };
  constexpr double kStep = 0.005;
  for (double opacity = std::clamp(wanted, 0.0, 1.0);; opacity += kStep) {
    opacity = std::min(opacity, 1.0);
    const QColor mixed = composited(withOpacity(text, text.alphaF() * opacity), background);
    const QColor worst(nearer(mixed.red(), background.red()), nearer(mixed.green(), background.green()),
                       nearer(mixed.blue(), background.blue()));
    if (opacity >= 1.0 || contrastRatio(worst, background) >= kMinTextContrast) return opacity;
  }
}

void setFieldError(QWidget* field, bool error) {
  if (!field) return;
  // A field in the application's frame: the frame draws the outline.
  if (auto* frame = qobject_cast<FieldFrame*>(field->parentWidget())) frame->setError(error);
  if (field->property("error").toBool() == error) return;
  field->setProperty("error", error);
  // A dynamic property changes the style sheet's match only after a polish.
  field->style()->unpolish(field);
  field->style()->polish(field);
  field->update();
}

QString styleSheet() {
  const ColorScheme& s = colorScheme();
  const AppBarTheme bar = appBarTheme();
  const PopupMenuTheme menu = popupMenuTheme();
  const DropdownMenuTheme drop = dropdownMenuTheme();
  const InputDecorationTheme input = inputDecorationTheme();
  QString q;
  // Windows on surface, dialogs on primary container.
  q += QStringLiteral("QMainWindow { background-color: %1; }\n").arg(cssColour(s.surface));
  q += QStringLiteral("QDialog { background-color: %1; color: %2; }\n")
           .arg(cssColour(s.primaryContainer), cssColour(s.onPrimaryContainer));
  // App bars: a widget named "appBar" (or a tool bar) with a centred title label.
  q += QStringLiteral("QToolBar, QWidget#appBar { background-color: %1; border: none; }\n").arg(cssColour(bar.background));
  q += QStringLiteral("QLabel#appBarTitle { color: %1; font-size: %2pt; }\n")
           .arg(cssColour(s.onSurface)).arg(points(bar.titleSize));
  q += QStringLiteral("QToolBar QToolButton, QWidget#appBar QToolButton { color: %1; background: transparent;"
                      " border: none; padding: 6px; }\n")
           .arg(cssColour(bar.iconColor));
  // The page bar the navigator draws and the home page's own bar are app
  // bars too: their Back, logo and page buttons stand on them without a frame.
  q += QStringLiteral("QWidget#navigatorTopBar QToolButton, QWidget#homeAppBar QToolButton { color: %1;"
                      " background: transparent; border: none; padding: 4px 6px; }\n")
           .arg(cssColour(bar.iconColor));
  // Menus.
  q += QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px 0; }\n")
           .arg(cssColour(menu.background), cssColour(menu.text), cssColour(withOpacity(s.onSurface, 0.12)));
  q += QStringLiteral("QMenu::item { padding: 8px 24px; }\n");
  // An entry's icon stands 12 px inside the menu's edge, not against it.
  q += QStringLiteral("QMenu::icon { left: 12px; }\n");
  q += QStringLiteral("QMenu::item:selected { background-color: %1; }\n").arg(cssColour(menu.selected));
  // A ticked entry carries the check mark at an icon's size, where an icon
  // would stand (the style's own mark is a few pixels against the edge).
  const QString menuCheck = menuCheckFile(menu.text);
  if (!menuCheck.isEmpty()) {
    q += QStringLiteral("QMenu::indicator { width: %1px; height: %1px; left: 12px; }\n").arg(kMenuCheckSide);
    q += QStringLiteral("QMenu::indicator:checked { image: url(\"%1\"); }\n").arg(menuCheck);
  }
  // A disabled entry fades (the menu's text colour above would keep it bright).
  q += QStringLiteral("QMenu::item:disabled { color: %1; }\n").arg(cssColour(withOpacity(s.onSurface, kDisabledContentOpacity)));
  // Drop-down menus.
  q += QStringLiteral("QComboBox { color: %1; background-color: %2; border: 1px solid %3; border-radius: 6px;"
                      " padding: 6px 12px; }\n")
           .arg(cssColour(drop.text), cssColour(drop.menuBackground), cssColour(input.border));
  q += QStringLiteral("QComboBox:focus { border-color: %1; }\n").arg(cssColour(input.focusedBorder));
  // A disabled drop-down greys its value as a disabled button greys its label.
  q += QStringLiteral("QComboBox:disabled { color: %1; }\n").arg(cssColour(kDisabledContent));
  // The button keeps inside the rounded outline instead of covering its right edge.
  const QString arrow = dropDownArrowFile(withOpacity(drop.text, 0.7), QStringLiteral("down-arrow"));
  const QString arrowOff = dropDownArrowFile(withOpacity(s.onSurface, 0.38), QStringLiteral("down-arrow-disabled"));
  if (!arrow.isEmpty() && !arrowOff.isEmpty()) {
    q += QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                        " width: 24px; border: none; background: transparent; }\n");
    q += QStringLiteral("QComboBox::down-arrow { image: url(\"%1\"); width: 10px; height: 6px; }\n").arg(arrow);
    q += QStringLiteral("QComboBox::down-arrow:disabled { image: url(\"%1\"); }\n").arg(arrowOff);
  }
  // A drop-down drawn as its value and arrow alone: no outline, no fill.
  // With no outline to keep clear of, its value starts near its left edge.
  q += QStringLiteral("QComboBox[plain=\"true\"], QComboBox[plain=\"true\"]:focus { border: none; background: transparent;"
                      " padding: 6px 4px; }\n");
  q += QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2;"
                      " selection-background-color: %3; border: none; }\n")
           .arg(cssColour(drop.menuBackground), cssColour(drop.text), cssColour(withOpacity(s.primary, 0.3)));
  // Text fields: rounded outline, blue when focused. Their text colour is the
  // palette's: a colour given here would also make the hint that colour at
  // half strength instead of the palette's hint colour (on surface at 60 %).
  q += QStringLiteral("QLineEdit { background: transparent; border: 1px solid %1; border-radius: %2px;"
                      " padding: %3px %4px; selection-background-color: %5; }\n")
           .arg(cssColour(input.border))
           .arg(input.borderRadius)
           .arg(input.paddingDown)
           .arg(input.paddingAcross)
           .arg(cssColour(s.primary));
  // A field with an icon in front of its text: the icon stands in the
  // field's leading room, so the text follows it at the icon gap (the icon's
  // own box keeps half of it).
  q += QStringLiteral("QLineEdit[leadingIcon=\"true\"] { padding-left: %1px; }\n").arg(kLeadingIconGap / 2);
  q += QStringLiteral("QLineEdit:focus { border: %1px solid %2; }\n").arg(input.focusedWidth).arg(cssColour(input.focusedBorder));
  q += QStringLiteral("QLineEdit:disabled { color: %1; }\n").arg(cssColour(withOpacity(s.onSurface, 0.38)));
  // A field whose error shows draws its outline in the error colour, focused or not.
  q += QStringLiteral("QLineEdit[error=\"true\"], QLineEdit[error=\"true\"]:focus { border-color: %1; }\n")
           .arg(cssColour(s.error));
  q += QStringLiteral("QPlainTextEdit, QTextEdit { background: transparent; border: 1px solid %1;"
                      " border-radius: 12px; padding: 8px; }\n")
           .arg(cssColour(input.border));
  q += QStringLiteral("QPlainTextEdit:focus, QTextEdit:focus { border-color: %1; }\n").arg(cssColour(input.focusedBorder));
  // Buttons: filled in primary; flat ones are text buttons.
  // (Their text size comes from ButtonFontStyle: a size in the style sheet would
  // override every button's own font.)
  q += QStringLiteral("QPushButton { color: %1; background-color: %2; border: none; border-radius: 18px;"
                      " padding: 8px 22px; }\n")
           .arg(cssColour(s.onPrimary), cssColour(s.primary));
  q += QStringLiteral("QPushButton:hover { background-color: %1; }\n").arg(cssColour(s.primary.lighter(112)));
  q += QStringLiteral("QPushButton:pressed { background-color: %1; }\n").arg(cssColour(s.primary.darker(115)));
  q += QStringLiteral("QPushButton:disabled { color: %1; background-color: %2; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.38)), cssColour(withOpacity(s.onSurface, 0.12)));
  // A button held while its work goes on (a spinner inside): tonal, not greyed out.
  q += QStringLiteral("QPushButton[busy=\"true\"]:disabled { color: %1; background-color: %2; }\n")
           .arg(cssColour(s.primary), cssColour(withOpacity(s.primary, 0.16)));
  q += QStringLiteral("QPushButton[flat=\"true\"] { color: %1; background: transparent; padding: 8px 12px; }\n")
           .arg(cssColour(s.primary));
  q += QStringLiteral("QPushButton[flat=\"true\"]:hover { background-color: %1; }\n").arg(cssColour(withOpacity(s.primary, 0.12)));
  // A disabled text button fades like the others (the rule above would keep it in the accent).
  q += QStringLiteral("QPushButton[flat=\"true\"]:disabled { color: %1; background: transparent; }\n")
           .arg(cssColour(withOpacity(s.onSurface, kDisabledContentOpacity)));
  // A page bar is lower than a button with the page's padding: a filled
  // action on it stays a pill of the bar's height (with the page's padding it
  // would be squeezed into the bar, and a radius above half its height draws
  // square corners).
  q += QStringLiteral("QWidget#navigatorTopBar QPushButton { padding-top: %1px; padding-bottom: %1px; border-radius: %2px; }\n")
           .arg(kBarButtonPaddingDown)
           .arg(kBarButtonRadius);
  // Outlined buttons (secondary actions beside a filled one).
  q += QStringLiteral("QPushButton[outlined=\"true\"] { color: %1; background: transparent; border: 1px solid %2; }\n")
           .arg(cssColour(s.primary), cssColour(withOpacity(s.onSurface, 0.45)));
  q += QStringLiteral("QPushButton[outlined=\"true\"]:hover { background-color: %1; }\n")
           .arg(cssColour(withOpacity(s.primary, 0.12)));
  q += QStringLiteral("QPushButton[outlined=\"true\"]:disabled { color: %1; border-color: %2; background: transparent; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.38)), cssColour(withOpacity(s.onSurface, 0.12)));
  // Tonal buttons: a light primary fill, between filled and outlined.
  q += QStringLiteral("QPushButton[tonal=\"true\"] { color: %1; background-color: %2; }\n")
           .arg(cssColour(s.onSurface), cssColour(withOpacity(s.primary, 0.32)));
  q += QStringLiteral("QPushButton[tonal=\"true\"]:hover { background-color: %1; }\n")
           .arg(cssColour(withOpacity(s.primary, 0.45)));
  q += QStringLiteral("QPushButton[tonal=\"true\"]:disabled { color: %1; background-color: %2; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.38)), cssColour(withOpacity(s.onSurface, 0.12)));
  // Dense buttons (a compact banner's actions): less padding, a lower pill.
  q += QStringLiteral("QPushButton[dense=\"true\"] { padding: 4px 12px; border-radius: 14px; }\n");
  // Chips: outlined, no check mark, filled when selected.
  q += QStringLiteral("QPushButton[chip=\"true\"] { color: %1; background: transparent; border: 1px solid %2;"
                      " border-radius: 8px; padding: 6px 14px; }\n")
           .arg(cssColour(s.onSurface), cssColour(input.border));
  q += QStringLiteral("QPushButton[chip=\"true\"]:checked { color: %1; background-color: %2; border-color: %2; }\n")
           .arg(cssColour(s.onPrimary), cssColour(s.secondary));
  q += QStringLiteral("QPushButton[chip=\"true\"]:disabled { color: %1; border-color: %2; }\n"
                      "QPushButton[chip=\"true\"]:checked:disabled { color: %1; background-color: %2; border-color: %2; }\n")
           .arg(cssColour(withOpacity(s.onSurface, kDisabledContentOpacity)), cssColour(withOpacity(s.onSurface, 0.12)));
  // A two-part switch: chips joined edge to edge ("segment" is "first" or "last").
  q += QStringLiteral("QPushButton[chip=\"true\"][segment=\"first\"] { border-top-right-radius: 0;"
                      " border-bottom-right-radius: 0; }\n"
                      "QPushButton[chip=\"true\"][segment=\"last\"] { border-top-left-radius: 0;"
                      " border-bottom-left-radius: 0; border-left: none; }\n");
  // A segment between two others in a row of more than two.
  q += QStringLiteral("QPushButton[chip=\"true\"][segment=\"middle\"] { border-radius: 0; border-left: none; }\n");
  q += QStringLiteral("QToolButton { color: %1; }\n").arg(cssColour(s.onSurface));
  // A plain line frame (a divider between rows) is the faint divider, not the
  // text colour a plain frame would take.
  q += QStringLiteral("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: %1; }\n").arg(cssColour(kFaintLine));
  // The header of a section that opens and closes: a line of its card, not a
  // boxed button; a faint fill only under the pointer.
  q += QStringLiteral("QToolButton[sectionHeader=\"true\"] { background: transparent; border: none; padding: 4px 0; }\n"
                      "QToolButton[sectionHeader=\"true\"]:hover { background: %1; border-radius: 6px; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.06)));
  // Check boxes, radio buttons and sliders in primary.
  q += QStringLiteral("QCheckBox, QRadioButton { color: %1; spacing: 10px; }\n").arg(cssColour(s.onSurface));
  q += QStringLiteral("QCheckBox::indicator, QRadioButton::indicator { width: 16px; height: 16px;"
                      " border: 2px solid %1; background: transparent; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.7)));
  q += QStringLiteral("QCheckBox::indicator { border-radius: 3px; }\n"
                      "QRadioButton::indicator { border-radius: 10px; }\n");
  // A box whose items are only partly ticked is filled as a ticked one and
  // carries a dash, so that it never reads as "none".
  q += QStringLiteral("QCheckBox::indicator:checked, QCheckBox::indicator:indeterminate { background: %1;"
                      " border-color: %1; }\n"
                      "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
                      " fx:0.5, fy:0.5, stop:0 %1, stop:0.55 %1, stop:0.6 transparent); border-color: %1; }\n")
           .arg(cssColour(s.primary));
  const QString tick = boxMarkFile(s.onPrimary, false, QString());
  if (!tick.isEmpty()) q += QStringLiteral("QCheckBox::indicator:checked { image: url(\"%1\"); }\n").arg(tick);
  const QString dash = boxMarkFile(s.onPrimary, true, QString());
  if (!dash.isEmpty()) q += QStringLiteral("QCheckBox::indicator:indeterminate { image: url(\"%1\"); }\n").arg(dash);
  // A disabled box and its text fade, ticked or not, so that one the user
  // cannot change never looks like one they can.
  q += QStringLiteral("QCheckBox:disabled, QRadioButton:disabled { color: %1; }\n"
                      "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: %1; }\n"
                      "QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:disabled {"
                      " background: %1; border-color: %1; }\n"
                      "QRadioButton::indicator:checked:disabled { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
                      " fx:0.5, fy:0.5, stop:0 %1, stop:0.55 %1, stop:0.6 transparent); border-color: %1; }\n")
           .arg(cssColour(kDisabledContent));
  const QString tickOff = boxMarkFile(s.surface, false, QStringLiteral("-disabled"));
  if (!tickOff.isEmpty())
    q += QStringLiteral("QCheckBox::indicator:checked:disabled { image: url(\"%1\"); }\n").arg(tickOff);
  const QString dashOff = boxMarkFile(s.surface, true, QStringLiteral("-disabled"));
  if (!dashOff.isEmpty())
    q += QStringLiteral("QCheckBox::indicator:indeterminate:disabled { image: url(\"%1\"); }\n").arg(dashOff);
  q += QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n")
           .arg(cssColour(withOpacity(s.primary, 0.3)));
  q += QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }\n").arg(cssColour(s.primary));
  q += QStringLiteral("QSlider::handle:horizontal { background: %1; width: 16px; height: 16px; margin: -6px 0;"
                      " border-radius: 8px; }\n")
           .arg(cssColour(s.primary));
  // Progress bars: the primary colour on a track that shows on the black
  // surface and on cards alike.
  q += QStringLiteral("QProgressBar { background-color: %1; border: none; color: %2; text-align: center; }\n"
                      "QProgressBar::chunk { background-color: %3; }\n")
           .arg(cssColour(kProgressTrack), cssColour(s.onSurface), cssColour(s.primary));
  // Scroll bars: slim, on the window.
  q += QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }\n"
                      "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }\n");
  q += QStringLiteral("QScrollBar::handle { background: %1; border-radius: 4px; min-height: 24px; min-width: 24px; }\n")
           .arg(cssColour(withOpacity(s.onSurface, 0.3)));
  q += QStringLiteral("QScrollBar::handle:hover { background: %1; }\n").arg(cssColour(withOpacity(s.onSurface, 0.5)));
  q += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
                      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n");
  // A dialog's buttons are text buttons: a platform's stock icons (a cross on
  // "Close") would stand against their text.
  q += QStringLiteral("QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }\n");
  // Tool tips.
  q += QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 4px; }\n")
           .arg(cssColour(s.onPrimaryContainer), cssColour(s.primaryContainer), cssColour(withOpacity(s.onSurface, 0.2)));
  return q;
}

QString GenericInputDecoration::fieldStyleSheet() const {
  const QString pad = QStringLiteral("padding: %1px %2px %3px %4px;")
                          .arg(contentPadding.top())
                          .arg(contentPadding.right())
                          .arg(contentPadding.bottom())
                          .arg(contentPadding.left());
  return QStringLiteral(
             "QLineEdit { border: none; border-bottom: 1px solid %1; border-top-left-radius: %2px;"
             " border-top-right-radius: %2px; border-bottom-left-radius: 0; border-bottom-right-radius: 0; %3 }\n"
             "QLineEdit:focus { border: 1px solid %4; border-radius: %5px; }\n"
             "QLineEdit:disabled { border: none; border-radius: %6px; }\n")
      .arg(cssColour(enabledBorder))
      .arg(enabledRadius)
      .arg(pad, cssColour(focusedBorder))
      .arg(focusedRadius)
      .arg(disabledRadius);
}

GenericInputDecoration getGenericInputDecoration(const QString& label) {
  GenericInputDecoration d;
  d.label = label;
  d.enabledBorder = colorScheme().onSurface;
  d.focusedBorder = withOpacity(colorScheme().primary, 0.5);
  return d;
}

QWidget* decoratedField(const GenericInputDecoration& decoration, QLineEdit* field, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(decoration.labelGap);
  auto* label = new QLabel(decoration.label, box);
  label->setFont(font(kLabelMedium));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, inputDecorationTheme().label);
  label->setPalette(p);
  label->setBuddy(field);
  field->setParent(box);
  field->setStyleSheet(decoration.fieldStyleSheet());
  layout->addWidget(label);
  layout->addWidget(field);
  return box;
}

namespace {

// The current text of a closed drop-down, cut with "…" at the right where it
// would run past its text area. Both the style sheet's and the base style's
// label draw the text into a painter clipped to that area (after any icon),
// which would cut the last letter in half. An editable drop-down's text is
// its line edit's, drawn on that widget, so it never comes here.
// The hint of an empty field, the placeholder of a text field and of a
// drop-down that has no value.
QColor hintTextColour() { return withOpacity(colorScheme().onSurface, 0.6); }

// True while `text` is the hint a closed drop-down without a value draws.
bool showsComboHint(QPainter* painter, const QString& text) {
  const auto* combo = dynamic_cast<const QComboBox*>(painter->device());
  return combo && !combo->isEditable() && combo->currentIndex() < 0 && !text.isEmpty() &&
         text == combo->placeholderText();
}

QString comboLabelText(QPainter* painter, const QRect& rect, int flags, const QString& text) {
  const auto* combo = dynamic_cast<const QComboBox*>(painter->device());
  if (!combo || combo->isEditable() || (flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) return text;
  QRect area = rect;
  if (painter->hasClipping()) area = area.intersected(painter->clipBoundingRect().toRect());
  if (area.width() <= 0) return text;
  return painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width());
}

// The application's style under the style sheet.
// - Gives a push button without a font of its own the label size. A font size
//   in the application's style sheet would win over the font a page sets on
//   its button, so the default is set here, at polish, where a page's own font
//   (set before the button is first shown) is left alone.
// - Elides the text of every closed drop-down (comboLabelText).
class ThemeStyle : public QProxyStyle {
 public:
  using QProxyStyle::polish;
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    if (qobject_cast<QPushButton*>(widget) && !widget->testAttribute(Qt::WA_SetFont)) {
      QFont f = widget->font();
      f.setPointSizeF(points(kLabelLarge));
      widget->setFont(f);
    }
  }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_LineEditIconSize) return fieldIconSize(widget);
    // Every tab's label on one line: the shown tab is told by its bar, not
    // by standing a little higher than the others.
    if (metric == PM_TabBarTabShiftVertical || metric == PM_TabBarTabShiftHorizontal) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
  // A tab along the top of its bar: the shown one on a faint primary fill
  // with a bar of the primary colour along the tab bar's foot, the others
  // only their label (a faint fill under the pointer). The label is the
  // base style's, in the colour its page gives it.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element == CE_TabBarTabShape && tab &&
        (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::TriangularNorth)) {
      const ColorScheme& s = colorScheme();
      const int foot = widget ? widget->height() : tab->rect.bottom() + 1;
      const QRect whole(tab->rect.left(), 0, tab->rect.width(), foot);
      painter->save();
      if (tab->state & State_Selected) {
        painter->fillRect(whole, withOpacity(s.primary, 0.16));
        painter->fillRect(QRect(whole.left(), foot - kTabIndicatorWidth, whole.width(), kTabIndicatorWidth), s.primary);
      } else if ((tab->state & State_MouseOver) && (tab->state & State_Enabled)) {
        painter->fillRect(whole, withOpacity(s.onSurface, 0.06));
      }
      painter->restore();
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // A text field's clear button is the icon font's cross in the hint colour,
  // as large as the field's other icons (a search glyph in front), not the
  // platform's small faint mark.
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    // Drawn at the larger size: a dense field shows it smaller, as sharp.
    if (icon == SP_LineEditClearButton && !iconFontFamily().isEmpty())
      return glyphIcon(kIconClose, kHintText, kFieldIconSize);
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    const QString shown = comboLabelText(painter, rect, flags, text);
    // A drop-down with no value shows its hint in the hint colour, as a
    // text field does, not in the colour of a chosen value (which the style
    // sheet's drop-down colour would give it).
    if (showsComboHint(painter, text)) {
      QPalette hinted = pal;
      hinted.setColor(textRole, hintTextColour());
      QProxyStyle::drawItemText(painter, rect, flags, hinted, enabled, shown, textRole);
      return;
    }
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, shown, textRole);
  }
};

}  // namespace

void applyTheme(QApplication& app) {
  const ColorScheme& s = colorScheme();
  QPalette p;
  p.setColor(QPalette::Window, s.surface);
  p.setColor(QPalette::WindowText, s.onSurface);
  p.setColor(QPalette::Base, s.primaryContainer);
  p.setColor(QPalette::AlternateBase, s.primaryContainer.lighter(120));
  p.setColor(QPalette::Text, s.onSurface);
  p.setColor(QPalette::Button, s.primaryContainer);
  p.setColor(QPalette::ButtonText, s.onPrimaryContainer);
  p.setColor(QPalette::Highlight, s.primary);
  p.setColor(QPalette::HighlightedText, s.onPrimary);
  p.setColor(QPalette::ToolTipBase, s.primaryContainer);
  p.setColor(QPalette::ToolTipText, s.onPrimaryContainer);
  p.setColor(QPalette::PlaceholderText, hintTextColour());
  p.setColor(QPalette::Link, s.primary);
  p.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(s.onSurface, 0.38));
  p.setColor(QPalette::Disabled, QPalette::Text, withOpacity(s.onSurface, 0.38));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, withOpacity(s.onSurface, 0.38));
  app.setPalette(p);
  // Text without a size of its own is body medium.
  textCompensation() = textScaleCompensation(systemTextScale());
  QFont base = app.font();
  base.setPointSizeF(points(kBodyMedium));
  app.setFont(base);
  if (!app.property("breloThemeStyle").toBool()) {
    app.setStyle(new ThemeStyle);
    app.setProperty("breloThemeStyle", true);
  }
  app.setStyleSheet(styleSheet());
  // Lists and scroll areas inside dialogs and sheets on the dialog's surface.
  installDialogSurfaceRule(app);
}

}  // namespace brelo::theme
