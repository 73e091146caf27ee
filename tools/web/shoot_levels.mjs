// Screenshots of the page playing every level, as a phone shows it: headless Chromium (Debian's, driven by
// playwright-core from tools/web) at 390 x 844 and 2x, the autoplayer playing each level from its menu;
// a shot a few seconds into the run and one further on, for looking at the picture level by level.
// Usage: node tools/web/shoot_levels.mjs SITE OUTDIR [--chromium PATH] [--prefix NAME-] [--at S,S,...]
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

import { findProgram, option, repo, serve, sleep } from "../../tests/browser/harness.mjs";

const [site, out] = process.argv.slice(2);
if (!site || !out || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node tools/web/shoot_levels.mjs SITE OUTDIR [--chromium PATH] [--prefix NAME-]");
  process.exit(2);
}
const prefix = option("prefix", "page-");
const moments = option("at", "6,14").split(",").map(Number); // seconds after the first frame
const playwright = createRequire(path.join(repo, "tools/web/"))("playwright-core");
const chromium = option("chromium", "") || findProgram(["chromium", "chromium-browser", "google-chrome"]);
fs.mkdirSync(out, { recursive: true });

const { server, url } = await serve(site);
const browser = await playwright.chromium.launch({
  executablePath: chromium,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run"],
});
try {
  for (let level = 0; level < 4; ++level) {
    const context = await browser.newContext(
      { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    page.on("console", (m) => { if (/shadow|error/i.test(m.text())) console.log(`  level ${level}: ${m.text()}`); });
    await page.goto(`${url}?level=${level}&autoplay=1&seed=1`);
    await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
    let waited = 0;
    for (const at of moments) {
      await sleep((at - waited) * 1000);
      waited = at;
      const file = path.join(out, `${prefix}level${level}-${at}s.png`);
      await page.screenshot({ path: file });
      console.log(file);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
