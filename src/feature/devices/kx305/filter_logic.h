#pragma once
// The port filter without a window: which encoders, decoders, matrix presets
// and walls the pages show. Each choice is written into the "show" flag of
// the driver's own record at once; nothing goes to the controller.
#include <QList>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx305 {

class Device;

namespace texts {
inline constexpr const char* kFilterTitle = "Filter Visible Endpoints";
inline constexpr const char* kFilterAll = "All";
inline constexpr const char* kFilterNone = "X";
inline constexpr const char* kVideoWallPrefix = "Video Wall ";
}  // namespace texts

inline constexpr const char* kFilterGroups[] = {"inputs", "outputs", "scenes", "videoWalls"};

// The group key with its first letter in upper case.
QString filterGroupHeader(const char* group);
// 0 when the group is absent or not a list.
int portLength(const Device& device, const char* group);
// The driver's own record at `n`, or null (a diagnostic line says why).
Json* portData(Device& device, const char* group, int n);
// The row label of record `n` of the group.
QString filterRowLabel(const char* group, const Json& record, int n);
// "show", true when absent.
bool shownFlag(const Json& record);

class FilterSelection {
 public:
  explicit FilterSelection(Device& device);
  // Flag n of the group (appended from the record when missing).
  bool flag(const char* group, int n);
  void setFlag(const char* group, int n, bool value);
  void setAll(const char* group, bool value);
  // "Close": the pages redraw.
  void close();

 private:
  QList<bool>& flagsOf(const char* group);
  void writeShow(const char* group, int n, bool value);

  Device& m_device;
  QList<bool> m_flags[4];
};

}  // namespace brelo::kx305
