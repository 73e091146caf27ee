// The browser build played as a player would, in headless Chromium with a touch screen and a phone's
// viewport: the page draws, a tap on PLAY starts the run with the sound running, a sound the browser
// suspended runs again after the next tap, a drag steers, a resize reaches the game, a phone on its side
// reads the HUD and steers from the bars beside the game, the autoplayer's report
// equals the native fusebolt-sim's, progress survives a reload and a move to another address and back, a page without storage
// still plays, a damaged stored record is set aside while saving goes on, a failing save is told once and
// made good by a later one, the address's autoplay values are read, a lost WebGL context comes back, and a
// run played by touch is kept as a replay that ?replays saves and the native fusebolt-sim plays the same.
//
// Usage: node browser_test.mjs --site DIR --native-sim PROGRAM [--shots DIR] [--chromium PATH]
// Exit code 77 (a skip for ctest) when Chromium or playwright-core is missing.
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { isDeepStrictEqual } from "node:util";

import { SKIP, FILE_MODE, check, expect, findProgram, nativeReport as nativeSimReport, option, plantRecords, repo,
  serve as serveSite, summary } from "./harness.mjs";

const site = option("site");
const nativeSim = option("native-sim");
const shots = option("shots", "");
const seed = option("seed", "5");

function findChromium() {
  return option("chromium", process.env.FUSEBOLT_CHROMIUM || "") ||
    findProgram(["chromium", "chromium-browser", "google-chrome"]);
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

const serve = () => serveSite(site);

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
const nativeReport = (level, runSeed) => nativeSimReport(nativeSim, level, runSeed);


// ---- The data folder in IndexedDB as the page keeps it: database "/data", store "FILE_DATA", one record per
// file ({timestamp, mode, contents}) or folder ({timestamp, mode}) keyed by its path (harness.mjs plants them)
const FOLDER_MODE = 0o40777;

// Puts records into a fresh context's data folder before the game's page first opens there. Each value is an
// expression evaluated in the page, where file(text) makes a sound file record.
async function plant(context, records) {
  const p = await context.newPage();
  await p.goto(url + "manifest.webmanifest"); // the page's origin, without the game
  await p.evaluate(plantRecords, { records, fileMode: FILE_MODE });
  await p.close();
}

// Every record of the data folder: [key, {text} for a file, {folder: true} for a folder, else {other: what}].
function storedRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("/data");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const found = [];
      const cursor = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(found);
          return;
        }
        const v = at.value;
        found.push([String(at.key), v && ArrayBuffer.isView(v.contents) ? { text: new TextDecoder().decode(v.contents) }
          : v && v.mode && Module.FS.isDir(v.mode) ? { folder: true } : { other: Object.prototype.toString.call(v) }]);
        at.continue();
      };
    };
  }));
}

// Writes progress as the game's store would and tells the page, as the store's listener does.
async function saveProgress(page, values) {
  const saves = await page.evaluate((text) => {
    Module.FS.writeFile("/data/settings.json", text);
    Module.fuseboltStorageWritten();
    return Module.fuseboltSaves || 0;
  }, JSON.stringify(values));
  return page.waitForFunction((before) => Module.fuseboltSaves > before, saves, { timeout: 30000 });
}

