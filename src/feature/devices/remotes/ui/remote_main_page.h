#pragma once
// What every brand remote page ("/MainPageRemote...", and inside the control
// panel's device panel) does the same: it holds the shared remote frame,
// built once for the route arguments (at construction when it has them, at
// the navigator's start() otherwise), and takes its title from the frame.
#include <QString>

#include "common/app_shell.h"
#include "widgets/shell/page.h"

namespace brelo {

class RemoteMainScaffold;

class RemoteMainPage : public Page {
  Q_OBJECT
 public:
  ~RemoteMainPage() override;

  void start(const RouteArgs& args) override;
  QString title() const override;

  RemoteMainScaffold* scaffold() const { return m_scaffold; }

 protected:
  // `fallbackTitle` stands until the frame is built. A page given route
  // arguments calls start() with them at the end of its own constructor.
  RemoteMainPage(const QString& objectName, QString fallbackTitle, QWidget* parent);
  // Builds the brand's frame for `args` and hands it to setScaffold; once.
  virtual void build(const RouteArgs& args) = 0;
  void setScaffold(RemoteMainScaffold* scaffold);

 private:
  bool m_built = false;
  QString m_fallbackTitle;
  RemoteMainScaffold* m_scaffold = nullptr;
};

}  // namespace brelo
