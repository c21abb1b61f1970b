'use strict';
// What headless Chromium on its software rasteriser can show at all, as the
// phone test holds it (390x845 or 845x390, density 3): a page with only a
// requestAnimationFrame loop, a full-page WebGL 2 canvas that is only
// cleared each frame, one that draws a textured quad over it, and one that
// does what the game's frame does at the least (the world into a smaller
// buffer, stretched onto the canvas, a blended layer over it). The game can
// be no faster than these. Beside the frame rate, each kind's CPU time per
// frame by Chromium process (tests/web/cpu-time.cjs): the GPU process's is
// the software rasteriser's work, which a busy machine slows but does not
// change. The figures go to OUT/ceiling.json.
//
//   node tests/web/ceiling.cjs OUT [--seconds N]
//
// CEILING_KINDS picks the kinds ("quad@0.58": a canvas of 0.58 of the
// page's pixels a side, which the browser stretches); CEILING_FLAGS adds
// Chromium flags; CPU_THREADS=1 splits the GPU process's time by thread.
const cdp = require('./cdp.cjs');
const { cpuSeconds, perFrame } = require('./cpu-time.cjs');
const fs = require('fs');
const path = require('path');

const [out, ...flags] = process.argv.slice(2);
const at = flags.indexOf('--seconds');
const seconds = at >= 0 ? +flags[at + 1] : 4;
const density = 3;
const shapes = [
  { name: 'portrait', width: 390, height: 845 },
  { name: 'landscape', width: 845, height: 390 },
];

// Runs in the page: sets up one kind of frame and draws it at every
// animation frame from then on. Returns the canvas's size.
async function inPage(kind, backing) {
  // The canvas's own pixels: the page's, or fewer for the browser to stretch.
  const dpr = window.devicePixelRatio * backing;
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;display:block';
  document.body.style.margin = '0';
  document.body.appendChild(canvas);
  canvas.width = Math.round(innerWidth * dpr);
  canvas.height = Math.round(innerHeight * dpr);
  const W = canvas.width, H = canvas.height;
  let frame = () => {};
  if (kind !== 'raf') {
    // As the game asks for its context: depth and stencil, no multisampling.
    const gl = canvas.getContext('webgl2', { antialias: false, depth: true, stencil: true, alpha: true,
                                             premultipliedAlpha: true, preserveDrawingBuffer: false });
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, '#version 300 es\nprecision mediump float;\n' + text);
      gl.compileShader(s);
      return s;
    };
    const program = (vs, fs) => {
      const p = gl.createProgram();
      gl.attachShader(p, shader(gl.VERTEX_SHADER, vs));
      gl.attachShader(p, shader(gl.FRAGMENT_SHADER, fs));
      gl.linkProgram(p);
      return p;
    };
    const quadVs = 'out vec2 uv; void main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));' +
                   ' uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }';
    const texFs = 'uniform sampler2D t; in vec2 uv; out vec4 o; void main() { o = texture(t, uv); }';
    const texture = (w, h) => {
      const t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      const px = new Uint8Array(w * h * 4);
      for (let i = 0; i < px.length; i += 4) {
        px[i] = (i >> 4) & 255; px[i + 1] = (i >> 12) & 255; px[i + 2] = 128; px[i + 3] = (i >> 8) & 255;
      }
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, px);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    };
    const vao = gl.createVertexArray();
    const tex = program(quadVs, texFs);
    if (kind === 'clear') {
      frame = () => { gl.clearColor(0.3, 0.5, 0.8, 1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT | gl.STENCIL_BUFFER_BIT); };
    } else if (kind === 'quad' || kind === 'nearest' || kind === 'fetch') {
      const t = texture(W, H);
      if (kind === 'nearest') {
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      }
      const fetch = program(quadVs, 'uniform sampler2D t; out vec4 o; void main() { o = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }');
      frame = () => {
        gl.viewport(0, 0, W, H);
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        gl.useProgram(kind === 'fetch' ? fetch : tex);
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.bindVertexArray(vao);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      };
    } else {
      // The world's buffer at a million pixels in the screen's shape.
      const scale = Math.min(1, Math.sqrt(1000000 / (W * H)));
      const w = Math.floor(W * scale), h = Math.floor(H * scale);
      const target = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, target);
      gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
      const depth = gl.createRenderbuffer();
      gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
      gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH24_STENCIL8, w, h);
      const fbo = gl.createFramebuffer();
      gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_STENCIL_ATTACHMENT, gl.RENDERBUFFER, depth);
      const world = texture(512, 512);
      const layer = texture(W, H);
      frame = () => {
        gl.bindFramebuffer(gl.FRAMEBUFFER, fbo);
        gl.viewport(0, 0, w, h);
        gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
        gl.useProgram(tex);
        gl.bindVertexArray(vao);
        gl.bindTexture(gl.TEXTURE_2D, world);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
        if (kind === 'blit') {
          gl.bindFramebuffer(gl.READ_FRAMEBUFFER, fbo);
          gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
          gl.blitFramebuffer(0, 0, w, h, 0, 0, W, H, gl.COLOR_BUFFER_BIT, gl.LINEAR);
          gl.bindFramebuffer(gl.FRAMEBUFFER, null);
          return;
        }
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.viewport(0, 0, W, H);
        gl.bindTexture(gl.TEXTURE_2D, target);
        gl.drawArrays(gl.TRIANGLES, 0, 3);
        if (kind === 'world+layer') {
          gl.enable(gl.BLEND);
          gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
          gl.bindTexture(gl.TEXTURE_2D, layer);
          gl.drawArrays(gl.TRIANGLES, 0, 3);
          gl.disable(gl.BLEND);
        }
      };
    }
  }
  // Runs until the page goes; the bench reads window.bench.
  window.bench = { work: [], stamps: [] };
  const tick = t => {
    const begin = performance.now();
    frame();
    window.bench.work.push(performance.now() - begin);
    window.bench.stamps.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return W + 'x' + H;
}

