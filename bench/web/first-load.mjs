// The page's first load on a phone's connection: the time from the start of the navigation to
// the first frame of the title, under Chromium's network emulation at 5 Mbit/s and 40 ms, from
// an empty cache, as the median of RUNS loads (target: 6 s), with the bytes fetched before it.
//
//   node first-load.mjs PAGE_DIR [RUNS]      (tools/bench-web.sh; make bench-web)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../tests/host/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const [pageDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg ?? 3);

function serve() {
  const server = spawn(process.execPath, [new URL('../../host/web/serve.mjs', import.meta.url).pathname, pageDir, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/\S+/.exec(String(d));
    if (m) resolve({ server, url: m[0] });
  }));
}

async function oneLoad(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024 });
  const net = await page.createCDPSession();
  await net.send('Network.enable');
  await net.send('Network.setCacheDisabled', { cacheDisabled: true });
  await net.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
    downloadThroughput: 5e6 / 8, uploadThroughput: 5e6 / 8 });
  const fetched = new Map();
  net.on('Network.loadingFinished', (e) => fetched.set(e.requestId, e.encodedDataLength));
  await page.goto(url, { waitUntil: 'load' });
  // The title's first frame: the frame after the scene became MainScene has been drawn by then.
  const ms = await page.waitForFunction(() => {
    if (typeof Module === 'undefined' || !Module.calledRun) return false;
    const s = JSON.parse(Module.ccall('meadow_inspect', 'string', ['string'], [''])).scene;
    return s === 'MainScene' ? performance.now() : false;
  }, { timeout: 120000, polling: 'raf' }).then((h) => h.jsonValue());
  const bytes = [...fetched.values()].reduce((a, b) => a + b, 0);
  const form = await page.evaluate(() => Module.meadowForm);
  await page.close();
  return { ms, bytes, form };
}

const profile = mkdtempSync(join(tmpdir(), 'mc-bench-web-'));
const { server, url } = await serve();
const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--no-first-run', '--disable-background-networking', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args });
try {
  for (const pictures of ['', '?pictures=webp']) {
    const all = [];
    for (let i = 0; i < runs; ++i) all.push(await oneLoad(browser, url + pictures));
    all.sort((a, b) => a.ms - b.ms);
    const mid = all[Math.floor(all.length / 2)];
    console.log(`first load to the title at 5 Mbit/s, 40 ms (${mid.form} pictures): median ${(mid.ms / 1000).toFixed(2)} s ` +
      `of ${all.map((r) => (r.ms / 1000).toFixed(2)).join(', ')}; ${(mid.bytes / 1e6).toFixed(2)} MB fetched (target 6 s)`);
  }
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
