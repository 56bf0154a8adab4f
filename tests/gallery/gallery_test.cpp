#include "gallery/gallery.h"

#include <exception>
#include <memory>

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGraphicsEffect>
#include <QGraphicsItem>
#include <QGraphicsOpacityEffect>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QVariantAnimation>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/async/start_detached.h"
#include "support/test_support.h"
#include "widgets/shell/navigator.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::test::gallery {

std::vector<Sample>& samples() {
  static std::vector<Sample> list;
  return list;
}

QWidget* inNavigator(Page* page) {
  auto* nav = new Navigator;
  startDetached(nav->pushPage(new Page), QStringLiteral("gallery root"));
  startDetached(nav->pushPage(page), QStringLiteral("gallery page"));
  return nav;
}

QWidget* openedDropDown(QWidget* window, QSize size, const std::function<QComboBox*(QWidget*)>& find) {
  auto* label = new QLabel;
  std::unique_ptr<QWidget> owner(window);
  window->resize(size);
  window->show();
  QComboBox* combo = nullptr;
  waitUntil([&] { return (combo = find(window)) != nullptr; }, std::chrono::seconds(5));
  if (combo) {
    combo->showPopup();
    waitUntil([&] { return combo->view()->isVisible(); }, std::chrono::seconds(5));
    label->setPixmap(combo->view()->window()->grab());
    combo->hidePopup();
  }
  return label;
}

QComboBox* firstColouredDropDown(QWidget* root) {
  for (QComboBox* combo : root->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || combo->currentIndex() < 0) continue;
    for (int i = 0; i < combo->count(); ++i)
      if (combo->itemData(i, Qt::ForegroundRole).isValid()) return combo;
  }
  return nullptr;
}

namespace {

// Distinct colours in the image, counted up to `cap`.
int distinctColours(const QImage& image, int cap) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      seen.insert(image.pixel(x, y));
      if (seen.size() >= cap) return cap;
    }
  }
  return static_cast<int>(seen.size());
}

// The animations that run under `root` and end by themselves (a fade, a
// slide): among its objects, its widgets' graphics effects and the items of
// its scenes, which are no QObject children of the view. A looping one (a
// spinner, a pulse) never ends; a picture shows it at any moment.
QSet<QAbstractAnimation*> runningTransitions(const QWidget* root) {
  QList<QAbstractAnimation*> found = root->findChildren<QAbstractAnimation*>();
  QList<const QWidget*> widgets{root};
  for (const QWidget* w : root->findChildren<QWidget*>()) widgets << w;
  for (const QWidget* w : widgets) {
    if (const QGraphicsEffect* effect = w->graphicsEffect()) found << effect->findChildren<QAbstractAnimation*>();
    const auto* view = qobject_cast<const QGraphicsView*>(w);
    if (!view || !view->scene()) continue;
    for (QGraphicsItem* item : view->scene()->items())
      if (const QGraphicsObject* object = item->toGraphicsObject()) found << object->findChildren<QAbstractAnimation*>();
  }
  QSet<QAbstractAnimation*> running;
  for (QAbstractAnimation* a : found)
    if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0) running.insert(a);
  return running;
}

QSet<QAbstractAnimation*> runningTransitions() {
  QSet<QAbstractAnimation*> running;
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) running.unite(runningTransitions(window));
  return running;
}

// Waits, up to `bound`, until no shown window has a transition running, so a
// picture shows where each one ends and never a half-drawn state. Gives the
// owners of those still running after the bound.
QStringList waitForTransitions(std::chrono::milliseconds bound) {
  waitUntil([] { return runningTransitions().isEmpty(); }, bound);
  // What an ending one posts (a redraw, the next step) runs before the grab.
  QCoreApplication::processEvents();
  QStringList owners;
  for (const QAbstractAnimation* a : runningTransitions()) {
    const QObject* owner = a->parent() ? a->parent() : a;
    owners << QStringLiteral("%1 \"%2\"").arg(QLatin1String(owner->metaObject()->className()), owner->objectName());
  }
  owners.sort();
  return owners;
}

QString galleryDir() {
  const QString dir = qEnvironmentVariable("BRELO_GALLERY_DIR");
  return dir.isEmpty() ? QDir::current().filePath(QStringLiteral("gallery")) : dir;
}

// A field's clear button fades in by an animation it does not own (and
// hides once faded out), which the wait for transitions cannot find: a shown
// one is at rest when fully drawn.
bool clearButtonsAtRest(const QWidget* root) {
  for (const QLineEdit* field : root->findChildren<QLineEdit*>())
    for (const QToolButton* side : field->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      const QVariant opacity = side->property("opacity");
      if (side->isVisible() && opacity.isValid() && opacity.toDouble() < 1.0) return false;
    }
  return true;
}

