// Two players on one tablet held sideways: "2 PLAYERS" and "A FRIEND" by taps, each player's
// joystick and fire button at their own end of the screen, and both driving at once with their
// own fingers.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { Fingers, rectOf, sharedBrowser, tapControl, waitForLine, waitForScene } from "./support.mjs";

const web = sharedBrowser();

// A tablet in landscape: a 4:3 screen, touch only.
const TABLET = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

describe("two players on a tablet", () => {
  test("each player's controls stand at their own end, and both tanks drive at once", async () => {
    const { context, page, log } = await web.open(TABLET);
    try {
      const fingers = await Fingers.on(page);
      await waitForScene(page, "Menu");
      await tapControl(page, fingers, "TwoPlayersButton");
      await tapControl(page, fingers, "PartnerPersonButton");
      await waitForScene(page, "LevelPick");
      await tapControl(page, fingers, "Level 1");
      await waitForScene(page, "Map 1");

      const width = TABLET.viewport.width;
      const pads = [await rectOf(page, "Joystick"), await rectOf(page, "Joystick 2")];
      const fires = [await rectOf(page, "FireButton"), await rectOf(page, "FireButton 2")];
      assert.ok(pads[0].cx < width / 2 && fires[0].cx < width / 2, "the first player's controls on the left");
      assert.ok(pads[1].cx > width / 2 && fires[1].cx > width / 2, "the second player's on the right");

      await pause(1500);  // both tanks enter
      const before = [await rectOf(page, "Player"), await rectOf(page, "Player 2")];
      log.length = 0;
      // The first player drives up, the second right, together; the first fires with a third finger.
      await fingers.press(1, pads[0].cx, pads[0].cy - pads[0].h * 0.35);
      await fingers.press(2, pads[1].cx + pads[1].w * 0.35, pads[1].cy);
      await fingers.press(3, fires[0].cx, fires[0].cy);
      await waitForLine(log, "On Fire funtion!");
      await pause(1200);
      const after = [await rectOf(page, "Player"), await rectOf(page, "Player 2")];
      for (const id of [3, 2, 1]) await fingers.lift(id);
      assert.ok(after[0].worldY > before[0].worldY + 0.1, `the first tank went up: y ${before[0].worldY} -> ${after[0].worldY}`);
      assert.ok(after[1].worldX > before[1].worldX + 0.1, `the second went right: x ${before[1].worldX} -> ${after[1].worldX}`);
      assert.ok(Math.abs(after[0].worldX - before[0].worldX) < 0.05, "the first only up");
      assert.ok(Math.abs(after[1].worldY - before[1].worldY) < 0.05, "the second only right");
    } finally {
      await context.close();
    }
  });
});
