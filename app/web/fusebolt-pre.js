// The page's side of fusebolt-web, run before the game starts: the address's options, the loading bar,
// the data folder in IndexedDB (loaded before the first frame, saved on every write), the sound's unlock,
// and what the page says when storage is refused, the graphics are lost or the game cannot start.
"use strict";

(function (Module) {
  const DATA = "/data";
  const $ = (id) => document.getElementById(id);

  // ---- Options from the address: ?level=N&seed=S&autoplay=1&levels=K (the game checks their values)
  const query = new URLSearchParams(location.search);
  const args = [];
  for (const name of ["level", "seed", "levels"])
    if (query.has(name)) args.push("--" + name, query.get(name));
  if (query.has("autoplay")) args.push("--autoplay", query.get("autoplay")); // the game says what it takes
  Module["arguments"] = args;
  // ?replays: the page lists the runs it kept, each to save as a file, and plays nothing.
  const listReplays = query.has("replays");
  if (listReplays) Module["noInitialRun"] = true;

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
  // emscripten's IDBFS keeps it in the database "/data", one record per file ({timestamp, mode, contents}) or
  // folder ({timestamp, mode}) keyed by its path, and copies it whole in either direction (syncfs). Around it:
  // - Loading: before the copy into memory, every record that is not a sound file or folder of the data folder
  //   is set aside (below), so one damaged record can neither stop the load nor land outside the folder.
  // - Saving: after every write of the game's stores. A save that fails, is cancelled or never answers is
  //   told once, the game plays on, and the next write (or a retry a little later) saves everything again;
  //   what IndexedDB already held stays as it was until a save succeeds.
  // - The back/forward cache: a page left for another address may be kept frozen, and WebKit then holds a
  //   transaction it left open against every later page of the site (even their reads wait). So no save
  //   starts once the page is hidden that way, one under way is called off (IndexedDB keeps what it held),
  //   the connection is closed, and on the way back a new one is opened: the page reloads if another page of
  //   the game saved in the meantime, else it saves what waited.
  //
  // Module.fuseboltStorage: "ok", "refused" (private mode, blocked or no IndexedDB: the game plays from
  // memory and never saves, so nothing stored is replaced by a half-loaded folder), "stalled" (IndexedDB did
  // not answer in time: the same, and what it holds is there for the next visit) or "failing" (the last
  // save failed; each later write tries again).
  Module["fuseboltStorage"] = "ok";
  const refusedText = "This browser does not let Fusebolt keep your progress (storage is blocked or full). " +
    "You can play on; progress is kept until the page closes.";
  const failingText = "Fusebolt could not save your progress (the browser's storage is full or blocked). " +
    "You can play on; it tries again with the next save.";
  const stalledText = "Fusebolt's saved progress did not load in time. You can play on; what was saved " +
    "is kept for the next visit.";
  const damagedText = "Part of Fusebolt's saved data was damaged and could not be used. It was set aside, " +
    "and the game goes on with the rest.";
  const LOAD_WAIT_MS = 4000;
  const SAVE_WAIT_MS = 10000;
  const RETRY_MS = [2000, 5000, 15000, 60000];
  let mount = null;
  let frozen = false; // hidden into the back/forward cache: no transaction may be opened
  let waiting = false; // a save held back while frozen

  // IDBFS's own connection (it keeps one per folder), watched for what its callbacks do not report, and its
  // transactions that have not ended, to be called off when the page is frozen.
  const watched = new WeakSet();
  const open = new Set();
  function connect(callback) {
    IDBFS.getDB(DATA, (error, db) => {
      if (error || !db) return callback(error || new Error("IndexedDB gave no database"));
      if (!watched.has(db)) {
        watched.add(db);
        const transaction = db.transaction;
        db.transaction = function (...args) {
          const started = transaction.apply(this, args);
          open.add(started);
          for (const end of ["complete", "abort", "error"]) started.addEventListener(end, () => open.delete(started));
          return started;
        };
        // IDBFS waits forever for a transaction that the browser aborts (a full quota does): the abort and
        // its requests' errors bubble up to the connection, where the save under way hears them.
        // Only the connection in use: what a closed one reports late belongs to no save of now.
        const current = () => IDBFS.dbs[DATA] === db;
        db.addEventListener("error", (event) => current() && saveTrouble(event.target.error));
        db.addEventListener("abort", (event) =>
          current() && saveTrouble(event.target.error || new Error("the save was cancelled"), true));
        // The browser closed it (site data cleared, storage lost): the next save opens a new one.
        db.addEventListener("close", () => forget(db));
      }
      callback(null, db);
    });
  }
  function forget(db) {
    if (!db || IDBFS.dbs[DATA] !== db) return;
    delete IDBFS.dbs[DATA];
    try {
      db.close();
    } catch (e) {
      // already closed
    }
  }

  // Why a record cannot be loaded as a file or folder of the data folder, or "" when it can. `folders` holds
  // the folders already found sound (records come in key order, so a folder before what it holds).
  const FILE_NAMES = new Set(["settings.json", "analytics-a.jsonl", "attribution-b.jsonl"]); // the stores' files
  function describe(value) {
    if (value === null || value === undefined) return String(value);
    if (Array.isArray(value)) return "a list";
    if (typeof value === "object") return Object.prototype.toString.call(value).slice(8, -1) + " object";
    return "a " + typeof value;
  }
  function isPlainPath(key) {
    if (typeof key !== "string" || !key.startsWith(DATA + "/")) return false;
    return key.slice(DATA.length + 1).split("/").every((part) => part !== "" && part !== "." && part !== ".." &&
      !part.includes("\0"));
  }
  function recordProblem(key, value, folders) {
    if (!isPlainPath(key)) return "its name is not a path inside the data folder";
    if (!folders.has(key.slice(0, key.lastIndexOf("/")))) return "it lies in a folder that is not kept";
    if (value === null || typeof value !== "object" || Array.isArray(value))
      return `it holds ${describe(value)} instead of a file or a folder`;
    if (!(value.timestamp instanceof Date) || isNaN(value.timestamp.getTime()))
      return `its time stamp is ${describe(value.timestamp)}, not a time`;
    if (!Number.isInteger(value.mode)) return `its mode is ${describe(value.mode)}, not a number`;
    if (FS.isDir(value.mode))
      return FILE_NAMES.has(key.slice(DATA.length + 1)) ? "it is marked as a folder where the game keeps a file" : "";
    if (!FS.isFile(value.mode)) return "it is marked as neither a file nor a folder";
    // Bytes as IDBFS stores them: a Uint8Array, or an Int8Array for what the game wrote from its heap.
    const contents = value.contents;
    if (!ArrayBuffer.isView(contents) || contents.BYTES_PER_ELEMENT !== 1)
      return `its contents are ${describe(contents)}, not bytes`;
    return "";
  }
  // A record set aside on an earlier visit: IDBFS never sees it (it has no time stamp to be listed by).
  const isSetAside = (key, value) => typeof key === "string" && /\.damaged-\d+$/.test(key) && value !== null &&
    typeof value === "object" && "damagedRecord" in value;

  // Moves every damaged record to "<its path>.damaged-N" (N the first number free), wrapped with the reason,
  // in one transaction with the removal of the old key: it is kept for a look, never loaded, never lost.
  function setAsideDamaged(callback) {
    connect((error, db) => {
      if (error) return callback(error);
      let transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      } catch (e) {
        return callback(e);
      }
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      const records = [];
      const moved = [];
      store.openCursor().onsuccess = (event) => {
        const cursor = event.target.result;
        if (cursor) {
          records.push({ key: cursor.primaryKey, value: cursor.value });
          cursor.continue();
          return;
        }
        // NOTE: emscripten's minifier drops destructuring in a for-of head: records are taken apart by hand.
        const keys = new Set(records.map((record) => String(record.key)));
        const folders = new Set([DATA]);
        for (const record of records) {
          const key = record.key;
          const value = record.value;
          if (isSetAside(key, value)) continue;
          const problem = recordProblem(key, value, folders);
          if (!problem) {
            if (FS.isDir(value.mode)) folders.add(key);
            continue;
          }
          const base = isPlainPath(key) ? key : DATA + "/misplaced";
          let aside = "";
          for (let n = 1; !aside || keys.has(aside); ++n) aside = `${base}.damaged-${n}`;
          keys.add(aside);
          store.put({ damagedRecord: value, key: key, problem: problem, setAsideAt: new Date().toISOString() }, aside);
          store.delete(key);
          moved.push(`fusebolt: the saved record ${JSON.stringify(key)} is damaged (${problem}); it was set aside ` +
            `as ${JSON.stringify(aside)} and the game goes on without it`);
        }
      };
      transaction.oncomplete = () => {
        for (const line of moved) console.warn(line);
        if (moved.length) notice(damagedText, 10);
        callback(null);
      };
      transaction.onabort = () => callback(transaction.error || new Error("setting damaged records aside failed"));
    });
  }

  function loadData() {
    FS.mkdir(DATA);
    try {
      mount = FS.mount(IDBFS, {}, DATA).mount;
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
    setTimeout(() => {
      if (settled) return;
      settled = true;
      console.warn("fusebolt: IndexedDB did not answer the load; playing without saving");
      Module["fuseboltStorage"] = "stalled";
      notice(stalledText, 10);
      Module["removeRunDependency"]("fusebolt-data");
    }, LOAD_WAIT_MS);
    setAsideDamaged((error) => {
      if (error) return finish(error);
      if (settled) {
        // The game already plays from memory: a late copy would write under it. The saved progress is
        // there, though, for a reload.
        if (Module["fuseboltStorage"] === "stalled")
          notice("Your saved progress can be loaded now: reload the page to play on from it.", 0);
        return;
      }
      try {
        IDBFS.syncfs(mount, true, finish);
      } catch (e) {
        finish(e);
      }
    });
  }

  function refuse(error) {
    console.warn("fusebolt: no lasting storage:", error);
    Module["fuseboltStorage"] = "refused";
    notice(refusedText, 10);
  }

  let saving = null; // the save under way: { error, timer, done }
  let again = false; // a write came while it ran: one more save once it is done
  let retryTimer = 0;
  let retries = 0;

  // Called by the game after each settings write and journal append (and when the page is hidden); held
  // back while the page is frozen. Never throws: the game calls it from inside its stores' writes.
  function save() {
    if (Module["fuseboltStorage"] === "refused" || Module["fuseboltStorage"] === "stalled") return;
    if (frozen) {
      waiting = true;
      return;
    }
    if (saving) {
      again = true;
      return;
    }
    again = false;
    waiting = false;
    clearTimeout(retryTimer);
    const attempt = { error: null, timer: 0, done: false };
    saving = attempt;
    attempt.timer = setTimeout(() => saved(attempt, new Error("IndexedDB did not answer the save")), SAVE_WAIT_MS);
    try {
      connect((error) => {
        if (error) return saved(attempt, error);
        IDBFS.syncfs(mount, false, (syncError) => saved(attempt, syncError));
      });
    } catch (e) {
      saved(attempt, e);
    }
  }
  function saveTrouble(error, cancelled) {
    if (!saving) return;
    saving.error = saving.error || error;
    if (cancelled) saved(saving, saving.error);
  }
  function saved(attempt, error, calledOff) {
    if (attempt.done) return; // a save given up on that answers late
    attempt.done = true;
    clearTimeout(attempt.timer);
    if (saving === attempt) saving = null;
    error = error || attempt.error;
    if (calledOff) return; // it is made again when the page is back
    Module["fuseboltSaves"] = (Module["fuseboltSaves"] || 0) + 1;
    if (error) {
      forget(IDBFS.dbs[DATA]); // a broken connection is not used again
      if (Module["fuseboltStorage"] !== "failing") {
        console.warn("fusebolt: saving failed:", error);
        notice(failingText, 10);
      }
      Module["fuseboltStorage"] = "failing";
      // Nothing else may write for a while: what is unsaved goes on its own, a little later each time.
      clearTimeout(retryTimer);
      retryTimer = setTimeout(save, RETRY_MS[Math.min(retries++, RETRY_MS.length - 1)]);
    } else {
      if (Module["fuseboltStorage"] === "failing") {
        console.log("fusebolt: saving works again");
        notice("Your progress is saved again.", 3);
      }
      Module["fuseboltStorage"] = "ok";
      retries = 0;
    }
    if (again) save();
  }
  Module["fuseboltStorageWritten"] = save;

  // Leaving for good: one last save. Into the back/forward cache: nothing may stay open (see above).
  addEventListener("pagehide", (event) => {
    if (!event.persisted) return save();
    frozen = true;
    for (const transaction of open) {
      try {
        transaction.abort();
      } catch (e) {
        // it ended meanwhile
      }
    }
    open.clear();
    if (saving) {
      waiting = true;
      saved(saving, new Error("the page was frozen"), true);
    }
    forget(IDBFS.dbs[DATA]);
  });
  addEventListener("pageshow", (event) => {
    if (!event.persisted || !frozen) return;
    const thaw = () => {
      frozen = false;
      if (waiting || Module["fuseboltStorage"] === "failing") save();
    };
    if (!mount || Module["fuseboltStorage"] === "refused" || Module["fuseboltStorage"] === "stalled") return thaw();
    // Another page of the game may have saved while this one was away: what it saved is newer than this
    // page's memory, which must not be saved over it, so saving waits for the look.
    IDBFS.getRemoteSet(mount, (error, remote) => {
      if (error) return thaw();
      IDBFS.getLocalSet(mount, (localError, local) => {
        const newer = !localError && Object.keys(remote.entries).some((path) =>
          !local.entries[path] || remote.entries[path].timestamp.getTime() > local.entries[path].timestamp.getTime());
        if (!newer) return thaw();
        console.log("fusebolt: progress was saved by another page meanwhile; loading it");
        location.reload();
      });
    });
  });

  Module["preRun"] = (Module["preRun"] || []).concat([loadData]);

  // ---- ?replays: every run kept in the data folder's replays/ (the newest 20), newest first, each with a
  // link that saves it as a file for fusebolt --input or fusebolt-sim --input.
  function showReplays() {
    const loading = $("loading");
    if (loading) loading.classList.add("hidden");
    const panel = document.createElement("div");
    panel.id = "replays";
    panel.className = "panel";
    panel.style.justifyContent = "flex-start";
    panel.style.overflowY = "auto";
    panel.style.touchAction = "pan-y";
    const title = document.createElement("h1");
    title.textContent = "REPLAYS";
    panel.appendChild(title);
    const list = document.createElement("ol");
    list.style.cssText = "list-style: none; margin: 0; padding: 0; display: flex; flex-direction: column; gap: 12px;";
    let names = [];
    try {
      names = FS.readdir(DATA + "/replays").filter((name) => /^replay-\d+\.txt$/.test(name));
    } catch (e) {
      // no run kept yet
    }
    names.sort().reverse();
    for (const name of names) {
      let text = "";
      try {
        text = new TextDecoder().decode(FS.readFile(DATA + "/replays/" + name));
      } catch (e) {
        continue;
      }
      const about = (/^# (build index .*)$/m.exec(text) || [null, "a run"])[1];
      const item = document.createElement("li");
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
      link.download = "fusebolt-" + name;
      link.textContent = "Save " + name;
      link.style.cssText = "color: #ffd640; font-size: 18px;";
      const line = document.createElement("div");
      line.textContent = about;
      line.style.fontSize = "14px";
      item.appendChild(link);
      item.appendChild(line);
      list.appendChild(item);
    }
    const intro = document.createElement("p");
    intro.textContent = names.length ? "The last runs played here, newest first. A saved replay plays on a " +
      "computer with fusebolt --input FILE." : "No run has been played here yet.";
    panel.appendChild(intro);
    panel.appendChild(list);
    const back = document.createElement("a");
    back.href = location.pathname;
    back.textContent = "Back to the game";
    back.style.color = "#f4ecd8";
    panel.appendChild(back);
    document.body.appendChild(panel);
  }
  if (listReplays) Module["postRun"] = (Module["postRun"] || []).concat([showReplays]);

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

  // ---- Sound
  // The game opens its sound (an audio context) on the first touch or click. A browser lets the context run
  // only inside what it counts as the player's gesture, and which events count differs: a touch's end and a
  // click do everywhere, its start not always (older iOS Safari, and today's Chromium and Firefox, wait for
  // the end). emscripten's own unlock listens once to touchstart, mousedown and keydown. So each of these,
  // after the game's handlers, resumes a context that does not run, for as long as it does not; a page
  // that comes back from being hidden tries at once, as phones suspend (or interrupt) it meanwhile.
  function audioContext() {
    return typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx : null;
  }
  function resumeSound() {
    const context = audioContext();
    if (!context || context.state === "running" || context.state === "closed") return;
    try {
      context.resume().catch(() => {}); // refused outside a gesture: the next one tries again
    } catch (e) {
      // an old context without a promise
    }
  }
  for (const type of ["touchstart", "touchend", "mousedown", "click", "keydown", "pointerup"])
    addEventListener(type, resumeSound, { passive: true });
  addEventListener("pageshow", resumeSound);
  document.addEventListener("visibilitychange", () => document.visibilityState === "visible" && resumeSound());

  // For the page's tests and benchmarks: the game's state as an object (null until the game runs).
  Module["fuseboltStatus"] = function () {
    if (!Module["fuseboltFirstFrameMs"]) return null;
    const status = JSON.parse(Module["ccall"]("fusebolt_status", "string", [], []));
    if (status) {
      // "on" says the game opened its sound; whether it is heard is the context's to say.
      const context = status.sound === "on" ? audioContext() : null;
      if (context && context.state !== "running") status.sound = context.state;
      status.storage = Module["fuseboltStorage"];
      status.saves = Module["fuseboltSaves"] || 0;
      status.firstFrameMs = Module["fuseboltFirstFrameMs"] || null;
    }
    return status;
  };
})(Module);
