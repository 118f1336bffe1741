// How busy a phone's main thread is while the web game plays a battle: chromium in the phone
// profile (web/tests/support.mjs: a landscape viewport, touch, two pixels a point) with the CPU
// slowed four times, as DevTools' "4x slowdown" does. A battle is entered as a player enters it:
// taps on the menu's play button and on the stage's button in the level picker, at the menu's
// 30 frames a second; the autoplay player drives (?autoplay). Beside it, in the same run and
// under the same slowdown: the game idle on its menu, and a bare canvas page of the game's size
// that presents a whole new picture 30 times a second the way SDL presents a software picture
// (an ImageData filled from memory, then putImageData): what a whole present costs; and the same
// battle drawn by WebGL (?renderer=accelerated), as every page drew before the automatic choice
// took the software renderer where WebGL is drawn by the processor.
//
// Each phase records a trace of SECONDS; the main thread's busy share is the time its top-level
// tasks took over the time recorded, and the longest task is the longest of them.
//
//   node web/bench/phone_battle.mjs [RUNS] [SECONDS]     (default 3 runs of 20 s)
//
// The site is build-web/game/site (or BRIGFORT_SITE), built with the test hook, whose
// window.brigfort tells where the buttons stand and which scene runs.
import { Fingers, PHONE, launch, serve, tapIntoStage, waitForScene } from "../tests/support.mjs";

const runs = Number(process.argv[2] || 3);
const seconds = Number(process.argv[3] || 20);
if (!Number.isInteger(runs) || runs < 1 || !(seconds > 0)) {
  console.error("usage: node web/bench/phone_battle.mjs [RUNS] [SECONDS]");
  process.exit(2);
}
const SLOWDOWN = 4;
const GOAL_BUSY = 35, GOAL_TASK = 50;

// The bare page: a canvas over the whole viewport at the device's pixels, presented at 30 fps.
const BARE_PAGE = `<!doctype html><meta name="viewport" content="width=device-width,initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#000}canvas{width:100vw;height:100vh;display:block}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById("c");
c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
const g = c.getContext("2d"), image = g.createImageData(c.width, c.height);
const pixels = new Int32Array(c.width * c.height), out32 = new Int32Array(image.data.buffer), out8 = image.data;
let last = -1, n = 0;
function frame(now) {
  requestAnimationFrame(frame);
  if (last >= 0 && now - last < 1000 / 30 - 4) return;
  last = now;
  pixels.fill(0x00204080 + (n++ & 0xff));
  out32.set(pixels);
  for (let i = 3; i < out8.length; i += 4) out8[i] = 255;
  g.putImageData(image, 0, 0);
}
requestAnimationFrame(frame);
</script>`;

const CATEGORIES = ["toplevel", "devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute", "blink"];

async function trace(cdp, ms) {
  const events = [];
  cdp.on("Tracing.dataCollected", (e) => events.push(...e.value));
  const done = new Promise((r) => cdp.once("Tracing.tracingComplete", r));
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: CATEGORIES }, transferMode: "ReportEvents" });
  await new Promise((r) => setTimeout(r, ms));
  await cdp.send("Tracing.end");
  await done;
  return events;
}

