// Runs in the game's script before main: the save folder /save lives in memory, and the browser's
// IndexedDB keeps a copy of it between visits. The files are kept in the database the way
// emscripten's IDBFS keeps them (database "/save", store "FILE_DATA", one entry a path), so
// progress saved by earlier builds is read as it is.
//
// Nothing stored is ever written over by something older or unread:
// - One tab at a time holds the save (a Web Lock). Another tab reads it and plays on without
//   saving, and is told so; it may take over, which reloads it with the lock and the stored files.
// - A tab writes only the files it changed since it read or wrote them, and removes only the files
//   it has seen; a file another tab stored is left alone.
// - The storage is read before main starts; a failed open is tried again. When no read succeeds
//   (an error, no answer in a few seconds, no storage at all) the game plays in memory and never
//   writes, and the player is told once that progress will not be kept.
// Plain ES2017: emscripten's optimizer parses this file.
Module["brigfortSave"] = (function () {
  var FOLDER = "/save";
  var DB_NAME = "/save", DB_VERSION = 21, STORE = "FILE_DATA";
  var LOCK = "brigfort-save";
  var TAKE_OVER = "brigfort-take-over";   // set in the tab's session storage by "take over"
  var READ_DELAYS_MS = [0, 300, 1000];    // one try after each
  var ANSWER_WAIT_MS = 4000;              // the whole read, tries included

  var save = {
    state: "reading",  // "kept": read and written; "other tab": read, never written; "memory": neither
    why: "",
    copies: 0,         // finished copies into the storage (the browser tests wait on it)
  };
  var db = null;
  var known = {};      // path -> the bytes (or true for a folder) as last read from or written to the storage
  var failing = false;

  function log(line) { out(line); }
  function setState(state, why) {
    save.state = state;
    save.why = why || "";
    // The page's notice (Module.onSaveState): the state once it is known, and at each change.
    if (Module["onSaveState"]) Module["onSaveState"](state);
  }

  function idb() {
    if (typeof indexedDB == "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
    return indexedDB;
  }

  function openDB() {
    return new Promise(function (resolve, reject) {
      var request = idb().open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = function () {
        var base = request.result;
        var store = base.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE) : base.createObjectStore(STORE);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = function () {
        var opened = request.result;
        opened.onclose = function () { if (db === opened) db = null; };
        opened.onversionchange = function () { opened.close(); if (db === opened) db = null; };
        resolve(opened);
      };
      request.onerror = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        reject(request.error || new Error("the storage could not be opened"));
      };
      request.onblocked = function () { reject(new Error("the storage is held by an older page")); };
    });
  }

  // Every stored entry, path -> {timestamp, mode, contents}.
  function readAll(opened) {
    return new Promise(function (resolve, reject) {
      var entries = {};
      var transaction = opened.transaction([STORE], "readonly");
      transaction.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error || new Error("reading was cut short")); };
      transaction.oncomplete = function () { resolve(entries); };
      transaction.objectStore(STORE).openCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (!cursor) return;
        entries[cursor.key] = cursor.value;
        cursor.continue();
      };
    });
  }

  function inFolder(path) { return path.indexOf(FOLDER + "/") === 0; }

  // The stored files into the save folder, each with its stored time, so that an unchanged file is
  // never written back.
  function unpack(entries) {
    Object.keys(entries).filter(inFolder).sort().forEach(function (path) {
      var entry = entries[path];
      var stamp = entry && entry.timestamp instanceof Date ? entry.timestamp.getTime() : 0;
      try {
        if (FS.isDir(entry.mode)) {
          FS.mkdirTree(path);
          known[path] = true;
        } else if (FS.isFile(entry.mode) && entry.contents) {
          FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
          FS.writeFile(path, entry.contents);
          FS.utime(path, stamp, stamp);
          known[path] = new Uint8Array(entry.contents);
        }
      } catch (e) {
        log("A stored file could not be read back: " + path + " (" + e + "); it is left in the storage as it is");
      }
    });
  }

  // The save folder as it is now: path -> {stamp, mode, bytes (none for a folder)}.
  function local() {
    var found = {};
    var folders = [FOLDER];
    while (folders.length) {
      var folder = folders.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = folder + "/" + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) folders.push(path);
        else if (!FS.isFile(st.mode)) return;
        found[path] = { stamp: st.mtime.getTime(), mode: st.mode, bytes: FS.isFile(st.mode) ? FS.readFile(path) : null };
      });
    }
    return found;
  }

  function same(a, b) {
    if (a === true || b === null) return a === true && b === null;
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // Puts what this tab changed since it last read or wrote, and removes what it saw go.
  function copy() {
    var now = local();
    var put = Object.keys(now).filter(function (p) { return !same(known[p], now[p].bytes); });
    var gone = Object.keys(known).filter(function (p) { return !now[p]; });
    if (!put.length && !gone.length) return Promise.resolve();
    return (db ? Promise.resolve(db) : openDB().then(function (opened) { db = opened; return db; })).then(function (opened) {
      return new Promise(function (resolve, reject) {
        var transaction = opened.transaction([STORE], "readwrite");
        var store = transaction.objectStore(STORE);
        put.sort().forEach(function (p) {
          var entry = { timestamp: new Date(now[p].stamp), mode: now[p].mode };
          if (now[p].bytes) entry.contents = now[p].bytes;
          store.put(entry, p);
        });
        gone.sort().reverse().forEach(function (p) { store.delete(p); });
        transaction.oncomplete = function () {
          put.forEach(function (p) { known[p] = now[p].bytes || true; });
          gone.forEach(function (p) { delete known[p]; });
          resolve();
        };
        transaction.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); reject(transaction.error); };
        transaction.onabort = function () { reject(transaction.error || new Error("the write was cut short")); };
      });
    });
  }

  // One copy at a time; a write during a copy asks for one more after it.
  var copying = false, again = false;
  function sync() {
    if (save.state !== "kept") return;
    if (copying) { again = true; return; }
    copying = true;
    var finished = function () {
      copying = false;
      if (again) { again = false; sync(); }
    };
    var attempt;
    try { attempt = copy(); } catch (e) { attempt = Promise.reject(e); }
    attempt.then(function () {
      if (failing) log("Saved progress written to the browser's storage again");
      failing = false;
      save.copies++;
      finished();
    }, function (e) {
      db = null;
      // One line when the failures begin; the next write tries again.
      if (!failing) log("Saved progress could not be written to the browser's storage (" + e + "); it is kept in memory and written at the next save");
      failing = true;
      finished();
    });
  }
  save.sync = sync;

  // The save lock: true when this tab holds it (or the browser has no locks, where the per-file
  // rule alone keeps other tabs' files), false when another tab does. A tab that loses it to
  // another's take-over stops writing and is told.
  var letGo = null;  // releases the lock
  function holdLock() {
    if (!(typeof navigator == "object" && navigator.locks && navigator.locks.request)) return Promise.resolve(true);
    var takeOver = false;
    try {
      takeOver = sessionStorage.getItem(TAKE_OVER) === "1";
      sessionStorage.removeItem(TAKE_OVER);
    } catch (e) {}
    return new Promise(function (resolve) {
      var options = takeOver ? { steal: true } : { ifAvailable: true };
      navigator.locks.request(LOCK, options, function (lock) {
        resolve(!!lock);
        // Held for the page's life, unless the page plays in memory: then another tab may save.
        if (!lock || save.state === "memory") return null;
        return new Promise(function (release) { letGo = release; });
      }).catch(function () {
        if (save.state === "kept") {
          log("Saved progress is now kept by another tab of the game; this one plays on without saving");
          setState("other tab", "taken over");
        }
      });
    }).catch(function () { return true; });
  }
  save.takeOver = function () {
    try { sessionStorage.setItem(TAKE_OVER, "1"); } catch (e) {}
    location.reload();
  };

  function tryRead(attempt) {
    return new Promise(function (resolve) { setTimeout(resolve, READ_DELAYS_MS[attempt]); })
      .then(openDB)
      .then(function (opened) { return readAll(opened).then(function (entries) { return { opened: opened, entries: entries }; }); })
      .catch(function (e) {
        if (attempt + 1 < READ_DELAYS_MS.length) return tryRead(attempt + 1);
        throw e;
      });
  }

  // Before main: the lock, then the stored files, or the game in memory when they cannot be read.
  save.start = function (done) {
    FS.mkdir(FOLDER);
    var settled = false;
    var finish = function (state, why) {
      if (settled) return false;
      settled = true;
      clearTimeout(timer);
      if (state === "memory") {
        log("Saved progress will not be kept in this browser: its storage " + why + "; the game plays in memory");
        if (letGo) letGo();
      }
      if (state === "other tab") log("Saved progress is kept by another tab of the game; this one plays on without saving");
      setState(state, why);
      done();
      return true;
    };
    var timer = setTimeout(function () { finish("memory", "did not answer within " + ANSWER_WAIT_MS / 1000 + " s"); }, ANSWER_WAIT_MS);
    holdLock().then(function (held) {
      return tryRead(0).then(function (read) {
        if (settled) { read.opened.close(); return; }  // too late: the game already plays in memory
        unpack(read.entries);
        if (held) db = read.opened;
        else read.opened.close();
        finish(held ? "kept" : "other tab");
      });
    }).catch(function (e) { finish("memory", "could not be read (" + e + ")"); });
  };
  return save;
})();

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  addRunDependency("brigfort-save");
  Module["brigfortSave"].start(function () { removeRunDependency("brigfort-save"); });
});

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
