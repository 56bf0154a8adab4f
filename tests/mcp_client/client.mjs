// Drives a Brelo MCP server with the official MCP TypeScript SDK client over
// Streamable HTTP: the SDK validates every answer against the protocol's
// schemas, so any answer the protocol forbids makes a call throw.
// Usage: node client.mjs <url> <user> <password>
// Prints one JSON summary line and exits 0, or prints the failure and exits 1.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [url, user, password] = process.argv.slice(2);
if (!url || user === undefined || password === undefined) {
  console.error("usage: node client.mjs <url> <user> <password>");
  process.exit(2);
}

const META_TOOL = "list_mcp_domains";
const RESOURCE_URI = "brelo://domains";
const PROMPT = "kx7_fix_and_verify";

function fail(message) {
  throw new Error(message);
}

async function main() {
  const auth = "Basic " + Buffer.from(`${user}:${password}`, "utf8").toString("base64");
  const transport = new StreamableHTTPClientTransport(new URL(url), {
    requestInit: { headers: { Authorization: auth } },
  });
  const client = new Client({ name: "brelo-sdk-test", version: "1.0.0" });
  // Errors the transport reports outside a request (a refused stream, an
  // unparsable message) are protocol faults too.
  const transportErrors = [];
  client.onerror = (e) => transportErrors.push(String(e?.stack ?? e));

  await client.connect(transport);
  const server = client.getServerVersion();
  if (!server?.name) fail("initialize: no serverInfo.name");
  const caps = client.getServerCapabilities() ?? {};
  for (const c of ["tools", "resources", "prompts"]) if (!caps[c]) fail(`initialize: no "${c}" capability`);

  const tools = (await client.listTools()).tools;
  if (!tools.some((t) => t.name === META_TOOL)) fail(`tools/list: no ${META_TOOL}`);

  const called = await client.callTool({ name: META_TOOL, arguments: {} });
  if (called.isError) fail(`tools/call ${META_TOOL}: isError: ${JSON.stringify(called.content)}`);
  const text = called.content.find((c) => c.type === "text")?.text;
  if (!text) fail(`tools/call ${META_TOOL}: no text content`);
  const overview = JSON.parse(text);
  if (!Array.isArray(overview.domains) || overview.domains.length === 0) fail(`tools/call ${META_TOOL}: no domains`);

  const resources = (await client.listResources()).resources;
  if (!resources.some((r) => r.uri === RESOURCE_URI)) fail(`resources/list: no ${RESOURCE_URI}`);
  const read = await client.readResource({ uri: RESOURCE_URI });
  if (read.contents.length !== 1 || read.contents[0].uri !== RESOURCE_URI) fail("resources/read: wrong contents");
  JSON.parse(read.contents[0].text);
  // Clients of the resources capability ask for templates too; none are offered.
  const templates = (await client.listResourceTemplates()).resourceTemplates;
  if (!Array.isArray(templates) || templates.length !== 0) fail("resources/templates/list: expected an empty list");

  const prompts = (await client.listPrompts()).prompts;
  const prompt = prompts.find((p) => p.name === PROMPT);
  if (!prompt) fail(`prompts/list: no ${PROMPT}`);
  const args = {};
  for (const a of prompt.arguments ?? []) if (a.required) args[a.name] = "sdk-test-device";
  const got = await client.getPrompt({ name: PROMPT, arguments: args });
  const promptText = got.messages.map((m) => (m.content.type === "text" ? m.content.text : "")).join("\n");
  if (!promptText.includes("sdk-test-device")) fail("prompts/get: the argument is not in the text");

  await client.close();
  if (transportErrors.length) fail("transport errors:\n" + transportErrors.join("\n"));
  console.log(
    JSON.stringify({
      ok: true,
      server: server.name,
      protocolVersion: transport.protocolVersion ?? null,
      tools: tools.length,
      resources: resources.length,
      prompts: prompts.length,
    }),
  );
}

main().then(
  () => process.exit(0),
  (e) => {
    // The transport's errors carry the HTTP status apart from the message.
    const status = typeof e?.code === "number" ? ` (HTTP ${e.code})` : "";
    console.error(`mcp client test failed${status}: ` + (e?.stack ?? e));
    process.exit(1);
  },
);
