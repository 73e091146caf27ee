// The page's figures: its weight gzipped, the first frame after load in headless Chromium, and the cost of
// a game step of level 0 (engine and drawing on the CPU) while the autoplayer plays it.
// Usage: node page_bench.mjs SITE_DIR [--runs N]
// Ends with the phone figure: levels 0-3 autoplayed under 4x CPU throttling at 390x844, device scale 3.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.argv[2];
const runsAt = process.argv.indexOf("--runs");
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 5;
const { chromium } = createRequire(path.join(repo, "tools/web/"))("playwright-core");

// ---- Weight: what a first visit downloads, each file gzipped as a web server would (level 9)
const files = ["index.html", "fusebolt-web.js", "fusebolt-web.wasm", "fusebolt-web.data", "manifest.webmanifest", "sw.js"];
let raw = 0, packed = 0;
for (const name of files) {
  const bytes = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  packed += gz;
  console.log(`weight  ${name.padEnd(22)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KB  gzipped ${(gz / 1024).toFixed(0).padStart(5)} KB`);
}
console.log(`weight  total                  ${(raw / 1024).toFixed(0).padStart(6)} KB  gzipped ${(packed / 1024).toFixed(0).padStart(5)} KB`);

// ---- Served compressed on loopback; Chromium with a phone's viewport
const server = spawn("python3", [path.join(repo, "tools/web/serve.py"), site, "0", "--host", "127.0.0.1", "--gzip"],
  { env: { ...process.env, FUSEBOLT_SERVE_QUIET: "1" }, stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve) => {
  let text = "";
  server.stdout.on("data", (c) => { text += c; const m = /localhost:(\d+)/.exec(text); if (m) resolve(`http://127.0.0.1:${m[1]}/`); });
});
const chromiumPath = process.env.FUSEBOLT_CHROMIUM || "/usr/bin/chromium";
const browser = await chromium.launch({ executablePath: chromiumPath,
  args: ["--disable-background-networking", "--disable-component-update", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const firstFrames = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext(phone); // a first visit each time: nothing cached
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
  firstFrames.push(await page.evaluate(() => Module.fuseboltFirstFrameMs));
  await context.close();
}
console.log(`first frame after navigation: median ${median(firstFrames).toFixed(0)} ms over ${runs} first visits ` +
  `(${firstFrames.map((x) => x.toFixed(0)).join(", ")})`);

const context = await browser.newContext(phone);
const page = await context.newPage();
await page.goto(`${url}?autoplay=1&level=0&seed=1`);
await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
await page.waitForFunction(() => Module.fuseboltStatus().report, null, { timeout: 300000, polling: 500 });
const s = await page.evaluate(() => Module.fuseboltStatus());
console.log(`frame cost, level 0 (autoplayed, ${s.steps} steps): mean ${s.stepMsMean.toFixed(2)} ms, ` +
  `median ${s.stepMsMedian.toFixed(2)} ms, p95 ${s.stepMsP95.toFixed(2)} ms (last 600 steps), max ${s.stepMsMax.toFixed(1)} ms`);

// ---- A mid-range phone: its CPU emulated as Chromium's 4x throttling, the factor web performance tools use
// for a mid-tier phone, at a phone's screen and pixel density.
const midPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
for (const level of [0, 1, 2, 3]) {
  const slow = await browser.newContext(midPhone);
  const slowPage = await slow.newPage();
  const cdp = await slow.newCDPSession(slowPage);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await slowPage.goto(`${url}?autoplay=1&level=${level}&seed=1`);
  await slowPage.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 120000 });
  await slowPage.waitForFunction(() => Module.fuseboltStatus().report, null, { timeout: 600000, polling: 1000 });
  const t = await slowPage.evaluate(() => Module.fuseboltStatus());
  console.log(`phone (4x CPU throttling, 390x844 at 3x), level ${level} (${t.steps} steps): ` +
    `mean ${t.stepMsMean.toFixed(2)} ms, median ${t.stepMsMedian.toFixed(2)} ms, p95 ${t.stepMsP95.toFixed(2)} ms ` +
    `(last 600 steps), max ${t.stepMsMax.toFixed(1)} ms`);
  await slow.close();
}
await browser.close();
server.kill();
