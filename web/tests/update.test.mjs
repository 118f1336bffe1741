// A new build deployed while the player has the old one kept offline, and the new build's wasm
// request failing once: the page runs one build whole, never the new script with the old wasm, and
// the offline copy switches to the new build only once all of its files are in.
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { SITE, openGame, serve, sharedBrowser, until, waitForScene } from "./support.mjs";

const web = sharedBrowser();
const FILES = 9;  // what sw.js keeps of a build

// A custom section at the end of the wasm, and a comment at the end of the script: what tells the
// next build's files from this one's.
const WASM_MARK = Buffer.from([0x00, 0x05, 0x04, ...Buffer.from("next")]);
const JS_MARK = "\n// next build\n";

// Makes the folder's build into another: a new name in the page and the service worker, and both
// game files marked.
async function deployNext(folder, build) {
  const next = build + "-next";
  for (const f of ["index.html", "page.js", "sw.js"]) {
    const text = await readFile(join(folder, f), "utf8");
    await writeFile(join(folder, f), text.split(build).join(next));
  }
  await writeFile(join(folder, "brigfort.js"), (await readFile(join(folder, "brigfort.js"), "utf8")) + JS_MARK);
  await writeFile(join(folder, "brigfort.wasm"), Buffer.concat([await readFile(join(folder, "brigfort.wasm")), WASM_MARK]));
  return next;
}

// Which build's script and wasm the page's own requests get (through the service worker, as the
// page's did), and the kept caches with their number of files.
function whatThePageGets(page) {
  return page.evaluate(async (marks) => {
    const build = window.brigfort.build();
    const js = await (await fetch("brigfort.js?v=" + build)).text();
    const wasm = new Uint8Array(await (await fetch("brigfort.wasm?v=" + build)).arrayBuffer());
    const tail = Array.from(wasm.slice(wasm.length - marks.wasm.length));
    const caches_ = {};
    for (const name of await caches.keys()) caches_[name] = (await (await caches.open(name)).keys()).length;
    return { build, jsNext: js.endsWith(marks.js), wasmNext: tail.join() === marks.wasm.join(), caches: caches_ };
  }, { js: JS_MARK, wasm: [...WASM_MARK] });
}

// The browser looks for a new service worker at a start; asked too, so that it surely does.
const lookForUpdate = (page) => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => {}));

function settled(page) {
  return until(page, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && !reg.installing && navigator.serviceWorker.controller);
  });
}

test("an update whose wasm fails once: the old build runs whole, then the new one, whole, also offline", async () => {
  const folder = await mkdtemp(join(tmpdir(), "brigfort-update-"));
  await cp(SITE, folder, { recursive: true });
  let failWasm = 0;
  const failed = [];
  const site = await serve(folder, {
    intercept: (path, res) => {
      if (path !== "/brigfort.wasm" || failWasm <= 0) return false;
      failWasm--;
      failed.push(path);
      res.writeHead(503, { "Content-Type": "text/plain" }).end("busy\n");
      return true;
    },
  });
  const { context, page } = await openGame(web.browser, site.url);
  try {
    await waitForScene(page, "Menu", 30000);
    await settled(page);
    const first = await whatThePageGets(page);
    assert.deepEqual(first.caches, { ["brigfort-" + first.build]: FILES }, "the first build kept whole");

    const next = await deployNext(folder, first.build);
    failWasm = 1;
    await page.reload();
    await waitForScene(page, "Menu", 30000);
    // The start looks for a new service worker and installs it; its wasm request fails.
    await lookForUpdate(page);
    for (const end = Date.now() + 20000; !failed.length && Date.now() < end;) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(failed, ["/brigfort.wasm"], "the new build's wasm request failed once");
    await settled(page);
    const during = await whatThePageGets(page);
    assert.deepEqual(during, { ...first, caches: { ["brigfort-" + first.build]: FILES } },
      "the old build, whole, and no cache of the new one half filled");

    // The next start installs the new build whole; the one after runs it.
    await page.reload();
    await waitForScene(page, "Menu", 30000);
    await lookForUpdate(page);
    await until(page, async (n) => {
      const reg = await navigator.serviceWorker.getRegistration();
      return (await caches.has("brigfort-" + n)) && !!reg.active && !reg.installing && !reg.waiting;
    }, next);
    await page.reload();
    await waitForScene(page, "Menu", 30000);
    const updated = await whatThePageGets(page);
    assert.equal(updated.build, next);
    assert.ok(updated.jsNext && updated.wasmNext, `the new script with the new wasm: ${JSON.stringify(updated)}`);
    assert.equal(updated.caches["brigfort-" + next], FILES);

    // Offline, the kept copy is the new build, whole.
    await site.stop();
    await page.reload();
    await waitForScene(page, "Menu", 30000);
    const offline = await whatThePageGets(page);
    assert.equal(offline.build, next);
    assert.ok(offline.jsNext && offline.wasmNext, `offline: ${JSON.stringify(offline)}`);
  } finally {
    await context.close();
    await site.stop().catch(() => {});
    await rm(folder, { recursive: true, force: true });
  }
});
