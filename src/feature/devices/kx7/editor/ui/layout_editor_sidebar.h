#pragma once
// The collapsible side panels that float over the edit canvas (the
// component palette on the left, the property panel on the right).
// Collapsed, a panel is only its header; expanded without a header, its
// content gets the collapse button through the scope to place it itself.
#include <functional>

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace brelo::kx7 {

inline constexpr int kSidebarHeaderHeight = 40;

class LayoutEditorCollapsibleSidebar;

// What a panel makes visible to its content: its collapse button.
class LayoutEditorSidebarScope {
 public:
  // The collapse button of the nearest enclosing panel, or none.
  static QToolButton* collapseButtonOf(const QWidget* widget);
};

class LayoutEditorCollapsibleSidebar : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    bool dockedLeft = true;
    int width = 200;
    QColor color;
    QWidget* child = nullptr;  // taken over
    bool showHeader = true;
    std::function<void(bool collapsed)> onCollapsedChanged;
  };
  explicit LayoutEditorCollapsibleSidebar(Options options, QWidget* parent = nullptr);

  bool isCollapsed() const { return m_collapsed; }
  void setCollapsed(bool collapsed);
  QToolButton* toggleButton() const { return m_toggle; }
  // The icon font's chevron the toggle shows now.
  ushort toggleGlyph() const { return m_toggleGlyph; }
  QWidget* content() const { return m_options.child; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  Options m_options;
  bool m_collapsed = false;
  ushort m_toggleGlyph = 0;
  QWidget* m_header = nullptr;
  QLabel* m_title = nullptr;
  QToolButton* m_toggle = nullptr;
  QHBoxLayout* m_headerRow = nullptr;
  QVBoxLayout* m_column = nullptr;
};

}  // namespace brelo::kx7
