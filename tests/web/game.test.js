// The browser game, played in headless chromium: the page as a player gets it from the build
// folder, keys pressed as a player presses them, the canvas read between frames. Most cases
// run on playwright's clock, paused and moved on 16 ms a frame, so that the game's seed (the
// time of day), its clock and its frames are the same on every run.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {test} = require('node:test');
const {openGame, readPpm, litPixels, differingPixels, webglComplaints, side,
       reference} = require('./harness.js');

const frame = 16;  // milliseconds a frame, on the paused clock
const scoreLine = {x: 0, y: 0, width: 200, height: 26};
const shipBox = {x: side / 2 - 16, y: side / 2 - 16, width: 32, height: 32};
// The spinning title and the prompt under it, the frame-rate line left out.
const titleBox = {x: 40, y: 120, width: 432, height: 190};
const promptBox = {x: 40, y: 320, width: 432, height: 40};

const buttonA = 0;
const buttonStart = 9;
const dpadRight = 15;

// Opens the game on the paused clock, with the title's first frames drawn.
async function openOnClock(options = {}) {
  const game = await openGame({fakeClock: true, ...options});
  await game.page.waitForFunction(() => window.Module && Module.calledRun, null,
                                  {timeout: 20000});
  game.run = async (frames) => {
    for (let i = 0; i < frames; ++i) {
      await game.page.clock.runFor(frame);
    }
  };
  return game;
}

// Each case ends with a console free of WebGL complaints and page errors.
async function closeClean(game) {
  const complaints = webglComplaints(game.console);
  const errors = game.console.filter((line) => line.type === 'pageerror');
  await game.close();
  assert.deepEqual(complaints, [], 'WebGL errors or warnings on the console');
  assert.deepEqual(errors, [], 'errors on the page');
}

