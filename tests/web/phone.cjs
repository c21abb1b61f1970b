'use strict';
// Drives the game's page in headless Chromium as a phone (touch, density 3)
// held upright (390x845) and sideways (845x390): the start-up agreement is
// tapped, then the garage, Play, the job mode, the city map and the play
// scene; the store must come back after a reload, and a second tab is
// refused. Then a scenario script runs in the page and its summary line is
// read. Each screen is compared with its reference picture.
//
//   node phone.cjs URL OUT_DIR REFERENCE_DIR [--update-references] [--only-touch|--only-scenario]
const cdp = require('./cdp.cjs');
const { cpuSeconds, perFrame } = require('./cpu-time.cjs');
const fs = require('fs');
const path = require('path');

const [url, out, refs, ...flags] = process.argv.slice(2);
const update = flags.includes('--update-references');
const shapes = [
  { name: 'portrait', width: 390, height: 845 },
  { name: 'landscape', width: 845, height: 390 },
];
const density = 3;
// The software rasteriser is steady but not exact: a pixel counts as
// different past this much on a channel (at CSS size), and a screen may have
// this share of such pixels (the idle truck and the sky move a little).
const pixelTolerance = 40;
const screenTolerance = 0.03;
// The garage's truck turns on its stand the whole time: where it stands when
// the picture is taken depends on how fast the page ran until then.
const turningTolerance = 0.08;
const scenario = 'tests/scenarios/content/road-of-one-job.json';
// The page's budget for the 3D world's pixels (app/web/WebPlatform.h).
const scenePixels = 1000000;

const failures = [];
const measures = {};
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures.push(what);
}

async function launch(profile) {
  fs.rmSync(profile, { recursive: true, force: true });
  return cdp.launch({
    executablePath: process.env.CHROMIUM || 'chromium',
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
}

async function phone(browser, shape, dpr) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: shape.width, height: shape.height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true,
                isLandscape: shape.width > shape.height },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/156.0.0.0 Mobile Safari/537.36',
  });
  page.on('console', m => { if (m.type() === 'error') console.log('  page: ' + m.text()); });
  page.on('pageerror', e => console.log('  page error: ' + e.message));
  return page;
}

const ui = (page, name) => page.evaluate(n => { try { return Module.haulage.ui(n); } catch (e) { return null; } }, name);
const pref = (page, key) => page.evaluate(k => Module.haulage.pref(k), key);

async function waitFor(page, what, fn, timeout, ...args) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 100 }, ...args);
    return true;
  } catch (e) {
    check(false, what + ' (waited ' + timeout / 1000 + ' s)');
    return false;
  }
}
const waitShown = (page, name, timeout = 20000, shown = true) => waitFor(page, name + (shown ? ' shown' : ' gone'),
  (n, s) => { try { const u = Module.haulage.ui(n); return !!u && u.active === s; } catch (e) { return false; } },
  timeout, name, shown);
const waitScene = (page, index, timeout = 30000) => waitFor(page, 'scene ' + index,
  i => { try { return Module.haulage.scene() === i; } catch (e) { return false; } }, timeout, index);
// A few frames more, so what a tap set off is on the screen.
const settle = (page, frames = 20) => page.evaluate(n => new Promise(resolve => {
  const until = Module.frames + n;
  const poll = () => (Module.frames >= until ? resolve() : setTimeout(poll, 16));
  poll();
}), frames);

// The house advert comes up now and then; a player closes it with its button.
async function closeAdvert(page) {
  for (let i = 0; i < 3 && (await ui(page, 'AdvertCloseButton') || {}).active; i++) {
    await tapAt(page, 'AdvertCloseButton');
    await settle(page, 5);
  }
}

async function tap(page, name) {
  await closeAdvert(page);
  return tapAt(page, name);
}

