// The web game on a tablet held sideways (4:3 and 1180 x 820, touch): the picture fills the screen
// with no bars, the map takes its height, the display and the controls stand on the screen, and a
// stage is played by touch: one finger drives while another fires.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { Fingers, TABLETS, rectOf, sharedBrowser, tapIntoStage, waitForLine } from "./support.mjs";

const web = sharedBrowser();

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const inside = (r, w, h) => r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 0.5 && r.y + r.h <= h + 0.5;
const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

describe("the page on a tablet", () => {
  for (const tablet of TABLETS) {
    const { width, height } = tablet.viewport;
    test(`at ${width}x${height} the map fills the height and a stage is played by touch`, async () => {
      const { context, page, log } = await web.open(tablet);
      try {
        const fingers = await Fingers.on(page);
        await tapIntoStage(page, fingers);
        const turnShown = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
        assert.equal(turnShown, false, "held sideways, the page does not ask to turn");

        const map = await rectOf(page, "Ground");
        // In a 16:9 band it was 69 %; whole screen pixels a source pixel may give up a tenth of the view.
        assert.ok(map.h >= 0.85 * height, `the map is ${map.h} of ${height} points high`);
        const pad = await rectOf(page, "Joystick");
        const fire = await rectOf(page, "FireButton");
        const pause_ = await rectOf(page, "PauseButton");
        for (const [name, r] of [["joystick", pad], ["fire", fire], ["pause", pause_]]) {
          assert.ok(inside(r, width, height), `the ${name} button stands on the screen: ${JSON.stringify(r)}`);
        }
        assert.ok(!overlaps(pause_, map), "pause stands beside the map");
        for (const name of ["Stage", "Lives", "Enemies", "StageIcon", "LivesIcon", "EnemiesIcon"]) {
          const r = await rectOf(page, name);
          assert.ok(inside(r, width, height) && !overlaps(r, map), `${name} stands beside the map: ${JSON.stringify(r)}`);
          for (const c of [pad, fire, pause_]) assert.ok(!overlaps(r, c), `${name} is clear of the controls`);
        }

        // Drive left with one finger, fire with a second while the first keeps steering.
        const before = await rectOf(page, "Player");
        log.length = 0;
        await fingers.press(1, pad.cx - pad.w * 0.35, pad.cy);
        await waitForLine(log, "Direction = LEFT!");
        await fingers.press(2, fire.cx, fire.cy);
        await waitForLine(log, "On Fire funtion!");
        await pause(900);
        const after = await rectOf(page, "Player");
        await fingers.lift(2);
        await fingers.lift(1);
        assert.ok(after.worldX < before.worldX - 0.1, `the tank went left: x ${before.worldX} -> ${after.worldX}`);
        assert.ok(!log.some((l) => l.startsWith("page error")), log.join("\n"));
      } finally {
        await context.close();
      }
    });
  }
});
