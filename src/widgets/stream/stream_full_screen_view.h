#pragma once
// The full-screen view of one live stream: the caller's player in the middle
// of a black screen, the title and a close button across the top over a
// gradient from dark to clear, and a red "LIVE" badge under them at the
// right while the stream plays (a failed stream shows its error view without
// it). A tap anywhere, the close button or Escape closes it; it deletes
// itself on close.
#include <QDialog>

class QLabel;
class QToolButton;

namespace brelo {

inline constexpr const char* kStreamLiveText = "LIVE";

class StreamFullScreenView : public QDialog {
  Q_OBJECT
 public:
  explicit StreamFullScreenView(const QString& title, QWidget* parent = nullptr);

  // Takes `player` as its child and shows it under the bars; taps on it
  // reach the view.
  void setPlayer(QWidget* player);
  QWidget* player() const { return m_player; }
  QLabel* titleLabel() const { return m_title; }
  QToolButton* closeButton() const { return m_close; }
  QLabel* liveBadge() const { return m_live; }
  // Shows or hides the "LIVE" badge; the player calls it as its stream fails
  // and recovers.
  void setLive(bool live);
  QWidget* topBar() const { return m_topBar; }

  // Opens window-modal over the whole screen.
  void openFullScreen();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void place();

  QWidget* m_player = nullptr;
  QWidget* m_topBar;
  QLabel* m_title;
  QToolButton* m_close;
  QLabel* m_live;
};

}  // namespace brelo