async function tapAt(page, name) {
  const u = await ui(page, name);
  if (!u || !u.active) {
    check(false, 'tap ' + name + ': not on the screen');
    return false;
  }
  // Where a button reaches past the screen's edge, a player taps the part
  // that shows.
  const vw = page.viewport().width, vh = page.viewport().height;
  const x0 = Math.max(u.x, 0), x1 = Math.min(u.x + u.w, vw), y0 = Math.max(u.y, 0), y1 = Math.min(u.y + u.h, vh);
  if (x1 - x0 < 4 || y1 - y0 < 4) {
    check(false, 'tap ' + name + ': off the screen ' + JSON.stringify(u));
    return false;
  }
  await page.touchscreen.tap((x0 + x1) / 2, (y0 + y1) / 2);
  return true;
}

let comparer;
async function difference(a, b) {
  return comparer.evaluate(async (a, b, limit, density) => {
    const load = src => new Promise((resolve, reject) => {
      const i = new Image(); i.onload = () => resolve(i); i.onerror = reject; i.src = src;
    });
    // The screenshot at its CSS size against the reference, kept at that size.
    const [x, y] = await Promise.all([load(a), load(b)]);
    const w = Math.round(x.width / density), h = Math.round(x.height / density);
    if (y.width !== w || y.height !== h) return 1;
    const pixels = img => {
      const c = new OffscreenCanvas(w, h).getContext('2d');
      c.drawImage(img, 0, 0, w, h);
      return c.getImageData(0, 0, w, h).data;
    };
    const p = pixels(x), q = pixels(y);
    let differ = 0;
    for (let i = 0; i < p.length; i += 4) {
      const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
      if (d > limit) differ++;
    }
    return differ / (w * h);
  }, a, b, pixelTolerance, density);
}

// A screenshot scaled down to its CSS size, as a PNG.
async function cssSize(a) {
  const data = await comparer.evaluate(async (a, density) => {
    const i = new Image();
    await new Promise((resolve, reject) => { i.onload = resolve; i.onerror = reject; i.src = a; });
    const c = document.createElement('canvas');
    c.width = Math.round(i.width / density);
    c.height = Math.round(i.height / density);
    c.getContext('2d').drawImage(i, 0, 0, c.width, c.height);
    return c.toDataURL('image/png');
  }, a, density);
  return Buffer.from(data.split(',')[1], 'base64');
}

async function shot(page, name) {
  await settle(page);
  await closeAdvert(page);
  const file = path.join(out, 'shots', name + '.png');
  await page.screenshot({ path: file });
  const ref = path.join(refs, name + '.png');
  const asUrl = f => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
  if (update || !fs.existsSync(ref)) {
    fs.mkdirSync(refs, { recursive: true });
    fs.writeFileSync(ref, await cssSize(asUrl(file)));
    console.log('new   reference ' + name);
    return;
  }
  const d = await difference(asUrl(file), asUrl(ref));
  const limit = name.includes('garage') ? turningTolerance : screenTolerance;
  check(d <= limit, `${name} matches its reference (${(d * 100).toFixed(2)}% of pixels differ)`);
}

