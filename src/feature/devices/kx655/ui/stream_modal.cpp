#include "feature/devices/kx655/ui/stream_modal.h"

#include <QLabel>

#include "feature/devices/kx655/stream_cache.h"
#include "feature/devices/kx655/ui/widgets/cached_stream_widget.h"
#include "widgets/stream/stream_preview_painting.h"
#include "widgets/theme.h"

namespace brelo::kx655 {

namespace stream_modal_detail {

// The preview's error view, larger: "Stream Error" in red on black.
QWidget* largeErrorView(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("\u26A0\n") + QLatin1String(kStreamErrorText), parent);
  label->setObjectName(QStringLiteral("kx655StreamModalError"));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(theme::font(theme::kTitleLarge, true));
  // The previews' own error colour (the text constant of this family shares its name).
  label->setStyleSheet(QStringLiteral("background:black;color:%1;").arg(brelo::kStreamErrorText.name()));
  return label;
}

}  // namespace stream_modal_detail

StreamModal::StreamModal(const QString& url, const QString& title, StreamCache& cache, QWidget* parent)
    : StreamFullScreenView(title, parent) {
  setObjectName(QStringLiteral("kx655StreamModal"));
  m_view = new CachedStreamWidget(url, streamProtocolLabel(url), cache, ImageFit::contain,
                                  stream_modal_detail::largeErrorView, this);
  setPlayer(m_view);
}

}  // namespace brelo::kx655
