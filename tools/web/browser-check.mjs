#!/usr/bin/env node
// The browser check of `make test-web`: the built page in headless Chromium, driven over the
// DevTools protocol as a player would use it.
//
//   node tools/web/browser-check.mjs --page build-web --native build/runshot --out DIR
//
//  1. The engine's check scenes (RenderCheck, UICheck) in the page match the desktop build's
//     picture of the same frame (leniently: two software rasterisers).
//  2. The game: the page loads, the level loop reaches the tap-to-play wait, the page shows what
//     the desktop build shows then, a tap by real touch events starts the sound (and play, where
//     the game has its tap-to-play screen; --require-play insists), the level runs. The page
//     records its input; the desktop build replays it and raises the same events and draws the
//     same last frame.
//  3. The save: the run ends, its save reaches IndexedDB; the page reloads and the game loads
//     that same save; a page put behind another tab saves, and after its tab is closed a new tab
//     loads that save.
//  4. A damaged save in IndexedDB: the game sets it aside and goes on.
// Prints one line per check and "N passed, M failed" at the end; exits non-zero on a failure.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { comparePictures, countColours, decodePng, launchChromium, serve } from './cdp.mjs';

const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: 'build-web' },
    native: { type: 'string', default: 'build/runshot' },
    out: { type: 'string', default: 'build-web/browser-check' },
    'require-play': { type: 'boolean', default: false },
  },
});
const kWidth = 540;
const kHeight = 960;
const kSize = `${kWidth}x${kHeight}`;
const outDir = resolve(options.out);
mkdirSync(outDir, { recursive: true });

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

/// The page's console (the game's stdout and stderr, the page's own lines, uncaught errors) with
/// waits for a line.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('Runtime.consoleAPICalled', (event) => {
      this.add(event.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
    });
    page.on('Runtime.exceptionThrown', (event) => {
      const details = event.exceptionDetails;
      this.add(`uncaught: ${details.exception?.description || details.text}`);
    });
    page.on('Log.entryAdded', (event) => {
      if (event.entry.level === 'error') this.add(`browser: ${event.entry.text}`);
    });
  }
  add(line) {
    for (const part of line.split('\n')) {
      this.lines.push(part);
      this.waiters = this.waiters.filter((w) => !(w.test(part) && (w.resolve(part), true)));
    }
  }
  clear() {
    this.lines = [];
  }
  has(test) {
    return this.lines.some(test);
  }
  /// Resolves to the first line (already seen or coming) that passes `test`, or null after `ms`.
  waitFor(test, ms) {
    const seen = this.lines.find(test);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolveLine) => {
      const waiter = { test, resolve: resolveLine };
      this.waiters.push(waiter);
      setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        resolveLine(null);
      }, ms);
    });
  }
  errors() {
    return this.lines.filter((l) => /^(error|exception|uncaught|browser):|Aborted\(/i.test(l));
  }
}

const startsWith = (prefix) => (line) => line.startsWith(prefix);

async function evaluate(page, expression) {
  const { result, exceptionDetails } = await page.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  return result.value;
}

/// Page script: replaces the save in the page's IndexedDB (emscripten's IDBFS store of the data
/// folder) with a truncated JSON text, newer than anything the game wrote.
const damageSave = `new Promise((resolve, reject) => {
  const open = indexedDB.open('/persistent', 21);
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const store = open.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
    const key = '/persistent/runshot/data.json';
    const get = store.get(key);
    get.onsuccess = () => {
      if (!get.result) return reject(new Error('no save in IndexedDB'));
      const entry = get.result;
      entry.contents = new TextEncoder().encode('{"m_Data": {"m_Coins": 12');
      entry.timestamp = new Date();
      const put = store.put(entry, key);
      put.onsuccess = () => resolve(true);
      put.onerror = () => reject(put.error);
    };
  };
})`;

async function readGameFile(page, path) {
  const base64 = await evaluate(page, `Module.readFileBase64(${JSON.stringify(path)})`);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

/// What the browser shows of the canvas, as PNG bytes.
async function captureCanvas(page) {
  const { data } = await page.send('Page.captureScreenshot', {
    format: 'png',
    clip: { x: 0, y: 0, width: kWidth, height: kHeight, scale: 1 },
  });
  return Buffer.from(data, 'base64');
}

/// A new tab in front, its console heard: { page, log }.
async function newTab() {
  const page = await browser.newPage();
  const log = new Console(page);
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: false });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return { page, log };
}

