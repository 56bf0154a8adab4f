#pragma once
// The kit management page: which commands of one kit the open layout holds,
// over LayoutKitManageController. It closes with the selection sync's result
// after a save, or with none on Discard or Back.
#include <memory>

#include <QHash>
#include <QPointer>

#include "feature/devices/kx7/layout_kits/layout_kit_manage_controller.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx7 {

class LayoutKitManagePage : public Page, public LayoutKitManageView {
  Q_OBJECT
 public:
  LayoutKitManagePage(std::shared_ptr<LayoutModel> layout, QString deviceAddress, LayoutKitIndexEntry entry,
                      LayoutKitDefinitionPtr kit, QWidget* parent = nullptr);
  ~LayoutKitManagePage() override;

  LayoutKitManageController* controller() const { return m_controller.get(); }

  // For tests and the gallery.
  QPushButton* saveButton() const { return m_save; }
  QPushButton* discardButton() const { return m_discard; }
  QLineEdit* searchField() const { return m_search; }
  QLabel* footer() const { return m_footer; }
  QWidget* listArea() const { return m_list; }

  // LayoutKitManageView
  bool isShown() const override { return isMounted(); }
  QCoro::Task<bool> confirm(QString title, QString text, QString yes) override;
  QCoro::Task<void> showInfo(QString title, QString text) override;
  void showMessage(const QString& text) override;
  void closeWith(std::optional<LayoutKitSelectionSyncResult> result) override;

 private:
  void rebuild();
  void rebuildList();
  QWidget* commandRow(const QString& id, QWidget* parent);

  std::shared_ptr<LayoutModel> m_layout;
  std::unique_ptr<LayoutKitManageController> m_controller;
  QPushButton* m_discard = nullptr;
  QPushButton* m_save = nullptr;
  QLabel* m_notice = nullptr;
  QLineEdit* m_search = nullptr;
  QList<QPushButton*> m_seedChips;
  QPushButton* m_hideChip = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listColumn = nullptr;
  QLabel* m_footer = nullptr;
  QHash<QString, bool> m_open;
  QString m_openForQuery;
  bool m_closing = false;
  bool m_updating = false;
};

}  // namespace brelo::kx7
