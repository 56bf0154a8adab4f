#pragma once
// The working ports of a switch-controlled job: one cell per switch port,
// ticked for a port the run isolates and provisions; the ports left alone
// (the critical ports) keep the PC's path to the switch. A view over the
// wizard controller, read again after each of its notifications.
#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include "widgets/turn_refresh.h"

class QLabel;
class QPushButton;

namespace brelo {
class ChipFlowLayout;
}

namespace brelo::avbp {

class AvBulkProvisionController;
class PortGridCell;
class PortGridLayout;

class ProvisionPortsStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kIntroPrefix =
      "Select AVoIP ports to isolate and provision. Unselected ports are left alone (";
  static constexpr const char* kIntroSuffix = ").";
  static constexpr const char* kNoCriticalWarning = "No ports left untouched \u2014 ensure the PC path stays reachable.";
  static constexpr const char* kFooterPrefix = "Tap to include or exclude \u00b7 ";
  static constexpr const char* kSelectAll = "Select all";
  static constexpr const char* kSelectAllCompact = "All";
  static constexpr const char* kDeselectAll = "Deselect all";
  static constexpr const char* kDeselectAllCompact = "None";
  static constexpr const char* kDefault = "Default";

  explicit ProvisionPortsStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  // "default: last port (24)" or "default: last 2 (23, 24)".
  static QString defaultCriticalText(int portCount);

  void refresh();

  // What tests read and click.
  QString introText() const;
  QString headingText() const;
  QPushButton* selectAllButton() const { return m_selectAll; }
  QPushButton* deselectAllButton() const { return m_deselectAll; }
  QPushButton* defaultButton() const { return m_default; }
  bool warningShown() const;
  QString footerText() const;
  QList<PortGridCell*> cells() const { return m_cells; }
  PortGridCell* cell(int port) const;
  bool cellSelected(int port) const;
  int columns() const;
  bool compact() const { return m_compact; }

 Q_SIGNALS:
  // Each controller operation a control starts, just before it is called.
  void operationCalled(const QString& call);

 private:
  void scheduleRefresh();
  void call(const QString& text, const std::function<void()>& operation);
  void applyWindowSize(QSize window);

  QPointer<AvBulkProvisionController> m_controller;
  TurnRefresh m_turn{this, [this] { refresh(); }};
  bool m_compact = false;
  QWidget* m_strip;
  QLabel* m_intro;
  QLabel* m_heading;
  QPushButton* m_selectAll;
  QPushButton* m_deselectAll;
  QPushButton* m_default;
  QLabel* m_warning;
  QWidget* m_grid;
  PortGridLayout* m_gridLayout;
  QList<PortGridCell*> m_cells;
  QList<bool> m_selected;
  QLabel* m_footer;
};

}  // namespace brelo::avbp
