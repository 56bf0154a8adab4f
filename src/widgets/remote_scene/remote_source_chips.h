#pragma once
// The scene pages' source picker: a wrapping set of chips, one per source,
// with an optional filter field; and the dialog in which the user ticks which
// sources are shown at all. The page keeps and stores the sources itself.
#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <QCoroTask>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo {

struct RemoteSourceChipItem {
  QString id;
  QString label;
  QString detail;
  bool selected = false;
};

class RemoteSourceChipBar : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    QList<RemoteSourceChipItem> items;
    QString query;
    std::function<void(const QString&)> onQueryChanged;
    std::function<void(const QString&)> onTap;
    std::function<void()> onShowHide;
    QString emptyText;
    bool showFilter = false;
    Qt::Alignment alignment = Qt::AlignHCenter;
  };

  explicit RemoteSourceChipBar(Config config, QWidget* parent = nullptr);
  // A rebuild with new items or query keeps the field (and its caret) unless
  // the caller's query differs from both the last one and the field's text.
  void setConfig(Config config);

  static QList<RemoteSourceChipItem> filterItems(const QList<RemoteSourceChipItem>& items, const QString& query);
  QList<QPushButton*> chips() const { return m_chips; }
  QLabel* emptyLabel() const { return m_empty; }
  QLineEdit* filterField() const { return m_field; }
  QPushButton* showHideButton() const { return m_showHide; }

 private:
  void buildChips();

  Config m_config;
  QLineEdit* m_field = nullptr;
  QPushButton* m_showHide = nullptr;
  QWidget* m_chipArea = nullptr;
  QLabel* m_empty = nullptr;
  QList<QPushButton*> m_chips;
};

struct RemoteSourceVisibilityRow {
  QString id;
  QString label;
  bool visible = true;
  QString detail;
};

// Every row's id with its ticked state, in row order.
using RemoteSourceVisibility = QList<QPair<QString, bool>>;

class RemoteSourceVisibilityDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RemoteSourceVisibilityDialog(QList<RemoteSourceVisibilityRow> rows, QWidget* parent = nullptr);
  // Set by Apply; none after Cancel or a dismissal.
  const std::optional<RemoteSourceVisibility>& outcome() const { return m_outcome; }
  QList<QCheckBox*> boxes() const { return m_boxes; }
  QPushButton* selectAllButton() const { return m_all; }
  QPushButton* selectNoneButton() const { return m_none; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  void setAll(bool visible);
  void redraw();

  QList<RemoteSourceVisibilityRow> m_rows;
  RemoteSourceVisibility m_visible;
  QList<QCheckBox*> m_boxes;
  QPushButton* m_all;
  QPushButton* m_none;
  QPushButton* m_apply;
  QPushButton* m_cancel;
  std::optional<RemoteSourceVisibility> m_outcome;
};

// Opens the dialog over `parent` and completes when it closes.
QCoro::Task<std::optional<RemoteSourceVisibility>> showRemoteSourceVisibilityDialog(QWidget* parent,
                                                                                    QList<RemoteSourceVisibilityRow> rows);

}  // namespace brelo