// ---- The checks
const { server, url } = await serve();
if (shots) fs.mkdirSync(shots, { recursive: true });
const browser = await playwright.chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    // As a phone's browser: sound starts only inside a gesture (a touch's start does not count, its end does).
    "--autoplay-policy=user-gesture-required"],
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
    // Waited for rather than timed: a loaded machine may step the page slowly, never not at all.
    const later = await waitFor(page, (s) => s.player && s.player[0] > start[0] && s.sound === "on",
      "the runner to keep running with the sound on", 10000);
    expect(later.player[0] > start[0], `the runner stands still at x ${later.player[0]}`);
    expect(later.sound === "on", `sound is ${later.sound} after the first touch`);
  });

  await check("a sound the browser suspended runs again after the next tap", async () => {
    await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
    await waitFor(page, (s) => s.sound === "suspended", "the sound to be suspended", 5000);
    await page.touchscreen.tap(200, 500);
    await waitFor(page, (s) => s.sound === "on", "the sound to run again", 5000);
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

  await check("a page that falls behind catches up in steps and draws once per animation frame", async () => {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 8 });
    try {
      await page.evaluate(() => { window.testFrames = 0; const count = () => { ++window.testFrames; requestAnimationFrame(count); }; requestAnimationFrame(count); });
      const before = await status(page);
      const framesBefore = await page.evaluate(() => window.testFrames);
      await waitFor(page, (t) => t.steps > before.steps + 120, "two seconds of play", 60000);
      const frames = (await page.evaluate(() => window.testFrames)) - framesBefore;
      const after = await status(page);
      const steps = after.steps - before.steps, drawn = after.framesDrawn - before.framesDrawn;
      expect(drawn < steps, `${drawn} frames drawn for ${steps} steps: every step drew, even those nobody saw`);
      expect(drawn <= frames + 2, `${drawn} frames drawn in ${frames} animation frames`);
    } finally {
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      await cdp.detach();
    }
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

  await check("a move to another address and back keeps the settings and the journals", async () => {
    const before = await status(page);
    const journal = () => page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/attribution-b.jsonl")));
    await page.goto(`${url}?level=1`);
    await page.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
    const moved = await status(page);
    expect(moved.storage === "ok" && isDeepStrictEqual(moved.settings, before.settings),
      `on the new address: storage ${moved.storage}, settings ${JSON.stringify(moved.settings)}`);
    await page.waitForFunction(() => Module.fuseboltSaves > 0 && Module.fuseboltStorage === "ok");
    const movedJournal = await journal();
    await page.goBack();
    // A page back from the back/forward cache loads again when another page saved meanwhile.
    await page.waitForFunction((text) => window.Module && Module.fuseboltFirstFrameMs &&
      Module.fuseboltStorage === "ok" && Module.fuseboltStatus().buildIndex === 0 &&
      new TextDecoder().decode(Module.FS.readFile("/data/attribution-b.jsonl")).startsWith(text), movedJournal,
    { timeout: 60000 }).catch(() => {});
    const back = await status(page);
    expect(back.storage === "ok" && isDeepStrictEqual(back.settings, before.settings),
      `back: storage ${back.storage}, settings ${JSON.stringify(back.settings)}`);
    expect((await journal()).startsWith(movedJournal), "back, the journal lost what the other page wrote");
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

  await check("on a phone on its side the HUD reads at 12 px and a drag on a bar beside the game steers", async () => {
    const side = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
    try {
      const p = await open(side, url);
      const menu = await waitFor(p, (s) => s.buttons.length > 0 && s.hudTextCss, "the menu and the HUD");
      expect(menu.hudTextCss >= 11.9, `the HUD's smallest text is ${menu.hudTextCss.toFixed(1)} CSS px`);
      const left = await p.evaluate(() => Module.canvas.getBoundingClientRect().left);
      expect(left > 150, `the game's strip starts ${left} px from the left: no bar beside it`);
      await shoot(p, "landscape-menu.png");
      // The buttons are told from the canvas's corner; the finger lands on the page.
      await p.touchscreen.tap(menu.buttons[0].x + left, menu.buttons[0].y);
      await waitFor(p, (s) => s.player && s.player[0] > 0.5, "the runner to run");
      const before = (await status(p)).player;
      await drag(p, { x: 40, y: 250 }, { x: 100, y: 250 }); // 60 px, all of it on the left bar
      const after = await status(p);
      await shoot(p, "landscape-running.png");
      expect(Math.abs(after.player[2] - before[2]) > 0.1,
        `60 px on the bar moved the runner from ${before[2].toFixed(3)} to ${after.player[2].toFixed(3)}`);
      expect(after.heldFingers === 0, `${after.heldFingers} fingers still held after the drag`);
    } finally {
      await side.close();
    }
  });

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

  await check("with IndexedDB not answering the page says so and plays, saving nothing over what it holds", async () => {
    const stalled = await browser.newContext(phone);
    try {
      await plant(stalled, [["/data/settings.json", `file('{"CurenetLevel": 3, "TotalScore": 40, "Level": 1, "LevelFake": 1}')`]]);
      // As behind a page that holds the database: every open waits for ever.
      await stalled.addInitScript(() => {
        const open = indexedDB.open.bind(indexedDB);
        window.fuseboltOpenDatabase = open;
        indexedDB.open = () => ({});
      });
      const p = await open(stalled, url);
      const s = await status(p);
      expect(s.storage === "stalled", `storage is ${s.storage}`);
      expect((await p.locator("#notice").textContent()).includes("did not load in time"),
        `the notice says ${await p.locator("#notice").textContent()}`);
      const menu = await waitFor(p, (t) => t.buttons.length > 0, "the play button");
      await p.touchscreen.tap(menu.buttons[0].x, menu.buttons[0].y);
      await waitFor(p, (t) => t.player && t.player[0] > 1, "the runner to run while the store stalls");
      await p.evaluate(() => { indexedDB.open = window.fuseboltOpenDatabase; });
      await p.evaluate(() => {
        Module.FS.writeFile("/data/settings.json", '{"CurenetLevel": 1, "TotalScore": 0, "Level": 1, "LevelFake": 1}');
        Module.fuseboltStorageWritten();
      });
      await p.waitForTimeout(1000);
      const stored = new Map(await storedRecords(p)).get("/data/settings.json");
      expect(stored && JSON.parse(stored.text).CurenetLevel === 3, `IndexedDB holds ${JSON.stringify(stored)}`);
    } finally {
      await stalled.close();
    }
  });

  // Damaged records as a browser, an extension or an older page may leave them. Each is set aside under a new
  // key, the rest of the folder loads, and saving goes on.
  const firstLaunch = { CurenetLevel: 1, TotalScore: 0, Level: 1, LevelFake: 1 };
  const journalLine = '{"event":"planted"}\n';
  const damaged = [
    { name: "null", value: "null" },
    { name: "a number", value: "42" },
    { name: "a string", value: JSON.stringify('{"CurenetLevel": 9}') },
    { name: "contents that are null", value: `{ timestamp: new Date(), mode: ${FILE_MODE}, contents: null }` },
    { name: "contents that are a number", value: `{ timestamp: new Date(), mode: ${FILE_MODE}, contents: 7 }` },
    { name: "a folder's mode on the settings file", value: `{ ...file('{"CurenetLevel": 9}'), mode: ${FOLDER_MODE} }` },
    { name: "no contents", value: `{ timestamp: new Date(), mode: ${FILE_MODE} }` },
    { name: "no mode", value: `{ timestamp: new Date(), contents: new Uint8Array(4) }` },
    { name: "a time stamp that is not a time", value: `{ ...file('{"CurenetLevel": 9}'), timestamp: "yesterday" }` },
    { name: "a damaged journal beside good settings", key: "/data/analytics-a.jsonl", value: "null",
      also: [["/data/settings.json", `file('{"CurenetLevel": 3, "TotalScore": 40, "Level": 1, "LevelFake": 1}')`]],
      settings: { CurenetLevel: 3, TotalScore: 40, Level: 1, LevelFake: 1 } },
    { name: "a name outside the data folder", key: "/data/../fonts/DejaVuSans.ttf", value: "file('not a font')" },
  ];
  for (const c of damaged) {
    await check(`a stored entry with ${c.name} is set aside, the rest loads and saving goes on`, async () => {
      const fresh = await browser.newContext(phone);
      try {
        const key = c.key || "/data/settings.json";
        await plant(fresh, [[key, c.value], ...(c.also || []),
          ["/data/attribution-b.jsonl", `file(${JSON.stringify(journalLine)})`]]);
        const p = await open(fresh, url);
        const s = await status(p);
        expect(s.storage === "ok", `storage is ${s.storage}`);
        const told = p.gameLines.filter((line) => line.includes(JSON.stringify(key)) && line.includes("set aside"));
        expect(told.length === 1, `${told.length} console lines about ${key}: ${p.gameLines.join(" | ")}`);
        expect(isDeepStrictEqual(s.settings, c.settings || firstLaunch), `settings ${JSON.stringify(s.settings)}`);
        const journal = await p.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/attribution-b.jsonl")));
        expect(journal.startsWith(journalLine), `the good journal came back as ${JSON.stringify(journal)}`);

        const progress = { CurenetLevel: 7, Level: 1, LevelFake: 1, TotalScore: 123 };
        await saveProgress(p, progress);
        const until = Date.now() + 30000;
        let records;
        for (;;) {
          records = new Map(await storedRecords(p));
          const saved = records.get("/data/settings.json");
          if (saved && saved.text && JSON.parse(saved.text).CurenetLevel === 7) break;
          expect(Date.now() < until, `the save never reached IndexedDB: ${JSON.stringify([...records])}, ` +
            `storage ${(await status(p)).storage}`);
          await p.waitForTimeout(100);
        }
        const aside = [...records.keys()].filter((k) => k.includes(".damaged-"));
        expect(aside.length === 1 && !records.get(aside[0]).text, `set aside: ${JSON.stringify([...records])}`);

        await p.reload();
        await p.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
        const again = await status(p);
        expect(again.storage === "ok" && isDeepStrictEqual(again.settings, progress),
          `after the reload: storage ${again.storage}, settings ${JSON.stringify(again.settings)}`);
      } finally {
        await fresh.close();
      }
    });
  }

  await check("a save the browser's storage fails is told once, the game plays on, and a later write saves it all", async () => {
    const fresh = await browser.newContext(phone);
    try {
      const p = await open(fresh, url);
      await p.waitForFunction(() => Module.fuseboltSaves > 0 && Module.fuseboltStorage === "ok");
      // The ways a browser's IndexedDB fails a write, switched on and off by window.fuseboltBreak.
      await p.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.fuseboltBreak === "refuse") throw new DOMException("the quota is used up", "QuotaExceededError");
          const request = put.apply(this, args);
          if (window.fuseboltBreak === "abort") this.transaction.abort(); // as a full disk aborts the commit
          return request;
        };
        const openKeyCursor = IDBIndex.prototype.openKeyCursor;
        IDBIndex.prototype.openKeyCursor = function (...args) {
          return window.fuseboltBreak === "hang" ? {} : openKeyCursor.apply(this, args); // never answers
        };
      });
      const failedLines = () => p.gameLines.filter((line) => line.includes("saving failed")).length;
      const probe = (n) => p.evaluate((text) => {
        Module.FS.writeFile("/data/probe.txt", text);
        Module.fuseboltStorageWritten();
      }, String(n));
      let n = 0;
      for (const how of ["abort", "refuse", "hang"]) {
        ++n;
        const linesBefore = failedLines();
        await p.evaluate((h) => { window.fuseboltBreak = h; }, how);
        if (n === 1) {
          // The game's own write, through its store's listener: the run's level_start reaches the journal.
          const menu = await waitFor(p, (s) => s.buttons.length > 0, "the menu's play button");
          await p.touchscreen.tap(menu.buttons[0].x, menu.buttons[0].y);
        } else {
          await probe(`${n} failing`);
        }
        await waitFor(p, (s) => s.storage === "failing", `${how}: the page to see the save fail`, 40000);
        expect(await p.locator("#notice").isVisible(), `${how}: the player was not told`);
        const before = await status(p);
        await probe(`${n} still failing`);
        await p.waitForTimeout(1500);
        expect(failedLines() === linesBefore + 1, `${how}: ${failedLines() - linesBefore} lines about the failure`);
        const after = await status(p);
        // The game goes on: it steps, and the run the failing write came from goes on running.
        expect(after.steps > before.steps && (n > 1 || after.player[0] > before.player[0]),
          `${how}: the game stopped: ${before.steps} -> ${after.steps} steps, x ${before.player[0]} -> ${after.player[0]}`);

        await p.evaluate(() => { window.fuseboltBreak = ""; });
        await probe(n);
        await waitFor(p, (s) => s.storage === "ok", `${how}: a later save to succeed`, 40000);
        const until = Date.now() + 30000;
        for (;;) {
          const records = new Map(await storedRecords(p));
          const kept = records.get("/data/probe.txt");
          const journal = records.get("/data/analytics-a.jsonl");
          if (kept && kept.text === String(n) && journal && journal.text.includes("level_start")) break;
          expect(Date.now() < until, `${how}: IndexedDB holds ${JSON.stringify([...records])}`);
          await p.waitForTimeout(100);
        }
      }
      // The browser drops the database under the page (site data cleared, storage lost) and closes the page's
      // connection: the next write opens a new one and puts back everything the page holds.
      const cdp = await fresh.newCDPSession(p);
      await cdp.send("Storage.clearDataForOrigin", { origin: new URL(url).origin, storageTypes: "indexeddb" });
      await p.waitForTimeout(500);
      await probe(++n);
      await waitFor(p, (s) => s.storage === "ok" && s.saves > 0, "the save after the database went");
      for (const until = Date.now() + 30000; ;) {
        const records = new Map(await storedRecords(p));
        const kept = records.get("/data/probe.txt");
        if (kept && kept.text === String(n) && records.has("/data/settings.json") &&
          (records.get("/data/analytics-a.jsonl")?.text || "").includes("level_start")) break;
        expect(Date.now() < until, `after the database went IndexedDB holds ${JSON.stringify([...records])}, ` +
          `storage ${(await status(p)).storage}`);
        await p.waitForTimeout(100);
      }

      const before = await status(p);
      await p.reload();
      await p.waitForFunction(() => window.Module && Module.fuseboltFirstFrameMs, null, { timeout: 60000 });
      const after = await status(p);
      const kept = await p.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/data/probe.txt")));
      expect(kept === String(n) && isDeepStrictEqual(after.settings, before.settings),
        `after the reload: probe ${kept}, settings ${JSON.stringify(after.settings)} (were ${JSON.stringify(before.settings)})`);
    } finally {
      await fresh.close();
    }
  });

  await check("?autoplay=yes lets the autoplayer play; a value it does not know is reported and left out", async () => {
    const fresh = await browser.newContext(phone);
    try {
      const yes = await open(fresh, `${url}?autoplay=yes&seed=${seed}`);
      await waitFor(yes, (s) => s.player && s.player[0] > 1, "the autoplayer to run without a touch", 60000);
      await yes.close();
      const maybe = await open(fresh, `${url}?autoplay=maybe&level=1`);
      const s = await waitFor(maybe, (t) => t.buttons.length > 0, "the menu");
      expect(maybe.gameLines.some((line) => line.includes('autoplay="maybe"') && line.includes("ignored")),
        `nothing said about autoplay=maybe: ${maybe.gameLines.join(" | ")}`);
      expect(s.buildIndex === 1, `the level asked for was dropped: build index ${s.buildIndex}`);
      await maybe.waitForTimeout(1500);
      const later = await status(maybe);
      expect(later.player && later.player[0] < 0.5, `the runner runs without a touch: x ${later.player}`);
    } finally {
      await fresh.close();
    }
  });

  await check("a run played by touch, saved from ?replays, plays natively to the same report and last pose", async () => {
    const fresh = await browser.newContext({ ...phone, acceptDownloads: true });
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "fusebolt-replay-"));
    try {
      const p = await open(fresh, `${url}?seed=${seed}`);
      const menu = await waitFor(p, (s) => s.buttons.length > 0, "the menu's play button");
      await p.touchscreen.tap(menu.buttons[0].x, menu.buttons[0].y);
      await waitFor(p, (s) => s.player && s.player[0] > 0.5, "the runner to run");
      // Steered left and right by drags until an end screen shows; then its button, as a player taps it.
      let end;
      for (let i = 0; ; ++i) {
        end = await status(p);
        if (end.endButtons.length > 0) break;
        expect(i < 120, `no end screen after ${i} drags; status ${JSON.stringify(end)}`);
        await drag(p, { x: 195, y: 620 }, { x: i % 2 ? 95 + 7 * (i % 5) : 300 - 5 * (i % 3), y: 600 + 9 * (i % 4) }, 6);
        await p.waitForTimeout(150 + 50 * (i % 4));
      }
      await p.waitForTimeout(800);
      end = await status(p);
      await p.touchscreen.tap(end.endButtons[0].x, end.endButtons[0].y);
      const kept = (await waitFor(p, (s) => s.lastReplay, "the run's replay to be kept")).lastReplay;
      for (const until = Date.now() + 30000; ;) {
        const records = new Map(await storedRecords(p));
        if (records.has(kept.file)) break;
        expect(Date.now() < until, `IndexedDB has no ${kept.file}: ${JSON.stringify([...records.keys()])}`);
        await p.waitForTimeout(100);
      }
      await p.close();

      // Saved as a tester saves it: the ?replays page's link for the newest run.
      const list = await fresh.newPage();
      list.on("console", (m) => console.log("  ?replays:", m.text()));
      list.on("pageerror", (e) => console.log("  ?replays page error:", e.message));
      await list.goto(`${url}?replays`);
      const link = list.locator("#replays a[download]").first();
      await link.waitFor({ timeout: 60000 });
      await shoot(list, "replays.png");
      const [download] = await Promise.all([list.waitForEvent("download"), link.click()]);
      const file = path.join(folder, download.suggestedFilename());
      await download.saveAs(file);
      expect(download.suggestedFilename() === "fusebolt-" + path.basename(kept.file),
        `saved ${download.suggestedFilename()}, the newest replay is ${kept.file}`);
      await list.close();

      const trace = path.join(folder, "trace.txt");
      let out;
      try {
        out = execFileSync(nativeSim, ["--input", file, "--report", "json", "--trace", trace], { encoding: "utf8" });
      } catch (e) {
        throw new Error(`fusebolt-sim --input ${file} failed (${e.status}): ${e.stderr}`);
      }
      const native = JSON.parse(out);
      expect(isDeepStrictEqual(native, kept.report),
        `native ${JSON.stringify(native.levels)}\npage ${JSON.stringify(kept.report.levels)}`);
      const lines = fs.readFileSync(trace, "utf8").trim().split("\n");
      const [, lastFrame, lastPose] = lines[lines.length - 1].split(" ");
      expect(Number(lastFrame) === native.levels[0].frames && lastPose === kept.pose,
        `native last frame ${lastFrame} pose ${lastPose}, the page's ${kept.frames} pose ${kept.pose}`);
      expect(lines.length === kept.frames, `${lines.length} frames natively, ${kept.frames} on the page`);
    } finally {
      await fresh.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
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
    // The door's blast asks for a buzz; with no gesture on the page the browser is not asked, so it has
    // nothing to refuse and warn about.
    const asked = await p.evaluate(() => (Module.fuseboltVibrations || { count: 0 }).count);
    expect(asked > 0, "the game asked for no vibration in a level with a door");
    const refused = p.gameLines.filter((line) => /vibrate/i.test(line));
    expect(refused.length === 0, `the browser refused vibrations: ${refused.slice(0, 2).join(" | ")}`);
    await fresh.close();
  });
} finally {
  await browser.close();
  server.kill();
}

process.exit(summary());
