// The page around the game: the Module settings the game's script reads, touches kept from the
// browser's own gestures, sound let on at the first touch, the battle paused when the player looks
// away, the service worker for offline starts, and window.brigfort, the few questions the browser tests ask the running game.
"use strict";

var canvas = document.getElementById("canvas");
var note = document.getElementById("note");

function showFault(text) {
  note.textContent = "Brigfort stopped: " + text;
  note.className = "cover fault";
}

var Module = {
  canvas: canvas,
  print: function (line) { console.log(line); },  // the game's debug log
  printErr: function (line) { console.warn(line); },
  onFirstFrame: function () { note.className = "cover gone"; },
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
document.addEventListener("selectstart", keep);

// Browsers keep a page silent until it has been touched: the game opens its sound after the first
// touch, click or key, and any sound the browser suspended is resumed at the next one.
function touched() {
  Module.brigfortTouched = true;
  var sdl = Module.SDL2;
  if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
}
["pointerup", "touchend", "mousedown", "keydown"].forEach(function (type) {
  document.addEventListener(type, touched, { capture: true, passive: true });
});

// A battle pauses (as its pause button does) when the player looks away: the page hidden (another
// tab, the phone locked), the window's focus gone, or the phone held upright under the cover that
// asks to turn it (the same rule as the cover's in index.html). Nothing resumes it but the player.
var upright = window.matchMedia("(orientation: portrait) and (max-width: 900px)");
function lookedAway() { Module.brigfortLookedAway = true; }
document.addEventListener("visibilitychange", function () { if (document.hidden) lookedAway(); });
window.addEventListener("pagehide", lookedAway);
window.addEventListener("blur", lookedAway);
Module.brigfortCoverShown = function () { return upright.matches; };

// Once loaded, the game starts again offline (sw.js keeps its files).
if ("serviceWorker" in navigator) {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("no offline copy: " + e); });
  });
}

function running() { return Module.calledRun === true; }

window.brigfort = {
  // Where the named object stands, in page pixels (and in the world), or null when it is not in
  // the scene or the game has not started.
  rectOf: function (name) {
    if (!running()) return null;
    var text = Module.ccall("brigfort_object_rect", "string", ["string"], [name]);
    if (!text) return null;
    var r = JSON.parse(text);
    var box = canvas.getBoundingClientRect();
    var sx = box.width / r.canvasW, sy = box.height / r.canvasH;
    var x = box.left + r.x * sx, y = box.top + r.y * sy, w = r.w * sx, h = r.h * sy;
    return { x: x, y: y, w: w, h: h, cx: x + w / 2, cy: y + h / 2, worldX: r.worldX, worldY: r.worldY };
  },
  scene: function () { return running() ? Module.ccall("brigfort_scene_name", "string", [], []) : ""; },
  frames: function () { return running() ? Module._brigfort_frame_count() : 0; },
  savedInt: function (key) { return running() ? Module.ccall("brigfort_saved_int", "number", ["string"], [key]) : null; },
  savedToBrowser: function () { return Module.savedToBrowser || 0; },
  firstFrameAt: function () { return Module.firstFrameAt || 0; },
};
