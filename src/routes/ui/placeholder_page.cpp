#include "routes/ui/placeholder_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "routes/ui/placeholder_contents.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

// A name for a page without an entry of its own: the words of its class,
// never the route.
QString placeholderFallbackName(const QString& pageClass) {
  QString name = pageClass.section(QStringLiteral("::"), 0, 0);
  return name.isEmpty() ? pageClass : name;
}

}  // namespace

PlaceholderPage::PlaceholderPage(QString pageClass, QString route, QWidget* parent)
    : Page(parent), m_pageClass(std::move(pageClass)), m_route(std::move(route)) {
  setObjectName(QStringLiteral("placeholderPage"));
  const std::optional<PlaceholderContent> content = placeholderContent(m_route);
  m_name = content ? content->name : placeholderFallbackName(m_pageClass);
  m_holds = content ? content->holds : QString();

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  col->setSpacing(theme::kSpacingSmall);
  col->addStretch(1);
  m_nameLabel = new QLabel(m_name, this);
  m_nameLabel->setObjectName(QStringLiteral("placeholderName"));
  m_nameLabel->setFont(theme::font(theme::kTitleLarge, true));
  m_nameLabel->setAlignment(Qt::AlignCenter);
  m_nameLabel->setWordWrap(true);
  auto* holds = new QLabel(m_holds, this);
  holds->setObjectName(QStringLiteral("placeholderHolds"));
  holds->setFont(theme::font(theme::kBodyLarge));
  holds->setAlignment(Qt::AlignCenter);
  holds->setWordWrap(true);
  holds->setVisible(!m_holds.isEmpty());
  auto* notice = new QLabel(QString::fromLatin1(kPlaceholderNotice), this);
  notice->setObjectName(QStringLiteral("placeholderNotice"));
  notice->setFont(theme::font(theme::kBodyMedium));
  notice->setAlignment(Qt::AlignCenter);
  notice->setWordWrap(true);
  QPalette dim = notice->palette();
  dim.setColor(QPalette::WindowText, theme::kSecondaryText);
  notice->setPalette(dim);
  // Long sentences read better in a column than across a wide window. The
  // column is a widget of its own: a wrapped label placed with an alignment
  // would be given one line's height and cut.
  constexpr int kTextColumn = 640;
  auto* column = new QWidget(this);
  column->setMaximumWidth(kTextColumn);
  auto* text = new QVBoxLayout(column);
  text->setContentsMargins(0, 0, 0, 0);
  text->setSpacing(theme::kSpacingSmall);
  for (QLabel* l : {m_nameLabel, holds, notice}) {
    l->setParent(column);
    text->addWidget(l);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(column, 4);
  row->addStretch(1);
  col->addLayout(row);
  col->addStretch(1);
}

void PlaceholderPage::start(const RouteArgs& args) {
  m_args = args;
  ++m_starts;
  // A page shared by several models names the one that was opened.
  if (args.deviceItem && !args.deviceItem->displayName.trimmed().isEmpty()) {
    const DeviceItem& item = *args.deviceItem;
    bool numeric = false;
    const int id = item.kxId.toInt(&numeric);
    const QString model = numeric && id >= 0 ? QStringLiteral("KX-%1 ").arg(item.kxId) : QString();
    m_name = model + item.displayName.trimmed();
    m_nameLabel->setText(m_name);
    setWindowTitle(m_name);
  }
}

}  // namespace brelo
