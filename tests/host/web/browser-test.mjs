// The web build in the system's Chromium, headless: the page loads, the title comes, its
// grown-ups' gate opens to two held corners and to Ctrl+Shift+G (gate-checks.mjs), touches
// (with a palm resting on the glass) lead into the map and the rabbit's stage, a second finger
// drags a tool past the palm, a phone's window is filled in its own portrait shape, the pictures
// match the native build's screenshots of the same scenes, a setting changed just before a reload
// survives it, a damaged copy of the saves never replaces a good one, a second tab saves nothing,
// and "?autoplay=1" plays the whole game from its recording, from a fresh save, leaving the
// player's saves alone.
//
//   node browser-test.mjs PAGE_DIR NATIVE_BINARY RESOURCES WORK_DIR
//
// The first load, with either form of the pictures, runs from an empty cache and counts the
// bytes fetched before the title: at most 2.5 MB with either form (a WebGL without ASTC cannot
// draw that form: its bytes are then counted from the page's own list of files). It checks no
// time: make bench-web times the load on a phone's connection. Exits 0 when every check passed.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { gateChecks } from './gate-checks.mjs';
import { savesChecks } from './saves-checks.mjs';
import { palmMiniGameChecks } from './palm-minigame-checks.mjs';
import { wayBackChecks } from './way-back-checks.mjs';

const [pageDir, nativeBinary, resources, work] = process.argv.slice(2);
const W = 768, H = 1024;
const failures = [];
let checks = 0;
function check(ok, what) {
  checks++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The native headless host walks the same path with a simulated clock and takes the reference
// screenshots; its snapshots name the scenes the page must reach.
function nativeRun() {
  const lines = [
    'wait 4', 'dump', `shot ${join(work, 'native-title.png')}`,
    'tapnode m_pStartItem', 'wait 1.5', 'dump',
    'tapnode m_pStageItem1', 'wait 2', 'tap 384 60', 'wait 1.5', 'dump',
    `shot ${join(work, 'native-rabbit.png')}`, 'quit',
  ];
  const run = spawnSync(nativeBinary, ['--headless', '--size', `${W}x${H}`, '--resources', resources,
    '--script', '-'], { input: lines.join('\n') + '\n', encoding: 'utf8', timeout: 120000 });
  const replies = run.stdout.trim().split('\n').map((l) => JSON.parse(l));
  const bad = replies.filter((r) => !r.ok);
  if (run.status !== 0 || bad.length) throw new Error(`native run failed: ${run.stderr} ${JSON.stringify(bad)}`);
  const scenes = replies.filter((r) => r.scene !== undefined).map((r) => r.scene);
  return { title: scenes[0], map: scenes[1], rabbit: scenes[2] };
}

function serve() {
  const server = spawn(process.execPath, [new URL('../../../host/web/serve.mjs', import.meta.url).pathname,
    pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    server.stdout.on('data', (d) => {
      const m = /http:\/\/\S+/.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
  });
}

function launch() {
  const args = [
    '--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--user-data-dir=${join(work, 'profile')}`,
    `--window-size=${W},${H}`,
  ];
  // Chromium's sandbox refuses to start as root; nowhere else is it turned off.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
    args, defaultViewport: { width: W, height: H }, timeout: 60000 });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What a first load with one form of the pictures fetches before the title, brotli-compressed, by
// the list of files in index.html: the page, its script, the WebAssembly, "start" and the pictures.
function listedFirstBytes(dir, form) {
  const html = readFileSync(join(dir, 'index.html'), 'utf8');
  const files = JSON.parse(/var meadowFiles = (\{.*?\});<\/script>/.exec(html)[1]);
  const script = /src="(index\.[0-9a-f]+\.js)"/.exec(html)[1];
  const names = ['index.html', script, files.wasm.file, files.packages.start.file, files.packages[`pictures-${form}`].file];
  return names.reduce((sum, name) => sum + statSync(join(dir, `${name}.br`)).size, 0);
}

async function inspect(page, name = '') {
  return page.evaluate((n) => {
    if (typeof Module === 'undefined' || !Module.calledRun) return null;
    return JSON.parse(Module.ccall('meadow_inspect', 'string', ['string'], [n]));
  }, name);
}

async function waitForScene(page, scene, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const now = await inspect(page);
    if (now && now.scene === scene) return now;
    await sleep(50);
  }
  throw new Error(`no ${scene} within ${seconds} s (scene: ${JSON.stringify((await inspect(page))?.scene)})`);
}

// The centre of a node's box in page pixels: the game counts from the bottom-left in points.
async function nodeCentre(page, name) {
  const found = await inspect(page, name);
  if (!found?.node) throw new Error(`no node ${name} in ${found?.scene}`);
  const [x, y, w, h] = found.node.box;
  const rect = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  return { x: rect[0] + ((x + w / 2) / W) * rect[2], y: rect[1] + ((H - (y + h / 2)) / H) * rect[3] };
}

// Taps a node once it stands still: a button still on its entrance (the title's start springs in
// for a second, longer when slow frames stretch it) would have moved on from where it was read
// by the time the tap lands, as a child's finger would follow it and the test cannot.
async function touchNode(page, name) {
  let p = await nodeCentre(page, name);
  for (const end = Date.now() + 5000; Date.now() < end;) {
    await sleep(150);
    const q = await nodeCentre(page, name);
    if (Math.abs(q.x - p.x) < 0.5 && Math.abs(q.y - p.y) < 0.5) break;
    p = q;
  }
  await page.touchscreen.tap(p.x, p.y);
}

// Touches with several points at once, as a palm resting on the glass makes them: a start or a
// move gives every point that is down after it, an end the points that lift (none: all of them).
async function touchPoints(page, type, points) {
  page.cdp ??= await page.target().createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })),
  });
}

