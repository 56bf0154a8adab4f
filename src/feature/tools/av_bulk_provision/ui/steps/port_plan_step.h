#pragma once
// The port plan: one cell per planned switch port, coloured by its role
// (encoder, decoder, skip; critical ports locked in switch control). A tap
// cycles the role, a long press names the port's room or zone, and the
// toolbar pinned above the grid sets roles in bulk. A view over the wizard
// controller, read again after each of its notifications.
#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "widgets/turn_refresh.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace brelo::avbp {

class AvBulkProvisionController;
class PortGridCell;
class PortGridLayout;
class PortPlanLabelDialog;
class PortPlanRangeDialog;

class PortPlanStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kNote =
      "Optional \u2014 leave ports unassigned to infer encoder/decoder from factory IP during the run.";
  static constexpr const char* kHint = "Tap = cycle role \u00b7 long-press = room/zone label";
  static constexpr const char* kHintLocked = " \u00b7 untouched ports locked";
  static constexpr const char* kAllEncoders = "All encoders";
  static constexpr const char* kAllDecoders = "All decoders";
  static constexpr const char* kClear = "Clear";
  static constexpr const char* kClearAll = "Clear all";
  static constexpr const char* kRange = "Range\u2026";
  static constexpr const char* kPortRange = "Port range";
  static constexpr const char* kLegendSkip = "Skip";
  static constexpr const char* kLegendEnc = "Enc";
  static constexpr const char* kLegendDec = "Dec";
  static constexpr const char* kLegendUplink = "Uplink";
  static constexpr const char* kMissingPorts = "Port plan lists ports this switch lacks: ";

  explicit PortPlanStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  // The pinned header's height for the window: 148 below 360 wide, 96 when
  // not compact and at least 420 wide, else 128.
  static int headerHeight(QSize window, bool compact);

  void refresh();
  // Opens the label dialog of `port` (nothing when the plan has no such
  // entry); Save sets the label.
  void editInstallerLabel(int port);
  void showRangeDialog();

  // What tests read and click.
  QString countsText() const;
  QString hintText() const;
  QString missingPortsText() const;
  QPushButton* allEncodersButton() const { return m_allEncoders; }
  QPushButton* allDecodersButton() const { return m_allDecoders; }
  QPushButton* clearButton() const { return m_clear; }
  QPushButton* rangeButton() const { return m_range; }
  QList<PortGridCell*> cells() const { return m_cells; }
  PortGridCell* cell(int port) const;
  bool cellLocked(int port) const;
  int columns() const;
  bool compact() const { return m_compact; }
  QWidget* toolbar() const { return m_toolbar; }
  QScrollArea* scrollArea() const { return m_scroll; }
  // The dialog open now, or null.
  PortPlanLabelDialog* labelDialog() const;
  PortPlanRangeDialog* rangeDialog() const;

 Q_SIGNALS:
  // Each controller operation a control starts, just before it is called.
  void operationCalled(const QString& call);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleRefresh();
  void call(const QString& text, const std::function<void()>& operation);
  void applyWindowSize(QSize window);
  void applyToolbarForm();
  void placeToolbar();

  QPointer<AvBulkProvisionController> m_controller;
  TurnRefresh m_turn{this, [this] { refresh(); }};
  bool m_compact = false;
  QSize m_window;
  QScrollArea* m_scroll;
  QWidget* m_content;
  QWidget* m_strip;
  QLabel* m_missing;
  QWidget* m_headerSlot;
  QWidget* m_toolbar;
  QLabel* m_counts;
  QPushButton* m_allEncoders;
  QPushButton* m_allDecoders;
  QPushButton* m_clear;
  QPushButton* m_range;
  QWidget* m_grid;
  PortGridLayout* m_gridLayout;
  QList<PortGridCell*> m_cells;
  QList<int> m_cellPorts;
  QList<bool> m_locked;
  QLabel* m_hint;
  QPointer<PortPlanLabelDialog> m_labelDialog;
  QPointer<PortPlanRangeDialog> m_rangeDialog;
};

}  // namespace brelo::avbp