// The frames since the mark: fps, the gap between frames and the page's own work.
function since(from) {
  const { work, stamps } = window.bench;
  const n = stamps.length - 1 - from;
  const gaps = stamps.slice(from + 1).map((t, i) => t - stamps[from + i]).sort((a, b) => a - b);
  const w = work.slice(from).sort((a, b) => a - b);
  return { frames: n, fps: +(n / ((stamps[stamps.length - 1] - stamps[from]) / 1000)).toFixed(1),
           gapMedianMs: +gaps[gaps.length >> 1].toFixed(1), workMedianMs: +w[w.length >> 1].toFixed(2) };
}

// Each kind of frame, and the share of the page's pixels its canvas has.
const kinds = (process.env.CEILING_KINDS || 'raf clear quad world blit world+layer quad@0.5 quad@0.667')
  .split(' ').map(k => k.split('@')).map(([k, b]) => [k, b ? +b : 1]);

(async () => {
  const results = {};
  for (const shape of shapes) {
    for (const [kind, backing] of kinds) {
      const profile = path.join(out, 'profile-ceiling');
      fs.rmSync(profile, { recursive: true, force: true });
      const browser = await cdp.launch({
        executablePath: process.env.CHROMIUM || 'chromium', userDataDir: profile,
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
               '--autoplay-policy=user-gesture-required', ...(process.env.CEILING_FLAGS || '').split(' ').filter(Boolean)],
      });
      try {
        const page = await browser.newPage();
        await page.emulate({
          viewport: { width: shape.width, height: shape.height, deviceScaleFactor: density, isMobile: true,
                      hasTouch: true, isLandscape: shape.width > shape.height },
        });
        // A phone's page sized to the device, as the game's page is.
        await page.goto('data:text/html,<!doctype html><meta name="viewport" content="width=device-width, ' +
                        'initial-scale=1"><body></body>');
        const canvas = await page.evaluate(inPage, kind, backing);
        await new Promise(r => setTimeout(r, 1000));  // warming up
        const from = await page.evaluate(() => window.bench.stamps.length - 1);
        const cpu0 = cpuSeconds(browser.child.pid);
        await new Promise(r => setTimeout(r, seconds * 1000));
        const cpu1 = cpuSeconds(browser.child.pid);
        const r = { canvas, ...(await page.evaluate(since, from)) };
        r.cpuMsPerFrame = perFrame(cpu0, cpu1, r.frames);
        const name = kind + (backing === 1 ? '' : ' at ' + backing);
        results[shape.name + ' ' + name] = r;
        console.log(shape.name.padEnd(10) + name.padEnd(20) + JSON.stringify(r));
      } finally {
        await browser.close();
      }
    }
  }
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'ceiling.json'), JSON.stringify(results, null, 1) + '\n');
})();
