#pragma once
// The editor of a group's index mappings: one card per command index
// mapping and one per label index mapping. Typed text lives in the panel's
// field controllers; chosen value sources and lookup variables live here.
// An edit is written to the group one debounce period after the last
// change (one timer for the whole panel), or at once on save and disposal.
#include <map>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "common/async/precise_timer.h"
#include "feature/devices/kx7/models/button_group.h"

namespace brelo::kx7 {

class PropertyPanelState;

class GroupIndexMappings : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDebounceMs = 400;
  enum class List { command, label };

  explicit GroupIndexMappings(PropertyPanelState& state, int debounceMs = kDebounceMs, QObject* parent = nullptr);

  // Field keys of mapping i: base + "_placeholder", "_offset", "_list",
  // "_multiplier", "_expression".
  static QString base(List list, const QString& groupId, qsizetype i);
  static QString editKey(List list, const QString& groupId, qsizetype i);
  static QString placeholderKey(List list, const QString& groupId, qsizetype i);
  static QString offsetKey(List list, const QString& groupId, qsizetype i);
  static QString listKey(List list, const QString& groupId, qsizetype i);
  static QString multiplierKey(List list, const QString& groupId, qsizetype i);
  static QString expressionKey(List list, const QString& groupId, qsizetype i);

  // Creates the five fields of card i when it has none yet.
  void ensureFields(const ButtonGroup& group, List list, qsizetype i);
  // What card i shows: the choice made in the panel, else the stored value.
  IndexOperationType shownSource(const ButtonGroup& group, List list, qsizetype i) const;
  std::optional<QString> shownLookup(const ButtonGroup& group, List list, qsizetype i) const;
  static QString title(const ButtonGroup& group, List list, qsizetype i);

  // The user's changes in card i of `group`.
  void textEdited(const ButtonGroup& group, List list, qsizetype i);
  void chooseSource(const ButtonGroup& group, List list, qsizetype i, IndexOperationType source);
  void chooseLookup(const ButtonGroup& group, List list, qsizetype i, const std::optional<QString>& variableId);
  void addLabelMapping(const ButtonGroup& group);
  void removeLabelMapping(const ButtonGroup& group, qsizetype i);

  // Mapping i of `group` as its fields and choices say, or none when the
  // position is beyond the list.
  ButtonGroupPtr withMappingFromFields(const ButtonGroup& group, List list, qsizetype i) const;
  // Writes the pending edit of `group` now (save, disposal, before a
  // rebuild); an edit of another group stays pending without a timer.
  // `onGroupUpdated` is the panel's callback when none is given.
  void flushPending(const ButtonGroupPtr& group,
                    const std::function<void(const ButtonGroupPtr&)>& onGroupUpdated = {});
  void cancelTimer() { m_timer.stop(); }
  void setDebounceMs(int ms) { m_timer.setInterval(ms); }

  const std::optional<QString>& pendingKey() const { return m_pendingKey; }
  bool timerRunning() const { return m_timer.isActive(); }

 Q_SIGNALS:
  // A choice changed what a card shows: the panel draws it again.
  void shownChanged();

 private:
  void schedule(const QString& key);
  void timerFired();
  void handBack(const ButtonGroupPtr& group, const std::function<void(const ButtonGroupPtr&)>& onGroupUpdated);
  static const IndexMappingList& listOf(const ButtonGroup& group, List list);
  // The position and list a pending key names, and its group id.
  struct KeyParts {
    List list;
    QString groupId;
    qsizetype index;
  };
  static std::optional<KeyParts> parseKey(const QString& key);

  PropertyPanelState& m_state;
  PreciseTimer m_timer;
  std::optional<QString> m_pendingKey;
  std::map<QString, IndexOperationType> m_sources;
  std::map<QString, std::optional<QString>> m_lookups;
};

}  // namespace brelo::kx7
