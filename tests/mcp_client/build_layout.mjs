// An assistant's session through the official MCP TypeScript SDK client: it
// builds a two-page control-panel layout on an empty device from nothing
// (pages, commands, a button grid, a dropdown group, a variable, a macro),
// reviews it, applies the safe fixes, verifies it and sends one member of the
// button group to the device. Extended tools are reached through the invoke
// meta tools, as the server's instructions say.
// Usage: node build_layout.mjs <url> <user> <password> <device id> <device port>
// Prints one JSON line with what it built and exits 0, or prints the failure
// and exits 1.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [url, user, password, deviceId, devicePort] = process.argv.slice(2);
if (!url || !deviceId || !devicePort) {
  console.error("usage: node build_layout.mjs <url> <user> <password> <device id> <device port>");
  process.exit(2);
}

function fail(message) {
  throw new Error(message);
}

async function main() {
  const auth = "Basic " + Buffer.from(`${user}:${password}`, "utf8").toString("base64");
  const transport = new StreamableHTTPClientTransport(new URL(url), {
    requestInit: { headers: { Authorization: auth } },
  });
  const client = new Client({ name: "brelo-layout-builder", version: "1.0.0" });
  const transportErrors = [];
  client.onerror = (e) => transportErrors.push(String(e?.stack ?? e));
  await client.connect(transport);

  const listed = new Set((await client.listTools()).tools.map((t) => t.name));
  const described = new Map();
  // Calls a tool the way a client must: hot tools directly, the others
  // through the invoke wrapper its description names.
  async function tool(name, args) {
    let result;
    if (listed.has(name)) {
      result = await client.callTool({ name, arguments: args });
    } else {
      if (!described.has(name)) {
        const d = await client.callTool({ name: "mcp_describe_tool", arguments: { name } });
        if (d.isError) fail(`mcp_describe_tool ${name}: ${JSON.stringify(d.content)}`);
        described.set(name, JSON.parse(d.content[0].text));
      }
      const readOnly = described.get(name).annotations?.readOnlyHint ?? described.get(name).readOnlyHint;
      const wrapper = readOnly ? "mcp_invoke_readonly_tool" : "mcp_invoke_tool";
      const wrapped = { name, arguments: args };
      if (!readOnly) wrapped.confirm_tool = name;
      result = await client.callTool({ name: wrapper, arguments: wrapped });
    }
    const text = result.content.find((c) => c.type === "text")?.text ?? "";
    if (result.isError) fail(`${name} ${JSON.stringify(args)}: ${text}`);
    return JSON.parse(text);
  }

  const device = { device_id: deviceId };
  const devices = await tool("kx7_list_devices", {});
  const row = (devices.items ?? devices).find?.((d) => d.id === deviceId) ?? null;
  if (!row) fail(`kx7_list_devices: no device ${deviceId}: ${JSON.stringify(devices)}`);
  if (row.isKx7LayoutSurface !== true) fail(`device ${deviceId} is not a layout surface`);

  // Two pages; the first replaces the empty default page.
  const main = await tool("kx7_add_page", { ...device, name: "Main", response_format: "detailed" });
  const sources = await tool("kx7_add_page", { ...device, name: "Sources", response_format: "detailed" });
  if (!main.replacedDefaultPage) fail("kx7_add_page: the default page was not replaced");
  const mainPage = main.page_id;
  const sourcesPage = sources.page_id;

  const target = { protocol: "tcp", target: "127.0.0.1", port: Number(devicePort), connectionStrategy: "tcpOneshot", appendCrlf: false };
  const commands = await tool("kx7_batch_add_commands", {
    ...device,
    commands: [
      { name: "Route input", payloadString: "IN {{index}}", ...target },
      { name: "Select source", payloadString: "SRC {{selectedValue}}", ...target },
      { name: "Power on", payloadString: "PWR ON", ...target },
    ],
  });
  const ids = commands.command_ids ?? [];
  if (ids.length !== 3) fail(`kx7_batch_add_commands: ${JSON.stringify(commands)}`);
  const [routeId, selectId, powerId] = ids;

  const grid = await tool("kx7_create_component_grid", {
    ...device,
    page_id: mainPage,
    cell_type: "button",
    rows: 1,
    columns: 4,
    shared_command_id: routeId,
    index_start_at_one: true,
    origin_x: 40,
    origin_y: 40,
    response_format: "detailed",
  });
  const buttonGroup = grid.group_id;
  const buttons = grid.group?.componentIds ?? [];
  if (!buttonGroup || buttons.length !== 4) fail(`kx7_create_component_grid (buttons): ${JSON.stringify(grid)}`);

  const dropdowns = await tool("kx7_create_component_grid", {
    ...device,
    page_id: sourcesPage,
    cell_type: "dropdown",
    count: 2,
    shared_command_id: selectId,
    options: ["hdmi1", "hdmi2", "hdmi3"],
    options_display_labels: ["HDMI 1", "HDMI 2", "HDMI 3"],
    origin_x: 40,
    origin_y: 40,
    response_format: "detailed",
  });
  if (!dropdowns.group_id) fail(`kx7_create_component_grid (dropdowns): ${JSON.stringify(dropdowns)}`);
  await tool("kx7_seed_dropdown_selection", { ...device, group_id: dropdowns.group_id, option_index: 0 });

  const volume = await tool("kx7_set_variable", { ...device, variable: { name: "Volume", type: "number", value: 10 } });
  const macro = await tool("kx7_add_macro", {
    ...device,
    macro: { name: "Start up", trigger: "manual", steps: [{ stepType: "command", commandId: powerId }] },
  });

  // A caption far too narrow for its text: the review flags it and the
  // geometry fixes widen it.
  const caption = await tool("kx7_add_component", {
    ...device,
    page_id: sourcesPage,
    component: { type: "text", text: "Choose the source for each display", x: 40, y: 200, width: 60, height: 24 },
  });
  const captionId = caption.addedComponent?.id;
  const review = await tool("kx7_review_layout", device);
  const flagged = (review.observations ?? []).filter((o) => (o.componentIds ?? [o.componentId]).includes(captionId));
  if (!flagged.length) fail(`kx7_review_layout: the narrow caption is not flagged: ${JSON.stringify(review).slice(0, 2000)}`);
  const fixes = await tool("kx7_apply_review_fixes", { ...device, dry_run: false, include_geometry: true });
  const verdict = await tool("kx7_verify_layout", device);

  // The third button, as a tap would send it.
  const preview = await tool("kx7_execute_group_command", { ...device, group_id: buttonGroup, component_id: buttons[2] });
  const sent = await tool("kx7_execute_group_command", {
    ...device,
    group_id: buttonGroup,
    component_id: buttons[2],
    execute: true,
    expected_pattern: "^IN 3$|bytes sent",
  });

  const layout = await tool("kx7_get_layout", { ...device, view: "full" });
  await client.close();
  if (transportErrors.length) fail("transport errors:\n" + transportErrors.join("\n"));
  console.log(
    JSON.stringify({
      ok: true,
      pages: [mainPage, sourcesPage],
      commands: ids,
      buttonGroup,
      buttons,
      dropdownGroup: dropdowns.group_id,
      variable: volume.variable?.id ?? volume.variableId ?? null,
      macro: macro.addedMacro?.id ?? null,
      macroDangling: macro.danglingCommands ?? null,
      reviewFindings: review.observations?.length ?? review.count ?? null,
      fixesApplied: fixes.applied ?? fixes.appliedCount ?? null,
      captionFlagged: flagged.map((o) => o.ruleId ?? o.rule ?? null),
      verifyOk: verdict.ok ?? null,
      previewPayload: preview.resolvedPayload ?? null,
      sentPayload: sent.resolvedPayload ?? null,
      executed: sent.executionReport ?? null,
      layoutPages: (layout.layout ?? layout).pages?.length ?? null,
    }),
  );
}

main().then(
  () => process.exit(0),
  (e) => {
    const status = typeof e?.code === "number" ? ` (HTTP ${e.code})` : "";
    console.error(`layout builder failed${status}: ` + (e?.stack ?? e));
    process.exit(1);
  },
);
