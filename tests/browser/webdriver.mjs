// A small client of classic WebDriver (the HTTP protocol WebKitWebDriver speaks): a session, navigation,
// scripts, input actions, the window's size and screenshots. Every command that fails throws with the
// driver's own error and message.
export class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(base, capabilities) {
    const value = await command(base, "POST", "/session", { capabilities: { alwaysMatch: capabilities } });
    return new WebDriverSession(base, value.sessionId);
  }

  send(method, path, body) {
    return command(this.base, method, `/session/${this.id}${path}`, body);
  }

  goto(url) {
    return this.send("POST", "/url", { url });
  }
  back() {
    return this.send("POST", "/back", {});
  }
  refresh() {
    return this.send("POST", "/refresh", {});
  }
  // Runs `body` (a function's source, or a function) in the page with `arg`; a promise it returns is awaited.
  evaluate(body, arg) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${String(body)})(arguments[0]))
        .then((value) => done({ value: value === undefined ? null : value }),
              (error) => done({ error: String(error && error.stack || error) }));`;
    return this.send("POST", "/execute/async", { script, args: [arg === undefined ? null : arg] }).then((r) => {
      if (r && r.error) throw new Error(`in the page: ${r.error}`);
      return r ? r.value : null;
    });
  }
  setTimeouts(ms) {
    return this.send("POST", "/timeouts", { script: ms, pageLoad: ms, implicit: 0 });
  }
  setWindowRect(rect) {
    return this.send("POST", "/window/rect", rect);
  }
  actions(sources) {
    return this.send("POST", "/actions", { actions: sources });
  }
  releaseActions() {
    return this.send("DELETE", "/actions");
  }
  async screenshot() {
    return Buffer.from(await this.send("GET", "/screenshot"), "base64");
  }
  close() {
    return this.send("DELETE", "");
  }
}

async function command(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json; charset=utf-8" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let reply;
  try {
    reply = JSON.parse(text);
  } catch {
    throw new Error(`${method} ${path}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
  }
  const value = reply.value;
  if (!response.ok || (value && value.error))
    throw new Error(`${method} ${path}: ${value && value.error}: ${value && value.message}`);
  return value;
}
