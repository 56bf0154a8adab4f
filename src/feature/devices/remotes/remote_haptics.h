#pragma once
// Touch feedback of the remote pads. Desktops have none, so the default does
// nothing; a platform that has it installs its own.
namespace brelo {

class RemoteHaptics {
 public:
  virtual ~RemoteHaptics() = default;
  virtual void selectionClick() {}
  virtual void lightImpact() {}

  static RemoteHaptics& current();
  static void install(RemoteHaptics* haptics);  // not owned; nullptr: none
};

}  // namespace brelo
