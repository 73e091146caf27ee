// The browser build played as a player would, in headless Chromium with a touch screen and a phone's
// viewport: the page draws, a tap on PLAY starts the run, a drag steers, a resize reaches the game, the
// autoplayer's report equals the native fusebolt-sim's, progress survives a reload, a page without storage
// still plays, and a lost WebGL context comes back.
//
// Usage: node browser_test.mjs --site DIR --native-sim PROGRAM [--shots DIR] [--chromium PATH]
// Exit code 77 (a skip for ctest) when Chromium or playwright-core is missing.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { isDeepStrictEqual } from "node:util";

const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");

function option(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}
const site = option("site");
const nativeSim = option("native-sim");
const shots = option("shots", "");
const seed = option("seed", "5");

function findChromium() {
  const given = option("chromium", process.env.FUSEBOLT_CHROMIUM || "");
  if (given) return given;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser", "google-chrome"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return "";
}

let playwright;
try {
  playwright = createRequire(path.join(repo, "tools/web/"))("playwright-core");
} catch {
  console.log("SKIP: playwright-core is not installed (tools/install-web-drivers.sh puts it in tools/web)");
  process.exit(SKIP);
}
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.log("SKIP: no Chromium on PATH (tools/install-deps.sh web installs Debian's chromium)");
  process.exit(SKIP);
}
if (!site || !fs.existsSync(path.join(site, "index.html"))) {
  console.error(`no built site at ${site}: build the web preset first`);
  process.exit(1);
}

// ---- A tiny harness: named checks, each failure kept, a summary at the end
const failures = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok    ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// ---- The site, served by the project's own script on a free port
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(repo, "tools/web/serve.py"), site, "0", "--host", "127.0.0.1"],
      { env: { ...process.env, FUSEBOLT_SERVE_QUIET: "1" }, stdio: ["ignore", "pipe", "inherit"] });
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /http:\/\/localhost:(\d+)\//.exec(text);
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on("exit", (code) => reject(new Error(`serve.py ended (${code}): ${text}`)));
  });
}

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function open(context, url) {
  const page = await context.newPage();
  page.on("pageerror", (e) => console.log("  page error:", e.message));
  page.gameLines = []; // what the game printed, for checks that read its complaints
  page.on("console", (m) => page.gameLines.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
  return page;
}
const status = (page) => page.evaluate(() => Module.fuseboltStatus());
async function waitFor(page, test, what, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await status(page);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}
async function shoot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name) });
}
async function pixels(page) {
  const asked = (await status(page)).steps;
  await page.evaluate(() => Module._fusebolt_request_pixels());
  return (await waitFor(page, (s) => s.pixels && s.pixels.atStep >= asked, "the frame to be read back")).pixels;
}
async function drag(page, from, to, moves = 8) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  for (let i = 1; i <= moves; ++i) {
    const t = i / moves;
    await cdp.send("Input.dispatchTouchEvent",
      { type: "touchMove", touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }) });
  }
  await page.waitForTimeout(200);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
function nativeReport(level, runSeed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "fusebolt-native-"));
  const out = execFileSync(nativeSim, ["--level", String(level), "--seed", String(runSeed), "--autoplay",
    "--report", "json", "--data-dir", data], { encoding: "utf8" });
  fs.rmSync(data, { recursive: true, force: true });
  return JSON.parse(out);
}

// ---- The checks
const { server, url } = await serve();
if (shots) fs.mkdirSync(shots, { recursive: true });
const browser = await playwright.chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});

