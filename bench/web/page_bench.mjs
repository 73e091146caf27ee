// The page's figures: what a first visit downloads (gzipped and Brotli), the first frame after navigation,
// and the main thread's time in every animation frame while the autoplayer plays levels 0-3, in headless
// Chromium at a phone's screen (390x844 CSS pixels at device scale 3), its CPU as it is (1x) and slowed
// four times (CDP Emulation.setCPUThrottlingRate, the factor web performance tools use for a mid-range
// phone), with the page's WebGL draw calls made and stubbed out (to tell drawing from the rest).
// Usage: node page_bench.mjs SITE_DIR [--runs N] [--seconds S] [--serial]
//   --runs N      first visits for each first-frame figure (default 5)
//   --seconds S   the longest a frame run may take (default 180): a machine that cannot play the four levels
//                 in that time gets the figures of the frames it played, and says how far it got
//   --serial      play the four frame runs one after the other (cleaner on a busy machine, four times longer)
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const args = process.argv.slice(2);
const site = args[0];
const option = (name, fallback) => (args.indexOf(name) > 0 ? args[args.indexOf(name) + 1] : fallback);
const runs = Number(option("--runs", 5));
const seconds = Number(option("--seconds", 180));
const serial = args.includes("--serial");
if (!site || !fs.existsSync(path.join(site, "index.html")) || !(runs > 0) || !(seconds > 0)) {
  console.error("usage: node page_bench.mjs SITE_DIR [--runs N] [--seconds S] [--serial]   (SITE_DIR: a built site, build/web/site)");
  process.exit(2);
}
const { chromium } = createRequire(path.join(repo, "tools/web/"))("playwright-core");
const kb = (bytes) => (bytes / 1024).toFixed(0).padStart(6);