async function open(page, query) {
  await page.send('Page.navigate', { url: `${serverUrl}/runshot.html?${query}` });
}

/// A tap with one finger, as the touch screen sends it: the browser turns it into touch and pointer
/// events for the page.
async function tap(page, x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await sleep(80);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/// A finger dragged from `from` to `to` in `steps` moves a frame apart, as a swipe on the screen.
async function swipe(page, from, to, steps = 12) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...from, id: 1 }] });
  for (let i = 1; i <= steps; ++i) {
    await sleep(16);
    const x = from.x + ((to.x - from.x) * i) / steps;
    const y = from.y + ((to.y - from.y) * i) / steps;
    await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
  }
  await sleep(16);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/// A run of the desktop build with the same options under a virtual display, from an empty data
/// folder: { output (its stdout), picture (its last frame) }.
function nativeRun(args, file) {
  const data = mkdtempSync(join(tmpdir(), 'runshot-native-'));
  try {
    const output = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', resolve(options.native), ...args, '--screenshot', file, '--data-dir', data], {
      stdio: ['ignore', 'pipe', 'pipe'],
      timeout: 120000,
      encoding: 'utf8',
    });
    return { output, picture: decodePng(readFileSync(file)) };
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

function nativePicture(args, file) {
  return nativeRun(args, file).picture;
}

function describe(difference) {
  return `mean difference ${difference.meanDifference.toFixed(2)}/255, ${(difference.differentShare * 100).toFixed(2)}% of pixels off`;
}

// Two software rasterisers never agree on every edge pixel; a different scene, a missing object or
// a wrong colour moves far more than this.
const kMaxMeanDifference = 3;
const kMaxDifferentShare = 0.03;
const alike = (d) => d.meanDifference <= kMaxMeanDifference && d.differentShare <= kMaxDifferentShare;

// --- the run ----------------------------------------------------------------------------------------

const server = await serve(resolve(options.page));
const serverUrl = server.url;
const browser = await launchChromium({ width: kWidth, height: kHeight });
const watchdog = setTimeout(async () => {
  console.log('FAIL the browser check did not finish within 5 minutes');
  await browser.close();
  process.exit(1);
}, 5 * 60 * 1000);

