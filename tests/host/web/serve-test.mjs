// The page's server: each file's compressed copy by the request's Accept-Encoding, the right
// types, a year's caching only for content-named files, and nothing outside the folder.
//
//   node --test serve-test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';

const folder = mkdtempSync(join(tmpdir(), 'mc-serve-'));
let server, base;

function write(name, text, { br = true, gz = true } = {}) {
  writeFileSync(join(folder, name), text);
  if (br) writeFileSync(join(folder, name + '.br'), brotliCompressSync(Buffer.from(text)));
  if (gz) writeFileSync(join(folder, name + '.gz'), gzipSync(Buffer.from(text)));
}

function get(path, acceptEncoding, method = 'GET') {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    request(base + path, { method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
}

before(async () => {
  write('index.html', '<!doctype html>page');
  write('index.0123456789abcdef.wasm', 'wasm bytes '.repeat(50));
  write('start.0123456789abcdef.pack', 'package '.repeat(50), { br: false });
  writeFileSync(join(folder, '..', `${folder.split('/').pop()}-outside.txt`), 'secret');
  server = spawn(process.execPath, [new URL('../../../host/web/serve.mjs', import.meta.url).pathname, folder, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/\S+/.exec(String(d));
    if (m) resolve(m[0].replace(/\/$/, ''));
  }));
});

after(() => {
  server.kill();
  rmSync(folder, { recursive: true, force: true });
  rmSync(`${folder}-outside.txt`, { force: true });
});

test('the copy the request takes, brotli before gzip, plain when it takes neither', async () => {
  const cases = [
    ['/index.0123456789abcdef.wasm', 'gzip, deflate, br', 'br'],
    ['/index.0123456789abcdef.wasm', 'gzip', 'gzip'],
    ['/index.0123456789abcdef.wasm', 'br;q=0, gzip', 'gzip'],
    ['/index.0123456789abcdef.wasm', undefined, undefined],
    ['/start.0123456789abcdef.pack', 'br, gzip', 'gzip'], // no brotli copy
  ];
  for (const [path, accepts, encoding] of cases) {
    const r = await get(path, accepts);
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-encoding'], encoding, `${path} for ${accepts}`);
    assert.equal(r.headers.vary, 'Accept-Encoding');
    assert.equal(Number(r.headers['content-length']), r.body.length);
  }
});

test('types and caching', async () => {
  const wasm = await get('/index.0123456789abcdef.wasm', 'br');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.match(wasm.headers['cache-control'], /max-age=31536000, immutable/);
  const html = await get('/', 'br');
  assert.equal(html.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(html.headers['cache-control'], 'no-cache');
  const head = await get('/index.html', 'gzip', 'HEAD');
  assert.equal(head.body.length, 0);
  assert.equal(head.headers['content-encoding'], 'gzip');
});

test('nothing outside the folder, nothing but GET and HEAD', async () => {
  const outside = `${folder.split('/').pop()}-outside.txt`;
  assert.equal((await get(`/../${outside}`)).status, 404);
  assert.equal((await get(`/%2e%2e/${outside}`)).status, 404);
  assert.equal((await get('/missing.js')).status, 404);
  assert.equal((await get('/index.html', 'br', 'POST')).status, 405);
});

test('a malformed address is refused, and the server goes on serving', async () => {
  for (const path of ['/%E0%A4%A', '/%', '/index%ff.html']) assert.equal((await get(path)).status, 400, path);
  assert.equal((await get('/index.html')).status, 200);
});
