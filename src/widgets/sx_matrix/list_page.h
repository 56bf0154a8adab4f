#pragma once
// The list pages of the binary-status matrices: bold column titles, a thin
// rule, and a scrolling list of rows (one per port and a last "All" row)
// rebuilt from the driver on every change of its refresh counter, held
// while one of the page's drop-downs is open. A page may restart the poll
// under a tag of its own, which ends with the page.
#include <functional>
#include <optional>

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include "common/device_driver.h"
#include "widgets/page_controls/held_redraw.h"

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace brelo::sx_matrix {

class ListPage : public QWidget {
  Q_OBJECT
 public:
  ListPage(DriverPtr device, const char* timerTag, QStringList titles, QWidget* parent = nullptr);
  int redraws() const { return m_redraws; }
  void requestRebuild();
  // On the next turn, so the control that asked survives its own signal.
  void rebuildSoon();
  // The widgets of row `row` as built, in column order.
  QList<QWidget*> row(int row) const;
  int rowCount() const { return static_cast<int>(m_rows.size()); }

 Q_SIGNALS:
  void redrawn();

 protected:
  virtual int rows() const = 0;
  virtual QList<QWidget*> buildRow(int row) = 0;
  // A thin vertical rule between a row's first cell (its name) and the rest.
  virtual bool ruleAfterName() const { return false; }
  void buildFirst() { requestRebuild(); }

  // Cells the pages share.
  QWidget* nameCell(const QString& text);
  // Items (text, value); the current one drawn white on blue in the list,
  // or the item of `marked` where that is given (a list without a current value
  // can still mark one).
  QComboBox* choice(const QList<QPair<QString, QVariant>>& items, std::optional<QVariant> current, const QString& hint,
                    std::function<void(QVariant)> chosen, std::optional<QVariant> marked = std::nullopt);
  QCheckBox* toggle(bool on, std::function<void(bool)> switched);
  QComboBox* onOffChoice(const QString& hint, std::function<void(bool)> chosen);

 private:
  void rebuild();

  PageContext m_timerContext;
  QVBoxLayout* m_list;
  QList<QList<QWidget*>> m_rows;
  HeldRedraw m_held;
  int m_redraws = 0;
};

}  // namespace brelo::sx_matrix