// What an explosion shows in a frame: its flash, yellow, and the rocks near it, white under the
// key light, tinted orange by its light (red over green over a blue still high). A wave without
// an explosion has neither.
function explosionPixels(picture, box = {x: 0, y: 30, width: side, height: side - 60}) {
  const counts = {flash: 0, litRocks: 0};
  for (let y = box.y; y < box.y + box.height; ++y) {
    for (let x = box.x; x < box.x + box.width; ++x) {
      const i = (y * picture.width + x) * 4;
      const [r, g, b] = [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
      if (r > 150 && g > 150 && b < 110) {
        ++counts.flash;
      }
      if (r > 180 && b > 110 && r - b > 35 && g > b) {
        ++counts.litRocks;
      }
    }
  }
  return counts;
}

test('the title shows at once, drawn as the native game draws it', async () => {
  const game = await openOnClock();
  // The title at 45 degrees, as the native frame has it: 5 degrees a drawn frame.
  await game.run(9);
  const watched = await game.watched();
  assert.equal(watched.frames.drawn, 9, 'a frame for every tick of the clock');
  const picture = await game.pixels();
  assert.equal(picture.width, side);
  assert.equal(picture.height, side);
  assert.ok(litPixels(picture, titleBox) > 3000, 'the title is drawn');
  assert.ok(litPixels(picture, promptBox) > 300, 'the prompt is drawn');
  assert.equal(litPixels(picture, scoreLine), 0, 'no score line on the title');
  if (reference) {
    const native = readPpm(path.join(reference, 'title-frame.ppm'));
    // The native frame (Mesa's GL 1.1, tests/fixedgl's title frame) has the title at 45
    // degrees too, but its rocks and stars come from another seed. Within the layer's near
    // tolerance: at most 600 pixels of each box with nothing within 64 levels within 1 pixel
    // in the other picture (here some 250 in each, most of them rocks and stars); and about
    // as much of each lit, the layer's text lines being 1 pixel wide where Mesa's are smooth.
    for (const [box, share] of [[titleBox, 0.9], [promptBox, 0.6]]) {
      const near = differingPixels(picture, native, box, {levels: 64, reach: 1});
      assert.ok(near < 600, `${near} pixels of ${JSON.stringify(box)} differ from the native frame`);
      assert.ok(litPixels(picture, box) > share * litPixels(native, box), 'as much of it lit');
    }
  }
  await closeClean(game);
});

test('Space starts a wave: the score line and the ship', async () => {
  const game = await openOnClock();
  await game.run(3);
  assert.equal(litPixels(await game.pixels(), scoreLine), 0);
  await game.page.keyboard.press('Space');
  await game.run(3);
  const wave = await game.pixels();
  assert.ok(litPixels(wave, scoreLine) > 100, 'the score line');
  assert.ok(litPixels(wave, shipBox) > 20, 'the ship in the middle of the field');
  await closeClean(game);
});

test('a shot flies, and a rock it hits breaks with a flash that lights the rocks nearby',
     async () => {
  const game = await openOnClock();
  await game.run(2);
  await game.page.keyboard.press('Space');
  await game.run(2);
  const before = await game.pixels();
  await game.page.keyboard.press('Space');
  await game.run(4);
  const shot = await game.pixels();
  // The shot, ahead of the ship's nose (the ship starts facing right).
  const ahead = {x: side / 2 + 20, y: side / 2 - 12, width: 120, height: 24};
  assert.ok(litPixels(shot, ahead) > litPixels(before, ahead), 'a shot ahead of the ship');
  const quiet = explosionPixels(shot);
  assert.ok(quiet.flash < 20 && quiet.litRocks < 20, `no explosion yet (${JSON.stringify(quiet)})`);
  // Turning and firing until something breaks; the wave is the same every run.
  let seen = {flash: 0, litRocks: 0};
  await game.page.keyboard.down('ArrowLeft');
  for (let i = 0; i < 120 && !(seen.flash > 300 && seen.litRocks > 200); ++i) {
    await game.page.keyboard.press('Space');
    await game.run(3);
    seen = explosionPixels(await game.pixels());
  }
  await game.page.keyboard.up('ArrowLeft');
  assert.ok(seen.flash > 300, `a flash (${seen.flash} pixels)`);
  assert.ok(seen.litRocks > 200, `rocks lit by its light in the same frame (${seen.litRocks} pixels)`);
  await closeClean(game);
});

test('p pauses the game and p again goes on', async () => {
  const game = await openOnClock();
  await game.run(2);
  await game.page.keyboard.press('Space');
  await game.run(5);
  await game.page.keyboard.press('p');
  await game.run(2);
  const field = {x: 0, y: 30, width: side, height: side - 60};
  // The stars drift on while the game is paused, as natively: only a change beyond a pixel's
  // move counts.
  const moved = {levels: 40, reach: 1};
  const paused = await game.pixels();
  await game.run(20);
  const still = differingPixels(paused, await game.pixels(), field, moved);
  assert.ok(still < 100, `nothing but the stars moves (${still} pixels changed)`);
  await game.page.keyboard.press('p');
  await game.run(20);
  const movedOn = differingPixels(paused, await game.pixels(), field, moved);
  assert.ok(movedOn > 2000, `the rocks and the ship move on (${movedOn} pixels changed)`);
  await closeClean(game);
});

test('Escape ends the game with status 0, and the page offers to start again', async () => {
  const game = await openOnClock();
  await game.run(3);
  assert.equal(await game.messageShown(), false);
  await game.page.keyboard.press('Escape');
  await game.page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
  assert.equal(await game.exitStatus(), '0');
  assert.equal(await game.messageShown(), true);
  assert.equal(await game.message(), 'The game has ended.');
  // Nothing of the game runs on: no frame is drawn, and the page still answers.
  const drawn = (await game.watched()).frames.drawn;
  await game.run(10);
  assert.equal((await game.watched()).frames.drawn, drawn);
  await game.page.click('#again');
  await game.page.waitForFunction(() => window.Module && Module.calledRun && !document.body.dataset.exitStatus);
  await game.run(3);
  assert.ok(litPixels(await game.pixels(), titleBox) > 3000, 'the title again');
  await closeClean(game);
});

test('the sound starts with the first key press, and the mix is not silent', async () => {
  // As a browser without headless chromium's leave does: the page's audio stays suspended
  // until a key press resumes it.
  const game = await openGame();
  await game.framesDrawn(3);
  await game.page.waitForTimeout(300);
  const before = (await game.watched()).audio;
  assert.deepEqual(before.states, ['suspended'], 'the audio waits for the player');
  assert.equal(before.callbacks, 0, 'and the mix has not begun');
  await game.page.keyboard.press('ArrowUp');
  await game.page.waitForFunction(() => window.rubblerunWatch.audio.callbacks > 10, null,
                                  {timeout: 10000});
  const after = (await game.watched()).audio;
  assert.deepEqual(after.states, ['running']);
  assert.ok(after.peak > 0.02, `the music plays (loudest sample ${after.peak})`);
  await closeClean(game);
});

test('a gamepad starts a game and turns the ship', async () => {
  const game = await openOnClock({withPad: true});
  await game.run(3);
  const press = async (button) => {
    await game.page.evaluate((b) => window.pad.press(b, true), button);
    await game.run(2);
    await game.page.evaluate((b) => window.pad.press(b, false), button);
    await game.run(2);
  };
  await press(buttonStart);
  await game.run(2);
  const started = await game.pixels();
  assert.ok(litPixels(started, scoreLine) > 100, 'Start began a game');
  await game.page.evaluate((b) => window.pad.press(b, true), dpadRight);
  await game.run(15);
  await game.page.evaluate((b) => window.pad.press(b, false), dpadRight);
  await game.run(1);
  const turned = await game.pixels();
  assert.ok(differingPixels(started, turned, shipBox, {levels: 40}) > 20, 'the ship turned');
  await press(buttonA);
  await closeClean(game);
});

test('F11 and Alt+Enter ask for full screen for the canvas, which stays square', async () => {
  const game = await openOnClock();
  await game.run(2);
  await game.page.keyboard.press('F11');
  await game.page.waitForFunction(() => document.fullscreenElement !== null, null,
                                  {timeout: 5000});
  assert.equal(await game.page.evaluate(() => document.fullscreenElement.id), 'canvas');
  const shape = await game.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return {width: canvas.width, height: canvas.height, fit: getComputedStyle(canvas).objectFit};
  });
  assert.deepEqual(shape, {width: side, height: side, fit: 'contain'});
  await game.page.keyboard.press('Alt+Enter');
  await game.page.waitForFunction(() => document.fullscreenElement === null, null,
                                  {timeout: 5000});
  await game.page.keyboard.press('Alt+Enter');
  await game.page.waitForFunction(() => document.fullscreenElement !== null, null,
                                  {timeout: 5000});
  await closeClean(game);
});

