#pragma once
// A small server with tools, resources and prompts whose answers the tests
// know exactly, and helpers to send it request texts.
#include <coroutine>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include "common/json.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::test {

// Holds a coroutine until the test opens it: `co_await gate.wait()`.
// (QCoro copies what it awaits, so the awaiter only points at the gate.)
class ManualGate {
 public:
  struct Awaiter {
    ManualGate* gate;
    bool await_ready() const noexcept { return gate->m_open; }
    void await_suspend(std::coroutine_handle<> h) { gate->m_waiter = h; }
    void await_resume() const noexcept {}
  };
  Awaiter wait() { return Awaiter{this}; }
  void open() {
    m_open = true;
    if (auto h = std::exchange(m_waiter, {}))
      QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
  }

 private:
  bool m_open = false;
  std::coroutine_handle<> m_waiter;
};

McpTool makeTool(const QString& name, bool readOnly, McpToolHandler handler, const QString& domain = QStringLiteral("kx7"));
// Echo and failing tools (hot and extended), two resources, two prompts.
std::unique_ptr<McpServer> makeFixtureServer();

// One request text through handle(); the compact answer, or none.
std::optional<std::string> answer(McpServer& server, const std::string& request);
Json callResult(McpServer& server, const QString& tool, const Json& arguments);

}  // namespace brelo::test
