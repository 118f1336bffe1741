// Lighthouse's audit of the page as a phone gets it: its default mobile profile (a mid-range
// phone's screen, simulated throttling of a slow 4G network and a 4x slower processor), run
// against the chromium on PATH with the game served from localhost. Each run has a fresh browser
// and profile; the median run by performance score is printed beside the goals.
//
//   node web/bench/lighthouse.mjs RUNS [SITE]
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";

import { startServer } from "../serve.mjs";
import { SITE, findChromium, stopServer } from "../tests/support.mjs";

const runs = Number(process.argv[2]);
if (!Number.isInteger(runs) || runs < 1) {
  console.error("usage: node web/bench/lighthouse.mjs RUNS [SITE]");
  process.exit(2);
}
const site = resolve(process.argv[3] || SITE);

// Without these chromium keeps trying services that a closed network refuses, which Lighthouse
// would count against the page. The sandbox cannot start as root.
const FLAGS = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"];
if (process.geteuid && process.geteuid() === 0) FLAGS.push("--no-sandbox");

async function auditOnce(url) {
  const profile = await mkdtemp(join(tmpdir(), "brigfort-lighthouse-"));
  const chrome = await chromeLauncher.launch({ chromePath: findChromium(), chromeFlags: FLAGS, userDataDir: profile, logLevel: "silent" });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error",
                                           onlyCategories: ["performance", "best-practices"] });
    const lhr = result.lhr;
    if (lhr.runtimeError) throw new Error("Lighthouse: " + lhr.runtimeError.message);
    const ms = (id) => lhr.audits[id].numericValue;
    return {
      performance: Math.round(lhr.categories.performance.score * 100),
      bestPractices: Math.round(lhr.categories["best-practices"].score * 100),
      tbt: ms("total-blocking-time"), tti: ms("interactive"), fcp: ms("first-contentful-paint"),
      lcp: ms("largest-contentful-paint"),
      // What costs best practices, by audit title.
      failed: lhr.categories["best-practices"].auditRefs
        .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1)
        .map((r) => lhr.audits[r.id].title),
      throttling: lhr.configSettings.throttlingMethod + ", " + lhr.configSettings.throttling.rttMs + " ms RTT, " +
        Math.round(lhr.configSettings.throttling.throughputKbps) + " Kbps, CPU x" + lhr.configSettings.throttling.cpuSlowdownMultiplier,
      formFactor: lhr.configSettings.formFactor,
    };
  } finally {
    chrome.kill();
    await rm(profile, { recursive: true, force: true });
  }
}

const server = await startServer(site, { port: 0 });
const url = `http://localhost:${server.address().port}/`;
const all = [];
try {
  for (let i = 0; i < runs; i++) all.push(await auditOnce(url));
} finally {
  await stopServer(server);
}
const sorted = [...all].sort((a, b) => a.performance - b.performance);
const m = sorted[Math.floor(sorted.length / 2)];
const list = (key, digits = 0) => all.map((r) => r[key].toFixed(digits)).join(", ");
console.log(`  Lighthouse, ${m.formFactor} profile (${m.throttling}), median of ${runs} runs:`);
console.log(`    performance          ${String(m.performance).padStart(6)}      goal >= 90     (${list("performance")})`);
console.log(`    best practices       ${String(m.bestPractices).padStart(6)}      goal 100       (${list("bestPractices")})`);
console.log(`    total blocking time  ${m.tbt.toFixed(0).padStart(6)} ms   goal <= 300 ms (${list("tbt")} ms)`);
console.log(`    time to interactive  ${m.tti.toFixed(0).padStart(6)} ms                  (${list("tti")} ms)`);
console.log(`    first paint          ${m.fcp.toFixed(0).padStart(6)} ms   largest paint ${m.lcp.toFixed(0)} ms`);
if (m.failed.length) console.log(`    best practices missed: ${m.failed.join("; ")}`);
