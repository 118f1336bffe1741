// The offline copy of the game. Installing keeps every file the game needs; each request then
// goes to the network first, so a new build is picked up at once, and falls back to the kept copy
// when the network does not answer (offline, or the server gone). Fresh answers refresh the copy.
"use strict";

const CACHE = "brigfort";
const FILES = ["./", "index.html", "page.js", "brigfort.js", "brigfort.wasm", "brigfort.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];
// A network that neither answers nor fails (a dead Wi-Fi) gives way to the kept copy after this.
const NETWORK_WAIT_MS = 4000;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

function fromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("no answer")), NETWORK_WAIT_MS);
    fetch(request).then((reply) => {
      clearTimeout(timer);
      if (!reply.ok) { reject(new Error("HTTP " + reply.status)); return; }
      const copy = reply.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
      resolve(reply);
    }, (e) => { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromNetwork(request).catch((why) =>
    caches.match(request, { ignoreSearch: true }).then((kept) => kept || Promise.reject(why))));
});
