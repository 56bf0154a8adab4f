#pragma once
// The state and actions of the kit catalogue: the listing of built-in and
// local kits, the search and filter controls, opening a kit for the
// management page, pasting a kit as a local one, and deleting local kits.
// The catalogue only reads the layout (to mark the kits it uses).
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QCoroTask>

#include "feature/devices/kx7/layout_kits/layout_kit_catalog_filter.h"
#include "feature/devices/kx7/layout_kits/layout_kit_catalog_repository.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync_result.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

// Raises on failure; the paste dialog shows the failure's text.
using KitPasteApply = std::function<QCoro::Task<void>(QString text)>;

class LayoutKitCatalogView {
 public:
  virtual ~LayoutKitCatalogView() = default;
  virtual bool isShown() const = 0;
  virtual void showMessage(const QString& text) = 0;
  virtual QCoro::Task<bool> confirm(QString title, QString text, QString no, QString yes) = 0;
  // True when `apply` succeeded and the dialog closed.
  virtual QCoro::Task<bool> pasteJson(QString title, QString description, KitPasteApply apply) = 0;
  virtual QCoro::Task<std::optional<LayoutKitSelectionSyncResult>> openManage(LayoutKitIndexEntry entry,
                                                                               LayoutKitDefinitionPtr kit) = 0;
  virtual void closeWith(std::optional<LayoutKitSelectionSyncResult> result) = 0;
};

class LayoutKitCatalogController : public QObject {
  Q_OBJECT
 public:
  LayoutKitCatalogController(const LayoutModel& layout, std::unique_ptr<LayoutKitCatalogRepository> repo,
                             LayoutKitCatalogView* view, QObject* parent = nullptr);

  // State.
  const QList<LayoutKitIndexEntry>& entries() const { return m_entries; }
  bool loading() const { return m_loading; }
  const std::optional<QString>& error() const { return m_error; }
  const QString& search() const { return m_search; }
  const std::optional<QString>& vendor() const { return m_vendor; }
  const QString& source() const { return m_source; }
  const std::optional<QString>& category() const { return m_category; }
  const QString& family() const { return m_family; }
  LayoutKitDensityFilter density() const { return m_density; }
  LayoutKitCatalogSort sort() const { return m_sort; }
  bool onlyInLayout() const { return m_onlyInLayout; }
  bool busy() const { return m_busy; }
  LayoutKitCatalogRepository& repository() { return *m_repo; }

  // Derived.
  QSet<QString> membershipIds() const;
  bool hasLocalKits() const;
  QList<LayoutKitIndexEntry> filtered() const;
  QString countText() const;
  QStringList vendorChoices() const;  // sorted
  QStringList presentBuckets() const;  // display order
  // "No local kits" instead of "No kits match" for the local source.
  bool showsNoLocalKits() const;
  QString rowDetail(const LayoutKitIndexEntry& e) const;
  static bool isHeavy(const LayoutKitIndexEntry& e);

  void setSearch(const QString& text);
  void setVendor(const std::optional<QString>& v);
  void setSource(const QString& s);
  void setCategory(const std::optional<QString>& c);
  void setFamily(const QString& f);
  void setDensity(LayoutKitDensityFilter d);
  void setSort(LayoutKitCatalogSort s);
  void setOnlyInLayout(bool on);
  void clearFilters();

  QCoro::Task<void> loadIndex(bool quiet = false);
  QCoro::Task<void> openKit(LayoutKitIndexEntry entry);
  QCoro::Task<void> deleteLocalKit(LayoutKitIndexEntry entry);
  QCoro::Task<void> clearAllLocalKits();
  QCoro::Task<void> pasteKitJson();
  // The paste dialog's apply step; raises with the text the dialog shows.
  QCoro::Task<void> applyPastedText(QString text);

 Q_SIGNALS:
  void changed();
  // The search or Family field text was reset by the controller.
  void fieldsCleared();

 private:
  struct PendingReplace {
    QString id;
    QString title;
    QString text;
  };
  struct PasteOutcome {
    std::optional<QString> reservedId;
    QString savedId;
    std::optional<PendingReplace> pending;
  };

  const LayoutModel& m_layout;
  std::unique_ptr<LayoutKitCatalogRepository> m_repo;
  LayoutKitCatalogView* m_view;

  QString m_search;
  QList<LayoutKitIndexEntry> m_entries;
  bool m_loading = true;
  std::optional<QString> m_error;
  std::optional<QString> m_vendor;
  QString m_source = QStringLiteral("all");
  std::optional<QString> m_category;
  QString m_family;
  LayoutKitDensityFilter m_density = LayoutKitDensityFilter::all;
  LayoutKitCatalogSort m_sort = LayoutKitCatalogSort::title;
  bool m_onlyInLayout = false;
  bool m_busy = false;
  PasteOutcome m_paste;
};

}  // namespace brelo::kx7
