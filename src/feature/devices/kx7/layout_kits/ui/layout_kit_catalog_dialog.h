#pragma once
// "Layout kits": the full-screen catalogue of built-in and local kits over
// LayoutKitCatalogController. Opening a kit leads to the management page;
// the catalogue closes with that page's result, or with none.
#include <memory>
#include <optional>

#include <QHash>
#include <QMetaType>
#include <QPointer>

#include "feature/devices/kx7/layout_kits/layout_kit_catalog_controller.h"
#include "widgets/shell/page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

Q_DECLARE_METATYPE(brelo::kx7::LayoutKitSelectionSyncResult)

namespace brelo::kx7 {

class LayoutKitCatalogPage : public Page, public LayoutKitCatalogView {
  Q_OBJECT
 public:
  // No repository: a new one over the application's assets and folder.
  LayoutKitCatalogPage(std::shared_ptr<LayoutModel> layout, QString deviceAddress,
                       std::unique_ptr<LayoutKitCatalogRepository> repo = nullptr, QWidget* parent = nullptr);
  ~LayoutKitCatalogPage() override;

  // Pushes the page on the navigator that shows `from`.
  static QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> open(QPointer<QWidget> from, QString deviceAddress,
                                                                        std::shared_ptr<LayoutModel> layout);

  LayoutKitCatalogController* controller() const { return m_controller.get(); }
  void start(const RouteArgs& args) override;

  // For tests and the gallery.
  QLineEdit* searchField() const { return m_search; }
  QPushButton* pasteButton() const { return m_paste; }
  QPushButton* clearAllButton() const { return m_clearAll; }
  QLabel* countLabel() const { return m_count; }
  QWidget* listArea() const { return m_list; }
  QList<QPushButton*> kitRows() const;

  // LayoutKitCatalogView
  bool isShown() const override { return isMounted(); }
  void showMessage(const QString& text) override;
  QCoro::Task<bool> confirm(QString title, QString text, QString no, QString yes) override;
  QCoro::Task<bool> pasteJson(QString title, QString description, KitPasteApply apply) override;
  QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> openManage(LayoutKitIndexEntry entry,
                                                                       LayoutKitDefinitionPtr kit) override;
  void closeWith(std::optional<LayoutKitSelectionSyncResult> result) override;

 private:
  void rebuild();
  void rebuildList();
  QWidget* kitRow(const LayoutKitIndexEntry& e, const QSet<QString>& memberships);

  std::shared_ptr<LayoutModel> m_layout;
  QString m_deviceAddress;
  std::unique_ptr<LayoutKitCatalogController> m_controller;
  QPushButton* m_paste = nullptr;
  QPushButton* m_clearAll = nullptr;
  QLabel* m_count = nullptr;
  QLineEdit* m_search = nullptr;
  QPushButton* m_inLayout = nullptr;
  QComboBox* m_vendor = nullptr;
  QComboBox* m_source = nullptr;
  QComboBox* m_size = nullptr;
  QComboBox* m_sort = nullptr;
  QLineEdit* m_family = nullptr;
  QWidget* m_buckets = nullptr;
  QStackedWidget* m_main = nullptr;
  QLabel* m_error = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listColumn = nullptr;
  QLabel* m_emptyText = nullptr;
  QPushButton* m_emptyAction = nullptr;
  QHash<QString, bool> m_collapsed;
  bool m_closing = false;
  bool m_updating = false;
};

}  // namespace brelo::kx7
