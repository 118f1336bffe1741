// Runs in the game's script before main: the save folder is the browser's IndexedDB storage
// (IDBFS), read back before main opens the saved progress, and copied back after every write.
// Plain ES2017: emscripten's optimizer parses this file.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var folder = "/save";
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency("brigfort-save");
  FS.syncfs(true, function (err) {
    if (err) console.log("Saved progress could not be read from the browser's storage: " + err);
    removeRunDependency("brigfort-save");
  });
});

// One copy into IndexedDB at a time; a write during a copy asks for one more after it.
// Module.savedToBrowser counts finished copies (the browser tests wait on it).
Module["brigfortSyncSave"] = (function () {
  var copying = false;
  var again = false;
  function copy() {
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.log("Saved progress could not be written to the browser's storage: " + err);
      else Module["savedToBrowser"] = (Module["savedToBrowser"] || 0) + 1;
      if (again) {
        again = false;
        copy();
      }
    });
  }
  return function () {
    if (copying) again = true;
    else copy();
  };
})();

// A hidden or closing page writes what still waits for the store's write delay.
if (typeof window == "object") {
  var flushProgress = function () {
    if (Module["calledRun"] && Module["_brigfort_flush_progress"]) Module["_brigfort_flush_progress"]();
  };
  window.addEventListener("pagehide", flushProgress);
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState == "hidden") flushProgress();
  });
}
