// The release folder (bash scripts/web.sh --release), as a static host serves it: Python's plain
// http.server here. It holds the page's files and nothing else, no test hook and no local test
// address; the game starts, leaves nothing of itself in the page's globals, writes its debug log
// only when the address asks, and starts again offline.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFile, readdir } from "node:fs/promises";
import { createServer } from "node:net";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

import { PHONE, drawnShare, launch, until } from "./support.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const RELEASE = process.env.BRIGFORT_RELEASE_SITE ? resolve(process.env.BRIGFORT_RELEASE_SITE) : null;
const FILES = ["brigfort.data", "brigfort.js", "brigfort.wasm", "icon-192.png", "icon-512.png", "index.html",
               "manifest.webmanifest", "page.js", "sw.js"];

function freePort() {
  return new Promise((done) => {
    const s = createServer().listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => done(port)); });
  });
}

async function staticServer(folder) {
  const port = await freePort();
  const child = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", folder],
                      { stdio: "ignore" });
  const url = `http://127.0.0.1:${port}/`;
  for (const end = Date.now() + 10000; ; await new Promise((r) => setTimeout(r, 100))) {
    try { await fetch(url); break; } catch (e) { if (Date.now() > end) throw e; }
  }
  const stop = () => new Promise((done) => {
    if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
    child.once("exit", () => done());
    child.kill();
  });
  return { url, stop };
}

async function projectVersion() {
  const text = await readFile(join(here, "../../CMakeLists.txt"), "utf8");
  return /project\(brigfort VERSION ([0-9.]+)/.exec(text)[1];
}

describe("the release folder", { skip: RELEASE ? false : "BRIGFORT_RELEASE_SITE names no release folder" }, () => {
  let browser, site;
  before(async () => {
    browser = await launch();
    site = await staticServer(RELEASE);
  });
  after(async () => {
    await browser?.close();
    await site?.stop();
  });

  test("holds the page's files alone, the cache named by the version, no test hook and no local address", async () => {
    assert.deepEqual((await readdir(RELEASE)).sort(), FILES);
    const version = await projectVersion();
    const sw = await readFile(join(RELEASE, "sw.js"), "utf8");
    assert.match(sw, new RegExp(`const CACHE = "brigfort-${version.replace(/\./g, "\\.")}-[0-9a-f]{12}";`));
    assert.equal(JSON.parse(await readFile(join(RELEASE, "manifest.webmanifest"), "utf8")).version, version);
    // No file names the local test address (a release build does not carry it at all), and
    // the page's own files no local host of any name.
    for (const f of FILES) {
      const bytes = (await readFile(join(RELEASE, f))).toString("latin1");
      const banned = ["window.brigfort", "brigfort_object_rect", "brigfort_saved_int", "@BRIGFORT_", "127.0.0.1"];
      if (f !== "brigfort.wasm") banned.push("localhost");
      for (const b of banned) assert.ok(!bytes.includes(b), `${f} holds "${b}"`);
    }
  });

  test("starts from a plain static server with nothing of the game in the page's globals, and quiet", async () => {
    for (const [address, logs] of [["", false], ["?log", true]]) {
      const context = await browser.newContext(PHONE);
      try {
        const page = await context.newPage();
        const lines = [];
        page.on("console", (m) => lines.push(m.type() + ": " + m.text()));
        page.on("pageerror", (e) => lines.push("page error: " + e.message));
        await page.goto(site.url + address);
        await page.waitForFunction(() => performance.getEntriesByName("brigfort-first-frame").length > 0, null, { timeout: 30000 });
        await page.waitForTimeout(500);
        const globals = await page.evaluate(() => ["brigfort", "FS", "Module", "BrigfortGame", "IDBFS", "ccall"]
          .filter((name) => window[name] !== undefined));
        assert.deepEqual(globals, [], "the page's globals hold nothing of the game");
        const drawn = await drawnShare(page);
        assert.ok(drawn.lit > 0.15, `the menu is drawn (${(drawn.lit * 100).toFixed(1)}% lit)`);
        assert.ok(!lines.some((l) => l.startsWith("page error")), lines.join("\n"));
        if (logs) assert.ok(lines.some((l) => l.startsWith("log: ")), "?log writes the debug log:\n" + lines.join("\n"));
        else assert.deepEqual(lines.filter((l) => l.startsWith("log: ")), [], "no debug log unless asked");
      } finally {
        await context.close();
      }
    }
  });

  test("once loaded, starts again with the server stopped", async () => {
    const own = await staticServer(RELEASE);
    const context = await browser.newContext(PHONE);
    try {
      const page = await context.newPage();
      await page.goto(own.url);
      await until(page, async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        const names = (await caches.keys()).filter((n) => n.startsWith("brigfort-"));
        return !!(reg && reg.active && navigator.serviceWorker.controller) && names.length === 1 &&
          (await (await caches.open(names[0])).keys()).length === 9;
      });
      await own.stop();
      await page.reload();
      await page.waitForFunction(() => performance.getEntriesByName("brigfort-first-frame").length > 0, null, { timeout: 30000 });
      const drawn = await drawnShare(page);
      assert.ok(drawn.lit > 0.15, `drawn offline (${(drawn.lit * 100).toFixed(1)}% lit)`);
    } finally {
      await context.close();
      await own.stop().catch(() => {});
    }
  });
});
