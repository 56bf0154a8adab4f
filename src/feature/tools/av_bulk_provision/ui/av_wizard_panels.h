#pragma once
// The side-panel mechanism of the wizard: the panels a step can open, the
// controller that holds the docked side panel's choice and the end drawer's
// content, the host that carries that controller to every view below the
// page, and the one operation that opens a panel docked, as an end drawer
// or as a bottom sheet, whichever the window allows.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brelo {
class ElidedLabel;
}

namespace brelo::avbp {

enum class AvWizardPanelKind { isolation, pipeline, technicalLog, ipPools, subnet, registry };

// Builds a panel's content for the parent it is shown in.
using AvWizardPanelBuilder = std::function<QWidget*(QWidget* parent)>;

class AvWizardPanelController : public QObject {
  Q_OBJECT
 public:
  explicit AvWizardPanelController(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<AvWizardPanelKind> sidebarKind;
  std::optional<QString> drawerTitle;
  AvWizardPanelBuilder drawerBuilder;
  bool sidebarAvailable = false;

  void setSidebarAvailable(bool value);
  // Holds the content for the end drawer and asks the page, at the end of
  // the current turn of the event loop, to open it. The kind is not kept.
  void openDrawer(AvWizardPanelBuilder builder, AvWizardPanelKind kind, const QString& title);
  void clearDrawer();
  void showInSidebar(AvWizardPanelKind kind);

 signals:
  void changed();
  // The page opens its end drawer.
  void drawerOpenRequested();
};

// Carries one panel controller to the views inside it; views find it by
// walking up their parents.
class AvWizardPanelHost : public QWidget {
  Q_OBJECT
 public:
  explicit AvWizardPanelHost(AvWizardPanelController* controller, QWidget* parent = nullptr);
  AvWizardPanelController* controller() const { return m_controller.data(); }

  // The nearest host above `context`, or none.
  static AvWizardPanelHost* maybeOf(const QWidget* context);
  void showInSidebar(AvWizardPanelKind kind);
  void openDrawer(AvWizardPanelBuilder builder, AvWizardPanelKind kind, const QString& title);

 private:
  QPointer<AvWizardPanelController> m_controller;
};

// The modal sheet a panel opens in on narrow windows and outside the page:
// header with the title and a close button, a divider, then the content. Its
// handle drags it between 45 % and 96 % of the window height; it opens at 92 %.
class AvWizardBottomSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr double kMinHeightShare = 0.45;
  static constexpr double kMaxHeightShare = 0.96;
  static constexpr double kInitialHeightShare = 0.92;

  AvWizardBottomSheet(const AvWizardPanelBuilder& builder, const QString& title, QWidget* window);
  QWidget* content() const { return m_content; }
  QToolButton* closeButton() const { return m_close; }
  // Sets the height share (clamped) of the window the sheet belongs to.
  void setHeightShare(double share);
  double heightShare() const { return m_share; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> m_window;
  QWidget* m_handle = nullptr;
  QWidget* m_content = nullptr;
  QToolButton* m_close = nullptr;
  double m_share = kInitialHeightShare;
  std::optional<int> m_dragStartY;
  double m_dragStartShare = 0;
};

class AvWizardPanels {
 public:
  static inline const QString kCloseTooltip = QStringLiteral("Close");
  // Docked when a docked side panel takes panels; else an end drawer on a
  // tablet-wide window inside the page; else a bottom sheet, awaited until
  // it is closed.
  static QCoro::Task<void> open(AvWizardPanelBuilder builder, QWidget* context, AvWizardPanelKind kind,
                                QString title);
};

// An outlined flat card: icon, title above a one-line subtitle, a chevron.
class AvWizardPanelEntryTile : public QFrame {
  Q_OBJECT
 public:
  AvWizardPanelEntryTile(const QString& icon, const QString& title, const QString& subtitle,
                         std::function<void()> onTap, QWidget* parent = nullptr);
  QString subtitle() const;
  void setSubtitle(const QString& subtitle);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> m_onTap;
  ElidedLabel* m_subtitle = nullptr;
};

// Scrolls its one child.
class AvWizardPanelScrollBody : public QScrollArea {
  Q_OBJECT
 public:
  explicit AvWizardPanelScrollBody(QWidget* child, QWidget* parent = nullptr);
};

}  // namespace brelo::avbp
