// The figures bench/web_size.sh prints: what each file weighs as served (plain, gzip, brotli),
// and, for the web game, the time from navigation to the first drawn frame in chromium on
// localhost (the median of several fresh visits, so nothing comes from a browser cache).
//
//   node web/bench/measure.mjs sizes FILE...      one line a file and a total
//   node web/bench/measure.mjs first-frame RUNS   milliseconds, median and spread
import { stat } from "node:fs/promises";
import { basename } from "node:path";

import { servedForms } from "../serve.mjs";

const [what, ...rest] = process.argv.slice(2);
const kib = (n) => (n / 1024).toFixed(1).padStart(9) + " KiB";

async function sizes(files) {
  const total = { plain: 0, gzip: 0, br: 0 };
  for (const file of files) {
    const info = await stat(file).catch(() => null);
    if (!info || !info.isFile()) {
      console.error(`measure.mjs: ${file} is not a file`);
      process.exit(2);
    }
    const f = await servedForms(file);
    for (const k of Object.keys(total)) total[k] += f[k].length;
    console.log(`  ${basename(file).padEnd(22)} ${kib(f.plain.length)} ${kib(f.gzip.length)} gzip ${kib(f.br.length)} brotli`);
  }
  console.log(`  ${"total".padEnd(22)} ${kib(total.plain)} ${kib(total.gzip)} gzip ${kib(total.br)} brotli`);
}

async function firstFrame(runs) {
  const { launch, serve, PHONE } = await import("../tests/support.mjs");
  const browser = await launch();
  const site = await serve();
  const times = [];
  try {
    for (let i = 0; i < runs; i++) {
      const context = await browser.newContext(PHONE);
      const page = await context.newPage();
      await page.goto(site.url);
      // performance.now() counts from the navigation's start.
      const handle = await page.waitForFunction(() => performance.getEntriesByName("brigfort-first-frame")[0]?.startTime, null, { timeout: 30000 });
      times.push(await handle.jsonValue());
      await context.close();
    }
  } finally {
    await browser.close();
    await site.stop();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`  navigation to first frame: median ${median.toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(", ")} ms over ${runs} visits)`);
}

if (what === "sizes" && rest.length) await sizes(rest);
else if (what === "first-frame" && /^\d+$/.test(rest[0] || "") && Number(rest[0]) > 0) await firstFrame(Number(rest[0]));
else {
  console.error("usage: node web/bench/measure.mjs sizes FILE... | first-frame RUNS");
  process.exit(2);
}
