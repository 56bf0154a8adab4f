#pragma once
// A port name in a matrix cell: wrapped at word breaks into as many lines as
// the cell holds, every line that is still too wide (and the last line, when
// the name needs more) cut with an ellipsis; the whole name in its tool tip.
#include <QLabel>
#include <QStringList>

class QFontMetrics;

namespace brelo::kx990 {

// The lines of `text` within `width` pixels, at most `maxLines` of them.
QStringList fitNameLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

class NameCellLabel : public QLabel {
 public:
  explicit NameCellLabel(const QString& name, QWidget* parent = nullptr);
  QString name() const { return m_name; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();
  QString m_name;
};

}  // namespace brelo::kx990
