// What the browser tests share: the command line, named checks with a summary, the site served by the
// project's own script, and the native fusebolt-sim's report to compare the page's with.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const SKIP = 77;
export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

export function option(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

export function findProgram(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of names)
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return "";
}

// ---- Named checks, each failure kept, a summary at the end
export const failures = [];
export async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log(`ok    ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${error.message}`);
  }
}
export function expect(condition, message) {
  if (!condition) throw new Error(message);
}
export function summary() {
  console.log(failures.length ? `${failures.length} check(s) failed` : "every check passed");
  return failures.length ? 1 : 0;
}
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- The site, served by tools/web/serve.py on a free port (or the port given, to serve it again)
export function serve(site, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(repo, "tools/web/serve.py"), site, String(port), "--host", "127.0.0.1"],
      { env: { ...process.env, FUSEBOLT_SERVE_QUIET: "1" }, stdio: ["ignore", "pipe", "inherit"] });
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const m = /http:\/\/localhost:(\d+)\//.exec(text);
      if (m) resolve({ server, port: Number(m[1]), url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on("exit", (code) => reject(new Error(`serve.py ended (${code}): ${text}`)));
  });
}
export function stop(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once("exit", () => resolve());
    child.kill();
  });
}

// The native headless front-end's report of the autoplayer on a fresh install.
export function nativeReport(nativeSim, level, runSeed) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "fusebolt-native-"));
  try {
    const out = execFileSync(nativeSim, ["--level", String(level), "--seed", String(runSeed), "--autoplay",
      "--report", "json", "--data-dir", data], { encoding: "utf8" });
    return JSON.parse(out);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

// ---- The data folder in IndexedDB as the page keeps it: database "/data", store "FILE_DATA", one record per
// file ({timestamp, mode, contents}) keyed by its path. Run in a page of the site's origin before the game's
// page first opens there: puts the records given as [path, expression], each expression evaluated in the page,
// where file(text) makes a file's record.
export const FILE_MODE = 0o100666;
export async function plantRecords({ records, fileMode }) {
  const file = (text) => ({ timestamp: new Date(), mode: fileMode, contents: new TextEncoder().encode(text) });
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open("/data", 21);
    request.onupgradeneeded = () =>
      request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const transaction = db.transaction("FILE_DATA", "readwrite");
    for (const [key, value] of records)
      transaction.objectStore("FILE_DATA").put(new Function("file", `return (${value});`)(file), key);
    transaction.oncomplete = resolve;
    transaction.onabort = () => reject(transaction.error);
  });
  db.close();
  return true;
}
