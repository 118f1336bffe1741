// The saved progress in the browser's storage when it is not the game's alone or does not work:
// two tabs at once, an open that fails, never answers or throws. Nothing stored is ever written
// over by a tab that did not read it or that holds an older copy, and the player is told when
// progress is not kept.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { PHONE, sharedBrowser, waitForLine, waitForScene } from "./support.mjs";

const web = sharedBrowser();
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The stored save folder, path -> text, read straight from IndexedDB by a page of the context.
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open("/save");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const files = {};
      const cursor = request.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = (e) => {
        const c = e.target.result;
        if (!c) { request.result.close(); resolve(files); return; }
        if (c.value.contents) files[c.key] = new TextDecoder().decode(c.value.contents);
        c.continue();
      };
    };
  }));
}
const countRunIn = (files) => JSON.parse(files["/save/progress.json"]).ints.countRun;

// A page of the context, started and showing the menu, with its console lines.
async function start(context, initScript) {
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(web.site.url);
  await waitForScene(page, "Menu", 30000);
  return { page, log };
}
// The menu saves its count of starts at once: waits until this tab's copy is stored.
const copied = (page, more = 0) => page.waitForFunction((n) => window.brigfort.savedToBrowser() > n, more);
const copies = (page) => page.evaluate(() => window.brigfort.savedToBrowser());
const notice = (page) => page.evaluate(() => {
  const n = document.getElementById("saving");
  return n.hidden ? "" : document.getElementById("saving-text").textContent;
});

describe("two tabs of the game", () => {
  test("the second plays on without saving until it takes over; then the first stops writing", async () => {
    const context = await web.browser.newContext(PHONE);
    try {
      const a = await start(context);
      await copied(a.page);
      assert.equal(await a.page.evaluate(() => window.brigfort.saveState()), "kept");
      assert.equal(await notice(a.page), "");

      const b = await start(context);
      assert.equal(await b.page.evaluate(() => window.brigfort.saveState()), "other tab");
      assert.match(await notice(b.page), /the game is open in another tab/i);
      assert.equal(await b.page.evaluate(() => window.brigfort.savedInt("countRun")), 2, "it read what the first stored");

      // Both write: the first's stage and progress are stored, nothing of the second's.
      let before = await copies(a.page);
      await a.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/from-a.txt", "A's stage"));
      await copied(a.page, before);
      await b.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/from-b.txt", "B's stage"));
      await pause(800);
      let stored = await storedFiles(a.page);
      assert.equal(countRunIn(stored), 1, "the second tab's count never reached the storage");
      assert.equal(stored["/save/stages/from-a.txt"], "A's stage");
      assert.equal(stored["/save/stages/from-b.txt"], undefined);
      assert.equal(await b.page.evaluate(() => window.brigfort.savedToBrowser()), 0);

      // Taking over: the second starts again from what is stored, and writes.
      await b.page.click("#saving-take");
      await waitForScene(b.page, "Menu", 30000);
      await b.page.waitForFunction(() => window.brigfort.saveState() === "kept");
      await copied(b.page);
      assert.equal(await b.page.evaluate(() => window.brigfort.readSaveFile("/save/stages/from-a.txt")), "A's stage");
      stored = await storedFiles(b.page);
      assert.equal(countRunIn(stored), 2, "the count went on from the stored one");

      // The first is told, and whatever it writes now stays in its memory.
      await a.page.waitForFunction(() => window.brigfort.saveState() === "other tab");
      assert.match(await notice(a.page), /the game is open in another tab/i);
      before = await copies(a.page);
      await a.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/late-a.txt", "late"));
      await pause(800);
      assert.equal(await copies(a.page), before);
      stored = await storedFiles(b.page);
      assert.equal(stored["/save/stages/late-a.txt"], undefined);
      assert.equal(stored["/save/stages/from-a.txt"], "A's stage");
      assert.ok(!a.log.concat(b.log).some((l) => l.startsWith("page error")), a.log.concat(b.log).join("\n"));
    } finally {
      await context.close();
    }
  });

  test("without the browser's locks, a tab writes only what it changed and removes only what it saw", async () => {
    const context = await web.browser.newContext(PHONE);
    // A browser without Web Locks (an older one, or a page served without https).
    await context.addInitScript(() => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
    try {
      const a = await start(context);
      await copied(a.page);
      let before = await copies(a.page);
      await a.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/shared.txt", "first"));
      await copied(a.page, before);

      const b = await start(context);
      await copied(b.page);
      assert.equal(await b.page.evaluate(() => window.brigfort.readSaveFile("/save/stages/shared.txt")), "first");
      // The first changes the file both read and saves one the second never saw.
      before = await copies(a.page);
      await a.page.evaluate(() => {
        window.brigfort.writeSaveFile("/save/stages/shared.txt", "changed by A");
        window.brigfort.writeSaveFile("/save/stages/only-a.txt", "A's own");
      });
      await copied(a.page, before);
      // The second writes a stage of its own: its older copy of shared.txt stays its own.
      before = await copies(b.page);
      await b.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/only-b.txt", "B's own"));
      await copied(b.page, before);
      const stored = await storedFiles(a.page);
      assert.equal(stored["/save/stages/shared.txt"], "changed by A", "a newer stored file wins over an unchanged copy");
      assert.equal(stored["/save/stages/only-a.txt"], "A's own", "a file the second never saw is never removed by it");
      assert.equal(stored["/save/stages/only-b.txt"], "B's own");
    } finally {
      await context.close();
    }
  });
});

describe("saves of earlier builds", () => {
  test("a save folder as emscripten's IDBFS stored it is read, and written back in the same form", async () => {
    const context = await web.browser.newContext(PHONE);
    try {
      // The database as the earlier builds left it, written by a page of the site that is not the game.
      const seed = await context.newPage();
      await seed.goto(new URL("manifest.webmanifest", web.site.url).href);
      await seed.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open("/save", 21);
        request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const t = request.result.transaction(["FILE_DATA"], "readwrite");
          const store = t.objectStore("FILE_DATA");
          const file = (text) => ({ timestamp: new Date(2026, 0, 1), mode: 33188, contents: new TextEncoder().encode(text) });
          store.put(file('{"ints":{"countRun":41,"level unlock":7},"strings":{}}\n'), "/save/progress.json");
          store.put({ timestamp: new Date(2026, 0, 1), mode: 16877 }, "/save/stages");
          store.put(file("title = Old Fort\n"), "/save/stages/old-fort.txt");
          t.oncomplete = () => { request.result.close(); resolve(); };
        };
      }));
      await seed.close();

      const game = await start(context);
      await copied(game.page);
      assert.equal(await game.page.evaluate(() => window.brigfort.savedInt("level unlock")), 7);
      assert.equal(await game.page.evaluate(() => window.brigfort.savedInt("countRun")), 42);
      assert.equal(await game.page.evaluate(() => window.brigfort.readSaveFile("/save/stages/old-fort.txt")), "title = Old Fort\n");
      const stored = await storedFiles(game.page);
      assert.equal(countRunIn(stored), 42);
      assert.equal(stored["/save/stages/old-fort.txt"], "title = Old Fort\n");
    } finally {
      await context.close();
    }
  });
});