// ---- Weight: what a first visit downloads, each file compressed as the build's copies are (gzip 9,
// Brotli 11); the icons come after the first frame, when the service worker keeps the site for offline play.
const parts = [
  ["wasm", ["fusebolt-web.wasm"]],
  ["data", ["fusebolt-web.data"]],
  ["js", ["fusebolt-web.js"]],
  ["page", ["index.html", "manifest.webmanifest", "sw.js"]],
];
const brotli = (bytes) => zlib.brotliCompressSync(bytes, { params: {
  [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
  [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;
const total = { raw: 0, gz: 0, br: 0 };
console.log("weight         raw KB  gzip KB  brotli KB");
for (const [name, files] of parts) {
  const w = { raw: 0, gz: 0, br: 0 };
  for (const file of files) {
    const bytes = fs.readFileSync(path.join(site, file));
    w.raw += bytes.length;
    w.gz += zlib.gzipSync(bytes, { level: 9 }).length;
    w.br += brotli(bytes);
  }
  for (const k of Object.keys(total)) total[k] += w[k];
  console.log(`weight  ${name.padEnd(5)} ${kb(w.raw)}   ${kb(w.gz)}     ${kb(w.br)}`);
}
console.log(`weight  all   ${kb(total.raw)}   ${kb(total.gz)}     ${kb(total.br)}   (goal gzipped <= 600 KB)`);
const icons = fs.readdirSync(path.join(site, "icons")).reduce((n, f) => n + fs.statSync(path.join(site, "icons", f)).size, 0);
console.log(`weight  then the service worker's icons: ${(icons / 1024).toFixed(0)} KB (PNG)`);

// ---- Served on loopback as tools/serve-web.sh serves it (the build's compressed copies; gzip made on the
// fly for a site built without them)
const server = spawn("python3", [path.join(repo, "tools/web/serve.py"), site, "0", "--host", "127.0.0.1", "--gzip"],
  { env: { ...process.env, FUSEBOLT_SERVE_QUIET: "1" }, stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (c) => { text += c; const m = /localhost:(\d+)/.exec(text); if (m) resolve(`http://127.0.0.1:${m[1]}/`); });
  server.on("exit", (code) => reject(new Error(`serve.py ended (${code}) before it served`)));
});
const chromiumPath = process.env.FUSEBOLT_CHROMIUM || "/usr/bin/chromium";
const launch = () => chromium.launch({ executablePath: chromiumPath,
  args: ["--disable-background-networking", "--disable-component-update", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const quantile = (s, q) => (s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN);

async function openPage(browser, rate, address, initScript) {
  const context = await browser.newContext(phone); // a first visit each time: nothing cached
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript.script, initScript.arg);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  await page.goto(address);
  return { context, page };
}

// ---- First frame after navigation, a first visit each time
{
  const browser = await launch();
  for (const rate of [4, 1]) {
    const firstFrames = [];
    for (let i = 0; i < runs; ++i) {
      const { context, page } = await openPage(browser, rate, url);
      await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 120000 });
      firstFrames.push(await page.evaluate(() => Module.fuseboltFirstFrameMs));
      await context.close();
    }
    const s = sorted(firstFrames);
    console.log(`first frame after navigation at ${rate}x: median ${quantile(s, 0.5).toFixed(0)} ms, worst ` +
      `${s[s.length - 1].toFixed(0)} ms over ${runs} first visits (${firstFrames.map((x) => x.toFixed(0)).join(", ")})` +
      (rate === 4 ? "   (goal <= 1500 ms)" : ""));
  }
  await browser.close();
}

// ---- Every animation frame of levels 0-3. Runs in the page before its own scripts: times each animation
// frame callback (the game's steps and its drawing), and after it, outside the time, reads the page status
// to say what happened on that frame. A door blast, the vault's detonations and a loss of sticks are told
// by the vibration the game asks for with them (the page counts them; their lengths are read from
// tools/content/sounds.py).
function recorder({ stubDraws }) {
  if (stubDraws)
    for (const gl of [self.WebGL2RenderingContext, self.WebGLRenderingContext])
      for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced", "drawRangeElements"])
        if (gl && gl.prototype[name]) gl.prototype[name] = function () {};
  const frames = [];
  const bench = (window.__fuseboltBench = { frames, statusMs: 0, report: null });
  // The vibrations the game asked for on this frame, as the page counts them (it sends none without a gesture).
  let asked = 0;
  const buzzes = () => {
    const v = window.Module && Module.fuseboltVibrations;
    if (!v || v.count === asked) return "";
    const fresh = v.last.slice(-Math.min(v.count - asked, v.last.length));
    asked = v.count;
    return fresh.join(",");
  };
  const ownFrame = window.requestAnimationFrame.bind(window);
  let loads = null;
  window.requestAnimationFrame = (callback) => ownFrame((time) => {
    buzzes();
    const start = performance.now();
    try {
      callback(time);
    } finally {
      const end = performance.now();
      const status = !bench.report && window.Module && Module.fuseboltFirstFrameMs && Module.fuseboltStatus
        ? Module.fuseboltStatus() : null;
      if (status) {
        bench.statusMs += performance.now() - end;
        const loaded = loads !== null && status.loads !== loads;
        loads = status.loads;
        frames.push([start, end - start, status.buildIndex, status.steps, loaded ? 1 : 0, buzzes()]);
        bench.report = status.report;
      }
    }
  });
}

const LABELS = ["first frames", "level load", "door blast", "vault chain", "stick loss", "other"];
// The vibrations as the content's generator sets them.
const buzzOf = Object.fromEntries([...fs.readFileSync(path.join(repo, "tools/content/sounds.py"), "utf8")
  .matchAll(/^(\w+)_VIBRATE_MS = (\d+)/gm)].map((m) => [m[1], Number(m[2])]));
if (!(buzzOf.DOOR && buzzOf.VAULT && buzzOf.LOSS))
  throw new Error("tools/content/sounds.py no longer sets DOOR_, VAULT_ and LOSS_VIBRATE_MS: update the labels here");
function label(frame, firstAt) {
  const [start, , , , loaded, buzzes] = frame;
  const buzzed = buzzes ? buzzes.split(",").map(Number) : [];
  if (loaded) return "level load";
  if (buzzed.includes(buzzOf.DOOR)) return "door blast";
  if (buzzed.includes(buzzOf.VAULT)) return "vault chain";
  if (buzzed.includes(buzzOf.LOSS)) return "stick loss";
  if (start - firstAt < 2000) return "first frames";
  return "other";
}

async function playLevels(rate, stubDraws) {
  const browser = await launch();
  try {
    const { page } = await openPage(browser, rate, `${url}?autoplay=1&level=0&levels=4&seed=1`,
      { script: recorder, arg: { stubDraws } });
    await page.waitForFunction(() => window.__fuseboltBench && window.__fuseboltBench.report, null,
      { timeout: seconds * 1000, polling: 1000 }).catch(() => {});
    const result = await page.evaluate(() => {
      const { frames, statusMs, report } = window.__fuseboltBench;
      return { frames: frames.slice(), statusMs: statusMs / Math.max(1, frames.length), levels: report ? report.levels.length : null };
    });
    if (!result.frames.length) throw new Error(`the page drew no frame in ${seconds} s at ${rate}x`);
    return result;
  } finally {
    await browser.close();
  }
}

const configs = [[1, false], [1, true], [4, false], [4, true]];
const started = performance.now();
const results = serial
  ? await configs.reduce(async (all, [rate, stub]) => [...(await all), await playLevels(rate, stub)], Promise.resolve([]))
  : await Promise.all(configs.map(([rate, stub]) => playLevels(rate, stub)));
console.log(`frames: levels 0-3 autoplayed (seed 1), 390x844 at 3x; the main thread's ms in each animation frame ` +
  `(${serial ? "one run after the other" : "the four runs at once"}, ${((performance.now() - started) / 1000).toFixed(0)} s)`);
console.log("cpu draws    frames    p50    p95    p99     max  >16.7  >33   long frames (>16.7 ms) by what happened on them");
configs.forEach(([rate, stub], i) => {
  const { frames, statusMs, levels } = results[i];
  const last = frames[frames.length - 1];
  const played = levels ? "levels 0-3" : `cut at ${seconds} s: level ${last[2]}, ${last[3]} steps`;
  const s = sorted(frames.map((f) => f[1]));
  const firstAt = frames[0][0];
  const long = frames.filter((f) => f[1] > 16.7);
  const where = LABELS.map((name) => {
    const these = long.filter((f) => label(f, firstAt) === name);
    return these.length ? `${name} ${these.length} (max ${Math.max(...these.map((f) => f[1])).toFixed(0)})` : null;
  }).filter(Boolean).join(", ");
  console.log(`${rate}x  ${stub ? "stubbed" : "drawn  "} ${String(frames.length).padStart(6)} ` +
    [0.5, 0.95, 0.99].map((q) => quantile(s, q).toFixed(2).padStart(6)).join(" ") +
    ` ${s[s.length - 1].toFixed(1).padStart(7)} ${String(long.length).padStart(6)} ` +
    `${String(frames.filter((f) => f[1] > 33).length).padStart(4)}   ${where || "none"}` +
    `   [${played}; status read ${statusMs.toFixed(2)} ms/frame, not counted]`);
});
for (const [i, [rate, stub]] of configs.entries()) {
  const { frames } = results[i];
  const firstAt = frames[0][0];
  const worst = [...frames].sort((a, b) => b[1] - a[1]).slice(0, 5);
  console.log(`  longest at ${rate}x ${stub ? "stubbed" : "drawn"}: ` + worst.map((f) =>
    `${f[1].toFixed(0)} ms (${label(f, firstAt)}, level ${f[2]}, step ${f[3]}, ${((f[0] - firstAt) / 1000).toFixed(1)} s)`).join("; "));
}
console.log("goal at 4x: p99 <= 12 ms, no frame over 33 ms, loads and blasts included");
server.kill();
