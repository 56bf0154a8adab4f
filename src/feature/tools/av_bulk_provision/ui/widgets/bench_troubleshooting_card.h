#pragma once
// The card the run step shows when a bench job stops on an error: what kind
// of failure it was, and two short hints on what to do next.
#include <optional>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/av_models.h"

class QLabel;
class QToolButton;

namespace brelo::avbp {

class ProvisionJob;

namespace troubleshooting_text {
inline constexpr char kTitle[] = "Troubleshooting";
}

class BenchTroubleshootingCard : public QWidget {
  Q_OBJECT
 public:
  BenchTroubleshootingCard(const ProvisionJob& job, std::optional<QString> errorText, QWidget* parent = nullptr);

  BenchFailureClass failureClass() const { return m_class; }
  QString headline() const;
  QStringList bulletLines() const;
  bool isExpanded() const;
  void setExpanded(bool expanded);
  QToolButton* headerButton() const { return m_header; }

 private:
  BenchFailureClass m_class = BenchFailureClass::unknown;
  QToolButton* m_header = nullptr;
  QLabel* m_subtitle = nullptr;
  QWidget* m_content = nullptr;
  QList<QLabel*> m_bullets;
};

}  // namespace brelo::avbp
