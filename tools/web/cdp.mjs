// The small pieces the browser check is made of, with nothing but node's own modules:
//  - serve(): a static file server for the built page on 127.0.0.1 (a free port);
//  - launchChromium(): headless Chromium (the machine's own) driven over its DevTools protocol
//    on a pipe (--remote-debugging-pipe), so no debugging port is opened;
//  - decodePng() / comparePictures(): reads the game's and the browser's PNG screenshots and
//    compares two pictures with a tolerance.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { inflateSync } from 'node:zlib';

// --- the page's server -------------------------------------------------------------------------

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

/// Serves the files of `root` (only those: no listing, nothing outside it). Resolves to
/// { url, close() }.
export function serve(root) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root) + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/html; charset=utf-8' }).end('<!doctype html><title>not found</title>');
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// --- Chromium over the DevTools protocol ----------------------------------------------------------

/// The browser: CHROMIUM from the environment, else the first of chromium / chromium-browser on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set CHROMIUM');
}

/// One attached page: send(method, params) resolves to the result; on(method, fn) hears events.
class Session {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.listeners = new Map();
  }
  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }
  on(method, listener) {
    if (!this.listeners.has(method)) this.listeners.set(method, []);
    this.listeners.get(method).push(listener);
  }
  dispatch(method, params) {
    for (const listener of this.listeners.get(method) || []) listener(params);
  }
}

/// Starts headless Chromium with a fresh profile and WebGL 2 on SwiftShader (no GPU needed).
/// Resolves to { newPage(), close() }.
export async function launchChromium({ width, height }) {
  const profile = mkdtempSync(join(tmpdir(), 'runshot-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-dev-shm-usage', `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`, '--remote-debugging-pipe', 'about:blank',
  ];
  // Chromium refuses to start as root with its sandbox on; nobody else needs it off.
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  // Its own process group, so closing ends its helper processes too.
  const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr = (stderr + chunk).slice(-4000);
  });

  const pending = new Map();
  const sessions = new Map();
  let nextId = 1;
  let buffered = '';
  const exited = new Promise((resolve) => child.on('exit', resolve));
  exited.then((code) => {
    for (const { reject } of pending.values()) reject(new Error(`Chromium exited (${code}): ${stderr.trim()}`));
    pending.clear();
  });
  child.stdio[4].on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id !== undefined && pending.has(message.id)) {
        const { resolve, reject, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.sessionId && sessions.has(message.sessionId)) {
        sessions.get(message.sessionId).dispatch(message.method, message.params);
      }
    }
  });

  const browser = {
    send(method, params = {}, sessionId = undefined) {
      const id = nextId++;
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject, method });
        child.stdio[3].write(JSON.stringify(message) + '\0');
      });
    },
  };

  return {
    async newPage() {
      const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
      const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
      const session = new Session(browser, sessionId);
      session.close = () => browser.send('Target.closeTarget', { targetId });
      sessions.set(sessionId, session);
      return session;
    },
    async close() {
      try {
        await Promise.race([browser.send('Browser.close'), new Promise((resolve) => setTimeout(resolve, 3000))]);
      } catch {
        // already gone
      }
      try {
        process.kill(-child.pid, 'SIGKILL');  // the browser's process group: what is left of it
      } catch {
        // all gone already
      }
      await exited;
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch (error) {
        console.log(`note: the browser profile ${profile} could not be removed: ${error.message}`);
      }
    },
  };
}

// --- pictures ---------------------------------------------------------------------------------------

/// Decodes an 8-bit, non-interlaced PNG (grey, grey+alpha, RGB or RGBA) to { width, height, rgba }.
export function decodePng(buffer) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (!signature.every((b, i) => buffer[i] === b)) throw new Error('not a PNG');
  let offset = 8;
  let width = 0, height = 0, colorType = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs are read here');
      colorType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colorType];
  if (!channels) throw new Error(`PNG colour type ${colorType} is not read here`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up[x];
      const c = x >= channels ? up[x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = value & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const p = pixels.subarray(i * channels, (i + 1) * channels);
    const [r, g, b] = channels >= 3 ? [p[0], p[1], p[2]] : [p[0], p[0], p[0]];
    rgba[i * 4] = r;
    rgba[i * 4 + 1] = g;
    rgba[i * 4 + 2] = b;
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

/// Compares two pictures of the same size, leniently: two renderers (Mesa's llvmpipe and the
/// browser's SwiftShader) rasterise edges, blending and text a little differently. Returns
/// { meanDifference (0..255), differentShare (0..1 of the pixels off by more than `tolerance` in
/// some channel) }.
export function comparePictures(a, b, tolerance = 40) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`the pictures differ in size: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  let sum = 0;
  let different = 0;
  const count = a.width * a.height;
  for (let i = 0; i < count; ++i) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > tolerance) ++different;
  }
  return { meanDifference: sum / (count * 3), differentShare: different / count };
}

/// Counts the distinct colours of a picture (a blank or failed frame has one or two).
export function countColours(picture, step = 7) {
  const colours = new Set();
  for (let i = 0; i < picture.width * picture.height; i += step) {
    colours.add((picture.rgba[i * 4] << 16) | (picture.rgba[i * 4 + 1] << 8) | picture.rgba[i * 4 + 2]);
  }
  return colours.size;
}
