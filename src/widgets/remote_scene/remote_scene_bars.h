#pragma once
// The two bars of the scene pages: the layout picker with favourite chips and
// the whole catalogue, and the Discard / Apply bar of staged changes. Both
// are stateless; the page rebuilds them and hears the user's choices.
#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "common/async/precise_timer.h"
#include "widgets/theme.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace brelo {

class FieldFrame;

struct RemoteLayoutCatalogItem {
  QString id;
  QString label;
  bool builtIn = true;
};

class RemoteLayoutFavoriteBar : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QList<RemoteLayoutCatalogItem> favorites;
    QList<RemoteLayoutCatalogItem> all;
    std::optional<QString> selectedId;
    QColor accent = theme::kRemoteAccent;
    std::function<void(const RemoteLayoutCatalogItem&)> onSelected;
    bool compact = false;
    bool enabled = true;
    QString menuTooltip;
    QString dropdownLabel;
    QString customHint;
  };

  explicit RemoteLayoutFavoriteBar(Config config, QWidget* parent = nullptr);

  // A saved layout's menu text carries " (saved)".
  static QString entryText(const RemoteLayoutCatalogItem& item);
  std::optional<RemoteLayoutCatalogItem> current() const;
  QList<QPushButton*> chips() const { return m_chips; }
  QToolButton* menuButton() const { return m_menuButton; }
  QComboBox* dropdown() const { return m_dropdown; }
  // The dense outlined field holding the drop-down and its label.
  FieldFrame* dropdownField() const { return m_dropdownField; }
  void select(const RemoteLayoutCatalogItem& item);

 private:
  Config m_config;
  QList<QPushButton*> m_chips;
  QToolButton* m_menuButton = nullptr;
  QComboBox* m_dropdown = nullptr;
  FieldFrame* m_dropdownField = nullptr;
};

class RemoteStagedApplyBar : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    int pendingCount = 0;
    QColor accent = theme::kRemoteAccent;
    bool busy = false;
    bool compact = false;
    std::function<void()> onApply;
    std::function<void()> onDiscard;
    std::function<void()> onLongPressApply;
  };

  explicit RemoteStagedApplyBar(Config config, QWidget* parent = nullptr);
  bool staged() const { return m_config.pendingCount >= 1; }
  double tint() const { return staged() ? 0.12 : 0.06; }
  QPushButton* discardButton() const { return m_discard; }
  QPushButton* applyButton() const { return m_apply; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Config m_config;
  QPushButton* m_discard;
  QPushButton* m_apply;
  PreciseTimer m_longPress;
  bool m_longPressed = false;
};

}  // namespace brelo
