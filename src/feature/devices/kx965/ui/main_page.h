#pragma once
// "/MainPageKX965": the screen of one video wall processor, a thin widget
// over MainPageController on the family page frame. The navigator's top bar carries the record's tag
// and the pending-refresh spinner; below come the shown tab (Wall, Video,
// Audio, Settings) and the tab bar. Only the shown tab lives.
#include "feature/devices/kx965/main_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::kx965 {

// The Audio tab: nothing to set yet.
class AudioPage : public QWidget {
  Q_OBJECT
 public:
  explicit AudioPage(DevicePtr device, QWidget* parent = nullptr);
};

class MainPage : public FamilyPageOf<MainPageController> {
  Q_OBJECT
 public:
  explicit MainPage(QWidget* parent = nullptr);

 protected:
  QWidget* makeTab(int index) override;
};

}  // namespace brelo::kx965
