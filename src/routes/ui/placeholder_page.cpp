#include "routes/ui/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace brelo {

PlaceholderPage::PlaceholderPage(QString pageClass, QString route, QWidget* parent)
    : Page(parent), m_pageClass(std::move(pageClass)), m_route(std::move(route)) {
  setObjectName(QStringLiteral("placeholderPage"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  col->addStretch(1);
  auto* name = new QLabel(m_pageClass, this);
  name->setObjectName(QStringLiteral("placeholderClass"));
  name->setFont(theme::font(theme::kTitleLarge, true));
  name->setAlignment(Qt::AlignCenter);
  name->setWordWrap(true);
  auto* routeLabel = new QLabel(m_route.isEmpty() ? QString() : QStringLiteral("Route %1").arg(m_route), this);
  routeLabel->setObjectName(QStringLiteral("placeholderRoute"));
  routeLabel->setFont(theme::font(theme::kBodyMedium));
  routeLabel->setAlignment(Qt::AlignCenter);
  auto* notice = new QLabel(QString::fromLatin1(kPlaceholderNotice), this);
  notice->setFont(theme::font(theme::kBodyMedium));
  notice->setAlignment(Qt::AlignCenter);
  notice->setWordWrap(true);
  QPalette dim = notice->palette();
  dim.setColor(QPalette::WindowText, theme::withOpacity(theme::kOnSurface, 0.7));
  notice->setPalette(dim);
  routeLabel->setPalette(dim);
  col->addWidget(name);
  col->addWidget(routeLabel);
  col->addWidget(notice);
  col->addStretch(1);
}

void PlaceholderPage::start(const RouteArgs& args) {
  m_args = args;
  ++m_starts;
}

}  // namespace brelo