// A dialog's title says what it is for: a window list of "Brelo", "Brelo"
// and "Brelo" tells the user nothing. A dialog the user types into also
// offers a way out that keeps nothing of what was typed.
QStringList dialogFaults(const QString& name, const QWidget* widget) {
  QStringList faults;
  const auto* dialog = qobject_cast<const QDialog*>(widget);
  if (!dialog) return faults;
  const QString title = dialog->windowTitle().trimmed();
  if (title.isEmpty() || title == QLatin1String("Brelo")) faults << name + QStringLiteral(": no title of its own");
  bool edits = false;
  for (const QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(dialog) || !w->isEnabled()) continue;
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) edits = edits || !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) edits = edits || !text->isReadOnly();
  }
  bool wayOut = false;
  for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(dialog)) continue;
    // A glyph button (an arrow, a cross) names itself in its tool tip.
    const QString text = QString(b->text()).remove(QLatin1Char('&'));
    for (const char* word : {"Cancel", "Close", "Back", "Stay", "Decline", "Not now", "No"})
      wayOut = wayOut || text == QLatin1String(word) || b->toolTip() == QLatin1String(word);
  }
  // A popup closes with a tap outside it, as a menu does.
  const bool popup = (dialog->windowFlags() & Qt::Popup) == Qt::Popup;
  // The name editors hold only Reset and Save: their title bar and Escape
  // leave them, keeping nothing.
  const bool nameEditor = dialog->inherits("brelo::ModeNameChangeModal") || dialog->inherits("brelo::PortNameChangeModal");
  // The variable detail dialog holds Clear value, Delete and Save; a tap
  // outside it or Escape leaves it without applying the fields.
  const bool variableDetail = dialog->inherits("brelo::kx7::VariableDetailDialog");
  // The pairing code dialog holds "Pair" alone: Escape and its title bar
  // leave it without a code.
  const bool pairingCode = dialog->inherits("brelo::TclPinDialog");
  if (edits && !wayOut && !popup && !nameEditor && !variableDetail && !pairingCode)
    faults << name + QStringLiteral(": no Cancel");
  return faults;
}

// The words that dismiss a dialog without doing its work.
bool isDismiss(const QAbstractButton* b) {
  const QString text = QString(b->text()).remove(QLatin1Char('&')).trimmed();
  for (const char* word : {"Cancel", "Close", "Not now", "No", "Decline", "Later", "Dismiss", "Back", "Stay"})
    if (text == QLatin1String(word)) return true;
  return false;
}

// A filled button: a push button that is neither a text button nor one of
// the theme's outlined, tonal or chip buttons.
bool isFilled(const QPushButton* b) {
  return !b->isFlat() && !b->property("outlined").toBool() && !b->property("tonal").toBool() &&
         !b->property("chip").toBool();
}

// Dialogs whose own order of dismiss and action differs from the common one,
// as their page gives it: none so far.
const QSet<QString>& ownButtonOrder() {
  static const QSet<QString> names;
  return names;
}

// One order in every dialog: the dismiss a text button, before (left of) the
// filled action in the same row. A dismiss alone (a "Close") is not a pair.
QStringList buttonOrderFaults(const QString& name, const QWidget* widget) {
  QStringList faults;
  const auto* dialog = qobject_cast<const QDialog*>(widget);
  if (!dialog || ownButtonOrder().contains(name)) return faults;
  QList<const QPushButton*> shown;
  for (const QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isVisibleTo(dialog)) shown << b;
  for (const QPushButton* dismiss : shown) {
    if (!isDismiss(dismiss)) continue;
    const QRect at(dismiss->mapTo(dialog, QPoint(0, 0)), dismiss->size());
    for (const QPushButton* action : shown) {
      if (action == dismiss || isDismiss(action) || !isFilled(action)) continue;
      const QRect other(action->mapTo(dialog, QPoint(0, 0)), action->size());
      // The same row: the two overlap in height.
      if (other.bottom() < at.top() || other.top() > at.bottom()) continue;
      const QString pair = QStringLiteral("%1: \"%2\" and \"%3\"").arg(name, dismiss->text(), action->text());
      if (isFilled(dismiss)) faults << pair + QStringLiteral(": the dismiss is filled, not a text button");
      else if (at.left() > other.left()) faults << pair + QStringLiteral(": the dismiss stands after the action");
    }
  }
  return faults;
}

