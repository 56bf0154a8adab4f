#pragma once
// A category card of the catalogue: title and picture side by side, the
// description below, on a rounded panel that runs its action when tapped.
#include <functional>

#include <QWidget>

#include "data/product_data.h"

namespace brelo {

class CategoryCard : public QWidget {
  Q_OBJECT
 public:
  CategoryCard(const CategoryItem& category, std::function<void()> onTap, QWidget* parent = nullptr);
  const CategoryItem& category() const { return m_category; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CategoryItem m_category;
  std::function<void()> m_onTap;
};

}  // namespace brelo
