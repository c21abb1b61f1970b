'use strict';
// The play scene's frame rate in headless Chromium as the phone test holds
// the phone (density 3, both ways), without the rest of the test: the page
// is tapped through to the play scene as a player does, then its frames are
// counted. Extra query text (?scene-pixels=N and the like) compares
// settings. Beside the frame rate and the page's own work per frame, the CPU
// time per frame of each Chromium process (the GPU process's is the
// software rasteriser's drawing: a figure a busy machine does not change
// much). The figures go to the console and OUT/play-bench.json.
//
//   node tests/web/play-bench.cjs URL OUT [--query TEXT] [--seconds N] [--only portrait|landscape]
//                                 [--shot] [--count-gl] [--trace]
//
// --shot keeps a screenshot of each, --count-gl counts the WebGL calls per
// frame by name, --trace keeps the browser's trace of the measured seconds.
const cdp = require('./cdp.cjs');
const { cpuSeconds, perFrame } = require('./cpu-time.cjs');
const fs = require('fs');
const path = require('path');

const [url, out, ...flags] = process.argv.slice(2);
const option = (name, fallback) => (flags.includes(name) ? flags[flags.indexOf(name) + 1] : fallback);
const query = option('--query', '');
const seconds = +option('--seconds', 4);
const only = option('--only', '');
const shapes = [
  { name: 'portrait', width: 390, height: 845 },
  { name: 'landscape', width: 845, height: 390 },
].filter(s => !only || s.name === only);

const ui = (page, name) => page.evaluate(n => { try { return Module.haulage.ui(n); } catch (e) { return null; } }, name);
async function until(page, fn, timeout, ...args) {
  await page.waitForFunction(fn, { timeout, polling: 100 }, ...args);
}
const shown = (page, name) => until(page, n => {
  try { const u = Module.haulage.ui(n); return !!u && u.active; } catch (e) { return false; }
}, 30000, name);
const frames = (page, n) => page.evaluate(n => new Promise(resolve => {
  const end = Module.frames + n;
  const poll = () => (Module.frames >= end ? resolve() : setTimeout(poll, 16));
  poll();
}), n);
// A screen takes taps once it has come in (its tween done), as a player sees it.
async function tap(page, name) {
  await frames(page, 20);
  for (let i = 0; i < 3 && (await ui(page, 'AdvertCloseButton') || {}).active; i++) await tap1(page, 'AdvertCloseButton');
  await tap1(page, name);
}
async function tap1(page, name) {
  const u = await ui(page, name);
  if (!u || !u.active) throw new Error(name + ' is not on the screen');
  const v = page.viewport();
  const x = (Math.max(u.x, 0) + Math.min(u.x + u.w, v.width)) / 2, y = (Math.max(u.y, 0) + Math.min(u.y + u.h, v.height)) / 2;
  await page.touchscreen.tap(x, y);
  await frames(page, 5);
}

