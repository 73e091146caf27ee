// The page's side of fusebolt-web, run before the game starts: the address's options, the loading bar,
// the data folder in IndexedDB (loaded before the first frame, saved on every write), and what the page
// says when storage is refused, the graphics are lost or the game cannot start.
"use strict";

(function (Module) {
  const DATA = "/data";
  const $ = (id) => document.getElementById(id);

  // ---- Options from the address: ?level=N&seed=S&autoplay=1&levels=K
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const name of ["level", "seed", "levels"])
    if (query.has(name)) args.push("--" + name, query.get(name));
  if (query.get("autoplay") === "1") args.push("--autoplay");
  Module["arguments"] = args;

  // ---- Notices and messages
  let noticeTimer = 0;
  function notice(text, seconds) {
    const box = $("notice");
    if (!box) return;
    box.textContent = text;
    box.style.display = "block";
    clearTimeout(noticeTimer);
    if (seconds) noticeTimer = setTimeout(() => { box.style.display = "none"; }, seconds * 1000);
  }
  function message(text) {
    if (window.fuseboltShowMessage) window.fuseboltShowMessage("message", text);
  }

  // ---- Loading bar: the data package reports through setStatus, the wasm through its own download.
  const progress = { data: [0, 0], wasm: [0, 0] };
  function drawProgress() {
    const done = progress.data[0] + progress.wasm[0];
    const total = progress.data[1] + progress.wasm[1];
    const fill = $("bar-fill");
    if (fill && total > 0) fill.style.width = Math.min(100, (100 * done) / total).toFixed(1) + "%";
  }
  Module["setStatus"] = function (text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) {
      progress.data = [Number(m[1]), Number(m[2])];
      drawProgress();
    }
  };
  Module["instantiateWasm"] = function (imports, done) {
    fetch("fusebolt-web.wasm", { credentials: "same-origin" })
      .then(async (response) => {
        if (!response.ok) throw new Error("fusebolt-web.wasm: HTTP " + response.status);
        const total = Number(response.headers.get("Content-Length")) || 0;
        if (!response.body || !total) return response.arrayBuffer();
        // Chunks, not one buffer of Content-Length: a compressing server sends fewer bytes than arrive.
        const reader = response.body.getReader();
        const chunks = [];
        let loaded = 0;
        for (;;) {
          const { done: finished, value } = await reader.read();
          if (finished) break;
          chunks.push(value);
          loaded += value.length;
          progress.wasm = [Math.min(loaded, total), total];
          drawProgress();
        }
        const bytes = new Uint8Array(loaded);
        let at = 0;
        for (const chunk of chunks) {
          bytes.set(chunk, at);
          at += chunk.length;
        }
        return bytes.buffer;
      })
      .then((buffer) => WebAssembly.instantiate(buffer, imports))
      .then((result) => done(result.instance, result.module))
      .catch((error) => {
        console.error(error);
        message("Fusebolt could not be downloaded. Check the connection and reload the page.");
      });
    return {};
  };

  // ---- The data folder in IndexedDB
  // "ok", "refused" (private mode, blocked or no IndexedDB: the game plays from memory) or "failing" (a
  // save failed, e.g. the quota is full; each later write tries again).
  Module["fuseboltStorage"] = "ok";
  const refusedText = "This browser does not let Fusebolt keep your progress (storage is blocked or full). " +
    "You can play on; progress is kept until the page closes.";

  function loadData() {
    FS.mkdir(DATA);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      refuse(e);
      return;
    }
    Module["addRunDependency"]("fusebolt-data");
    let settled = false;
    const finish = (error) => {
      if (settled) return;
      settled = true;
      if (error) refuse(error);
      Module["removeRunDependency"]("fusebolt-data");
    };
    // A browser that never answers (some private modes) must not keep the game from starting.
    setTimeout(() => finish(new Error("IndexedDB did not answer")), 4000);
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  }

  function refuse(error) {
    console.warn("fusebolt: no lasting storage:", error);
    Module["fuseboltStorage"] = "refused";
    notice(refusedText, 10);
  }

  let saving = false;
  let again = false;
  // Called by the game after each settings write and journal append (and when the page is hidden).
  Module["fuseboltStorageWritten"] = function () {
    if (Module["fuseboltStorage"] === "refused") return;
    if (saving) {
      again = true; // one more save once this one is done: nothing written in between is left out
      return;
    }
    saving = true;
    again = false;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) {
        if (Module["fuseboltStorage"] !== "failing") {
          console.warn("fusebolt: saving failed:", error);
          notice(refusedText, 10);
        }
        Module["fuseboltStorage"] = "failing";
      } else if (Module["fuseboltStorage"] === "failing") {
        Module["fuseboltStorage"] = "ok";
      }
      Module["fuseboltSaves"] = (Module["fuseboltSaves"] || 0) + 1;
      if (again) Module["fuseboltStorageWritten"]();
    });
  };
  addEventListener("pagehide", () => Module["fuseboltStorageWritten"]());

  Module["preRun"] = (Module["preRun"] || []).concat([loadData]);

  // ---- The game's own hooks
  Module["fuseboltFirstFrame"] = function () {
    Module["fuseboltFirstFrameMs"] = performance.now();
    const loading = $("loading");
    if (loading) loading.classList.add("hidden");
  };

  let lostTimer = 0;
  Module["fuseboltContextEvent"] = function (lost) {
    clearTimeout(lostTimer);
    if (!lost) {
      notice("Graphics restored.", 2);
      return;
    }
    notice("The browser reset the graphics. Restoring…", 0);
    // Progress is already saved: a page that cannot get its graphics back starts again rather than freeze.
    lostTimer = setTimeout(() => {
      message("The graphics could not be restored. Reloading…");
      setTimeout(() => location.reload(), 1500);
    }, 5000);
  };

  Module["fuseboltFatal"] = function (text) {
    message("Fusebolt cannot start: " + text);
  };
  Module["onAbort"] = function () {
    message("Fusebolt stopped with an error. Reload the page to play again; your progress is kept.");
  };

  // For the page's tests and benchmarks: the game's state as an object (null until the game runs).
  Module["fuseboltStatus"] = function () {
    if (!Module["fuseboltFirstFrameMs"]) return null;
    const status = JSON.parse(Module["ccall"]("fusebolt_status", "string", [], []));
    if (status) {
      status.storage = Module["fuseboltStorage"];
      status.saves = Module["fuseboltSaves"] || 0;
      status.firstFrameMs = Module["fuseboltFirstFrameMs"] || null;
    }
    return status;
  };
})(Module);
