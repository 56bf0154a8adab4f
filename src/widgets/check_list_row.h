#pragma once
// A dense check-box row of a dialog's list: the box, then the title on one
// line and, when there is one, a muted subtitle on one line under it, each
// cut with an ellipsis at the row's width (a long address never makes the
// list scroll sideways). A press anywhere on the row toggles it.
#include <QCheckBox>

namespace brelo {

class CheckListRow : public QCheckBox {
  Q_OBJECT

 public:
  CheckListRow(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
  QString title() const { return text(); }
  QString subtitle() const { return m_subtitle; }
  // The subtitle's colour: on-surface, muted.
  static QColor subtitleColour();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QRect indicatorRect() const;
  int textLeft() const;

  QString m_subtitle;
};

}  // namespace brelo
