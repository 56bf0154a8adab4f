#pragma once
// Opens web links in the desktop's default application. Where the desktop's
// opener tool runs on its own (xdg-open), its exit is watched: a tool that
// starts but finds no application for the link says so through the failure
// handler instead of the link opening nothing in silence.
#include <functional>

#include <QString>

#include "feature/devices/web_shortcut/web_link.h"

namespace brelo {

class DesktopUrlOpener : public UrlOpener {
 public:
  using FailureHandler = std::function<void(const QUrl& url)>;

  bool openUrl(const QUrl& url) override;
  // The process-wide opener the application installs at start.
  static DesktopUrlOpener& instance();

  // Called when a started opener tool ended in failure (after openUrl has
  // answered true).
  void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
  // The opener tool to run with the link as its one argument; empty: the
  // desktop's own (xdg-open where it is installed). Tests give a script.
  void setTool(const QString& path) { m_tool = path; }

 private:
  FailureHandler m_onFailure;
  QString m_tool;
};

}  // namespace brelo
