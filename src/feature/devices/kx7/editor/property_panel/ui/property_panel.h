#pragma once
// The property panel of the layout editor: a 300 wide column with a header
// (title, selection badge, delete button) over a scrolling body of cards.
// A thin view over PropertyPanelState; it lives as long as the panel stays
// on screen and takes each new set of inputs from the layout page.
#include <QPointer>
#include <QCoroTask>
#include <QWidget>

#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/property_panel/ui/type_editors.h"
#include "widgets/theme.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx7 {

class PropertyPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 300;
  static constexpr int kMessageMs = 2000;
  static constexpr int kProbeMessageMs = 3000;

  explicit PropertyPanel(QWidget* parent = nullptr);
  ~PropertyPanel() override;

  void setInputs(PropertyPanelInputs inputs);
  PropertyPanelState& state() { return *m_state; }
  // The header row; the host puts the sidebar's collapse button first.
  QHBoxLayout* headerLayout() const { return m_header; }
  QString title() const;
  QWidget* body() const { return m_body; }
  // Shown for a moment over the panel ("Group changes saved").
  QString lastMessage() const { return m_lastMessage; }

  // The panel's coloured action buttons.
  static inline const QColor kGreen = theme::kGreen;
  static inline const QColor kOrange = theme::kOrange;
  static inline const QColor kRed = theme::kRed;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuildHeader();
  void rebuildBody();
  void refreshEditors();
  QString editorShape() const;
  void scheduleSnapshot();
  QWidget* card(const QString& heading, QWidget* parent);
  QWidget* buildIdCard(const QString& heading, const QString& id, QWidget* parent);
  QWidget* buildPositionCard(QWidget* parent);
  QWidget* buildSizeCard(QWidget* parent);
  QWidget* buildZOrderCard(QWidget* parent);
  QWidget* buildAlignmentCard(const QList<ComponentPtr>& components, QWidget* parent);
  void addSingleComponentContent(QVBoxLayout* column, QWidget* parent);
  void addGroupCard(QVBoxLayout* column, QWidget* parent);
  void addInGroupView(QVBoxLayout* column, QWidget* parent);
  void askDeleteGroup();
  void askUngroup();
  void askDeleteComponent();
  void showMessage(const QString& text, int ms = kMessageMs);
  QCoro::Task<void> probeImage(bool originalSize);

  PropertyPanelState* m_state;
  QHBoxLayout* m_header;
  QLabel* m_title;
  QLabel* m_badge;
  QToolButton* m_delete;
  QScrollArea* m_scroll;
  QPointer<QWidget> m_body;
  bool m_snapshotPending = false;
  QString m_lastMessage;
  std::vector<EditorRefresher> m_refreshers;
  QString m_shownEditorShape;
  QLabel* m_toast = nullptr;
};

}  // namespace brelo::kx7
