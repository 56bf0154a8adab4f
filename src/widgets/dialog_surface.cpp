#include "widgets/dialog_surface.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

namespace brelo {

namespace {

constexpr char kSheetProperty[] = "breloDialogSurface";
constexpr char kOwnFillProperty[] = "breloOwnFill";
constexpr char kRuleProperty[] = "breloDialogSurfaceRule";
constexpr char kTransparentArea[] = "QScrollArea { background: transparent; }";

// A fill the look chose: marked, or a palette of its own whose background
// differs from what the application gives that kind of widget.
bool hasOwnFill(const QWidget* w) {
  if (w->property(kOwnFillProperty).toBool()) return true;
  if (!w->testAttribute(Qt::WA_SetPalette)) return false;
  const QPalette::ColorRole role = w->backgroundRole();
  return w->palette().brush(role) != QApplication::palette(w).brush(role);
}

// Text fields draw their own outline and canvases their own background.
bool keepsOwnLook(const QAbstractScrollArea* area) {
  return qobject_cast<const QGraphicsView*>(area) || qobject_cast<const QTextEdit*>(area) ||
         qobject_cast<const QPlainTextEdit*>(area);
}

void applyRule(QAbstractScrollArea* area) {
  // The area itself fills nothing (its viewport does), so only a mark counts
  // there: a style sheet of its own gives it a palette of its own.
  if (keepsOwnLook(area) || area->property(kOwnFillProperty).toBool() || !insideDialogSurface(area)) return;
  if (QWidget* viewport = area->viewport(); viewport && !hasOwnFill(viewport)) viewport->setAutoFillBackground(false);
  if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
    if (QWidget* page = scroll->widget(); page && !hasOwnFill(page)) page->setAutoFillBackground(false);
    // As onDialogSurface: no frame line of the style's own around the page
    // (a frame the dialog chose, a box or a panel, stays).
    if (scroll->frameShape() == QFrame::StyledPanel && scroll->styleSheet().isEmpty())
      scroll->setFrameShape(QFrame::NoFrame);
  }
}

// Applies the rule when a scroll area is shown, and when a scroll area's page
// is shown (setWidget on a shown area turns the new page's fill on).
class DialogSurfaceRule : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      applyRule(area);
    } else if (QWidget* viewport = widget->parentWidget()) {
      auto* scroll = qobject_cast<QScrollArea*>(viewport->parentWidget());
      if (scroll && scroll->widget() == widget) applyRule(scroll);
    }
    return false;
  }
};

}  // namespace

void onDialogSurface(QScrollArea* area) {
  area->viewport()->setAutoFillBackground(false);
  if (QWidget* page = area->widget()) page->setAutoFillBackground(false);
  area->setStyleSheet(QString::fromLatin1(kTransparentArea));
}

void installDialogSurfaceRule(QApplication& app) {
  if (app.property(kRuleProperty).toBool()) return;
  app.installEventFilter(new DialogSurfaceRule(&app));
  app.setProperty(kRuleProperty, true);
}

void markDialogSurface(QWidget* sheet) { sheet->setProperty(kSheetProperty, true); }

void keepOwnFill(QWidget* widget) { widget->setProperty(kOwnFillProperty, true); }

bool insideDialogSurface(const QWidget* widget) {
  // Up to the window only: a drop-down's or completer's list is a window of
  // its own and keeps the menu's fill.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->property(kSheetProperty).toBool()) return true;
    if (w->isWindow()) return qobject_cast<const QDialog*>(w) != nullptr;
  }
  return false;
}

}  // namespace brelo