// The renderer's main thread of the page: of the CrRendererMain threads the one that ran the
// page's animation frames (the most work), its top-level tasks within the recorded time.
function mainThreadLoad(events) {
  const threads = new Map();
  for (const e of events) {
    if (e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain") threads.set(`${e.pid}:${e.tid}`, []);
  }
  let first = Infinity, last = -Infinity;
  for (const e of events) {
    if (e.ts > 0 && e.ph !== "M") { first = Math.min(first, e.ts); last = Math.max(last, e.ts + (e.dur || 0)); }
    const tasks = threads.get(`${e.pid}:${e.tid}`);
    if (tasks && e.ph === "X" && e.cat.split(",").includes("toplevel") && e.dur > 0) tasks.push(e);
  }
  let best = null;
  for (const tasks of threads.values()) {
    // Nested top-level slices (a task inside a task) count once: the union of their times.
    tasks.sort((a, b) => a.ts - b.ts);
    let busy = 0, end = -Infinity, longest = 0;
    for (const t of tasks) {
      const tEnd = t.ts + t.dur;
      if (t.ts >= end) { busy += t.dur; longest = Math.max(longest, t.dur); end = tEnd; }
      else if (tEnd > end) { busy += tEnd - end; end = tEnd; }
    }
    if (!best || busy > best.busy) best = { busy, longest };
  }
  if (!best) throw new Error("the trace names no renderer main thread");
  return { busyShare: (100 * best.busy) / (last - first), longestMs: best.longest / 1000 };
}

async function slowPhone(browser) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: SLOWDOWN });
  return { context, page, cdp };
}

async function measureBare(browser) {
  const { context, page, cdp } = await slowPhone(browser);
  try {
    await page.setContent(BARE_PAGE);
    await page.waitForTimeout(1000);
    return mainThreadLoad(await trace(cdp, seconds * 1000));
  } finally {
    await context.close();
  }
}

async function measureGame(browser, url, battle, address = "") {
  const { context, page, cdp } = await slowPhone(browser);
  try {
    await page.goto(url + "&autoplay" + address);
    await waitForScene(page, "Menu", 60000);
    if (battle) await tapIntoStage(page, await Fingers.on(page));
    await page.waitForTimeout(1000);
    const [frames0, t0] = await page.evaluate(() => [window.brigfort.frames(), performance.now()]);
    const load = mainThreadLoad(await trace(cdp, seconds * 1000));
    const [frames1, t1, scene] = await page.evaluate(() => [window.brigfort.frames(), performance.now(), window.brigfort.scene()]);
    // A battle that ended or paused within the time measured no longer measures a battle.
    if (battle && scene !== "Map 1") throw new Error(`the battle did not last ${seconds} s (the scene is now "${scene}")`);
    return { ...load, fps: (1000 * (frames1 - frames0)) / (t1 - t0), scene };
  } finally {
    await context.close();
  }
}

const browser = await launch();
const site = await serve();
const rows = { bare: [], menu: [], battle: [], webgl: [] };
try {
  for (let i = 0; i < runs; i++) {
    rows.bare.push(await measureBare(browser));
    rows.menu.push(await measureGame(browser, site.url, false));
    rows.battle.push(await measureGame(browser, site.url, true));
    rows.webgl.push(await measureGame(browser, site.url, true, "&renderer=accelerated"));
  }
} finally {
  await browser.close();
  await site.stop();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs, f) => `${f(Math.min(...xs))}–${f(Math.max(...xs))}`;
const pct = (x) => x.toFixed(1);
const ms = (x) => x.toFixed(1);
function line(label, list) {
  const busy = list.map((r) => r.busyShare), longest = list.map((r) => r.longestMs);
  const fps = list[0].fps === undefined ? "" : `, ${median(list.map((r) => r.fps)).toFixed(1)} frames a second`;
  console.log(`  ${label.padEnd(34)} main thread ${pct(median(busy))} % busy (${range(busy, pct)} %), longest task ${ms(Math.max(...longest))} ms${fps}`);
}
console.log(`Main thread over ${seconds} s, chromium's phone profile at ${SLOWDOWN}x CPU slowdown, ${runs} runs (median, range):`);
line("battle (stage 1, autoplay, menu)", rows.battle);
line("the game idle on its menu", rows.menu);
line("bare canvas presenting at 30 fps", rows.bare);
line("the battle drawn by WebGL", rows.webgl);
const battleBusy = median(rows.battle.map((r) => r.busyShare));
const battleLongest = Math.max(...rows.battle.map((r) => r.longestMs));
console.log(`  goal: battle at most ${GOAL_BUSY} % busy (now ${pct(battleBusy)} %), no task over ${GOAL_TASK} ms (longest ${ms(battleLongest)} ms)`);
