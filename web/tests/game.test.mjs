// The web game in a real browser (Debian's chromium, driven by playwright-core), as a phone held
// sideways runs it: the menu shows, taps lead to a stage, one finger steers while another fires,
// progress outlives a reload and a closed tab, and the game starts again with the server gone.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  Fingers, PHONE, drawnShare, openGame, rectOf, serve, sharedBrowser, tapControl, tapIntoStage, until, waitForLine, waitForScene,
} from "./support.mjs";

const web = sharedBrowser();

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

describe("the page on a phone", () => {
  test("loads and draws the menu over the whole screen, with nothing to scroll, zoom or select", async () => {
    const { context, page, log } = await web.open();
    try {
      await waitForScene(page, "Menu");
      await page.waitForFunction(() => window.brigfort.firstFrameAt() > 0);
      await pause(300);
      const drawn = await drawnShare(page);
      // The menu's backdrop, logo, buttons and tanks: much of the screen lit, in many colours.
      assert.ok(drawn.lit > 0.15, `only ${(drawn.lit * 100).toFixed(1)}% of the screen is drawn`);
      assert.ok(drawn.colours > 12, `only ${drawn.colours} colours on the screen`);
      // The menu asks for 30 frames a second; the browser's animation frames come at the display's
      // rate (60 here), and the pacer lets every other one through.
      const [frames0, t0] = await page.evaluate(() => [window.brigfort.frames(), performance.now()]);
      await pause(2000);
      const [frames1, t1] = await page.evaluate(() => [window.brigfort.frames(), performance.now()]);
      const fps = ((frames1 - frames0) * 1000) / (t1 - t0);
      assert.ok(fps > 20 && fps < 34, `the menu runs at ${fps.toFixed(1)} frames a second, not 30`);
      const play = await rectOf(page, "PlayButton");
      assert.ok(play.w > 40 && play.cx > 300 && play.cx < 544, `play button at ${JSON.stringify(play)}`);

      const layout = await page.evaluate(() => {
        const c = document.getElementById("canvas").getBoundingClientRect();
        const style = getComputedStyle(document.body);
        return {
          canvas: [c.left, c.top, c.width, c.height], view: [innerWidth, innerHeight],
          scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
          touchAction: style.touchAction, userSelect: style.userSelect || style.webkitUserSelect,
          viewport: document.querySelector("meta[name=viewport]").content,
          turnShown: getComputedStyle(document.getElementById("turn")).display !== "none",
          drawable: [document.getElementById("canvas").width, document.getElementById("canvas").height],
        };
      });
      assert.deepEqual(layout.canvas, [0, 0, ...layout.view], "the canvas fills the screen");
      assert.ok(layout.scroll[0] <= layout.view[0] && layout.scroll[1] <= layout.view[1], "nothing to scroll");
      assert.equal(layout.touchAction, "none");
      assert.equal(layout.userSelect, "none");
      assert.match(layout.viewport, /user-scalable=no/);
      assert.equal(layout.turnShown, false, "held sideways, the page does not ask to turn");
      assert.deepEqual(layout.drawable, [844 * 2, 390 * 2], "the canvas draws in the phone's own pixels");
      assert.ok(!log.some((l) => l.startsWith("page error")), log.join("\n"));
    } finally {
      await context.close();
    }
  });

  test("held upright, asks to turn the phone; turned, the game fills the screen again", async () => {
    const { context, page } = await web.open({ viewport: { width: 390, height: 844 } });
    try {
      const turnShown = () => getComputedStyle(document.getElementById("turn")).display !== "none";
      await page.waitForFunction(turnShown);
      assert.match(await page.textContent("#turn"), /Turn your phone/);
      await waitForScene(page, "Menu");
      await page.setViewportSize({ width: 844, height: 390 });
      await page.waitForFunction(() => document.getElementById("canvas").width === 844 * 2);
      assert.equal(await page.evaluate(turnShown), false);
      await pause(200);
      const play = await rectOf(page, "PlayButton");
      assert.ok(Math.abs(play.cx - 422) < 2, `the menu is laid out for the turned screen: ${JSON.stringify(play)}`);
      // The picture follows the canvas's new size: the whole turned screen is drawn, not a part.
      const drawn = await drawnShare(page);
      assert.ok(drawn.lit > 0.15, `only ${(drawn.lit * 100).toFixed(1)}% of the turned screen is drawn`);
    } finally {
      await context.close();
    }
  });

  test("draws with either renderer the address names, and says which", async () => {
    // Where chromium's WebGL is drawn by the processor (no graphics card) the automatic choice is the
    // software picture, which names the WebGL; phones with a graphics card draw through WebGL.
    for (const [renderer, line] of [["software", /^renderer: software$/], ["accelerated", /^renderer: opengles2$/],
                                    ["auto", /^renderer: (opengles2|software \(WebGL is drawn by the processor: .+\))$/]]) {
      const { context, page, log } = await openGame(web.browser, web.site.url + "&renderer=" + renderer);
      try {
        await waitForScene(page, "Menu");
        await pause(300);
        assert.ok(log.some((l) => line.test(l)), `${renderer}: no line ${line} in\n${log.join("\n")}`);
        const drawn = await drawnShare(page);
        assert.ok(drawn.lit > 0.15 && drawn.colours > 12, `${renderer}: the menu is drawn (${JSON.stringify(drawn)})`);
      } finally {
        await context.close();
      }
    }
  });

  test("can be added to the home screen: manifest and icons of our own", async () => {
    const { context, page } = await web.open();
    try {
      const manifest = await page.evaluate(async () => {
        const href = document.querySelector("link[rel=manifest]").href;
        const m = await (await fetch(href)).json();
        const icons = [];
        for (const icon of m.icons) {
          const img = new Image();
          img.src = new URL(icon.src, href).href;
          await img.decode();
          icons.push({ sizes: icon.sizes, real: img.naturalWidth + "x" + img.naturalHeight });
        }
        return { display: m.display, orientation: m.orientation, start: m.start_url, icons };
      });
      assert.equal(manifest.display, "fullscreen");
      assert.equal(manifest.orientation, "landscape");
      assert.deepEqual(manifest.icons.map((i) => i.real), manifest.icons.map((i) => i.sizes));
      assert.ok(manifest.icons.some((i) => i.sizes === "512x512") && manifest.icons.some((i) => i.sizes === "192x192"));
    } finally {
      await context.close();
    }
  });
});

