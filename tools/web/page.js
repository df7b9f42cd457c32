// The page's side of the browser build, linked in ahead of the program's own JavaScript:
//  - the game's options come from the page's query string: ?size=540x960&trace-events&seed=3
//    runs the game as `runshot --size 540x960 --trace-events --seed 3`;
//  - the canvas the game draws into, sized by the page (or by ?size in CSS pixels);
//  - the data folder (the save file) lives on IndexedDB: read in before the game starts, written
//    back after every save and when the page is hidden or closed, so a closed tab loses nothing;
//  - the sound starts with the first tap or key.
(function () {
  var statusElement = document.getElementById('status');
  var canvas = document.getElementById('canvas');

  function setStatus(text) {
    statusElement.textContent = text || '';
    statusElement.style.display = text ? 'block' : 'none';
  }

  var params = new URLSearchParams(window.location.search);
  var args = ['--assets', '/assets'];
  params.forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  var size = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
  if (size) {
    canvas.style.width = size[1] + 'px';
    canvas.style.height = size[2] + 'px';
  }

  // The engine's data folder is $XDG_DATA_HOME/runshot; IndexedDB holds all of $XDG_DATA_HOME.
  var dataRoot = '/persistent';
  var flushing = false;
  var flushAgain = false;
  function flush() {
    if (flushing) {
      flushAgain = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, function (error) {
      flushing = false;
      if (error) console.error('page: the data folder could not be written to IndexedDB: ' + error);
      else console.info('page: data folder written to IndexedDB');
      if (flushAgain) {
        flushAgain = false;
        flush();
      }
    });
  }

  Module.arguments = args;
  Module.canvas = canvas;
  Module.setStatus = setStatus;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = dataRoot;
    FS.mkdir(dataRoot);
    FS.mount(IDBFS, {}, dataRoot);
    addRunDependency('page: data folder');
    FS.syncfs(true, function (error) {
      if (error) console.error('page: the data folder could not be read from IndexedDB: ' + error);
      removeRunDependency('page: data folder');
    });
    // The engine writes every file whole through a temporary file and a rename, so a rename into
    // the data folder is the moment a save is complete.
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(FS, arguments);
      if (String(to).indexOf(dataRoot + '/') === 0) flush();
    };
  });
  // A hidden page gets no animation frames, and a closed one none ever again: the game runs one
  // frame at once to hear (from SDL, whose handlers run first: these are added after the game has
  // started) that it lost the focus and to save; then the data folder is written back.
  function leaving() {
    if (Module._runshot_run_frame_now) Module._runshot_run_frame_now();
    flush();
  }
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') leaving();
    });
    window.addEventListener('pagehide', leaving);
  });

  // Browsers let sound start only from a user gesture. SDL resumes its audio on touchstart, which
  // Chromium does not count as one (a tap counts from touchend / pointerup on): the page resumes
  // it on the events that do, the first tap or key.
  ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      var context = Module.SDL2 && Module.SDL2.audioContext;
      if (context && context.state === 'suspended') context.resume();
    }, true);
  });
  // For tools that drive the page (tools/web/browser-check.mjs): one of the game's files (a
  // screenshot, the save) as base64, or null when there is none.
  Module.readFileBase64 = function (path) {
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return null;
    }
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  Module.onRuntimeInitialized = function () {
    setStatus('');
  };
  Module.onExit = function (code) {
    flush();
    if (code !== 0) setStatus('The game stopped (exit code ' + code + ').');
  };
  Module.onAbort = function (what) {
    setStatus('The game stopped: ' + what);
  };
  window.addEventListener('error', function (event) {
    setStatus('The game stopped: ' + event.message);
  });
})();