// A fade on a widget, a slide on an item of a scene and a fade on a
// graphics effect (owned by no QObject) hold a picture back until they end;
// a spinner that turns for ever does not.
TEST(Gallery, APictureWaitsForEachTransitionButNotForALoop) {
  QWidget window;
  window.resize(120, 80);
  auto* fade = new QVariantAnimation(&window);
  auto* loop = new QVariantAnimation(&window);
  loop->setLoopCount(-1);
  auto* view = new QGraphicsView(&window);
  auto* scene = new QGraphicsScene(view);
  view->setScene(scene);
  QGraphicsTextItem* item = scene->addText(QStringLiteral("Camera 1"));
  auto* slide = new QVariantAnimation(item);
  auto* label = new QLabel(QStringLiteral("Lobby"), &window);
  auto* effect = new QGraphicsOpacityEffect;
  label->setGraphicsEffect(effect);
  auto* effectFade = new QVariantAnimation(effect);
  for (QVariantAnimation* a : {fade, loop, slide, effectFade}) {
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(150);
  }
  window.show();
  for (QVariantAnimation* a : {fade, loop, slide, effectFade}) a->start();
  EXPECT_EQ(runningTransitions(), (QSet<QAbstractAnimation*>{fade, slide, effectFade}));
  EXPECT_EQ(waitForTransitions(std::chrono::seconds(2)), QStringList());
  for (QVariantAnimation* a : {fade, slide, effectFade}) EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(loop->state(), QAbstractAnimation::Running);
}

TEST(Gallery, EveryPageRendersSomething) {
  TempAppDirs dirs;
  theme::applyTheme(*qApp);
  ASSERT_FALSE(samples().empty());
  QDir().mkpath(galleryDir());
  QStringList dialogs;
  QStringList sizes;
  QStringList animating;
  // BRELO_GALLERY_ONLY (a regular expression over the names) draws a few
  // pictures while a page is being worked on.
  const QRegularExpression only(qEnvironmentVariable("BRELO_GALLERY_ONLY"));
  for (const Sample& sample : samples()) {
    if (!only.match(sample.name).hasMatch()) continue;
    SCOPED_TRACE(sample.name.toStdString());
    // Each sample starts from an empty device store and no registered pages.
    resetProcessWide();
    std::unique_ptr<QWidget> widget;
    try {
      widget.reset(sample.make());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "could not build: " << e.what();
      continue;
    }
    ASSERT_NE(widget, nullptr);
    // Without a size the widget shows at its own, as a dialog opens; with a
    // height of 0, at the width asked and the height its content takes there
    // (a dialog as tall as its form).
    const bool ownHeight = sample.size.isValid() && sample.size.height() == 0;
    if (ownHeight) widget->resize(sample.size.width(), widget->sizeHint().height());
    else if (sample.size.isValid()) widget->resize(sample.size);
    else widget->adjustSize();
    widget->show();
    if (sample.ready) {
      // A sample that pairs or logs in over loopback (TLS keys, a fake's
      // replies) may take seconds on a loaded machine; the bound only has to
      // catch a sample that never gets there.
      EXPECT_TRUE(waitUntil([&] { return sample.ready(widget.get()); }, std::chrono::seconds(30))) << "never ready";
    }
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    // The bound only has to catch a transition that never ends.
    if (const QStringList still = waitForTransitions(std::chrono::seconds(5)); !still.isEmpty())
      animating << sample.name + QStringLiteral(": ") + still.join(QStringLiteral(", "));
    waitUntil([&] { return clearButtonsAtRest(widget.get()); }, std::chrono::seconds(2));
    dialogs << dialogFaults(sample.name, widget.get());
    dialogs << buttonOrderFaults(sample.name, widget.get());
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(QDir(galleryDir()).filePath(sample.name + QStringLiteral(".png"))));
    // A page fits the size it is shown at: one whose minimum is larger than
    // the size asked grows past it, and a user's window that size cuts it.
    if (sample.size.isValid()) {
      const QSize shown = widget->size();
      const QSize saved = image.deviceIndependentSize().toSize();
      const QSize asked(sample.size.width(), ownHeight ? shown.height() : sample.size.height());
      if (shown != asked || saved != asked)
        sizes << QStringLiteral("%1: asked %2x%3, shown %4x%5, saved %6x%7")
                     .arg(sample.name)
                     .arg(sample.size.width())
                     .arg(sample.size.height())
                     .arg(shown.width())
                     .arg(shown.height())
                     .arg(saved.width())
                     .arg(saved.height());
    }
    // A page with nothing on it is one or two flat colours.
    EXPECT_GE(distinctColours(image, 8), 8) << "renders empty";
  }
  EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(animating.isEmpty()) << "drawn while still animating:\n"
                                   << animating.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(sizes.isEmpty()) << sizes.size() << " samples not at their size:\n"
                               << sizes.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace brelo::test::gallery
