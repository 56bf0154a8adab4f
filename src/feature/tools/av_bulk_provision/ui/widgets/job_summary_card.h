#pragma once
// The job at a glance: a one-line strip above the ports, plan, run and
// verify steps, and the "Job summary" card at the end of the job setup step.
// Both read the job only.
#include <QFrame>
#include <QString>
#include <functional>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

class QHBoxLayout;
class QLabel;

namespace brelo::avbp {

namespace summary_text {
inline constexpr const char* kJoin = " · ";
inline constexpr const char* kEncDec = "%1 enc · %2 dec";
inline constexpr const char* kPreview = "Preview";
inline constexpr const char* kLive = "Live";
inline constexpr const char* kStrict = "Strict";
inline constexpr const char* kCardTitle = "Job summary";
inline constexpr const char* kPreviewMode = "Preview mode";
inline constexpr const char* kLiveRun = "Live run";
}  // namespace summary_text

// The encoders and decoders the strip counts: in ad hoc jobs the registry
// entries provisioned or verified, otherwise the active plan entries.
std::pair<int, int> jobSummaryRoleCounts(const ProvisionJob& job);
QString jobSummaryStripText(const ProvisionJob& job);

class JobSummaryStrip : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kMaxLines = 2;
  static constexpr int kRadius = 10;

  explicit JobSummaryStrip(const ProvisionJob& job, QWidget* parent = nullptr);
  void setJob(const ProvisionJob& job);
  QString text() const;
  QStringList shownLines() const;

 private:
  QWidget* m_text;
};

// The pills of a job's mode: "Strict" when fast mode is off, then the
// preview or live pill.
class JobModeBadge : public QWidget {
  Q_OBJECT
 public:
  JobModeBadge(bool dryRun, bool fastMode, QWidget* parent = nullptr);
  QStringList pills() const { return m_pills; }

 private:
  QStringList m_pills;
};

// A compact chip: a small icon and its label; with an action it is tappable.
class JobSummaryChip : public QFrame {
  Q_OBJECT
 public:
  JobSummaryChip(ushort glyph, const QString& label, std::function<void(QWidget*)> onTap, QWidget* parent = nullptr);
  QString label() const { return m_label; }
  bool tappable() const { return bool(m_onTap); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString m_label;
  std::function<void(QWidget*)> m_onTap;
};

class JobSummaryCard : public QFrame {
  Q_OBJECT
 public:
  // `openAddress` opens the switch's web page; empty: the system browser.
  explicit JobSummaryCard(const ProvisionJob& job, QWidget* parent = nullptr,
                          std::function<void(QWidget*, QString)> openAddress = {});
  JobModeBadge* badge() const { return m_badge; }
  QList<JobSummaryChip*> chips() const { return m_chips; }
  // False while the badge sits on a row under the title.
  bool badgeBesideTitle() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* m_title;
  QHBoxLayout* m_header;
  QHBoxLayout* m_badgeRow;
  JobModeBadge* m_badge;
  QList<JobSummaryChip*> m_chips;
};

}  // namespace brelo::avbp