describe("touch play", () => {
  test("taps lead from the menu through the level picker to a stage, and sound starts with them", async () => {
    const { context, page, log } = await web.open();
    try {
      const fingers = await Fingers.on(page);
      await waitForScene(page, "Menu");
      assert.equal(await page.evaluate(() => window.brigfort.soundState()), "none", "no sound before a touch");
      await tapIntoStage(page, fingers);
      await waitForLine(log, "On Play!");
      await pause(500);
      const drawn = await drawnShare(page);
      assert.ok(drawn.lit > 0.15, `the stage is drawn (${(drawn.lit * 100).toFixed(1)}% lit)`);
      await page.waitForFunction(() => window.brigfort.soundState() === "running", null, { timeout: 5000 });
    } finally {
      await context.close();
    }
  });

  test("the menu's store link opens in a new tab and the game stays where it is", async () => {
    const { context, page } = await web.open();
    try {
      // The store's address answers here, so that the new tab shows it rather than an error.
      await context.route(/^https:\/\/[^/]+\/store\//, (route) => route.fulfill({ contentType: "text/html", body: "store" }));
      const fingers = await Fingers.on(page);
      await waitForScene(page, "Menu");
      const opened = context.waitForEvent("page", { timeout: 15000 });
      await tapControl(page, fingers, "MoreGamesButton");
      const tab = await opened;
      await tab.waitForLoadState("domcontentloaded");
      assert.match(tab.url(), /^https:\/\/[^/]+\/store\/search\?/);
      assert.equal(await page.evaluate(() => window.brigfort.scene()), "Menu");
    } finally {
      await context.close();
    }
  });

  test("a finger held on the joystick's left side turns the tank and drives it left", async () => {
    const { context, page, log } = await web.open();
    try {
      const fingers = await Fingers.on(page);
      await tapIntoStage(page, fingers);
      const pad = await rectOf(page, "Joystick");
      const before = await rectOf(page, "Player");
      log.length = 0;
      await fingers.press(1, pad.cx - pad.w * 0.35, pad.cy);
      await waitForLine(log, "Direction = LEFT!");
      await pause(1200);
      const after = await rectOf(page, "Player");
      await fingers.lift(1);
      assert.ok(after.worldX < before.worldX - 0.1, `the tank went left: x ${before.worldX} -> ${after.worldX}`);
      assert.ok(Math.abs(after.worldY - before.worldY) < 0.05, `and only left: y ${before.worldY} -> ${after.worldY}`);
      assert.ok(!log.some((l) => /Direction = (UP|DOWN|RIGHT)!/.test(l)), log.join("\n"));
    } finally {
      await context.close();
    }
  });

  test("a second finger on the fire button fires while the first keeps steering", async () => {
    const { context, page, log } = await web.open();
    try {
      const fingers = await Fingers.on(page);
      await tapIntoStage(page, fingers);
      const pad = await rectOf(page, "Joystick");
      const fire = await rectOf(page, "FireButton");
      await fingers.press(1, pad.cx - pad.w * 0.35, pad.cy);
      await waitForLine(log, "Direction = LEFT!");
      const steering = await rectOf(page, "Player");
      log.length = 0;
      await fingers.press(2, fire.cx, fire.cy);
      await waitForLine(log, "On Fire funtion!");
      await pause(800);
      const later = await rectOf(page, "Player");
      const leftSteps = log.filter((l) => l.includes("Direction = LEFT!")).length;
      assert.ok(leftSteps > 0, "the first finger still steers while the second fires:\n" + log.join("\n"));
      assert.ok(later.worldX < steering.worldX - 0.05, `the tank kept going left: x ${steering.worldX} -> ${later.worldX}`);

      // Lifting the fire finger leaves the steering finger down; lifting that one stops the tank.
      await fingers.lift(2);
      log.length = 0;
      await pause(500);
      assert.ok(log.some((l) => l.includes("Direction = LEFT!")), "still steering after the fire finger lifts");
      await fingers.lift(1);
      await pause(400);
      const stopped = await rectOf(page, "Player");
      await pause(500);
      const still = await rectOf(page, "Player");
      assert.equal(still.worldX, stopped.worldX, "the tank stops once no finger steers");
    } finally {
      await context.close();
    }
  });
});

describe("the browser keeps the game", () => {
  test("progress survives a reload and a closed tab (IndexedDB)", async () => {
    const context = await web.browser.newContext(PHONE);
    // The menu counts its starts and saves the count at once: the count once it is in IndexedDB.
    const countAtStart = async (page) => {
      await waitForScene(page, "Menu");
      await page.waitForFunction(() => window.brigfort.savedToBrowser() > 0);
      return page.evaluate(() => window.brigfort.savedInt("countRun"));
    };
    try {
      const counts = [];
      const first = await context.newPage();
      await first.goto(web.site.url);
      counts.push(await countAtStart(first));
      await first.reload();
      counts.push(await countAtStart(first));
      await first.close();
      const second = await context.newPage();
      await second.goto(web.site.url);
      counts.push(await countAtStart(second));
      assert.deepEqual(counts, [1, 2, 3], "each start finds the count the one before saved");
      const stored = await second.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
      assert.ok(stored.includes("/save"), `IndexedDB holds the save folder: ${stored}`);
    } finally {
      await context.close();
    }
  });

  test("once loaded, starts again and plays with the server stopped (service worker)", async () => {
    const own = await serve();
    const { context, page } = await openGame(web.browser, own.url);
    try {
      await waitForScene(page, "Menu");
      // The service worker has kept every file and controls the page.
      await until(page, async () => {
        const reg = await navigator.serviceWorker.ready;
        const name = "brigfort-" + window.brigfort.build();
        const keys = (await caches.has(name)) ? await (await caches.open(name)).keys() : [];
        return !!(reg.active && navigator.serviceWorker.controller) && keys.length >= 9;
      }, null, 20000);
      await own.stop();
      await assert.rejects(fetch(own.url), "the server is gone");
      await page.reload();
      await waitForScene(page, "Menu");
      const fingers = await Fingers.on(page);
      await tapControl(page, fingers, "PlayButton");
      await waitForScene(page, "LevelPick");
      const drawn = await drawnShare(page);
      assert.ok(drawn.lit > 0.15, `the level picker is drawn offline (${(drawn.lit * 100).toFixed(1)}% lit)`);
    } finally {
      await context.close();
      await own.stop().catch(() => {});
    }
  });
});

describe("the network", () => {
  test("the ads configuration arrives through the browser's Fetch API, from the build's server", async () => {
    const context = await web.browser.newContext(PHONE);
    try {
      // The game asks the configuration server the build names once at start (scripts/web-test.sh
      // builds the page with a server host of its own, answered here).
      const reply = JSON.stringify({ idFullAdmobAndroid: "web-test-unit", percentFb: 0, delay: 45 });
      const asked = [];
      await context.route(/\/game_config\?/, (route) => {
        asked.push(route.request().url());
        route.fulfill({ status: 200, contentType: "application/json", headers: { "Access-Control-Allow-Origin": "*" }, body: reply });
      });
      const page = await context.newPage();
      const log = [];
      page.on("console", (m) => log.push(m.text()));
      await page.goto(web.site.url);
      await waitForLine(log, reply);
      assert.equal(asked.length, 1);
      assert.match(asked[0], /^http:\/\/[^/:]+:8080\/adsserver-v3\/game_config\?id=[^&]+&os=android$/);
      assert.doesNotMatch(asked[0], /127\.0\.0\.1|localhost/, "a page for players never asks the local test address");
    } finally {
      await context.close();
    }
  });
});
