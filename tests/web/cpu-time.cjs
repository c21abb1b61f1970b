'use strict';
// The CPU time Chromium's processes have used, by kind (the GPU process,
// which on the software rasteriser does all the drawing; the page's
// renderer), read from /proc: a measure of the work a frame costs that does
// not depend much on how busy the machine is.
const fs = require('fs');

const tick = 100;  // USER_HZ on Linux

// Threads come and go while they are read: one that went is left out.
const read = file => { try { return fs.readFileSync(file, 'utf8'); } catch (e) { return ''; } };
const tasks = pid => { try { return fs.readdirSync(`/proc/${pid}/task`); } catch (e) { return []; } };

function children(pid) {
  return tasks(pid).flatMap(t => read(`/proc/${pid}/task/${t}/children`).trim().split(/\s+/).filter(Boolean).map(Number));
}

// Seconds of CPU by thread name in one process.
function threads(pid) {
  const out = {};
  for (const task of tasks(pid)) {
    const stat = read(`/proc/${pid}/task/${task}/stat`);
    if (stat) {
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\d+$/, '');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out[name] = (out[name] || 0) + (+fields[11] + +fields[12]) / tick;
    }
  }
  return out;
}

// Seconds of CPU per process kind ("gpu-process", "renderer", "browser", ...)
// under the browser's process.
function cpuSeconds(browserPid) {
  const out = {};
  const visit = pid => {
    let kind = 'browser';
    try {
      // A forked child sets its title: its arguments are then one text.
      const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
      const type = args.find(a => a.startsWith('--type='));
      if (type) kind = type.slice(7);
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      out[kind] = (out[kind] || 0) + (+fields[11] + +fields[12]) / tick;
      if (kind === 'gpu-process' && process.env.CPU_THREADS)
        for (const [t, v] of Object.entries(threads(pid))) out['gpu ' + t] = (out['gpu ' + t] || 0) + v;
    } catch (e) {
      return;
    }
    for (const c of children(pid)) visit(c);
  };
  visit(browserPid);
  return out;
}

// CPU milliseconds per frame by kind, between two readings.
function perFrame(before, after, frames) {
  const r = {};
  for (const k of Object.keys(after)) r[k] = +(((after[k] - (before[k] || 0)) * 1000) / frames).toFixed(1);
  return r;
}

module.exports = { cpuSeconds, perFrame };
