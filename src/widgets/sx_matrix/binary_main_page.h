#pragma once
// The main page of the 16×16 binary-status matrices (KX-586, KX-503) on the
// shared matrix shell: the Video, Audio and Input tabs over a driver of the
// page's own built from the record, and the menu (manual, port names, device
// and app presets, about). Loading an app preset runs the loading overlay.
#include "feature/devices/local_model/sx_binary_matrix_pages.h"
#include "feature/devices/local_model/sx_matrix_page_controller.h"
#include "widgets/page_controls/family_main_page.h"

namespace brelo::sx_matrix {

enum class BinaryMenu { manual, portInfo, devicePresets, appPresets, about };
const char* binaryMenuText(BinaryMenu entry);
inline constexpr const char* kBinaryTabs[] = {"Video", "Audio", "Input"};
enum class BinaryTab { video = 0, audio = 1, input = 2 };

class BinaryMainPage : public FamilyMainPage {
  Q_OBJECT
 public:
  BinaryMainPage(sx_binary::MatrixPtr device, const char* prefix, QWidget* parent = nullptr);
  ~BinaryMainPage() override;

  SxMatrixPageController* controller() { return &m_controller; }
  sx_binary::MatrixPtr device() const { return m_device; }
  void start(const RouteArgs& args) override;
  // The overlay's period (tests run it short).
  void setLoadingPeriod(std::chrono::milliseconds period) { m_period = period; }

 protected:
  QCoro::Task<void> runOwnEntry(int entry) override;
  QWidget* makeTab(int index) override;
  // The name editor's redraw is the tabs' own.
  void redrawTab() override {}

 private:
  QCoro::Task<void> runPresets(sx_binary::PresetKind kind);

  sx_binary::MatrixPtr m_device;
  SxMatrixPageController m_controller;
  std::chrono::milliseconds m_period = sx_binary::LoadingRun::kPeriod;
};

}  // namespace brelo::sx_matrix
