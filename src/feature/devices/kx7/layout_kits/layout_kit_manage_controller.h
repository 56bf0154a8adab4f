#pragma once
// The state and actions of the kit management page: which of one kit's
// template commands the open layout is to hold, chosen one by one, by whole
// packs or from an import mode's seed; the search and scope filters; and the
// save, which hands the choice to the selection sync.
#include <optional>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/devices/kx7/layout_kits/layout_kit_models.h"
#include "feature/devices/kx7/layout_kits/layout_kit_provenance.h"
#include "feature/devices/kx7/layout_kits/layout_kit_selection_sync_result.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

enum class ManageCmdScope { all, selected, available, inLayout, forks };

// What the page's widget side offers the controller.
class LayoutKitManageView {
 public:
  virtual ~LayoutKitManageView() = default;
  virtual bool isShown() const = 0;
  // True only for the confirming button.
  virtual QCoro::Task<bool> confirm(QString title, QString text, QString yes) = 0;
  virtual QCoro::Task<void> showInfo(QString title, QString text) = 0;
  virtual void showMessage(const QString& text) = 0;
  virtual void closeWith(std::optional<LayoutKitSelectionSyncResult> result) = 0;
};

class LayoutKitManageController : public QObject {
  Q_OBJECT
 public:
  LayoutKitManageController(LayoutModel& layout, QString deviceAddress, LayoutKitIndexEntry entry,
                            LayoutKitDefinitionPtr kit, LayoutKitManageView* view, QObject* parent = nullptr);

  const LayoutKitDefinition& kit() const { return *m_kit; }
  const LayoutKitIndexEntry& entry() const { return m_entry; }
  const QStringList& selected() const { return m_selected; }
  const QStringList& selectedPacks() const { return m_selectedPacks; }
  LayoutKitImportMode seedMode() const { return m_seedMode; }
  const QString& query() const { return m_query; }
  bool flatList() const { return m_flatList; }
  bool hideBalloons() const { return m_hideBalloons; }
  ManageCmdScope scope() const { return m_scope; }
  bool saving() const { return m_saving; }

  // Derived, recomputed from the layout on each call.
  QSet<QString> inLayout() const;
  QSet<QString> forks() const;
  LayoutKitPreview preview() const;
  QString q() const { return m_query.trimmed().toLower(); }

  static bool isBalloonBucket(const LayoutKitSelectionBucket& b);
  const QList<LayoutKitSelectionBucket>& buckets() const { return m_buckets; }
  QList<LayoutKitSelectionBucket> listedBuckets() const;
  bool bucketMatchesQuery(const LayoutKitSelectionBucket& b, const QString& q) const;
  bool bucketStartsOpen(const LayoutKitSelectionBucket& b) const;
  bool cmdMatchesScope(const QString& id, const QSet<QString>& forks, const QSet<QString>& inLayout) const;
  QStringList shownInPack(const LayoutKitSelectionBucket& b) const;
  QStringList shownInFlatList(const LayoutKitSelectionBucket& b) const;
  // 0 clear, 1 mixed, 2 checked.
  int packCheckState(const LayoutKitSelectionBucket& b) const;

  // Texts of the page.
  QString saveLabel() const;
  std::optional<QString> versionNotice() const;
  QString summaryLine() const;
  QString bucketSubtitle(const LayoutKitSelectionBucket& b) const;
  QString commandTitle(const QString& id) const;
  QString commandSubtitle(const QString& id) const;
  QString footerText() const;
  std::optional<QString> forksNote() const;

  // Actions.
  void toggleCommand(const QString& id, bool on);
  void togglePack(const QString& bucketId, bool on);
  void clearBalloonSelection();
  QCoro::Task<void> applySeed(LayoutKitImportMode mode);
  QCoro::Task<void> save();
  void setQuery(const QString& text);
  void setFlatList(bool on);
  void setHideBalloons(bool on);
  void setScope(ManageCmdScope scope);

  void _syncPackSelectionFromCommands();
  QStringList _liveManagedTemplateIds() const;

 Q_SIGNALS:
  void changed();

 private:
  // The bucket's commands in scope that match the search (by id, name and, when asked, the pack title).
  QStringList shownOf(const LayoutKitSelectionBucket& b, bool titleMatches) const;
  QStringList seedPacks(LayoutKitImportMode mode) const;
  const LayoutKitCommand* kitCommand(const QString& id) const;

  LayoutModel& m_layout;
  QString m_deviceAddress;
  LayoutKitIndexEntry m_entry;
  LayoutKitDefinitionPtr m_kit;
  LayoutKitManageView* m_view;
  LayoutKitFingerprints m_fingerprints;
  QList<LayoutKitSelectionBucket> m_buckets;

  QStringList m_selected;
  QStringList m_selectedPacks;
  LayoutKitImportMode m_seedMode = LayoutKitImportMode::minimal;
  QString m_query;
  bool m_flatList = false;
  bool m_hideBalloons = true;
  ManageCmdScope m_scope = ManageCmdScope::all;
  bool m_saving = false;
};

}  // namespace brelo::kx7
