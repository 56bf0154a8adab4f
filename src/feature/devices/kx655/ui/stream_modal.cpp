#include "feature/devices/kx655/ui/stream_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

StreamModal::StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("kx655StreamModal"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  auto* col = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(title, this);
  heading->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(heading, 1);
  auto* close = new QPushButton(QStringLiteral("\u2715"), this);
  close->setObjectName(QStringLiteral("kx655StreamModalClose"));
  close->setFlat(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  header->addWidget(close);
  col->addLayout(header);
  m_view = new CachedStreamWidget(url, streamProtocolLabel(url), cache, ImageFit::contain, {}, this);
  col->addWidget(m_view, 1);
  if (parent) resize(parent->window()->size() * 0.9);
  else resize(800, 500);
}

}  // namespace brelo::kx655
