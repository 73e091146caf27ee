// The page in the engines of other phones' browsers, as a new player meets it: WebKitGTK (the engine of every
// iPhone browser) through WebKitWebDriver, and Firefox ESR (Gecko, as in Firefox for Android) through
// puppeteer-core over WebDriver BiDi, each in a portrait phone viewport at device scale 2 or more, under an
// Xvfb of its own and with a silent PulseAudio sink as its sound device. The page draws, a tap on PLAY starts
// the run with the sound running, a sound the page lost comes back with the next gesture, saved progress
// survives a reload and a move to another address and back, the page opens offline, and the autoplayer's
// report equals the native fusebolt-sim's.
//
// Usage: node engines_test.mjs --engine webkit|firefox --site DIR --native-sim PROGRAM [--shots DIR]
// Exit code 77 (a skip for ctest) when the engine, its driver, Xvfb or PulseAudio is missing.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { isDeepStrictEqual } from "node:util";

import { SKIP, FILE_MODE, check, expect, findProgram, nativeReport, option, plantRecords, repo, serve, sleep, stop,
  summary } from "./harness.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const engineName = option("engine");
const site = option("site");
const nativeSim = option("native-sim");
const shots = option("shots", "");
const seed = option("seed", "5");

function skip(reason) {
  console.log(`SKIP: ${reason}`);
  process.exit(SKIP);
}
if (!site || !fs.existsSync(path.join(site, "index.html"))) {
  console.error(`no built site at ${site}: build the web preset first`);
  process.exit(1);
}
const xvfb = findProgram(["Xvfb"]);
const pulseaudio = findProgram(["pulseaudio"]);
if (!xvfb || !pulseaudio) skip("Xvfb or pulseaudio is missing (tools/install-deps.sh browsers installs them)");