async function run(shape) {
  const profile = path.join(out, 'profile-bench');
  fs.rmSync(profile, { recursive: true, force: true });
  const browser = await cdp.launch({
    executablePath: process.env.CHROMIUM || 'chromium', userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.emulate({
      viewport: { width: shape.width, height: shape.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                  isLandscape: shape.width > shape.height },
    });
    page.on('pageerror', e => console.log('  page error: ' + e.message));
    // --count-gl: every WebGL call the page makes is counted by name, to
    // see what a play frame asks of the browser's GPU side.
    if (flags.includes('--count-gl')) {
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(${() => {
        window.glCalls = {};
        const proto = WebGL2RenderingContext.prototype;
        for (const name of Object.getOwnPropertyNames(proto)) {
          const d = Object.getOwnPropertyDescriptor(proto, name);
          if (typeof d.value !== 'function' || name === 'constructor') continue;
          const f = d.value;
          proto[name] = function (...a) { window.glCalls[name] = (window.glCalls[name] || 0) + 1; return f.apply(this, a); };
        }
      }})()` });
    }
    await page.goto(url + (query ? '?' + query : ''));
    await shown(page, 'AgreementPanel');
    await tap(page, 'AgreeButton');
    await until(page, () => { try { return Module.haulage.scene() === 2; } catch (e) { return false; } }, 30000);
    await shown(page, 'HomeGarage');
    await tap(page, 'PlayButton');
    if ((await ui(page, 'FreeCoinPrompt') || {}).active) await tap(page, 'FreeCoinSkipButton');
    await shown(page, 'ModeSelectPanel');
    await tap(page, 'JobModeButton');
    await shown(page, 'CityMapPanel');
    await tap(page, 'CityMapStartButton');
    await until(page, () => { try { return Module.haulage.scene() === 3; } catch (e) { return false; } }, 30000);
    await shown(page, 'SkipButton');
    await tap(page, 'SkipButton');
    await shown(page, 'PlayPanel');
    await frames(page, 30);
    const f0 = await page.evaluate(() => { window.glCalls = {}; return { n: Module.frames, t: performance.now() }; });
    const cpu0 = cpuSeconds(browser.child.pid);
    let trace = null;
    if (flags.includes('--trace')) {
      // The browser's own trace of those seconds: which of its threads is
      // busy how long (the page's, the GPU side's, the compositor's).
      trace = [];
      browser.connection.on(m => { if (m.method === 'Tracing.dataCollected') trace.push(...m.params.value); });
      await browser.connection.send('Tracing.start', {
        traceConfig: { includedCategories: ['toplevel', 'gpu', 'viz', 'cc', 'blink', 'devtools.timeline', '__metadata'] },
        transferMode: 'ReportEvents' });
    }
    await new Promise(r => setTimeout(r, seconds * 1000));
    if (trace) {
      const complete = browser.connection.once('Tracing.tracingComplete');
      await browser.connection.send('Tracing.end');
      await complete;
      fs.writeFileSync(path.join(out, shape.name + '-trace.json'), JSON.stringify(trace));
    }
    const cpu1 = cpuSeconds(browser.child.pid);
    const f1 = await page.evaluate(() => {
      const w = Module.frameWork.slice(-180).sort((a, b) => a - b);
      return { n: Module.frames, t: performance.now(), median: w[w.length >> 1], p95: w[Math.floor(w.length * 0.95)],
               scene: Module.haulage.sceneSize(), canvas: Module.canvas.width + 'x' + Module.canvas.height,
               calls: window.glCalls };
    });
    if (flags.includes('--shot')) {
      const r = await page.send('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(out, shape.name + '-bench.png'), Buffer.from(r.data, 'base64'));
    }
    if (flags.includes('--count-gl')) {
      const n = f1.n - f0.n;
      const per = Object.entries(f1.calls).map(([k, v]) => [k, +(v / n).toFixed(1)]).sort((a, b) => b[1] - a[1]);
      console.log(shape.name + ' WebGL calls per frame: ' + per.reduce((s, [, v]) => s + v, 0).toFixed(0) + ' ' +
                  JSON.stringify(Object.fromEntries(per)));
    }
    return { fps: +((f1.n - f0.n) / ((f1.t - f0.t) / 1000)).toFixed(1), workMedianMs: +f1.median.toFixed(2),
             workP95Ms: +f1.p95.toFixed(2), scene: f1.scene, canvas: f1.canvas,
             cpuMsPerFrame: perFrame(cpu0, cpu1, f1.n - f0.n) };
  } finally {
    await browser.close();
  }
}

(async () => {
  const results = {};
  for (const shape of shapes) {
    results[shape.name] = await run(shape);
    console.log(shape.name.padEnd(10) + JSON.stringify(results[shape.name]));
  }
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'play-bench.json'), JSON.stringify(results, null, 1) + '\n');
})().catch(e => { console.error(e); process.exit(1); });
