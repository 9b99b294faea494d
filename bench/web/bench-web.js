// The browser game's figures (make bench-web), in Debian's headless chromium with SwiftShader
// drawing WebGL on the CPU, on the page as make web builds it:
//   download     every file of the page, data included (goal: under 3 MB);
//   start-up     navigation to the first title frame drawn, the median of several page loads,
//                and its ratio to the native game's exec to its first frame (bench_frames'
//                start-up, when its figure is handed over in RUBBLERUN_NATIVE_STARTUP_MS);
//   frames       frames drawn against the browser's refresh over 10 s of the title and 10 s of
//                play (goal: no more than 1 % dropped);
//   sound        the audio callback's buffers over the same 20 s, and how many of them came
//                after their time to play had passed (underruns).
//
// The refresh is counted by an animation frame loop of the benchmark's own, beside the game's.
'use strict';
const fs = require('fs');
const path = require('path');
const {openGame, site} = require('../../tests/web/harness.js');

const loads = Number(process.env.RUBBLERUN_BENCH_LOADS || 5);
const phaseSeconds = Number(process.env.RUBBLERUN_BENCH_SECONDS || 10);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function downloadSize() {
  const files = fs.readdirSync(site).sort();
  const sizes = files.map((name) => [name, fs.statSync(path.join(site, name)).size]);
  return {total: sizes.reduce((sum, [, size]) => sum + size, 0), sizes};
}

async function startUp() {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const game = await openGame();
    await game.framesDrawn(1);
    // performance.now() counts from the navigation's start.
    times.push((await game.watched()).frames.firstAt);
    await game.close();
  }
  return times;
}

// Frames the game drew and refreshes the browser gave over `seconds`.
async function countFrames(game, seconds) {
  await game.page.evaluate(() => {
    if (window.rubblerunRefresh) {
      return;
    }
    window.rubblerunRefresh = {count: 0};
    const tick = () => {
      window.rubblerunRefresh.count += 1;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  // All four counts read at one moment, between two refreshes.
  const read = () => game.page.evaluate(() => {
    const {frames, audio} = window.rubblerunWatch;
    return {drawn: frames.drawn, refreshes: window.rubblerunRefresh.count,
            buffers: audio.callbacks, late: audio.late};
  });
  const start = await read();
  await game.page.waitForTimeout(seconds * 1000);
  const end = await read();
  return Object.fromEntries(Object.keys(end).map((key) => [key, end[key] - start[key]]));
}

function report(name, phase) {
  const dropped = phase.refreshes > 0 ? 100 * (1 - phase.drawn / phase.refreshes) : NaN;
  console.log(`  ${name.padEnd(6)} ${String(phase.drawn).padStart(5)} frames drawn of ` +
              `${phase.refreshes} refreshes: ${dropped.toFixed(2)} % dropped (goal <= 1 %); ` +
              `sound ${phase.buffers} buffers, ${phase.late} underruns`);
}

(async () => {
  const download = downloadSize();
  console.log(`Rubblerun in the browser (${site})`);
  console.log(`download   ${(download.total / 1e6).toFixed(2)} MB (goal < 3 MB): ` +
              download.sizes.map(([name, size]) => `${name} ${(size / 1e3).toFixed(0)} kB`)
                  .join(', '));

  const times = await startUp();
  const startup = median(times);
  const native = Number(process.env.RUBBLERUN_NATIVE_STARTUP_MS || NaN);
  console.log(`start-up   navigation to the first title frame: ${startup.toFixed(0)} ms median ` +
              `of ${times.length} (${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)})` +
              (Number.isFinite(native)
                   ? `; native exec to first frame ${native} ms, ratio ${(startup / native).toFixed(1)}`
                   : ''));

  const game = await openGame();
  await game.framesDrawn(5);
  // The first key starts the sound; Up does nothing on the title.
  await game.page.keyboard.press('ArrowUp');
  await game.page.waitForTimeout(500);
  console.log(`frames     under SwiftShader, ${phaseSeconds} s each:`);
  report('title', await countFrames(game, phaseSeconds));
  await game.page.keyboard.press('Space');
  await game.page.waitForTimeout(300);
  await game.page.keyboard.down('ArrowLeft');
  report('play', await countFrames(game, phaseSeconds));
  await game.page.keyboard.up('ArrowLeft');
  await game.close();
})().catch((error) => {
  console.error('bench-web: ' + error.message);
  process.exit(1);
});
