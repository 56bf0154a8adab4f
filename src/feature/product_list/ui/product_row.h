#pragma once
// One product of the model list: picture, model name and "KX-" designation
// (only for the maker's models), display name, and a manual button. A tap
// opens the product's add page.
#include <QPointer>
#include <QWidget>

#include "data/product_data.h"

class QToolButton;

namespace brelo {

class ProductListController;

namespace catalogue_ui {
class ElidedText;
class CataloguePicture;
}  // namespace catalogue_ui

class ProductRow : public QWidget {
  Q_OBJECT
 public:
  ProductRow(const ProductItem& product, ProductListController* controller, QWidget* parent = nullptr);
  const ProductItem& product() const { return m_product; }
  // Null when the product has no manual.
  QToolButton* manualButton() const { return m_manual; }
  // Null when the model id is not one of the maker's.
  catalogue_ui::ElidedText* kxLine() const { return m_kxLine; }
  catalogue_ui::ElidedText* displayNameText() const { return m_displayName; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ProductItem m_product;
  QPointer<ProductListController> m_controller;
  QWidget* m_pictureSlot;
  catalogue_ui::ElidedText* m_kxLine = nullptr;
  catalogue_ui::ElidedText* m_displayName = nullptr;
  QToolButton* m_manual = nullptr;
};

// The debug text of a product (logged when a row is tapped).
QString productDebugText(const ProductItem& p);

}  // namespace brelo
