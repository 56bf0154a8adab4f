#pragma once
// The job's encoder and decoder address ranges: two editable rows, their
// validation, the capacity warnings, how many addresses are used and which
// ones come next. The card is bound to a job value; the wrapper below binds
// it to the wizard controller and follows its notifications.
#include <functional>

#include <QPointer>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "widgets/turn_refresh.h"

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;

// One role's range: the role label and "Start" and "End" fields, side by
// side with a dash between them when there is room, else stacked.
class RangeRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSideBySideWidth = 344;
  using TextHandler = std::function<void(const QString&)>;

  RangeRow(const QString& label, const QString& start, const QString& end, TextHandler onStartChanged,
           TextHandler onEndChanged, bool enabled, QWidget* parent = nullptr);

  // Shows new bounds without disturbing a field the installer is typing in
  // (one whose trimmed text already reads the same).
  void setBounds(const QString& start, const QString& end);
  void setFieldsEnabled(bool enabled);
  QLineEdit* startField() const { return m_start; }
  QLineEdit* endField() const { return m_end; }
  QLabel* dash() const { return m_dash; }
  bool isSideBySide() const { return m_sideBySide; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(bool sideBySide);

  QLabel* m_label;
  QLineEdit* m_start;
  QLineEdit* m_end;
  QWidget* m_startBox;
  QWidget* m_endBox;
  QLabel* m_dash;
  QGridLayout* m_grid;
  QVBoxLayout* m_stacked;
  bool m_sideBySide = false;
};

class IpPoolConfigCard : public QWidget {
  Q_OBJECT
 public:
  using ChangeHandler = std::function<void(const IpPoolConfig&)>;

  IpPoolConfigCard(ProvisionJob job, ChangeHandler onChanged, std::function<void()> onReset, bool showNextIps,
                   bool enabled, QWidget* parent = nullptr);

  void setJob(ProvisionJob job);
  void setCardEnabled(bool enabled);
  bool isCardEnabled() const { return m_enabled; }
  const ProvisionJob& job() const { return m_job; }

  RangeRow* encoderRow() const { return m_encoders; }
  RangeRow* decoderRow() const { return m_decoders; }
  QPushButton* resetButton() const { return m_reset; }
  // The texts the card shows now, top to bottom (tests read them).
  QStringList shownTexts() const;
  // The next-address line; empty when not shown.
  QString nextLine() const;

 private:
  void refresh();
  void edit(const std::function<IpPoolConfig(const IpPoolConfig&, const QString&)>& replace, const QString& text);
  QLabel* addLine(QVBoxLayout* column, bool wrap = true);

  ProvisionJob m_job;
  ChangeHandler m_onChanged;
  std::function<void()> m_onReset;
  bool m_showNextIps;
  bool m_enabled;
  QLabel* m_title;
  QLabel* m_intro;
  QLabel* m_locked;
  RangeRow* m_encoders;
  RangeRow* m_decoders;
  QLabel* m_error;
  QWidget* m_issues;
  QVBoxLayout* m_issuesLayout;
  QLabel* m_used;
  QLabel* m_next;
  QLabel* m_separate;
  QLabel* m_failure;
  QPushButton* m_reset;
};

// The card over the wizard controller: its pools, and enabled unless a run,
// bench provisioning, auto bench or a subnet sweep is active.
class IpPoolConfigFromController : public QWidget {
  Q_OBJECT
 public:
  explicit IpPoolConfigFromController(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  IpPoolConfigCard* card() const { return m_card; }
  static bool poolsEditable(const AvBulkProvisionController& controller);

 private:
  void scheduleRefresh();
  void refresh();

  QPointer<AvBulkProvisionController> m_controller;
  IpPoolConfigCard* m_card;
  TurnRefresh m_turn{this, [this] { refresh(); }};
};

}  // namespace brelo::avbp
