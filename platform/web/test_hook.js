// The tests' build only: window.brigfort, what the browser tests ask the running game (test_hook.cpp
// answers from the wasm). The page players get has none of it.
if (typeof window == "object") {
  window.brigfort = (function () {
    function running() { return Module["calledRun"] === true; }
    return {
      // Where the named object stands, in page pixels (and in the world), or null when it is not
      // in the scene or the game has not started.
      rectOf: function (name) {
        if (!running()) return null;
        var text = ccall("brigfort_object_rect", "string", ["string"], [name]);
        if (!text) return null;
        var r = JSON.parse(text);
        var box = Module["canvas"].getBoundingClientRect();
        var sx = box.width / r.canvasW, sy = box.height / r.canvasH;
        var x = box.left + r.x * sx, y = box.top + r.y * sy, w = r.w * sx, h = r.h * sy;
        return { x: x, y: y, w: w, h: h, cx: x + w / 2, cy: y + h / 2, worldX: r.worldX, worldY: r.worldY };
      },
      scene: function () { return running() ? ccall("brigfort_scene_name", "string", [], []) : ""; },
      frames: function () { return running() ? ccall("brigfort_frame_count", "number", [], []) : 0; },
      savedInt: function (key) { return running() ? ccall("brigfort_saved_int", "number", ["string"], [key]) : null; },
      savedToBrowser: function () { return Module["brigfortSave"].copies; },
      saveState: function () { return Module["brigfortSave"].state; },
      build: function () { return Module["brigfortBuild"]; },
      firstFrameAt: function () { return Module["firstFrameAt"] || 0; },
      soundState: function () {
        var sdl = Module["SDL2"];
        return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
      },
      // A file of the save folder written as the editor writes a stage (then copied as after any write).
      writeSaveFile: function (path, text) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, text);
        Module["brigfortSave"].sync();
      },
      readSaveFile: function (path) {
        try { return FS.readFile(path, { encoding: "utf8" }); } catch (e) { return null; }
      },
    };
  })();
}