// A palm rests in the top-left corner while another finger taps `name`.
async function palmTapNode(page, name) {
  const palm = [6, 6, 1];
  const p = await nodeCentre(page, name);
  await touchPoints(page, 'touchStart', [palm]);
  await sleep(100);
  await touchPoints(page, 'touchStart', [palm, [p.x, p.y, 2]]);
  await sleep(80);
  await touchPoints(page, 'touchEnd', [[p.x, p.y, 2]]);
  await sleep(100);
  await touchPoints(page, 'touchEnd', []);
}

async function clickNode(page, name) {
  const p = await nodeCentre(page, name);
  await page.mouse.click(p.x, p.y, { delay: 50 });
}

// Share of pixels whose channels all lie within 40 of the native screenshot's; the browser's
// frames run on its own clock, so animations stand a little apart.
async function matchShare(page, nativePng) {
  const shot = await page.screenshot({ clip: { x: 0, y: 0, width: W, height: H }, encoding: 'base64' });
  writeFileSync(join(work, `web-${nativePng.replace(/.*native-/, '')}`), Buffer.from(shot, 'base64'));
  const native = readFileSync(join(work, nativePng)).toString('base64');
  return page.evaluate(async (a, b, w, h) => {
    async function pixels(b64) {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(w, h);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    }
    const [p, q] = [await pixels(a), await pixels(b)];
    let same = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (Math.abs(p[i] - q[i]) <= 40 && Math.abs(p[i + 1] - q[i + 1]) <= 40 && Math.abs(p[i + 2] - q[i + 2]) <= 40) same++;
    }
    return same / (w * h);
  }, shot, native, W, H);
}

// On a phone (412x915 CSS pixels at 2.625) the game takes the window's own portrait shape and
// fills its height; turned to landscape it stays portrait, letterboxed, with the picture asking
// for the phone to be turned back.
async function phoneLayout(browser, url) {
  const phone = await browser.newPage();
  await phone.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await phone.goto(url, { waitUntil: 'load' });
  const start = Date.now();
  while (Date.now() - start < 60000 && !(await phone.evaluate(() => typeof Module !== 'undefined' && Module.calledRun))) await sleep(100);
  const shape = () => phone.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const c = document.getElementById('canvas');
    return { w: r.width, h: r.height, pw: c.width, ph: c.height, covering: Module.meadowPage.covering() };
  });
  const tall = await shape();
  check(Math.abs(tall.h - 915) <= 1 && Math.abs(tall.w - 412) <= 1 && Math.abs(tall.pw / tall.ph - 412 / 915) < 0.01 && tall.covering === '',
    `on a 412x915 phone the game fills the screen (${tall.w.toFixed(0)}x${tall.h.toFixed(0)} CSS px, ${tall.pw}x${tall.ph} pixels, no turn picture)`);
  await phone.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await sleep(300);
  const wide = await shape();
  check(Math.abs(wide.h - 412) <= 1 && wide.w < 200 && wide.covering === 'turn',
    `turned to landscape it stays portrait under the turn-the-phone picture (${wide.w.toFixed(0)}x${wide.h.toFixed(0)}, covered by ${wide.covering || 'nothing'})`);
  await phone.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await sleep(300);
  const back = await shape();
  check(back.covering === '' && Math.abs(back.h - 915) <= 1, `turned back, the game shows again (${back.covering || 'nothing'} covers it)`);
  await phone.close();
}