test('a damaged texture ends the game as natively: its line, status 1, and the page says so',
     async () => {
  // The ship's texture in the preloaded data, overwritten with zeros on its way to the page.
  const script = fs.readFileSync(path.join(process.env.RUBBLERUN_SITE, 'rubblerun.js'), 'latin1');
  const entry = script.match(/"filename":"\/data\/ship\.png","start":(\d+),"end":(\d+)/);
  assert.ok(entry, 'the data package lists ship.png');
  const game = await openOnClock({
    route: async (route) => {
      const response = await route.fetch();
      const body = Buffer.from(await response.body());
      body.fill(0, Number(entry[1]), Number(entry[2]));
      await route.fulfill({response, body});
    },
  });
  await game.run(2);
  await game.page.keyboard.press('Space');
  await game.page.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
  assert.equal(await game.exitStatus(), '1');
  assert.equal(await game.message(), "The game stopped: Can't load file");
  assert.ok(game.console.some((line) => line.text === "Can't load file"));
  await closeClean(game);
});

test('without its data the page says the game could not run, and does not wait on', async () => {
  const game = await openGame({route: (route) => route.fulfill({status: 404, body: ''})});
  await game.page.waitForFunction(() => /could not run/.test(
      document.getElementById('message-text').textContent), null, {timeout: 10000});
  assert.equal(await game.messageShown(), true);
  assert.equal((await game.watched()).frames.drawn, 0);
  await game.close();
});
