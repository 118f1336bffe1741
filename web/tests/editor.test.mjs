// The stage editor in a real browser on the phone profile: tiles painted by touch, the name typed
// in the page's own text field, copy and paste through the browser's clipboard, a test play and
// back, a save, and the saved stage found in "My stages" after a reload (IndexedDB).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { Fingers, rectOf, sharedBrowser, tapControl, waitForLine, waitForScene } from "./support.mjs";

const web = sharedBrowser();

const MAP_TILES = 26;  // a new stage's width and height

// The page point of a tile's centre on the editor's map.
function tilePoint(map, col, row) {
  const t = map.w / MAP_TILES;
  return { x: map.x + (col + 0.5) * t, y: map.y + (row + 0.5) * t };
}

// The map rows of the stage text on the clipboard (the lines after "layout").
async function clipboardRows(page) {
  const text = await page.evaluate(() => navigator.clipboard.readText());
  const lines = text.split("\n");
  return lines.slice(lines.indexOf("layout") + 1);
}

// COPY says so in a notice that needs no OK (and goes by itself), logged as it shows.
async function copyRows(page, fingers, log) {
  const copies = () => log.filter((l) => l.includes("Editor: Copied")).length;
  const before = copies();
  await tapControl(page, fingers, "CopyButton");
  for (const end = Date.now() + 10000; copies() === before && Date.now() < end;) await new Promise((r) => setTimeout(r, 50));
  assert.ok(copies() > before, "the copy's notice was logged");
  return clipboardRows(page);
}

async function openEditorFromMenu(page, fingers) {
  await waitForScene(page, "Menu");
  await tapControl(page, fingers, "PlayButton");
  await waitForScene(page, "LevelPick");
}

describe("the stage editor on a phone", () => {
  test("paints by touch, test-plays, saves, and finds the stage after a reload", async () => {
    const { context, page, log } = await web.open({ permissions: ["clipboard-read", "clipboard-write"] });
    try {
      const fingers = await Fingers.on(page);
      await openEditorFromMenu(page, fingers);
      await tapControl(page, fingers, "MakeButton");
      await waitForScene(page, "Editor");

      // A dragged row of brick: one finger down on a tile, moved across four more, lifted.
      await tapControl(page, fingers, "Brush brick");
      const map = await rectOf(page, "MapView");
      let p = tilePoint(map, 2, 6);
      await fingers.press(1, p.x, p.y);
      for (let c = 3; c <= 6; c++) {
        await new Promise((r) => setTimeout(r, 50));
        p = tilePoint(map, c, 6);
        await fingers.move(1, p.x, p.y);
      }
      await new Promise((r) => setTimeout(r, 50));
      await fingers.lift(1);
      const rows = await copyRows(page, fingers, log);
      assert.equal(rows[6], "..BBBBB...................", "the dragged row, as the copied text has it");

      // Paste: a text that is not a stage is refused with its line and column; the copied text,
      // changed outside the game, comes back in through the loader.
      await page.evaluate(() => navigator.clipboard.writeText("layout\n..x.\n"));
      await tapControl(page, fingers, "PasteButton");
      await waitForLine(log, "pasted text:2:3: unknown tile 'x'");
      await tapControl(page, fingers, "MessageOkButton");
      await copyRows(page, fingers, log);
      await page.evaluate(() => navigator.clipboard.readText().then((t) => {
        const lines = t.split("\n");
        lines[lines.indexOf("layout") + 1 + 8] = "....RR..............RR....";
        return navigator.clipboard.writeText(lines.join("\n"));
      }));
      await tapControl(page, fingers, "PasteButton");
      await page.waitForTimeout(300);  // the browser's answer comes a little later
      assert.equal((await copyRows(page, fingers, log))[8], "....RR..............RR....", "the pasted rows are the editor's");

      // The name, typed into the page's own field (a phone's keyboard comes up for it).
      await tapControl(page, fingers, "TitleButton");
      const field = page.locator("#brigfort-line-text");
      await field.waitFor({ state: "visible" });
      await field.fill("Touch Fort");
      await page.tap("#brigfort-line-ok");
      await field.waitFor({ state: "hidden" });

      // A test play, and back by the pause menu's home.
      await tapControl(page, fingers, "TestButton");
      await waitForScene(page, "Test play");
      await rectOf(page, "Joystick");
      await tapControl(page, fingers, "PauseButton");
      await tapControl(page, fingers, "HomeButton");
      await waitForScene(page, "Editor");

      const copiesBefore = await page.evaluate(() => window.brigfort.savedToBrowser());
      await tapControl(page, fingers, "SaveButton");
      await waitForLine(log, "Editor: Saved as touch-fort.txt");
      await page.waitForFunction((n) => window.brigfort.savedToBrowser() > n, copiesBefore);

      await page.reload();
      await openEditorFromMenu(page, fingers);
      await tapControl(page, fingers, "MyStagesButton");
      await waitForScene(page, "My stages");
      await rectOf(page, "Stage touch-fort.txt");
      await tapControl(page, fingers, "Edit touch-fort.txt");
      await waitForScene(page, "Editor");
      const saved = await copyRows(page, fingers, log);
      assert.equal(saved[6], "..BBBBB...................", "the painted row came back from the browser's storage");
      assert.equal(saved[8], "....RR..............RR....", "and the pasted one");
      const text = await page.evaluate(() => navigator.clipboard.readText());
      assert.match(text, /^title = Touch Fort$/m, "with the typed name");
      assert.ok(!log.some((l) => l.startsWith("page error")), log.join("\n"));
    } finally {
      await context.close();
    }
  });
});
