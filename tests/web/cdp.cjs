'use strict';
// Just enough of a browser driver for the phone test: it starts Debian's
// Chromium with its DevTools protocol on a pipe (no socket, no package to
// fetch) and offers the few page calls the test makes: emulate a phone, go
// to a page, run a function in it, wait on one, tap, take a screenshot.
//
// Messages on the pipe are JSON, each ended by a NUL byte: commands go in on
// the child's fd 3, answers and events come out on its fd 4.
const { spawn } = require('child_process');
const fs = require('fs');

class Connection {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.closed = false;
    let buffer = Buffer.alloc(0);
    output.on('data', chunk => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end = buffer.indexOf(0); end >= 0; end = buffer.indexOf(0)) {
        const text = buffer.subarray(0, end).toString('utf8');
        buffer = buffer.subarray(end + 1);
        if (text) this.dispatch(JSON.parse(text));
      }
    });
    output.on('close', () => this.shut(new Error('the browser went away')));
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(waiter.method + ': ' + message.error.message));
      else waiter.resolve(message.result);
      return;
    }
    for (const l of this.listeners.slice()) l(message);
  }

  shut(error) {
    if (this.closed) return;
    this.closed = true;
    for (const w of this.pending.values()) w.reject(error);
    this.pending.clear();
  }

  send(method, params = {}, sessionId) {
    if (this.closed) return Promise.reject(new Error(method + ': the browser is closed'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.input.write(JSON.stringify(message) + '\0');
    });
  }

  // Resolves with the first event of that name (and session) that passes
  // the filter.
  once(method, sessionId, filter = () => true) {
    return new Promise(resolve => {
      const l = m => {
        if (m.method !== method || m.sessionId !== sessionId || !filter(m.params)) return;
        this.listeners.splice(this.listeners.indexOf(l), 1);
        resolve(m.params);
      };
      this.listeners.push(l);
    });
  }

  on(listener) { this.listeners.push(listener); }
}

// A function and its arguments as one expression the page evaluates.
function call(fn, args) {
  return '(' + fn.toString() + ')(' + args.map(a => JSON.stringify(a === undefined ? null : a)).join(',') + ')';
}

class Page {
  constructor(connection, targetId, sessionId) {
    this.connection = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.size = null;
    this.handlers = { console: [], pageerror: [] };
    this.touchscreen = {
      tap: async (x, y) => {
        const point = { x, y, radiusX: 1, radiusY: 1, force: 1, id: 1 };
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
        await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      },
    };
    connection.on(m => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map(a => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        const type = m.params.type;
        for (const h of this.handlers.console) h({ type: () => type, text: () => text });
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        const message = (d.exception && (d.exception.description || JSON.stringify(d.exception.value))) || d.text;
        for (const h of this.handlers.pageerror) h({ message });
      }
    });
  }

  send(method, params) { return this.connection.send(method, params, this.sessionId); }

  on(event, handler) { this.handlers[event].push(handler); }

  async emulate({ viewport, userAgent }) {
    this.size = { width: viewport.width, height: viewport.height };
    await this.send('Emulation.setDeviceMetricsOverride', {
      width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor,
      mobile: !!viewport.isMobile,
      screenOrientation: viewport.isLandscape ? { type: 'landscapePrimary', angle: 90 }
                                              : { type: 'portraitPrimary', angle: 0 },
    });
    if (viewport.hasTouch) await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (userAgent) await this.send('Emulation.setUserAgentOverride', { userAgent });
  }

  viewport() { return this.size; }

  async goto(url) {
    const loaded = this.connection.once('Page.loadEventFired', this.sessionId);
    const result = await this.send('Page.navigate', { url });
    if (result.errorText) throw new Error('navigating to ' + url + ': ' + result.errorText);
    await loaded;
  }

  async reload() {
    const loaded = this.connection.once('Page.loadEventFired', this.sessionId);
    await this.send('Page.reload', {});
    await loaded;
  }

  async evaluate(fn, ...args) {
    const r = await this.send('Runtime.evaluate', {
      expression: typeof fn === 'function' ? call(fn, args) : String(fn),
      awaitPromise: true, returnByValue: true, userGesture: false,
    });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error('in the page: ' + ((d.exception && d.exception.description) || d.text));
    }
    return r.result.value;
  }

  // Polls the function in the page until it returns something true. A page
  // between two documents (a reload) answers with an error: that is a no.
  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      try {
        if (await this.evaluate(fn, ...args)) return true;
      } catch (e) {
        if (this.connection.closed) throw e;
      }
      if (Date.now() >= until) throw new Error('timed out after ' + timeout + ' ms');
      await new Promise(r => setTimeout(r, polling));
    }
  }

  async screenshot({ path }) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path, Buffer.from(r.data, 'base64'));
  }

  async close() {
    await this.connection.send('Target.closeTarget', { targetId: this.targetId });
  }
}

class Browser {
  constructor(child, connection) {
    this.child = child;
    this.connection = connection;
  }

  async newPage() {
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.connection, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    const exited = new Promise(resolve => {
      if (this.child.exitCode !== null || this.child.signalCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    try {
      await Promise.race([this.connection.send('Browser.close'), exited]);
    } catch (e) {
      // Already gone.
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
  }
}

// The headless browser with a fresh profile. Chromium will not start as root
// without its sandbox off; a user's run keeps the sandbox.
async function launch({ executablePath, userDataDir, args = [] }) {
  const flags = [
    '--headless=new', '--remote-debugging-pipe', '--user-data-dir=' + userDataDir, '--no-first-run',
    '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-default-apps', '--disable-extensions',
    '--hide-scrollbars', '--mute-audio', ...args,
  ];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  flags.push('about:blank');
  const child = spawn(executablePath, flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', d => { log = (log + d).slice(-4000); });
  const failed = new Promise((_, reject) => {
    child.once('error', reject);
    child.once('exit', code => reject(new Error('the browser exited (' + code + '): ' + log)));
  });
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  const browser = new Browser(child, connection);
  await Promise.race([connection.send('Browser.getVersion'), failed]);
  failed.catch(() => {});
  return browser;
}

module.exports = { launch };
