#pragma once
// The run cockpit's progress card: the order of the run, encoder and decoder
// progress rows, and what the run works on now.
#include <QColor>
#include <QFrame>
#include <QString>
#include <optional>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

class QLabel;

namespace brelo {
class CircularSpinner;
}

namespace brelo::avbp {

namespace run_phase_text {
inline constexpr const char* kEncodersFirst = "One run · encoders first";
inline constexpr const char* kPlanOrder = "One run · port plan order";
inline constexpr const char* kBenchLanes = "Bench run · encoder and decoder lanes";
inline constexpr const char* kBenchOneAtATime = "Bench run · one unit at a time";
inline constexpr const char* kEncoders = "Encoders";
inline constexpr const char* kDecoders = "Decoders";
inline constexpr const char* kAllProcessed = "All %1 endpoints processed in this run.";
inline constexpr const char* kNowPort = "Now: port %1 · %2";
inline constexpr const char* kNow = "Now: %1";
}  // namespace run_phase_text

// What the card shows, derived from its inputs alone.
struct RunPhaseModel {
  QString title;
  int encodersDone = 0;
  int encoderTotal = 0;
  int decodersDone = 0;
  int decoderTotal = 0;
  bool encodersActive = false;
  bool decodersActive = false;
  // The closing line ("All … processed" or "Now: …"), none when neither applies.
  std::optional<QString> footer;
  bool footerHighlighted = false;

  static RunPhaseModel of(const ProvisionJob& job, int processedCount, std::optional<int> currentPort,
                          std::optional<DeviceRole> currentRole);
};

// One progress row: "<label> (<done>/<total>)", a thin bar, a spinner while active.
class RunPhaseRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLabelColumn = 120;
  static constexpr int kBarHeight = 4;

  RunPhaseRow(const QString& label, int done, int total, const QColor& colour, bool active, QWidget* parent = nullptr);
  // Updates the count, the bar and the spinner where they are.
  void setProgress(int done, int total, bool active);
  QString labelText() const;
  int labelWidth() const;
  // The width the label's text asks for, at least the label column.
  int naturalLabelWidth() const;
  void setLabelWidth(int width);
  // The bar's fill, 0 to 1.
  double value() const { return m_value; }
  bool spinnerShown() const;
  static double fraction(int done, int total);
  // The band under the bar in the row's `colour`: faint, yet seen on the page.
  static QColor bandColour(const QColor& colour);

 private:
  QString m_name;
  QLabel* m_label;
  double m_value;
  QWidget* m_bar;
  CircularSpinner* m_spinner;
};

class ProvisionRunPhaseCard : public QFrame {
  Q_OBJECT
 public:
  ProvisionRunPhaseCard(const ProvisionJob& job, int processedCount, std::optional<int> currentPort,
                        std::optional<DeviceRole> currentRole, QWidget* parent = nullptr);
  // Follows the run in place: a running cockpit updates the card on every
  // step rather than making a new one.
  void setState(const ProvisionJob& job, int processedCount, std::optional<int> currentPort,
                std::optional<DeviceRole> currentRole);
  const RunPhaseModel& model() const { return m_model; }
  RunPhaseRow* encoderRow() const { return m_encoders; }
  RunPhaseRow* decoderRow() const { return m_decoders; }

 private:
  RunPhaseModel m_model;
  QLabel* m_title;
  RunPhaseRow* m_encoders;
  RunPhaseRow* m_decoders;
  QLabel* m_now;
  QLabel* m_closing;
};

}  // namespace brelo::avbp
