#pragma once
// "Routing Wizard": the four steps over RoutingWizard, a tab bar of the
// steps and the Back and Continue buttons. It sends nothing itself; the
// VLANs step reads and writes the switches through the driver.
#include <memory>

#include <QList>
#include <QPointer>

#include "feature/devices/kx325/routing_wizard.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QVBoxLayout;

namespace brelo::kx325 {

class RoutingWizardPage : public Page {
  Q_OBJECT
 public:
  explicit RoutingWizardPage(DevicePtr device, QWidget* parent = nullptr);
  ~RoutingWizardPage() override;
  RoutingWizard* wizard() const { return m_wizard.get(); }
  QTabBar* stepTabs() const { return m_tabs; }
  QPushButton* backButton() const { return m_back; }
  QPushButton* continueButton() const { return m_continue; }
  QComboBox* countBox() const { return m_count; }
  // The fields of the shown step, in focus order.
  QList<QLineEdit*> fields() const { return m_fields; }
  QList<QLabel*> vlanLines() const { return m_vlanLines; }
  QPushButton* createButton() const { return m_create; }
  QPushButton* refreshButton() const { return m_refresh; }
  // Rebuilds the shown step (Refresh does the same).
  void redraw();

 Q_SIGNALS:
  // The wizard asked to close (the main page pops it).
  void closeRequested();
  // Every VLAN line of the last build has its answer.
  void vlanChecksDone();
  void vlansCreated(bool ok);

 private:
  void buildCount(QVBoxLayout* col);
  void buildProperties(QVBoxLayout* col);
  void buildPorts(QVBoxLayout* col);
  void buildVlans(QVBoxLayout* col);
  QCoro::Task<void> runLine(QPointer<QLabel> line, int switchNumber, int index, int generation, QString first, QString vid);
  QCoro::Task<void> runCreate();
  // The button column after a check of switch 1: "Create VLANs" only while
  // the VLANs step is not completed.
  void syncButtons();
  void focusNext(QLineEdit* from);
  int portColumns() const;
  void resizeEvent(QResizeEvent* event) override;

  std::unique_ptr<RoutingWizard> m_wizard;
  QTabBar* m_tabs;
  QWidget* m_stepBox = nullptr;
  QVBoxLayout* m_stepHolder;
  QPushButton* m_back;
  QPushButton* m_continue;
  QComboBox* m_count = nullptr;
  QList<QLineEdit*> m_fields;
  QList<QLabel*> m_vlanLines;
  QPushButton* m_create = nullptr;
  QPushButton* m_refresh = nullptr;
  QPointer<QVBoxLayout> m_buttons;
  int m_generation = 0;
  int m_pendingLines = 0;
  int m_drawnColumns = 0;
};

}  // namespace brelo::kx325
