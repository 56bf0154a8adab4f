#pragma once
// "/LayoutSettingsPage": how the home page arranges devices, stored as
// "home_layout_mode".
#include <QList>

#include "feature/app_settings/home_layout_mode.h"
#include "widgets/shell/page.h"

class QRadioButton;

namespace brelo {

class LayoutSettingsPage : public Page {
  Q_OBJECT
 public:
  explicit LayoutSettingsPage(QWidget* parent = nullptr);
  QString title() const override;
  void start(const RouteArgs& args) override;
  HomeLayoutMode selected() const { return m_selected; }
  QRadioButton* option(HomeLayoutMode mode) const;

 private:
  QCoro::Task<void> loadSavedMode();
  void choose(HomeLayoutMode mode);
  void refresh();

  HomeLayoutMode m_selected = HomeLayoutMode::default_;
  QList<QRadioButton*> m_options;
};

}  // namespace brelo
