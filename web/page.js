// The page around the game: the settings the game's script reads, touches kept from the browser's
// own gestures, sound let on at the first touch, the battle paused when the player looks away, the
// notice when progress is not kept, and the service worker for offline starts. Everything stays
// inside this function: the running game is no global of the page.
(function () {
  "use strict";

  // The build this page belongs to (the version and a digest of its files): every file it asks
  // for names it, so that the service worker answers from that build's copy alone.
  var BUILD = "@BRIGFORT_BUILD@";

  var canvas = document.getElementById("canvas");
  var note = document.getElementById("note");
  // The debug log goes to the console only when the address asks for it: ...?log
  var showLog = new URLSearchParams(location.search).has("log");
  var quiet = function () {};

  function showFault(text) {
    note.textContent = "Brigfort stopped: " + text;
    note.className = "cover fault";
  }

  // One short notice about the saved progress, from save_sync.js's state.
  var notice = document.getElementById("saving");
  function showSaving(state, save) {
    if (state === "kept") { notice.hidden = true; return; }
    var otherTab = state === "other tab";
    document.getElementById("saving-text").textContent = otherTab
      ? "The game is open in another tab: progress here is not saved."
      : "Progress will not be kept in this browser.";
    document.getElementById("saving-take").hidden = !otherTab;
    document.getElementById("saving-take").onclick = function () { save.takeOver(); };
    document.getElementById("saving-play").textContent = otherTab ? "Play without saving" : "OK";
    notice.hidden = false;
  }
  document.getElementById("saving-play").addEventListener("click", function () { notice.hidden = true; });

  // The game's options the address may give: ...?autoplay (the autoplay player drives the player's
  // tank in every battle: a demo, and the phone bench's battles) and ...?renderer=NAME (auto,
  // software or accelerated, as the desktop's --renderer).
  function addressOptions() {
    var asked = new URLSearchParams(location.search), options = [];
    if (asked.has("autoplay")) options.push("--autoplay");
    var renderer = asked.get("renderer");
    if (renderer !== null) {
      if (["auto", "software", "accelerated"].indexOf(renderer) >= 0) options.push("--renderer", renderer);
      else console.warn("renderer=" + renderer + " in the address is not a renderer (auto, software, accelerated): the game chooses");
    }
    return options;
  }

  var serviceWorkerStarted = false;
  var game = {
    canvas: canvas,
    arguments: addressOptions(),
    brigfortBuild: BUILD,
    print: showLog ? function (line) { console.log(line); } : quiet,
    printErr: showLog ? function (line) { console.warn(line); } : quiet,
    locateFile: function (path, prefix) { return prefix + path + "?v=" + BUILD; },
    onFirstFrame: function () {
      note.className = "cover gone";
      performance.mark("brigfort-first-frame");
      startServiceWorker();
    },
    onSaveState: function (state) { showSaving(state, game.brigfortSave); },
    onAbort: function (what) { showFault(String(what)); },
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m && note.className.indexOf("gone") < 0) note.textContent = "Loading Brigfort… " + Math.round((100 * m[1]) / m[2]) + "%";
    },
  };

  // No scrolling, pinching, double-tap zoom, long-press menu or text selection takes a touch.
  function keep(e) { e.preventDefault(); }
  document.addEventListener("touchmove", keep, { passive: false });
  document.addEventListener("touchstart", function (e) { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  document.addEventListener("dblclick", keep, { passive: false });
  document.addEventListener("gesturestart", keep, { passive: false });
  document.addEventListener("contextmenu", keep);
  document.addEventListener("selectstart", function (e) { if (!notice.contains(e.target)) e.preventDefault(); });

  // Browsers keep a page silent until it has been touched: the game opens its sound after the first
  // touch, click or key, and any sound the browser suspended is resumed at the next one.
  function touched() {
    game.brigfortTouched = true;
    var sdl = game.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  ["pointerup", "touchend", "mousedown", "keydown"].forEach(function (type) {
    document.addEventListener(type, touched, { capture: true, passive: true });
  });

  // A battle pauses (as its pause button does) when the player looks away: the page hidden (another
  // tab, the phone locked), the window's focus gone, or the phone held upright under the cover that
  // asks to turn it (the same rule as the cover's in index.html). Nothing resumes it but the player.
  var upright = window.matchMedia("(orientation: portrait) and (max-width: 900px)");
  function lookedAway() { game.brigfortLookedAway = true; }
  document.addEventListener("visibilitychange", function () { if (document.hidden) lookedAway(); });
  window.addEventListener("pagehide", lookedAway);
  window.addEventListener("blur", lookedAway);
  game.brigfortCoverShown = function () { return upright.matches; };

  // The offline copy (sw.js), registered once every file of this page has arrived. A new build's
  // worker that has kept all of its files takes over then too: this page has nothing more to ask,
  // and the next start is the new build, whole.
  function startServiceWorker() {
    if (serviceWorkerStarted || !("serviceWorker" in navigator)) return;
    serviceWorkerStarted = true;
    var ready = function (worker) { if (worker) worker.postMessage("take over"); };
    var whenInstalled = function (worker) {
      if (worker) worker.addEventListener("statechange", function () { if (worker.state === "installed") ready(worker); });
    };
    navigator.serviceWorker.register("sw.js").then(function (registration) {
      ready(registration.waiting);
      whenInstalled(registration.installing);
      registration.addEventListener("updatefound", function () { whenInstalled(registration.installing); });
    }).catch(function (e) { if (showLog) console.warn("no offline copy: " + e); });
  }

  // The game's script, of this build; the name it defines is let go once the game is made.
  var script = document.createElement("script");
  script.src = "brigfort.js?v=" + BUILD;
  script.async = true;
  script.onload = function () {
    var make = window.BrigfortGame;
    window.BrigfortGame = undefined;
    if (typeof make !== "function") { showFault("the game's script did not load"); return; }
    make(game).catch(function (e) { showFault(String(e)); });
  };
  script.onerror = function () { showFault("the game's script could not be loaded"); };
  document.body.appendChild(script);
})();
