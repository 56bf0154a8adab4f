#include "ui_pages/app_settings/layout_settings_page.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo {

namespace {

constexpr int kSymbolSize = 24;
// The description lines up under the title: the radio's box, its gap, the
// symbol and its gap.
constexpr int kDescriptionIndent = 26 + kSymbolSize + 4;

// Each arrangement's symbol: the device list, a bar along the bottom, the
// signal ports alone.
ushort symbolFor(HomeLayoutMode mode) {
  switch (mode) {
    case HomeLayoutMode::default_: return kIconViewList;
    case HomeLayoutMode::bottomBar: return kIconCallToAction;
    case HomeLayoutMode::inputsOutputsOnly: return kIconInput;
  }
  return kIconViewList;
}

}  // namespace

LayoutSettingsPage::LayoutSettingsPage(QWidget* parent) : Page(parent) {
  setWindowTitle(QString::fromLatin1(home_layout_text::kTitle));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  auto* intro = new QLabel(QString::fromLatin1(home_layout_text::kIntro), this);
  intro->setWordWrap(true);
  col->addWidget(intro);
  for (const HomeLayoutOption& option : home_layout_text::kOptions) {
    auto* radio = new QRadioButton(QString::fromLatin1(option.title), this);
    radio->setFont(theme::font(theme::kBodyLarge, true));
    radio->setIcon(glyphIcon(symbolFor(option.mode), theme::kOnSurface, kSymbolSize));
    radio->setIconSize(QSize(kSymbolSize, kSymbolSize));
    col->addWidget(radio);
    auto* description = new QLabel(QString::fromLatin1(option.description), this);
    description->setWordWrap(true);
    description->setFont(theme::font(theme::kBodySmall));
    description->setStyleSheet(QStringLiteral("color: %1; margin-left: %2px;")
                                   .arg(theme::kHintText.name(QColor::HexArgb))
                                   .arg(kDescriptionIndent));
    col->addWidget(description);
    const HomeLayoutMode mode = option.mode;
    connect(radio, &QRadioButton::clicked, this, [this, mode] { choose(mode); });
    m_options.push_back(radio);
  }
  col->addStretch(1);
  refresh();
}

QString LayoutSettingsPage::title() const { return QString::fromLatin1(home_layout_text::kTitle); }

void LayoutSettingsPage::start(const RouteArgs&) { startDetached(loadSavedMode(), QStringLiteral("home layout load")); }

QRadioButton* LayoutSettingsPage::option(HomeLayoutMode mode) const {
  for (size_t i = 0; i < home_layout_text::kOptions.size(); ++i)
    if (home_layout_text::kOptions[i].mode == mode) return m_options.value(int(i));
  return nullptr;
}

QCoro::Task<void> LayoutSettingsPage::loadSavedMode() {
  QPointer<LayoutSettingsPage> self(this);
  const QString key = QString::fromLatin1(home_layout_text::kKey);
  const std::optional<QString> stored = co_await AppData::get(key);
  if (!self) co_return;
  m_selected = homeLayoutModeFromString(stored.value_or(QString()));
  refresh();
}

void LayoutSettingsPage::choose(HomeLayoutMode mode) {
  m_selected = mode;
  refresh();
  // A later choice simply overwrites this one. A store that cannot be
  // written costs the choice's next start only (nothing throws out of a slot).
  try {
    AppData::setNow(QString::fromLatin1(home_layout_text::kKey), homeLayoutModeName(mode));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("LayoutSettingsPage: home layout not kept: %1").arg(QString::fromUtf8(e.what())));
  }
}

void LayoutSettingsPage::refresh() {
  for (size_t i = 0; i < home_layout_text::kOptions.size(); ++i) m_options[int(i)]->setChecked(home_layout_text::kOptions[i].mode == m_selected);
}

}  // namespace brelo
