#pragma once
// The enlarged view of one input's stream: its title and the shared player's
// picture, fitted whole, over most of the window.
#include <QDialog>

namespace brelo::kx655 {

class StreamCache;
class CachedStreamWidget;

class StreamModal : public QDialog {
  Q_OBJECT
 public:
  StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent = nullptr);
  CachedStreamWidget* view() const { return m_view; }

 private:
  CachedStreamWidget* m_view;
};

}  // namespace brelo::kx655