// The stages' package fails to arrive: the map stays usable under the "no connection" badge, a
// stage opened meanwhile waits on the loading picture, and once the package comes the stage plays
// on with its sounds in place. A context of its own, so that nothing is in the cache.
async function lostConnection(browser, url, scenes) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    let failing = true, refused = 0;
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (failing && /\/stages\.[0-9a-f]+\.pack$/.test(r.url())) {
        refused++;
        r.abort('internetdisconnected');
      } else {
        r.continue();
      }
    });
    const state = () => page.evaluate(() => ({ covering: Module.meadowPage.covering(), offline: Module.meadowPage.shown('offline') }));
    await page.goto(url, { waitUntil: 'load' });
    await waitForScene(page, scenes.title, 60);
    await sleep(1000);
    await touchNode(page, 'm_pStartItem');
    await waitForScene(page, scenes.map, 20);
    await page.waitForFunction(() => Module.meadowPage.shown('offline'), { timeout: 10000 });
    const onMap = await state();
    check(onMap.covering === '' && onMap.offline, `a package that fails shows the no-connection badge and leaves the map usable (${JSON.stringify(onMap)})`);
    await sleep(1000);
    await touchNode(page, 'm_pStageItem1');
    await waitForScene(page, scenes.rabbit, 10);
    await sleep(500);
    const waiting = await state();
    check(waiting.covering === 'loading', `a stage opened before its package waits on the loading picture (${JSON.stringify(waiting)})`);
    failing = false;
    const came = await page.waitForFunction(() => Module.meadowPage.covering() === '' && !Module.meadowPage.shown('offline'),
      { timeout: 40000, polling: 200 }).then(() => true, () => false);
    const there = await page.evaluate(() => FS.analyzePath('/resources/music/stage5back.mp3').exists);
    check(came && there && refused >= 2, `...tried again (${refused} refused) until it came, and the stage plays on with its sounds (${came}, ${there})`);
  } finally {
    await context.close();
  }
}

// The stage states a finished game leaves: treatment stages 1, the others 3.
const doneStages = { Stage1State: 1, Stage2State: 3, Stage3State: 1, Stage4State: 3, Stage5State: 1 };

// The recording ends with a quit, which stops the page's frames.
async function wholeGame(page, url) {
  const start = Date.now();
  await page.goto(`${url}?autoplay=1`, { waitUntil: 'load' });
  const stopped = await page.waitForFunction(() => Module.meadowStopped === true, { timeout: 300000, polling: 250 })
    .then(() => true, () => false);
  const seconds = (Date.now() - start) / 1000;
  const now = await inspect(page);
  const saved = await page.evaluate(() => { try { return FS.readFile('/settings/settings', { encoding: 'utf8' }); } catch (e) { return ''; } });
  const wrong = Object.entries(doneStages).filter(([key, value]) =>
    now?.globals[`m_n${key}`] !== value || !saved.includes(`${key}=int:${value}\n`)).map(([key]) => key);
  check(stopped && wrong.length === 0,
    `the autoplay plays the whole game in ${seconds.toFixed(1)} s: every stage done and saved (${stopped ? '' : 'the play never ended; '}wrong: ${wrong.join(', ') || 'none'})`);
}

