#pragma once
// Draws the editor's notice over a page: centred, a little above the bottom
// edge, letting every pointer event through. It follows one
// LayoutEditorToast (the process-wide one unless told otherwise).
#include <QString>
#include <QWidget>

namespace brelo::kx7 {

class LayoutEditorToast;

class LayoutEditorToastOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit LayoutEditorToastOverlay(QWidget* page, LayoutEditorToast* toast = nullptr);

  QString message() const { return m_message; }
  // The notice box in the page's coordinates.
  QRect noticeRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();
  bool showsFor(QObject* context) const;

  QString m_message;
};

}  // namespace brelo::kx7