// ---- A display and a sound device of the test's own, gone with it
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `fusebolt-${engineName}-`));
const children = [];
function startDisplay() {
  return new Promise((resolve, reject) => {
    // Tall enough for a phone's window at device scale 2.
    const child = spawn(xvfb, ["-displayfd", "3", "-screen", "0", "1280x2000x24", "-nolisten", "tcp"],
      { stdio: ["ignore", "ignore", "ignore", "pipe"] }); // quiet: it notes every display it finds taken
    children.push(child);
    let text = "";
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    child.on("exit", (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}
async function startSound() {
  const socket = path.join(scratch, "pulse-native");
  const child = spawn(pulseaudio, ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
    "--load=module-null-sink sink_name=fusebolt", `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { stdio: "ignore", env: { ...process.env, HOME: scratch, XDG_RUNTIME_DIR: scratch } });
  children.push(child);
  for (let i = 0; i < 100 && !fs.existsSync(socket); ++i) await sleep(50);
  expect(fs.existsSync(socket), "PulseAudio did not start");
  return `unix:${socket}`;
}

// ---- The engines, behind one small interface: open, evaluate, tap, reload, back, shoot, fresh, close
const phone = { width: 390, height: 844 };

// WebKitGTK: MiniBrowser driven by WebKitWebDriver. Its automation has no touch screen on Linux (a touch
// pointer's actions arrive as mouse events), so a tap here is the closest it sends: a trusted mouse click,
// which is also what a WebKit page gets after an unhandled touch.
async function webkitEngine(env) {
  const driverPath = findProgram(["WebKitWebDriver"]);
  const browserPath = ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"]
    .map((dir) => path.join(dir, "webkit2gtk-4.1/MiniBrowser")).find((p) => fs.existsSync(p));
  if (!driverPath || !browserPath) skip("WebKitWebDriver or MiniBrowser is missing (tools/install-deps.sh browsers)");
  const port = 20000 + (process.pid % 20000);
  // GDK_SCALE: the window's device pixel ratio.
  const driver = spawn(driverPath, [`--port=${port}`], { stdio: "ignore", env: { ...env, GDK_SCALE: "2" } });
  children.push(driver);
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(base + "/status");
      break;
    } catch (e) {
      expect(i < 100, `WebKitWebDriver does not answer: ${e.message}`);
      await sleep(100);
    }
  }
  let session;
  async function fresh() {
    if (session) await session.close().catch(() => {});
    // Each session is a new MiniBrowser with storage of its own.
    session = await WebDriverSession.create(base, {
      "webkitgtk:browserOptions": { binary: browserPath, args: ["--automation"] } });
    await session.setTimeouts(60000);
    await session.setWindowRect(phone); // MiniBrowser's toolbar keeps it a little wider
  }
  await fresh();
  const mouse = (actions) => session.actions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }]);
  return {
    name: "WebKitGTK",
    fresh,
    goto: (url) => session.goto(url),
    reload: () => session.refresh(),
    back: () => session.back(),
    evaluate: (body, arg) => session.evaluate(body, arg),
    tap: (x, y) => mouse([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
      { type: "pointerDown", button: 0 }, { type: "pause", duration: 60 }, { type: "pointerUp", button: 0 }]),
    shoot: async (file) => fs.writeFileSync(file, await session.screenshot()),
    close: () => session.close(),
  };
}

// Firefox ESR over WebDriver BiDi. Its touch events are switched on (as on a phone) and a tap is a real
// touch; llvmpipe, the software renderer under Xvfb, is on its WebGL block list, so WebGL is forced on.
async function firefoxEngine(env) {
  let puppeteer;
  try {
    puppeteer = createRequire(path.join(repo, "tools/web/"))("puppeteer-core");
  } catch {
    skip("puppeteer-core is not installed (tools/install-web-drivers.sh puts it in tools/web)");
  }
  const firefox = findProgram(["firefox-esr", "firefox"]);
  if (!firefox) skip("Firefox is missing (tools/install-deps.sh browsers installs firefox-esr)");
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: firefox, headless: false, env,
    extraPrefsFirefox: { "dom.w3c_touch_events.enabled": 1, "webgl.force-enabled": true },
  });
  let context = browser.defaultBrowserContext();
  let page;
  async function fresh() {
    if (page) {
      await page.close();
      context = await browser.createBrowserContext(); // storage of its own
    }
    page = await context.newPage();
    await page.setViewport({ ...phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  }
  await fresh();
  return {
    name: "Firefox",
    fresh,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    back: () => page.goBack(),
    evaluate: (body, arg) => page.evaluate(body, arg),
    tap: (x, y) => page.touchscreen.tap(x, y),
    shoot: (file) => page.screenshot({ path: file }),
    close: () => browser.close(),
  };
}

// ---- The page's status, as the page's tests read it
let engine;
// What the page was doing when it drew nothing: whether the engine gave it animation frames at all, whether
// the program started, what its data load said and what it showed the player.
const pageState = () => engine.evaluate(() => new Promise((resolve) => {
  let frames = 0;
  const count = () => ++frames < 30 && requestAnimationFrame(count);
  requestAnimationFrame(count);
  setTimeout(() => resolve({
    visibility: document.visibilityState, animationFramesInASecond: frames,
    wasm: !!(window.Module && Module.asm), data: window.Module && Module.dataFileDownloads,
    programStarted: !!(window.Module && Module.calledRun), storage: window.Module && Module.fuseboltStorage,
    shown: (document.body ? document.body.innerText : "").slice(0, 200),
  }), 1000);
})).catch((e) => ({ unreadable: e.message }));
async function firstFrame(wait = 60000) {
  for (const until = Date.now() + wait; ;) {
    const shown = await engine.evaluate(() => !!(window.Module && Module.fuseboltFirstFrameMs)).catch(() => false);
    if (shown) return;
    if (Date.now() > until) {
      const state = await pageState();
      const error = new Error(`no first frame within ${wait / 1000} s; the page: ${JSON.stringify(state)}`);
      error.pageState = state;
      throw error;
    }
    await sleep(200);
  }
}
const status = () => engine.evaluate(() => Module.fuseboltStatus());
async function waitFor(test, what, timeout = 30000) {
  for (const until = Date.now() + timeout; ;) {
    const s = await status();
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(s)}`);
    await sleep(150);
  }
}
async function shoot(name) {
  if (shots) await engine.shoot(path.join(shots, `${engineName}-${name}`));
}
async function pixels() {
  const asked = (await status()).steps;
  await engine.evaluate(() => Module._fusebolt_request_pixels());
  return (await waitFor((s) => s.pixels && s.pixels.atStep >= asked, "the frame to be read back")).pixels;
}
const journal = (name = "analytics-a") => engine.evaluate((file) =>
  Module.FS.analyzePath(file).exists ? new TextDecoder().decode(Module.FS.readFile(file)) : "", `/data/${name}.jsonl`);
// Until the page's data folder is saved.
const saved = () => engine.evaluate(() => new Promise((resolve) => {
  const wait = () => (Module.fuseboltStorage === "ok" && Module.fuseboltSaves > 0 ? resolve() : setTimeout(wait, 50));
  wait();
}));

// ---- The checks
let { server, port, url } = await serve(site);
if (shots) fs.mkdirSync(shots, { recursive: true });
const display = await startDisplay();
const env = { ...process.env, DISPLAY: display, PULSE_SERVER: await startSound(), HOME: scratch };
delete env.WAYLAND_DISPLAY;
engine = await (engineName === "webkit" ? webkitEngine : engineName === "firefox" ? firefoxEngine
  : () => { throw new Error(`--engine is webkit or firefox, not ${engineName}`); })(env);
console.log(`engine: ${engine.name}`);

// What a returning player has: progress saved on an earlier visit.
const progress = { CurenetLevel: 2, TotalScore: 110, Level: 1, LevelFake: 1 };
const kept = (s) => s && s.storage === "ok" && isDeepStrictEqual(s.settings, progress);

try {
  await check("the saved progress loads and the first frames draw a picture in a portrait phone viewport", async () => {
    const open = async () => {
      await engine.goto(url + "no-such-page"); // the site's origin, without the game
      await engine.evaluate(plantRecords, { records: [["/data/settings.json", `file(${JSON.stringify(JSON.stringify(progress))})`]], fileMode: FILE_MODE });
      await engine.goto(url);
      await firstFrame();
    };
    try {
      await open();
    } catch (error) {
      // A browser window that the display never shows gets no animation frames, so no page in it can draw:
      // that is the test's display, not the page. Once, in a new window; anything else is the page's fault.
      const state = error.pageState;
      if (!state || (state.visibility !== "hidden" && state.animationFramesInASecond > 0)) throw error;
      console.log(`      the window gave the page no frames (${JSON.stringify(state)}); trying a new window`);
      await engine.fresh();
      await open();
    }
    const s = await status();
    expect(kept(s), `storage ${s.storage}, settings ${JSON.stringify(s.settings)}`);
    expect(s.pixelRatio >= 2 && s.canvas[1] > s.canvas[0], `canvas ${s.canvas} at device scale ${s.pixelRatio}`);
    await waitFor((t) => t.steps > 60, "a second of play"); // past the intro's fade from black
    const p = await pixels();
    expect(p.distinctColours >= 8, `only ${p.distinctColours} colours: the frame is blank`);
    expect(p.litShare > 0.5, `only ${(p.litShare * 100).toFixed(0)} % of the frame is lit`);
    const vibrate = await engine.evaluate(() => typeof navigator.vibrate);
    console.log(`      canvas ${s.canvas[0]}x${s.canvas[1]} at ${s.pixelRatio}x, navigator.vibrate: ${vibrate}`);
  });

  await check("a tap on PLAY, where the game draws it, starts the run with the sound running", async () => {
    const menu = await waitFor((s) => s.buttons.length > 0, "the menu's play button");
    await shoot("menu.png");
    expect(menu.sound === "waiting", `sound is ${menu.sound} before any touch`);
    await engine.tap(menu.buttons[0].x, menu.buttons[0].y);
    const start = (await waitFor((s) => s.player && s.player[0] > 0.5, "the runner to run")).player;
    // Waited for rather than timed: an audio context takes a moment to start on its device.
    await waitFor((s) => s.player && s.player[0] > start[0] && s.sound === "on",
      "the runner to keep running with the sound on", 10000);
    await shoot("running.png");
  });

  await check("a sound the browser suspended runs again after the next tap", async () => {
    await engine.evaluate(() => AL.currentCtx.audioCtx.suspend());
    await waitFor((s) => s.sound === "suspended", "the sound to be suspended", 5000);
    await engine.tap(200, 500);
    await waitFor((s) => s.sound === "on", "the sound to run again", 5000);
  });

  await check("after a reload the progress and the journal are still there", async () => {
    const before = await journal();
    expect(before.includes("level_start"), "the run's level_start is not in the journal");
    await saved();
    await engine.reload();
    await firstFrame();
    const s = await status();
    expect(kept(s), `storage ${s.storage}, settings ${JSON.stringify(s.settings)}`);
    expect((await journal()).startsWith(before), "the journal lost lines across the reload");
  });

  await check("a move to another address and back keeps the progress, and so does every load after", async () => {
    await engine.goto(`${url}?level=1`);
    await firstFrame();
    const moved = await status();
    expect(kept(moved), `on the new address: storage ${moved.storage}, settings ${JSON.stringify(moved.settings)}`);
    expect(moved.buildIndex === 1, `build index ${moved.buildIndex} on ?level=1`);
    await saved();
    const movedJournal = await journal("attribution-b");
    expect(movedJournal.length > 0, "the other page wrote nothing in journal B");
    await engine.back();
    // Back from the back/forward cache the page opens its database again; as the page it left saved there
    // meanwhile (its run's journal lines), it loads again rather than save its older copy over them.
    let back = null;
    let backJournal = "";
    const settled = () => kept(back) && backJournal.startsWith(movedJournal);
    for (const until = Date.now() + 60000; !settled() && Date.now() < until; await sleep(200)) {
      [back, backJournal] = await engine.evaluate(() => window.Module && Module.fuseboltFirstFrameMs
        ? [Module.fuseboltStatus(), new TextDecoder().decode(Module.FS.readFile("/data/attribution-b.jsonl"))]
        : [null, ""]).catch(() => [null, ""]); // between two pages
    }
    expect(kept(back), `back: storage ${back && back.storage}, settings ${JSON.stringify(back && back.settings)}`);
    expect(backJournal.startsWith(movedJournal), "back, the journal lost what the other page wrote");
    const how = await engine.evaluate(() => performance.getEntriesByType("navigation")[0].type);
    console.log(`      back: ${how}`);
    await engine.reload();
    await firstFrame();
    const reloaded = await status();
    expect(kept(reloaded), `reloaded: storage ${reloaded.storage}, settings ${JSON.stringify(reloaded.settings)}`);
  });

  await check("with the server gone, the page opens from its service worker", async () => {
    await engine.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await stop(server);
    try {
      await engine.reload();
      await firstFrame();
      const s = await status();
      expect(s.steps > 0 && kept(s), `offline: ${s.steps} steps, storage ${s.storage}, settings ${JSON.stringify(s.settings)}`);
    } finally {
      ({ server } = await serve(site, port));
    }
  });

  await check(`the autoplayer wins level 0 with the native fusebolt-sim's report (seed ${seed})`, async () => {
    await engine.fresh();
    await engine.goto(`${url}?autoplay=1&level=0&seed=${seed}`);
    await firstFrame();
    const s = await waitFor((t) => t.report, "the autoplayer's report", 240000);
    await shoot("autoplay.png");
    const native = nativeReport(nativeSim, 0, seed);
    expect(s.report.levels[0].outcome === "win", `the autoplayer's outcome is ${s.report.levels[0].outcome}`);
    expect(isDeepStrictEqual(s.report, native),
      `page ${JSON.stringify(s.report.levels[0])}\nnative ${JSON.stringify(native.levels[0])}`);
  });
} finally {
  await engine.close().catch(() => {});
  await stop(server);
  for (const child of children.reverse()) await stop(child);
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(summary());
