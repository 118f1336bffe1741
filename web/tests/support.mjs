// What the browser tests share: Debian's chromium from PATH driven by playwright-core, the game's
// site served by our own server on a free localhost port, a phone or a tablet held sideways, and touches sent
// as the phone's touch screen sends them (several fingers at once), at the place where the game
// says its named control stands.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { startServer } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const SITE = resolve(process.env.BRIGFORT_SITE || join(here, "../../build-web/game/site"));

// The chromium on PATH (or BRIGFORT_CHROMIUM), as a user's machine has it.
export function findChromium() {
  if (process.env.BRIGFORT_CHROMIUM) return process.env.BRIGFORT_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor BRIGFORT_CHROMIUM set");
}

// A phone held sideways: a landscape viewport, touch, the mobile viewport rules, two pixels a point.
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Tablets held sideways, 4:3 and about 10:7: the same rules on a screen narrower than a phone's.
export const TABLETS = [
  { ...PHONE, viewport: { width: 1024, height: 768 } },
  { ...PHONE, viewport: { width: 1180, height: 820 } },
];

export async function launch() {
  if (!existsSync(join(SITE, "brigfort.wasm"))) throw new Error(`no web build in ${SITE} (bash scripts/web.sh --build-only)`);
  // Chromium's own background traffic goes nowhere on a closed network; keep it quiet.
  return chromium.launch({
    executablePath: findChromium(),
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
           "--disable-quic", "--autoplay-policy=user-gesture-required"],
  });
}

export async function serve(folder = SITE, options = {}) {
  const server = await startServer(folder, { port: 0, ...options });
  // ?log: the page writes the game's debug log to the console, which the tests read.
  return { server, url: `http://localhost:${server.address().port}/?log`, stop: () => stopServer(server) };
}

export function stopServer(server) {
  return new Promise((done) => {
    server.close(() => done());
    server.closeAllConnections();
  });
}

// A page of a new phone context that keeps the game's console lines.
export async function openGame(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ ...PHONE, ...contextOptions });
  const page = await context.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  await page.goto(url);
  return { context, page, log };
}

// One browser and one server of the site for a test file: started before its tests, ended after them.
// `open` is openGame on the site's page.
export function sharedBrowser() {
  const shared = {
    browser: null,
    site: null,
    open: (contextOptions) => openGame(shared.browser, shared.site.url, contextOptions),
  };
  before(async () => {
    shared.browser = await launch();
    shared.site = await serve();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.site?.stop();
  });
  return shared;
}

// Waits until the game runs the scene (its name, or any name starting so, "Map "), drawn at least
// once, so that its controls take touches.
export async function waitForScene(page, name, timeout = 20000) {
  await page.waitForFunction((n) => {
    const b = window.brigfort;
    if (!b || b.firstFrameAt() <= 0) return false;
    const scene = b.scene();
    return scene === n || (n.endsWith(" ") && scene.startsWith(n));
  }, name, { timeout });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Asks the page until the (async) question (page.waitForFunction takes a promise for a yes) is answered true.
export async function until(page, question, arg, timeout = 30000) {
  for (const end = Date.now() + timeout; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    if (await page.evaluate(question, arg)) return;
  }
  throw new Error("the page never answered yes to " + question);
}

export async function waitForLine(log, text, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (log.some((l) => l.includes(text))) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no console line "${text}" within ${timeout} ms; the last lines:\n  ` + log.slice(-15).join("\n  "));
}

export async function rectOf(page, name, timeout = 10000) {
  const handle = await page.waitForFunction((n) => window.brigfort && window.brigfort.rectOf(n), name, { timeout });
  return handle.jsonValue();
}

// Fingers on the touch screen through the browser's own input pipeline, so the page gets real
// touchstart / touchmove / touchend events with several touches at once.
export class Fingers {
  static async on(page) {
    const f = new Fingers();
    f.cdp = await page.context().newCDPSession(page);
    f.down = new Map();  // id -> {x, y}
    return f;
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
  }
  async lift(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    // Chromium ends the touches a touchEnd names; the others stay down.
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: p.x, y: p.y, id }] });
  }
  async tap(x, y, id = 90) {
    await this.press(id, x, y);
    await new Promise((r) => setTimeout(r, 80));
    await this.lift(id);
  }
}

// Taps the named control where the game drew it.
export async function tapControl(page, fingers, name) {
  const r = await rectOf(page, name);
  await fingers.tap(r.cx, r.cy);
  return r;
}

// How much of the canvas is drawn: the share of sampled pixels that are not plain black.
export async function drawnShare(page) {
  const png = await page.screenshot();
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, img.width, img.height).data;
    let lit = 0, all = 0;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4 * 97) {
      all++;
      if (data[i] + data[i + 1] + data[i + 2] > 30) lit++;
      colours.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | data[i + 2] >> 4);
    }
    return { lit: lit / all, colours: colours.size };
  }, png.toString("base64"));
}

// From the menu to stage 1 by taps: the menu's play button, then stage 1 in the level picker.
export async function tapIntoStage(page, fingers) {
  await waitForScene(page, "Menu");
  await tapControl(page, fingers, "PlayButton");
  await waitForScene(page, "LevelPick");
  await tapControl(page, fingers, "Level 1");
  await waitForScene(page, "Map 1");
  await rectOf(page, "Joystick");
}
