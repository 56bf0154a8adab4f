#pragma once
// The theme's on/off switch: a rounded track with a round thumb that sits at
// the right, larger and on the accent, when the switch is on. A check box
// underneath, so it takes the keyboard (Space toggles), speaks to
// accessibility tools and signals (toggled, checkStateChanged) as one.
#include <QCheckBox>
#include <QColor>

namespace brelo {

class ToggleSwitch : public QCheckBox {
  Q_OBJECT
 public:
  explicit ToggleSwitch(QWidget* parent = nullptr);
  // A text beside the track, on its right, as a check box shows it.
  explicit ToggleSwitch(const QString& text, QWidget* parent = nullptr);

  // The track's colour when on (the theme's primary colour unless set).
  void setAccent(const QColor& accent);
  QColor accent() const;
  // The thumb's colour when on (the theme's on-primary colour unless set);
  // the track then takes this colour at half strength.
  void setOnThumbColour(const QColor& colour);
  // The text first and the track at the far end, as a switch row shows them.
  void setTrackAtEnd(bool atEnd);
  // Three quarters of the theme's size, for a switch inside a small card.
  void setCompact(bool compact);
  bool isCompact() const { return m_compact; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // A title before the track wraps at the row's width rather than being cut.
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  // Where the track is drawn, in the widget's coordinates.
  QRect trackRect() const;
  // Where the text starts: past the track when the track leads, so that a
  // note under the switch can line up with its title.
  int textIndent() const { return m_trackAtEnd ? 0 : trackSpan(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  double scale() const { return m_compact ? 0.75 : 1.0; }
  bool wrapsText() const { return m_trackAtEnd && !text().isEmpty(); }
  // The room of the track and its halo, with the gap to the text.
  int trackSpan() const;
  QColor m_accent;
  QColor m_onThumb;
  bool m_compact = false;
  bool m_trackAtEnd = false;
  bool m_hovered = false;
};

}  // namespace brelo
