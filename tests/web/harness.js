// What the browser game's tests and benchmark share: the page served from the build folder,
// Debian's chromium headless through playwright-core, and what the page is watched through.
//
// Every page opens with an init script that watches, without changing what the game sees:
// - the WebGL context keeps its drawing buffer, so the canvas can be read between frames;
// - every animation frame that drew (frames.drawn, frames.firstAt);
// - the page's audio suspended until a key press resumes it, as a browser in front of a player
//   has it;
// - every run of the audio callback: how many, the loudest sample, and how many buffers came
//   after their time to play had passed (underruns);
// - optionally a stand-in gamepad answering navigator.getGamepads, pressed through window.pad.
'use strict';
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('./serve.js');

const site = process.env.RUBBLERUN_SITE;
const side = 512;

function watch({withPad}) {
  const frames = {drawn: 0, firstAt: null, drawing: false};
  const audio = {callbacks: 0, peak: 0, late: 0, contexts: []};
  window.rubblerunWatch = {frames, audio};

  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(type, attributes) {
    if (type === 'webgl' || type === 'experimental-webgl') {
      attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
    }
    return getContext.call(this, type, attributes);
  };
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function(...args) {
      frames.drawing = true;
      return draw.apply(this, args);
    };
  }
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function(callback) {
    return requestFrame.call(window, (time) => {
      frames.drawing = false;
      callback(time);
      if (frames.drawing) {
        frames.drawn += 1;
        if (frames.firstAt === null) {
          frames.firstAt = performance.now();
        }
      }
    });
  };

  // Headless chromium lets a page play sound at once; a browser in front of a player waits for
  // a key press or a click, which resumes the page's audio. The page gets the latter here.
  const Context = window.AudioContext || window.webkitAudioContext;
  const WaitingContext = function(...args) {
    const context = new Context(...args);
    context.suspend();
    return context;
  };
  WaitingContext.prototype = Context.prototype;
  window.AudioContext = WaitingContext;
  window.webkitAudioContext = WaitingContext;
  const createProcessor = Context.prototype.createScriptProcessor;
  Context.prototype.createScriptProcessor = function(...args) {
    const context = this;
    audio.contexts.push(context);
    const node = createProcessor.apply(this, args);
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => handler,
      set(callback) {
        handler = callback;
        node.addEventListener('audioprocess', (event) => {
          audio.callbacks += 1;
          if (event.playbackTime < context.currentTime) {
            audio.late += 1;
          }
          callback(event);
          for (let c = 0; c < event.outputBuffer.numberOfChannels; ++c) {
            for (const sample of event.outputBuffer.getChannelData(c)) {
              audio.peak = Math.max(audio.peak, Math.abs(sample));
            }
          }
        });
      },
    });
    return node;
  };

  if (withPad) {
    const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
    const stand = {
      id: 'Stand-in pad (standard mapping)', index: 0, connected: true, mapping: 'standard',
      timestamp: performance.now(), axes: [0, 0, 0, 0], buttons,
    };
    navigator.getGamepads = () => [stand, null, null, null];
    window.pad = {
      press(button, down) {
        buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
        stand.timestamp = performance.now();
      },
    };
  }
}

// The page in a fresh headless chromium of its own; console lines and page errors collected.
async function openGame({withPad = false, viewport = {width: 560, height: 640}, fakeClock = false,
                         route = null} = {}) {
  const {server, address} = await serve(site);
  const browser = await chromium.launch({
    executablePath: process.env.RUBBLERUN_CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  const page = await browser.newPage({viewport});
  const console = [];
  page.on('console', (message) => console.push({type: message.type(), text: message.text()}));
  page.on('pageerror', (error) => console.push({type: 'pageerror', text: error.message}));
  if (fakeClock) {
    await page.clock.install({time: new Date('2027-01-01T00:00:00Z')});
    await page.clock.pauseAt(new Date('2027-01-01T00:00:01Z'));
  }
  await page.addInitScript(watch, {withPad});
  if (route) {
    await page.route('**/rubblerun.data', route);
  }
  const navigated = Date.now();
  await page.goto(address);
  const game = {
    page, console, address, navigated,
    async close() {
      await browser.close();
      server.close();
    },
    // Waits until the game has drawn at least `count` frames.
    async framesDrawn(count = 1, timeout = 20000) {
      await page.waitForFunction((n) => window.rubblerunWatch.frames.drawn >= n, count,
                                 {timeout});
    },
    watched: () => page.evaluate(() => {
      const {frames, audio} = window.rubblerunWatch;
      return {frames: {...frames}, audio: {callbacks: audio.callbacks, peak: audio.peak,
                                           late: audio.late,
                                           states: audio.contexts.map((c) => c.state)}};
    }),
    // The canvas's pixels, RGBA, top row first.
    pixels: async () => {
      const encoded = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const copy = document.createElement('canvas');
        copy.width = canvas.width;
        copy.height = canvas.height;
        const context = copy.getContext('2d');
        context.drawImage(canvas, 0, 0);
        const bytes = context.getImageData(0, 0, copy.width, copy.height).data;
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return {width: copy.width, height: copy.height, data: btoa(text)};
      });
      return {width: encoded.width, height: encoded.height,
              data: Buffer.from(encoded.data, 'base64')};
    },
    exitStatus: () => page.evaluate(() => document.body.dataset.exitStatus),
    message: () => page.textContent('#message-text'),
    messageShown: () => page.isVisible('#message'),
  };
  return game;
}

// A native frame written as a binary PPM, as RGBA top row first.
function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) {
    throw new Error(file + ' is not a binary PPM');
  }
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rgb = bytes.subarray(header[0].length);
  const data = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgb.copy(data, i * 4, i * 3, i * 3 + 3);
    data[i * 4 + 3] = 255;
  }
  return {width, height, data};
}

// Pixels inside the box (x, y from the top left) whose brightest channel is over `level`.
function litPixels(picture, box, level = 60) {
  let lit = 0;
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const i = (y * picture.width + x) * 4;
      if (Math.max(picture.data[i], picture.data[i + 1], picture.data[i + 2]) > level) {
        ++lit;
      }
    }
  }
  return lit;
}

// Pixels inside the box whose colour differs by more than `levels` in some channel from every
// pixel within `reach` of the same place in the other picture.
function differingPixels(a, b, box, {levels = 2, reach = 0} = {}) {
  let differing = 0;
  const close = (i, j) => [0, 1, 2].every((c) => Math.abs(a.data[i + c] - b.data[j + c]) <= levels);
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const i = (y * a.width + x) * 4;
      let found = false;
      for (let dy = -reach; dy <= reach && !found; ++dy) {
        for (let dx = -reach; dx <= reach && !found; ++dx) {
          const [u, v] = [x + dx, y + dy];
          if (u >= 0 && v >= 0 && u < b.width && v < b.height) {
            found = close(i, (v * b.width + u) * 4);
          }
        }
      }
      if (!found) {
        ++differing;
      }
    }
  }
  return differing;
}

// What the page's console showed of WebGL: errors and warnings chromium reports for it.
function webglComplaints(console) {
  return console.filter((line) => /webgl|GL_INVALID|GL ERROR|INVALID_/i.test(line.text) &&
                                  line.type !== 'log');
}

module.exports = {openGame, readPpm, litPixels, differingPixels, webglComplaints, side, site,
                  reference: process.env.RUBBLERUN_REFERENCE,
                  sitePath: (name) => path.join(site, name)};
