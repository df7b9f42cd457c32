// Linked in ahead of the test programs' JavaScript for node.
//
// Emscripten 3.1.6 loads the .wasm with fetch() whenever fetch exists, which node (18 and later)
// now has but which cannot read a file path: hide it from this program so the loader reads the
// file directly.
var fetch = undefined;

// The programs read the environment of the process that runs them (RUNSHOT_ASSETS, HOME,
// TMPDIR...), as the desktop ones do, but never a display: node has no window, so the suites'
// window checks skip as they do on a machine without one.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (var key in process.env) {
    if (key !== 'DISPLAY' && key !== 'WAYLAND_DISPLAY') ENV[key] = process.env[key];
  }
});
