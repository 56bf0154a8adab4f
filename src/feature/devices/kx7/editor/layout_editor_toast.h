#pragma once
// The editor's small transient notice: at most one in the whole application.
// A new notice replaces the shown one at once; each notice goes after its
// own timer, and a timer only ever removes its own notice. The overlay that
// draws it listens to shown and removed; the context says which page's
// overlay shows it (none: any).
#include <chrono>
#include <cstdint>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace brelo::kx7 {

class LayoutEditorToast : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDefaultDuration{1400};

  explicit LayoutEditorToast(std::chrono::milliseconds duration = kDefaultDuration, QObject* parent = nullptr);
  ~LayoutEditorToast() override;

  // The process-wide notice.
  static LayoutEditorToast& instance();

  void show(const QString& message, QObject* context = nullptr);
  void dismiss();

  bool isShowing() const { return m_current.has_value(); }
  std::optional<QString> currentMessage() const;
  QObject* currentContext() const { return m_current ? m_current->context.data() : nullptr; }
  // Each notice gets a new entry number; 0 means none.
  quint64 currentEntry() const { return m_current ? m_current->entry : 0; }
  std::chrono::milliseconds duration() const { return m_duration; }
  void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }

 Q_SIGNALS:
  void shown(quint64 entry, const QString& message, QObject* context);
  void removed(quint64 entry);

 private:
  struct Entry {
    quint64 entry = 0;
    QString message;
    QPointer<QObject> context;
    QTimer* timer = nullptr;
  };
  void expire(quint64 entry);

  std::chrono::milliseconds m_duration;
  std::optional<Entry> m_current;
  quint64 m_nextEntry = 1;
};

}  // namespace brelo::kx7