// Init scripts that break the page's IndexedDB opens in the ways browsers do.
const brokenOpens = {
  // Chromium's "Internal error opening backing store", `times` times, then the real storage.
  fails: (times) => {
    const real = IDBFactory.prototype.open;
    let left = times;
    IDBFactory.prototype.open = function (...args) {
      if (left-- <= 0) return real.apply(this, args);
      const request = {};
      setTimeout(() => {
        request.error = new DOMException("Internal error opening backing store for indexedDB.open.", "UnknownError");
        if (request.onerror) request.onerror({ target: request, preventDefault() {} });
      }, 20);
      return request;
    };
  },
  hangs: () => { IDBFactory.prototype.open = function () { return {}; }; },
  throws: () => {
    IDBFactory.prototype.open = function () { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
  },
};

describe("a storage that fails", () => {
  // Each case starts from two clean starts (a stored count of 2) and a stored stage; after the
  // broken page, a clean start finds what it should.
  const cases = [
    { name: "an open that fails once is tried again, and the game reads and writes as usual",
      script: [brokenOpens.fails, 1], state: "kept", countInPage: 3, countAfter: 4 },
    { name: "opens that always fail: the game plays in memory, says so once, and writes nothing",
      script: [brokenOpens.fails, 1000], state: "memory", countInPage: 1, countAfter: 3, line: "could not be read" },
    { name: "an open that never answers: the game starts in memory after a few seconds, and says so",
      script: [brokenOpens.hangs], state: "memory", countInPage: 1, countAfter: 3, line: "did not answer" },
    { name: "an open that throws: the game plays in memory, says so once, and writes nothing",
      script: [brokenOpens.throws], state: "memory", countInPage: 1, countAfter: 3, line: "denied permission" },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await web.browser.newContext(PHONE);
      try {
        for (let i = 0; i < 2; i++) {
          const clean = await start(context);
          await copied(clean.page);
          if (i === 0) {
            const before = await copies(clean.page);
            await clean.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/kept.txt", "a stage"));
            await copied(clean.page, before);
          }
          await clean.page.close();
        }

        const shownAt = Date.now();
        const broken = await start(context, { content: `(${c.script[0]})(${c.script.slice(1).join(",")})` });
        assert.equal(await broken.page.evaluate(() => window.brigfort.saveState()), c.state);
        assert.equal(await broken.page.evaluate(() => window.brigfort.savedInt("countRun")), c.countInPage);
        if (c.state === "memory") {
          assert.ok(Date.now() - shownAt < 20000, "the game did not wait for good");
          assert.equal(await notice(broken.page), "Progress will not be kept in this browser.");
          await waitForLine(broken.log, c.line);
          // The menu has saved its count (in memory); a stage is saved too.
          await broken.page.evaluate(() => window.brigfort.writeSaveFile("/save/stages/lost.txt", "in memory"));
          await pause(800);
          const lines = broken.log.filter((l) => /browser's storage|not be kept/.test(l));
          assert.equal(lines.length, 1, "one line, not one a copy:\n" + lines.join("\n"));
          assert.match(lines[0], /^Saved progress will not be kept in this browser/);
          assert.equal(await copies(broken.page), 0);
        } else {
          await copied(broken.page);
          assert.equal(await notice(broken.page), "");
        }
        // A page in memory holds no save: another tab started beside it keeps its progress.
        if (c.state !== "memory") await broken.page.close();

        const after = await start(context);
        assert.equal(await after.page.evaluate(() => window.brigfort.saveState()), "kept");
        await copied(after.page);
        assert.equal(await after.page.evaluate(() => window.brigfort.savedInt("countRun")), c.countAfter);
        const stored = await storedFiles(after.page);
        assert.equal(stored["/save/stages/kept.txt"], "a stage");
        assert.equal(stored["/save/stages/lost.txt"], undefined);
      } finally {
        await context.close();
      }
    });
  }
});
