// A battle in the browser pauses, the way its pause button does, when the player looks away: the
// page hidden (another tab), the window's focus gone, the phone held upright under the cover that
// asks to turn it. Coming back resumes nothing: the player does, from the pause menu.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { Fingers, PHONE, launch, openGame, rectOf, serve, tapControl, tapIntoStage, waitForLine, waitForScene } from "./support.mjs";

let browser;
let site;
before(async () => {
  browser = await launch();
  site = await serve();
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const upright = { width: PHONE.viewport.height, height: PHONE.viewport.width };

const ways = [
  {
    what: "the page hidden (another tab)",
    away: (page) => page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    }),
    back: (page) => page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange"));
    }),
  },
  {
    what: "the window's focus lost",
    away: (page) => page.evaluate(() => window.dispatchEvent(new Event("blur"))),
    back: (page) => page.evaluate(() => window.dispatchEvent(new Event("focus"))),
  },
  {
    what: "the phone held upright",
    away: (page) => page.setViewportSize(upright),
    back: (page) => page.setViewportSize(PHONE.viewport),
  },
];

describe("a battle when the player looks away", () => {
  for (const way of ways) {
    test(`pauses with ${way.what}, and only the pause menu resumes it`, async () => {
      const { context, page, log } = await openGame(browser, site.url);
      try {
        const fingers = await Fingers.on(page);
        await tapIntoStage(page, fingers);
        assert.equal(await page.evaluate(() => window.brigfort.rectOf("PauseMenu")), null, "running at first");
        log.length = 0;

        await way.away(page);
        await waitForLine(log, "OnPause!True");
        // Looked away again while paused, and back: it stays paused, paused once.
        await way.away(page);
        await pause(300);
        await way.back(page);
        const frames = await page.evaluate(() => window.brigfort.frames());
        await pause(1500);
        assert.ok((await page.evaluate(() => window.brigfort.frames())) > frames, "the game loop goes on");
        assert.equal(log.filter((l) => l.includes("OnPause!")).join(" "), "OnPause!True", log.join("\n"));
        assert.ok(await page.evaluate(() => window.brigfort.rectOf("PauseMenu")), "the pause menu shows");

        await tapControl(page, fingers, "ResumeButton");
        await waitForLine(log, "OnPause!False");
        await pause(300);
        assert.equal(await page.evaluate(() => window.brigfort.rectOf("PauseMenu")), null, "resumed");
      } finally {
        await context.close();
      }
    });
  }

  test("outside a battle nothing is paused", async () => {
    const { context, page, log } = await openGame(browser, site.url);
    try {
      await waitForScene(page, "Menu");
      await page.setViewportSize(upright);
      await page.evaluate(() => window.dispatchEvent(new Event("blur")));
      await pause(500);
      await page.setViewportSize(PHONE.viewport);
      assert.ok(!log.some((l) => l.includes("OnPause!")), log.join("\n"));
      assert.equal(await page.evaluate(() => window.brigfort.scene()), "Menu");
    } finally {
      await context.close();
    }
  });
});