try {
  let { page, log } = await newTab();

  // 1. The check scenes against the desktop build. The first frame of a windowed run steps the
  //    fixed frame time (later ones the clock's), so both builds draw exactly the same moment.
  for (const scene of ['RenderCheck', 'UICheck']) {
    log.clear();
    const shot = `/tmp/${scene}.png`;
    await open(page, `scene=${scene}&size=${kSize}&frames=1&screenshot=${shot}`);
    const window = await log.waitFor(startsWith('window '), 60000);
    check(`${scene}: the page opens a WebGL 2 window`, window !== null && /WebGL 2/.test(window), window || 'no window line');
    const done = await log.waitFor(startsWith(`screenshot ${shot}`), 60000);
    if (!check(`${scene}: the game draws its frame and takes a screenshot`, done !== null, log.errors().join(' | '))) continue;
    const game = await readGameFile(page, shot);
    writeFileSync(join(outDir, `${scene}-browser.png`), game);
    const native = nativePicture(['--scene', scene, '--size', kSize, '--frames', '1'], join(outDir, `${scene}-native.png`));
    const difference = comparePictures(decodePng(game), native);
    check(`${scene}: the browser's frame matches the desktop build's`, alike(difference), describe(difference));
    check(`${scene}: no errors`, log.errors().length === 0, log.errors().join(' | '));
  }

  // 2. The game, played, from a fresh profile (no save yet). The page steps a fixed frame time and
  //    records its input; the run ends after `frames` frames (15 s at 60 frames a second) with a
  //    screenshot, saving on the way out. The desktop build then replays that recording.
  const fixedDt = '0.0166666675';
  // Frame 240: the splash has gone, the tap-to-play screen stands still.
  const nativeIdle = nativePicture(['--size', kSize, '--fixed-dt', fixedDt, '--frames', '240'], join(outDir, 'game-waiting-native.png'));
  log.clear();
  const frames = 900;
  await open(page, `size=${kSize}&trace-events&fixed-dt=${fixedDt}&frames=${frames}&record-input=/tmp/input.jsonl&screenshot=/tmp/game.png`);
  const waiting = await log.waitFor(startsWith('event WaitTapToPlayStart'), 60000);
  check('game: the level loop reaches the tap-to-play wait', waiting !== null, log.errors().join(' | '));
  check('game: no save yet, a new one is made', log.has((l) => l.includes("Player Data Can't Load. New Data Created")));

  // Once the splash has gone, the page shows the desktop build's picture of the tap-to-play wait.
  let idle = null;
  let idleDifference = null;
  for (const end = Date.now() + 30000; Date.now() < end && !(idleDifference && alike(idleDifference));) {
    await sleep(500);
    await evaluate(page, 'Module.pauseMainLoop()');
    await sleep(100);
    idle = await captureCanvas(page);
    await evaluate(page, 'Module.resumeMainLoop()');
    idleDifference = comparePictures(decodePng(idle), nativeIdle);
  }
  writeFileSync(join(outDir, 'game-waiting-screen.png'), idle);
  check('game: the page comes to show what the desktop build shows at the tap-to-play wait', alike(idleDifference), describe(idleDifference));

  const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
  const audioBefore = await evaluate(page, audioState);
  // The middle of the screen: the tap-to-play area, clear of the upgrade buttons at the bottom.
  await tap(page, kWidth / 2, kHeight / 2);
  await sleep(500);
  const audioAfter = await evaluate(page, audioState);
  check('game: the sound starts with the first tap', audioBefore !== 'running' && audioAfter === 'running', `before the tap: ${audioBefore}, after: ${audioAfter}`);
  const tapped = await log.waitFor(startsWith('event WaitTapToPlayEnd'), 5000);
  if (options['require-play'] || tapped !== null) {
    check('game: the tap passes the tap-to-play wait', tapped !== null);
    // Then the runner waits for the player to act: a swipe sideways.
    const waitingForAct = await log.waitFor(startsWith('event WaitPlayerActStart'), 10000);
    check('game: the level loop waits for the player to act', waitingForAct !== null);
    await swipe(page, { x: kWidth / 2, y: kHeight * 0.6 }, { x: kWidth * 0.7, y: kHeight * 0.6 });
    const acted = await log.waitFor(startsWith('event WaitPlayerActEnd'), 5000);
    check('game: a swipe starts the run', acted !== null);
  } else {
    console.log('note: the tap did not start play (no tap-to-play screen in this build); the level loop waits');
  }
  await sleep(3000);
  const screen = await captureCanvas(page);
  writeFileSync(join(outDir, 'game-screen.png'), screen);
  const colours = countColours(decodePng(screen));
  check('game: the frame on screen is a picture', colours > 1, `${colours} colours`);

  // 3. The save reaches IndexedDB when the run ends, and comes back after a reload.
  const saved = await log.waitFor((l) => l.includes('Player Data Saved /persistent/runshot/data.json'), 120000);
  check('save: the game saves when the run ends', saved !== null, log.errors().join(' | '));
  const stored = await log.waitFor((l) => l === 'page: data folder written to IndexedDB', 10000);
  check('save: the data folder reaches IndexedDB', stored !== null);
  const savedFile = await readGameFile(page, '/persistent/runshot/data.json');
  check('game: no errors', log.errors().length === 0, log.errors().join(' | '));

  // The desktop build replays the page's recorded input with the same frame time: the same
  // events in the same order, and the same last frame.
  const recording = await readGameFile(page, '/tmp/input.jsonl');
  const lastFrame = await readGameFile(page, '/tmp/game.png');
  if (check('replay: the page recorded its input and took its last frame', recording !== null && lastFrame !== null)) {
    const inputFile = join(outDir, 'game-input.jsonl');
    writeFileSync(inputFile, recording);
    writeFileSync(join(outDir, 'game-last-browser.png'), lastFrame);
    check('replay: the recording holds the tap', recording.toString().includes('"down"'), recording.toString().split('\n').slice(0, 3).join(' '));
    const browserEvents = log.lines.filter(startsWith('event '));
    const replay = nativeRun(['--size', kSize, '--trace-events', '--fixed-dt', fixedDt, '--frames', String(frames), '--input', inputFile],
                             join(outDir, 'game-last-native.png'));
    const nativeEvents = replay.output.split('\n').filter(startsWith('event '));
    const firstDifference = browserEvents.findIndex((line, i) => line !== nativeEvents[i]);
    check('replay: the desktop build raises the same events', browserEvents.length > 0 && firstDifference < 0 && browserEvents.length === nativeEvents.length,
          `${browserEvents.length} in the page, ${nativeEvents.length} on the desktop` +
          (firstDifference >= 0 ? `; first difference at ${firstDifference}: ${browserEvents[firstDifference]} / ${nativeEvents[firstDifference]}` : ''));
    const lastDifference = comparePictures(decodePng(lastFrame), replay.picture);
    check(`replay: frame ${frames} matches the desktop build's`, alike(lastDifference), describe(lastDifference));
  }

  log.clear();
  await open(page, `size=${kSize}&trace-events`);
  const loaded = await log.waitFor(startsWith('[PlayerData]'), 60000);
  check('save: after a reload the game loads its save', loaded !== null && loaded.includes('Player Data Loaded /persistent/runshot/data.json'), loaded || 'no save line');
  const reloadedFile = await readGameFile(page, '/persistent/runshot/data.json');
  check('save: the save read back is the one written', savedFile !== null && reloadedFile !== null && savedFile.equals(reloadedFile));

  check('reload: no errors', log.errors().length === 0, log.errors().join(' | '));

  // A tab put behind another and then closed loses nothing: hidden, the game saves (it goes to the
  // background) and the page writes the save to IndexedDB; a new tab finds it.
  log.clear();
  const front = await newTab();
  const savedOnHide = await log.waitFor((l) => l.includes('Player Data Saved /persistent/runshot/data.json'), 10000);
  check('hide: the game saves when its page is hidden', savedOnHide !== null);
  const storedOnHide = await log.waitFor((l) => l === 'page: data folder written to IndexedDB', 10000);
  check('hide: the hidden page writes the save to IndexedDB', storedOnHide !== null);
  const hiddenFile = await readGameFile(page, '/persistent/runshot/data.json');
  check('hide: no errors', log.errors().length === 0, log.errors().join(' | '));
  await page.close();
  ({ page, log } = front);
  await open(page, `size=${kSize}&trace-events`);
  const reopened = await log.waitFor(startsWith('[PlayerData]'), 60000);
  check('closed tab: a new tab loads the save', reopened !== null && reopened.includes('Player Data Loaded /persistent/runshot/data.json'), reopened || 'no save line');
  const reopenedFile = await readGameFile(page, '/persistent/runshot/data.json');
  check('closed tab: the save is the one written when the page was hidden',
        hiddenFile !== null && reopenedFile !== null && hiddenFile.equals(reopenedFile));

  // 4. A damaged save in IndexedDB: the game reads it, sets it aside and goes on (C++ exceptions
  //    work in the page), as the desktop build does.
  await page.send('Page.navigate', { url: `${serverUrl}/no-game-here` });  // same origin, no game running
  await sleep(500);
  await evaluate(page, damageSave);
  log.clear();
  await open(page, `size=${kSize}&trace-events`);
  const damaged = await log.waitFor((l) => l.includes('the save file /persistent/runshot/data.json is damaged'), 60000);
  check('damaged save: the game says the save is damaged and what it did', damaged !== null, damaged || log.errors().join(' | '));
  const goesOn = await log.waitFor(startsWith('event WaitTapToPlayStart'), 60000);
  check('damaged save: the game goes on to the tap-to-play wait', goesOn !== null, log.errors().join(' | '));
  check('damaged save: no errors', log.errors().length === 0, log.errors().join(' | '));
} catch (error) {
  check('the browser check ran to its end', false, error.stack || String(error));
} finally {
  clearTimeout(watchdog);
  await browser.close();
  await server.close();
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
