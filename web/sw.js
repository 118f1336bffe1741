// The offline copy of the game, one build at a time. Installing fetches every file of this build
// into a cache of its own, named by the build; a file that does not come leaves the install failed
// and the cache removed, so that the build in use stays whole. Each page asks for its files with
// its build's name (?v=BUILD) and gets them from that build's cache; only what no cache holds goes
// to the network. A new build takes over once a page says it has all its files (page.js), or when
// no page of the old one is left; the cache before it stays for a page still loading from it.
"use strict";

const CACHE = "brigfort-@BRIGFORT_BUILD@";
const FILES = ["./", "index.html", "page.js", "brigfort.js", "brigfort.wasm", "brigfort.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
    .catch((why) => caches.delete(CACHE).then(() => { throw why; })));
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => {
    const older = names.filter((n) => n.startsWith("brigfort-") && n !== CACHE);
    // The newest of the older ones stays (a page may still be loading from it); the one cache of
    // the builds before caches were named goes.
    const gone = older.slice(0, -1).concat(names.filter((n) => n === "brigfort"));
    return Promise.all(gone.map((n) => caches.delete(n)));
  }).then(() => self.clients.claim()));
});

async function answer(request) {
  const asked = new URL(request.url).searchParams.get("v");
  const name = asked ? "brigfort-" + asked : CACHE;
  if (await caches.has(name)) {
    const kept = await (await caches.open(name)).match(request, { ignoreSearch: true });
    if (kept) return kept;
  }
  return fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
