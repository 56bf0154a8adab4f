#pragma once
// The page gallery: each page and dialog registers a sample here; the gallery
// test builds every sample offscreen, saves a PNG of it and fails when one
// cannot be built or draws nothing.
#include <functional>
#include <vector>

#include <QSize>
#include <QString>

class QComboBox;
class QWidget;

namespace brelo {
class Page;
}

namespace brelo::test::gallery {

struct Sample {
  QString name;  // the PNG's file name, without ".png"
  QSize size;
  // Builds the widget with its sample data (it may raise).
  std::function<QWidget*()> make;
  // Optional: true once the widget has what it loads (waited for, bounded).
  std::function<bool(QWidget*)> ready;
};

std::vector<Sample>& samples();

// `page` as the navigator shows it: its top bar (title, Back, the page's own
// buttons) above it, on top of a blank root page.
QWidget* inNavigator(Page* page);

// The list of the drop-down `find` picks in `window` (shown at `size`) as it
// opens. The popup is a window of its own, so its picture is what the sample
// shows; `window` is deleted.
QWidget* openedDropDown(QWidget* window, QSize size, const std::function<QComboBox*(QWidget*)>& find);

// The first shown drop-down under `root` with a current item whose items carry
// their own text colours; none while there is none yet.
QComboBox* firstColouredDropDown(QWidget* root);

struct Registrar {
  explicit Registrar(Sample sample) { samples().push_back(std::move(sample)); }
};

}  // namespace brelo::test::gallery
