#pragma once
// What the setup steps of the provisioning wizard share: the port-grid
// colours, the window-size rules the steps follow, a few styled controls, the
// guard that keeps a failing action inside its page, and the check of a typed
// switch address.
#include <exception>
#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "widgets/icon_names.h"
#include "widgets/theme.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brelo::avbp::step_ui {

// Role colours of the port grids: background shade 100 (grey 200), text
// shade 900 (grey 700), and the legend swatches.
inline const QColor kBlue100{0xBB, 0xDE, 0xFB};
inline const QColor kBlue600{0x1E, 0x88, 0xE5};
inline const QColor kBlue900{0x0D, 0x47, 0xA1};
inline const QColor kTeal100{0xB2, 0xDF, 0xDB};
inline const QColor kTeal600{0x00, 0x89, 0x7B};
inline const QColor kTeal900{0x00, 0x4D, 0x40};
inline const QColor kAmber100{0xFF, 0xEC, 0xB3};
inline const QColor kAmber700{0xFF, 0xA0, 0x00};
inline const QColor kAmber900{0xFF, 0x6F, 0x00};
inline const QColor kGrey200 = theme::kGrey200;
inline const QColor kGrey400 = theme::kGrey400;
inline const QColor kGrey700 = theme::kGrey700;

// A UTF-8 text constant as a QString.
inline QString stepUiText(const char* text) { return QString::fromUtf8(text); }

// Window-size rules. The sizes are those of the window the step is shown in,
// in logical pixels.
// Compact chrome: a short window (under 700) or one wider than high.
bool useCompactChrome(QSize window);
// Port-grid columns by window width: 6 below 400, 8 below 600, 10 below 900,
// else 12.
int portGridColumns(int windowWidth);
inline int portGridSpacing(bool compact) { return compact ? 4 : 6; }
inline double portCellAspect(bool compact) { return compact ? 1.15 : 1.1; }
// The window `widget` is shown in (its own size when it is the window).
QSize windowSizeOf(const QWidget* widget);

// The fixed-pitch face at `points`.
QFont monospace(int points, QFont::Weight weight = QFont::Normal);
QIcon glyph(ushort codePoint, const QColor& colour, int size = 18);
// A form field in the scanner's form field style: dense outlined, its label
// on the outline (the label also names the field for screen readers);
// returns the field's frame.
QWidget* formField(const QString& label, QLineEdit* field, const QString& hint, QWidget* parent);
QWidget* formField(const QString& label, QComboBox* field, QWidget* parent);
QLabel* glyphLabel(ushort codePoint, const QColor& colour, int size, QWidget* parent);
QLabel* heading(const QString& text, QWidget* parent);
// Small muted text that wraps.
QLabel* mutedText(const QString& text, QWidget* parent, int points = 12);
QPushButton* tonalButton(const QString& text, QWidget* parent);
QPushButton* outlinedButton(const QString& text, QWidget* parent);
QPushButton* textButton(const QString& text, QWidget* parent);

// A step page whose content scrolls upright, edge to edge: the content's column is spaced
// and inset; the caller fills it and then hands `content` to `scroll`.
struct ScrollingPage {
  QScrollArea* scroll;
  QWidget* content;
  QVBoxLayout* column;
};
ScrollingPage scrollingPage(QWidget* page);

// A step's next content in place of `old` (hidden now, deleted once its events are done): an
// empty widget on `step` whose layout is a bare row.
struct RowContent {
  QWidget* widget;
  QHBoxLayout* row;
};
RowContent replaceContent(QWidget* step, QWidget* old);

// Runs a control's action. What it raises is logged and shown in a message
// bar, so nothing leaves the slot.
void guarded(const QString& what, const std::function<void()>& action);
// The same for an action that waits; hand the result to startDetached.
QCoro::Task<void> guardedTask(QString what, QCoro::Task<void> task);

// The text of the failure shown for `error` ("what: reason").
QString failureText(const QString& what, const std::exception_ptr& error);

// What is wrong with a typed switch address, or none when it is empty, a
// dotted IPv4 address or a host name. All-digit labels that do not make a
// dotted IPv4 address ("10.0.0.256", "10.1") are refused as well: no
// resolver takes them as a name.
std::optional<QString> switchAddressProblem(const QString& text);
inline constexpr const char* kInvalidSwitchAddress = "Invalid switch address: ";

// Calls `onChange` whenever the window that `view` is shown in changes its
// size, and when `view` is first shown or moves to another window.
class WindowSizeFollower : public QObject {
 public:
  WindowSizeFollower(QWidget* view, std::function<void(QSize)> onChange);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget* m_view;
  QPointer<QWidget> m_window;
  std::function<void(QSize)> m_onChange;
  QSize m_last;
};

// A section whose body opens and closes under a header with a title, a
// subtitle and a chevron. Closed at first.
class CollapsibleSection : public QWidget {
  Q_OBJECT
 public:
  CollapsibleSection(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
  // The body's column; the section owns what is added to it.
  QVBoxLayout* body() const { return m_bodyColumn; }
  QWidget* bodyWidget() const { return m_body; }
  QPushButton* header() const { return m_header; }
  bool expanded() const { return m_expanded; }
  void setExpanded(bool expanded);

 private:
  QPushButton* m_header;
  QLabel* m_chevron;
  QWidget* m_body;
  QVBoxLayout* m_bodyColumn;
  bool m_expanded = false;
};

}  // namespace brelo::avbp::step_ui
