#pragma once
// The card that guides the user while a TV asks for approval or after
// pairing failed: what to look for, the approval countdown, and Try again /
// Re-pair. It only shows what it is given and calls the actions it is given.
#include <chrono>
#include <functional>
#include <optional>

#include <QColor>
#include <QFrame>

#include "feature/devices/remotes/remote_pairing_coach_model.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace brelo {

class CircularSpinner;

class RemotePairingCoach : public QFrame {
  Q_OBJECT
 public:
  struct Inputs {
    RemoteConnectionState state = RemoteConnectionState::idle;
    QString tvLabel;
    QColor accent;
    std::chrono::milliseconds approvalTimeout{std::chrono::seconds(30)};
    std::optional<QString> statusText;
    std::function<void()> onRetry;
    std::function<void()> onRePair;
  };

  explicit RemotePairingCoach(QWidget* parent = nullptr);
  void setInputs(Inputs inputs);

  const RemotePairingCoachModel& model() const { return m_model; }
  QString headline() const;
  QString body() const;
  QString countdownText() const;
  QProgressBar* progressBar() const { return m_bar; }
  QPushButton* retryButton() const { return m_retry; }
  QPushButton* rePairButton() const { return m_rePair; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();

  Inputs m_inputs;
  RemotePairingCoachModel m_model;
  QLabel* m_badge;
  QLabel* m_headline;
  QLabel* m_body;
  QProgressBar* m_bar;
  QLabel* m_countdown;
  QLabel* m_tip;
  CircularSpinner* m_spinner;
  QPushButton* m_rePair;
  QPushButton* m_retry;
};

}  // namespace brelo