async function touchRun(shape) {
  const browser = await launch(path.join(out, 'profile-' + shape.name));
  const cpu = () => cpuSeconds(browser.child.pid);
  try {
    const page = await phone(browser, shape, density);
    await page.goto(url, { waitUntil: 'load' });
    const tag = shape.name + '-';

    if (!(await waitShown(page, 'AgreementPanel', 30000))) return;
    const start = await page.evaluate(() => ({ first: Module.firstFrameAt, now: performance.now() }));
    measures[tag + 'first frame ms'] = Math.round(start.first);
    measures[tag + 'agreement shown ms'] = Math.round(start.now);
    await shot(page, tag + 'agreement');

    await tap(page, 'AgreeButton');
    if (!(await waitScene(page, 2))) return;
    if (!(await waitShown(page, 'HomeGarage'))) return;
    check((await pref(page, '1001')) === 1, 'the agreement is saved');
    await shot(page, tag + 'garage');

    await tap(page, 'PlayButton');
    await settle(page, 5);
    await closeAdvert(page);
    if ((await ui(page, 'FreeCoinPrompt') || {}).active) {
      await shot(page, tag + 'free-coin');
      await tap(page, 'FreeCoinSkipButton');
    }
    if (!(await waitShown(page, 'ModeSelectPanel'))) return;
    await shot(page, tag + 'mode');

    await tap(page, 'JobModeButton');
    if (!(await waitShown(page, 'CityMapPanel'))) return;
    await shot(page, tag + 'city');

    await tap(page, 'CityMapStartButton');
    if (!(await waitScene(page, 3))) return;
    if (!(await waitShown(page, 'SkipButton', 20000))) return;
    await tap(page, 'SkipButton');
    if (!(await waitShown(page, 'PlayPanel'))) return;
    await shot(page, tag + 'play');

    // The play scene's frames at this density, and the memory it takes.
    await settle(page, 30);
    const f0 = await page.evaluate(() => ({ n: Module.frames, t: performance.now() }));
    const cpu0 = cpu();
    await new Promise(r => setTimeout(r, 4000));
    const cpu1 = cpu();
    const f1 = await page.evaluate(() => {
      const w = Module.frameWork.slice(-180).sort((a, b) => a - b);
      return { n: Module.frames, t: performance.now(), median: w[w.length >> 1], p95: w[Math.floor(w.length * 0.95)],
               heap: Module.heapBytes, atlas: Module.haulage.fontAtlas(), scene: Module.haulage.sceneSize(),
               canvas: [Module.canvas.width, Module.canvas.height] };
    });
    measures[tag + 'font atlas'] = f1.atlas;
    const [aw, ah] = f1.atlas.split('x').map(Number);
    check(aw > 0 && aw <= 4096 && ah > 0 && ah <= 4096, 'the font atlas fits a phone\'s texture limit (' + f1.atlas + ')');
    // The world is drawn at a capped pixel count and stretched; the UI keeps
    // the screen's own pixels.
    measures[tag + 'scene size'] = f1.scene + ' on ' + f1.canvas.join('x');
    const [sw, sh] = f1.scene.split('x').map(Number);
    check(sw > 0 && sh > 0 && sw * sh <= scenePixels && sw < f1.canvas[0] &&
          Math.abs(sw / sh - f1.canvas[0] / f1.canvas[1]) < 0.01,
          'the world is drawn within ' + scenePixels + ' pixels, in the screen\'s shape (' + f1.scene + ')');
    measures[tag + 'play fps'] = +((f1.n - f0.n) / ((f1.t - f0.t) / 1000)).toFixed(1);
    measures[tag + 'play frame work median ms'] = +f1.median.toFixed(2);
    measures[tag + 'play frame work p95 ms'] = +f1.p95.toFixed(2);
    measures[tag + 'heap MB'] = +(f1.heap / 1048576).toFixed(1);
    // The software rasteriser's work per frame (CPU time of the GPU process
    // and of the page's renderer): the frame rate follows the machine's
    // load, these much less.
    const perPlayFrame = perFrame(cpu0, cpu1, f1.n - f0.n);
    measures[tag + 'play gpu process cpu ms per frame'] = perPlayFrame['gpu-process'];
    measures[tag + 'play renderer cpu ms per frame'] = perPlayFrame.renderer;

    // A hidden page is a game without the focus, and back again when shown.
    const setHidden = hidden => page.evaluate(h => {
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await waitFor(page, 'a hidden page takes the focus from the game', () => !Module.haulage.focused(), 5000);
    await setHidden(false);
    await waitFor(page, 'a shown page gives the focus back', () => Module.haulage.focused(), 5000);

    await storeSurvivesReload(page, tag);
    await secondTabRefused(browser, shape);
  } finally {
    await browser.close();
  }
}

// What the store holds must be in the browser's storage once it says
// saved: a reload brings back the same gold and progress.
async function storeSurvivesReload(page, tag) {
    const keys = ['1001', 'MyMoney', 'FreeMode', 'MapSelected', 'ThisTruck'];
    if (!(await waitFor(page, 'the store saved', () => Module.store.state === 'saved', 10000))) return;
    const before = {};
    for (const k of keys) before[k] = await pref(page, k);
    await page.reload({ waitUntil: 'load' });
    if (!(await waitScene(page, 2, 40000))) return;
    if (!(await waitShown(page, 'HomeGarage'))) return;
    const after = {};
    for (const k of keys) after[k] = await pref(page, k);
    check(JSON.stringify(before) === JSON.stringify(after),
          `a reload keeps the store: ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
    check(before.MyMoney > 0, 'the gold is there (' + before.MyMoney + ')');
    await shot(page, tag + 'garage-after-reload');
}

async function secondTabRefused(browser, shape) {
    // One writer: a second tab says so and does not start the game.
    const second = await phone(browser, shape, density);
    await second.goto(url, { waitUntil: 'load' });
    const refused = await waitFor(second, 'a second tab refused',
      () => /already open/.test(document.getElementById('message').textContent), 10000);
    if (refused) check(!(await second.evaluate(() => !!(window.Module && Module.frames))), 'the second tab runs no game');
    await second.close();
}

async function scenarioRun() {
  const browser = await launch(path.join(out, 'profile-scenario'));
  try {
    const page = await phone(browser, shapes[1], 1);
    const started = Date.now();
    await page.goto(url + '?scenario=' + scenario, { waitUntil: 'load' });
    const done = await waitFor(page, 'the scenario ends',
      () => Module.lines.some(l => /^\d+ passed, \d+ failed/.test(l)), 900000);
    const lines = await page.evaluate(() => Module.lines);
    fs.writeFileSync(path.join(out, 'scenario.log'), lines.join('\n') + '\n');
    if (!done) return;
    const summary = lines.find(l => /^\d+ passed, \d+ failed/.test(l));
    measures['scenario seconds'] = Math.round((Date.now() - started) / 1000);
    check(/ 0 failed/.test(summary), scenario + ' in the page: ' + summary);

    // The job's pay and progress were written by the game in the page; once
    // saved they are there for the next visit (the game, no script).
    if (!(await waitFor(page, 'the store saved after the scenario', () => Module.store.state === 'saved', 10000))) return;
    await page.goto(url, { waitUntil: 'load' });
    if (!(await waitScene(page, 2, 40000))) return;
    const kept = {};
    for (const k of ['MyMoney', 'job11', 'xpPoints', 'DropCount']) kept[k] = await pref(page, k);
    check(kept.MyMoney >= 2000 && kept.job11 === 1 && kept.xpPoints > 0 && kept.DropCount === 1,
          'the next visit has the job\'s gold and progress: ' + JSON.stringify(kept));
  } finally {
    await browser.close();
  }
}

(async () => {
  fs.mkdirSync(path.join(out, 'shots'), { recursive: true });
  const compareBrowser = await launch(path.join(out, 'profile-compare'));
  comparer = await compareBrowser.newPage();
  try {
    if (!flags.includes('--only-scenario')) for (const shape of shapes) await touchRun(shape);
    if (!flags.includes('--only-touch')) await scenarioRun();
  } catch (e) {
    check(false, 'the run stopped: ' + (e.stack || e));
  } finally {
    await compareBrowser.close();
  }
  fs.writeFileSync(path.join(out, 'measures.json'), JSON.stringify(measures, null, 1) + '\n');
  for (const [k, v] of Object.entries(measures)) console.log('measure ' + k + ': ' + v);
  console.log(failures.length ? failures.length + ' browser checks failed' : 'every browser check passed');
  process.exit(failures.length ? 1 : 0);
})();