async function main() {
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  const scenes = nativeRun();

  const { server, url } = await serve();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const consoleLines = [];
    page.on('console', (m) => {
      // The browser's own notices (SDL's audio node is deprecated) are not the game's.
      if (!/ is deprecated/.test(m.text())) consoleLines.push(m.text());
      if (/abort|stopped/i.test(m.text())) errors.push(m.text());
    });

    const net = await page.createCDPSession();
    await net.send('Network.enable');
    const fetched = new Map();
    net.on('Network.loadingFinished', (e) => fetched.set(e.requestId, e.encodedDataLength));
    // Bytes before the title, from an empty cache (the page's files are kept for a year). How long
    // they take on a phone's connection is make bench-web's to measure.
    async function firstLoad(address) {
      fetched.clear();
      await net.send('Network.setCacheDisabled', { cacheDisabled: true });
      await page.goto(address, { waitUntil: 'load' });
      await waitForScene(page, scenes.title, 60);
      const bytes = [...fetched.values()].reduce((a, b) => a + b, 0);
      const responses = fetched.size;
      await net.send('Network.setCacheDisabled', { cacheDisabled: false });
      const form = await page.evaluate(() => Module.meadowForm);
      check(bytes <= 2.5e6, `bytes before the title at most 2.5 MB with the ${form} pictures (${(bytes / 1e6).toFixed(2)} MB in ${responses} responses)`);
    }
    await firstLoad(url);
    check(consoleLines.length === 0, `the console stays quiet (${consoleLines.length} lines: ${consoleLines.slice(0, 3).join(' | ')})`);
    const fill = await page.evaluate(() => Module.meadowPage.fill());
    check(fill === 1, `the loading picture filled with the bytes (${fill})`);
    const shown = await page.evaluate(() => [Module.meadowPage.covering(), Module.meadowForm,
      document.createElement('canvas').getContext('webgl').getSupportedExtensions().includes('WEBGL_compressed_texture_astc')]);
    check(shown[0] === '' && shown[1] === (shown[2] ? 'astc' : 'webp'),
      `no page state covers the title; the pictures came as ${shown[1]}, as WebGL ${shown[2] ? 'takes' : 'does not take'} ASTC`);
    // A headless browser lets pages play at once; a player's holds the sound until a touch.
    const audioBefore = await page.evaluate(async () => {
      const context = Module.SDL2?.audioContext;
      await context?.suspend();
      return context?.state;
    });
    await sleep(2500);
    const titleShare = await matchShare(page, 'native-title.png');
    // The title's bees fly on the clock, and the two clocks differ: a tenth of the picture or so.
    check(titleShare > 0.85, `title matches the native screenshot (${(titleShare * 100).toFixed(1)} % of pixels)`);

    // With a palm resting on the glass, as young children play.
    await palmTapNode(page, 'm_pStartItem');
    await waitForScene(page, scenes.map, 20);
    await sleep(300);
    const audioAfter = await page.evaluate(() => Module.SDL2?.audioContext?.state);
    check(audioBefore === 'suspended' && audioAfter === 'running', `sound starts with the first touch (${audioBefore} -> ${audioAfter})`);
    await sleep(1200);
    await palmTapNode(page, 'm_pStageItem1');
    await waitForScene(page, scenes.rabbit, 10);
    // The stages' sounds are fetched once the map shows; a stage opened before they came waits.
    await page.waitForFunction(() => Module.meadowPage.covering() === '', { timeout: 20000 });
    await sleep(2000);
    const p = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height * (1 - 60 / 1024)]; });
    await page.touchscreen.tap(p[0], p[1]);
    await sleep(1500);
    const rabbitShare = await matchShare(page, 'native-rabbit.png');
    check(rabbitShare > 0.9, `the rabbit's stage matches the native screenshot (${(rabbitShare * 100).toFixed(1)} % of pixels)`);

    // A palm rests; another finger drags a tool, which follows that finger alone.
    const palm = [6, 6, 1];
    const tool = await nodeCentre(page, 'm_pOintmentTube');
    await touchPoints(page, 'touchStart', [palm]);
    await sleep(100);
    await touchPoints(page, 'touchStart', [palm, [tool.x, tool.y, 2]]);
    await sleep(100);
    await touchPoints(page, 'touchMove', [palm, [W / 2, H / 2, 2]]);
    await sleep(150);
    const held = await inspect(page, 'm_pOintmentTubeMove');
    // The palm lifts first: the tool stays with the finger that holds it, until that one lifts.
    await touchPoints(page, 'touchEnd', [palm]);
    await sleep(150);
    const kept = await inspect(page, 'm_pOintmentTubeMove');
    await touchPoints(page, 'touchEnd', []);
    await sleep(150);
    const released = await inspect(page, 'm_pOintmentTubeMove');
    const [bx, by, bw, bh] = held?.node?.box ?? [0, 0, 0, 0];
    const centre = [bx + bw / 2, by + bh / 2];
    check(held?.node?.visible && Math.abs(centre[0] - W / 2) < 4 && Math.abs(centre[1] - H / 2) < 4 && kept?.node?.visible && released?.node?.visible === false,
      `a second finger drags a tool past a resting palm and lets it go (picked at ${tool.x.toFixed(0)},${tool.y.toFixed(0)}, held at ${centre.map((v) => v.toFixed(0))}, ${kept?.node?.visible ? 'kept past the palm lifting' : 'dropped when the palm lifted'}, then ${released?.node?.visible ? 'still shown' : 'back on the shelf'})`);

    // The mouse works as the finger too: the sound switch on the menu bar. The copy to IndexedDB
    // is held back, as a reload in the middle of it would cut it short.
    await clickNode(page, 'm_pSpreadItem');
    await sleep(1500);
    await page.evaluate(() => { FS.syncfs = () => {}; });
    await clickNode(page, 'm_pVoiceItem');
    const off = await page.waitForFunction(() => !JSON.parse(Module.ccall('meadow_inspect', 'string', ['string'], [''])).globals.m_bVoiceOpen, { timeout: 5000 }).then(() => true, () => false);
    check(off, 'the sound switch turns the sound off');
    await page.reload({ waitUntil: 'load' });
    const again = await waitForScene(page, scenes.title, 60);
    check(again.globals.m_bVoiceOpen === false, 'the switched-off sound survives a reload before IndexedDB had it');
    // Now IndexedDB holds it, and the stop-gap copy is gone.
    await page.waitForFunction(() => localStorage.length === 0, { timeout: 5000 }).catch(() => {});
    await page.reload({ waitUntil: 'load' });
    const third = await waitForScene(page, scenes.title, 60);
    const left = await page.evaluate(() => localStorage.length);
    check(third.globals.m_bVoiceOpen === false && left === 0, `...and the next reload, from IndexedDB alone (${left} items in localStorage)`);
    await savesChecks(page, { browser, url, scenes, check, sleep, inspect, waitForScene, touchNode, clickNode });
    // Back on the title after the saves' last reload.
    await gateChecks(page, { check, sleep, inspect, touchNode, touchPoints });

    // The other form of the pictures draws the same title.
    const other = shown[1] === 'astc' ? 'webp' : 'astc';
    if (other === 'webp' || shown[2]) {
      consoleLines.length = 0;
      await firstLoad(`${url}?pictures=${other}&verbose=1`);
      check(consoleLines.includes('WHAT HAPPEND'), `with ?verbose=1 the game's log reaches the console (${consoleLines.length} lines)`);
      await sleep(2500);
      const otherShare = await matchShare(page, 'native-title.png');
      check(otherShare > 0.85, `the title from the ${other} pictures matches the native screenshot (${(otherShare * 100).toFixed(1)} % of pixels)`);
    } else {
      const bytes = listedFirstBytes(pageDir, other);
      check(bytes <= 2.5e6, `bytes before the title at most 2.5 MB with the ${other} pictures, by the page's files (${(bytes / 1e6).toFixed(2)} MB brotli)`);
    }

    await lostConnection(browser, url, scenes);
    await wayBackChecks(browser, url, { scenes, check, sleep, waitForScene, touchNode });
    await palmMiniGameChecks(browser, url, { scenes, check, sleep, inspect, waitForScene, touchNode, nodeCentre, touchPoints, W, H });

    await phoneLayout(browser, url);

    // The autoplay neither reads nor writes the player's saves (the sound switched off above).
    await wholeGame(page, url);
    await page.goto(url, { waitUntil: 'load' });
    const after = await waitForScene(page, scenes.title, 60);
    check(after.globals.m_bVoiceOpen === false && after.globals.m_nStage1State === 0,
      `the player's own saves are as they were after the autoplay (sound ${after.globals.m_bVoiceOpen}, stage 1 ${after.globals.m_nStage1State})`);
    check(errors.length === 0, `no page errors (${errors.join('; ')})`);
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`${checks - failures.length} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAIL ${e.stack ?? e}`);
  process.exit(1);
});