try {
  const context = await browser.newContext(phone);
  let page;
  await check("the page loads and its first frames draw a picture", async () => {
    page = await open(context, url);
    const s = await status(page);
    expect(s.canvas[0] === 780 && s.canvas[1] === 1688, `canvas ${s.canvas} is not the viewport at 2x`);
    expect(await page.locator("#loading").isHidden(), "the loading panel is still up");
    await waitFor(page, (t) => t.steps > 60, "a second of play"); // past the intro's fade from black
    const p = await pixels(page);
    expect(p.width === 780 && p.height === 1688, `read back ${p.width}x${p.height}`);
    expect(p.distinctColours >= 8, `only ${p.distinctColours} colours: the frame is blank`);
    expect(p.litShare > 0.5, `only ${(p.litShare * 100).toFixed(0)} % of the frame is lit`);
  });

  await check("a tap on PLAY, where the game draws it, starts the run and the sound", async () => {
    const menu = await waitFor(page, (s) => s.buttons.length > 0, "the menu's play button");
    await shoot(page, "menu.png");
    expect(menu.sound === "waiting", `sound is ${menu.sound} before any touch`);
    const unpictured = page.gameLines.filter((line) => line.includes("drawn as its plain colour"));
    expect(menu.pictures > 0 && unpictured.length === 0,
      `the menu's pictures did not load (${menu.pictures} loaded) ${unpictured[0] || ""}`);
    const play = menu.buttons[0];
    await page.touchscreen.tap(play.x, play.y);
    const start = (await waitFor(page, (s) => s.player && s.player[0] > 0.5, "the runner to run")).player;
    await page.waitForTimeout(500);
    const later = await status(page);
    expect(later.player[0] > start[0], `the runner stands still at x ${later.player[0]}`);
    expect(later.sound === "on", `sound is ${later.sound} after the first touch`);
  });

  await check("a one-finger drag moves the runner sideways", async () => {
    const before = (await status(page)).player;
    await drag(page, { x: 150, y: 600 }, { x: 300, y: 600 });
    const after = await status(page);
    await shoot(page, "running.png");
    expect(Math.abs(after.player[2] - before[2]) > 0.3,
      `sideways position went from ${before[2].toFixed(3)} to ${after.player[2].toFixed(3)}`);
    expect(after.heldFingers === 0, `${after.heldFingers} fingers still held after the drag`);
  });

  await check("a resize reaches the game and the drawer", async () => {
    await page.setViewportSize({ width: 430, height: 932 });
    const s = await waitFor(page, (t) => t.screen[0] === 860, "the new screen size");
    expect(s.screen[1] === 1864 && s.canvas[0] === 860 && s.canvas[1] === 1864, `screen ${s.screen}, canvas ${s.canvas}`);
    expect((await pixels(page)).width === 860, "the drawer still draws the old size");
  });

  await check("after a reload the settings and the journals are still there", async () => {
    const before = await status(page);
    const journal = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/analytics-a.jsonl")));
    expect(journal.includes("level_start"), "the run's level_start is not in the journal");
    await page.waitForFunction(() => Module.fuseboltSaves > 0 && Module.fuseboltStorage === "ok");
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
    const after = await status(page);
    const kept = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/analytics-a.jsonl")));
    expect(kept.startsWith(journal), "the journal lost lines across the reload");
    expect(JSON.stringify(after.settings) === JSON.stringify(before.settings),
      `settings ${JSON.stringify(before.settings)} came back as ${JSON.stringify(after.settings)}`);
    expect(await page.evaluate(() => Module.FS.analyzePath("/data/attribution-b.jsonl").exists), "journal B is gone");
  });

  await check("once loaded, the page opens offline from its service worker", async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.context().setOffline(true);
    try {
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
      const s = await status(page);
      expect(s.steps > 0 && s.storage === "ok", `offline: ${s.steps} steps, storage ${s.storage}`);
    } finally {
      await page.context().setOffline(false);
    }
  });

  await check("a lost WebGL context is restored and the game draws again", async () => {
    await waitFor(page, (s) => s.buttons.length > 0, "the menu, past the intro's fade from black");
    const lose = () => page.evaluate(() => { window.fuseboltLoseContext = Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context"); window.fuseboltLoseContext.loseContext(); });
    await lose();
    await waitFor(page, (s) => s.contextLost, "the game to see the context go");
    const noticeShown = await page.locator("#notice").isVisible();
    await page.evaluate(() => window.fuseboltLoseContext.restoreContext());
    const back = await waitFor(page, (s) => !s.contextLost, "the context to come back");
    const p = await pixels(page);
    expect(noticeShown, "the page did not say the graphics were lost");
    expect(p.distinctColours >= 8, `after restoring only ${p.distinctColours} colours are drawn`);
    expect((await status(page)).steps > back.steps, "the game does not step after the restore");
  });
  await context.close();

  await check("with storage refused the page says so and the game still plays", async () => {
    const refused = await browser.newContext(phone);
    // As in a private window that refuses IndexedDB: every open fails.
    await refused.addInitScript(() => {
      const failing = () => {
        const request = { result: null, error: new DOMException("refused", "SecurityError") };
        setTimeout(() => request.onerror && request.onerror({ target: request, preventDefault() {} }), 0);
        return request;
      };
      Object.defineProperty(window, "indexedDB", { value: { open: failing, deleteDatabase: failing }, configurable: true });
    });
    const p = await open(refused, url);
    const s = await status(p);
    expect(s.storage === "refused", `storage is ${s.storage}`);
    expect(await p.locator("#notice").isVisible(), "no notice about the refused storage");
    await shoot(p, "storage-refused.png");
    const menu = await waitFor(p, (t) => t.buttons.length > 0, "the play button");
    await p.touchscreen.tap(menu.buttons[0].x, menu.buttons[0].y);
    await waitFor(p, (t) => t.player && t.player[0] > 1, "the runner to run without storage");
    await refused.close();
  });

  await check(`the autoplayer wins level 0 with the native fusebolt-sim's report (seed ${seed})`, async () => {
    const fresh = await browser.newContext({ ...phone, viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 });
    const p = await open(fresh, `${url}?autoplay=1&level=0&seed=${seed}`);
    const s = await waitFor(p, (t) => t.report, "the autoplayer's report", 240000);
    await shoot(p, "autoplay.png");
    const web = s.report;
    const native = nativeReport(0, seed);
    expect(web.levels[0].outcome === "win", `the autoplayer's outcome is ${web.levels[0].outcome}`);
    expect(isDeepStrictEqual(web, native),
      `page ${JSON.stringify(web.levels[0])}\nnative ${JSON.stringify(native.levels[0])}`);
    await fresh.close();
  });
} finally {
  await browser.close();
  server.kill();
}

console.log(failures.length ? `${failures.length} check(s) failed` : "every check passed");
process.exit(failures.length ? 1 : 0);
