#pragma once
// What the two decoder models' route pages share: the record and client
// from the route (or a placeholder), the title, the "embedded" flag of a
// control-panel panel, and the scene page started after the first frame.
#include <memory>

#include <QPointer>

#include "feature/devices/remotes/vorrin_decoder_cgi/ui/vorrin_decoder_main_page.h"
#include "widgets/shell/page.h"

namespace brelo::remotes {

// The page bar's kind for a toast of the scene page.
MessageKind messageKindOf(VorrinToastKind kind);

class VorrinDecoderRoutePage : public Page {
  Q_OBJECT
 public:
  VorrinDecoderRoutePage(const char* defaultTitle, QWidget* parent = nullptr);
  void start(const RouteArgs& args) override;
  VorrinDecoderMainPage* scenePage() const { return m_scene; }

 protected:
  // The model's device from the route, or a new one over the route's record
  // (a placeholder without one), logged in; gives its client and record.
  virtual std::shared_ptr<VorrinDecoderCgi> loginDevice(const RouteArgs& args, DeviceItem& record) = 0;

 private:
  const char* m_defaultTitle;
  QPointer<VorrinDecoderMainPage> m_scene;
  QWidget* m_barActions = nullptr;
};

}  // namespace brelo::remotes
