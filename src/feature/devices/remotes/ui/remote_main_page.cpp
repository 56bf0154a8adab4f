#include "feature/devices/remotes/ui/remote_main_page.h"

#include <utility>

#include <QVBoxLayout>

#include "feature/devices/remotes/ui/remote_main_scaffold.h"

namespace brelo {

RemoteMainPage::RemoteMainPage(const QString& objectName, QString fallbackTitle, QWidget* parent)
    : Page(parent), m_fallbackTitle(std::move(fallbackTitle)) {
  setObjectName(objectName);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
}

RemoteMainPage::~RemoteMainPage() = default;

void RemoteMainPage::start(const RouteArgs& args) {
  if (m_built) return;
  m_built = true;
  build(args);
}

QString RemoteMainPage::title() const { return m_scaffold ? m_scaffold->title() : m_fallbackTitle; }

void RemoteMainPage::setScaffold(RemoteMainScaffold* scaffold) {
  m_scaffold = scaffold;
  layout()->addWidget(m_scaffold);
}

}  // namespace brelo
