// Serves the page's folder on 127.0.0.1 for a browser on this machine.
//
//   node host/web/serve.mjs FOLDER [PORT]     PORT 0 picks a free one; the address is printed
//
// Every file lies beside its brotli (.br) and gzip (.gz) copies (package-page.mjs): the one the
// request's Accept-Encoding takes is sent, with Vary so that caches keep them apart.
// WebAssembly compiles as it downloads only when it comes as application/wasm. A name with a
// content hash (index.<hash>.wasm, start.<hash>.pack) never changes what it holds, so it is kept
// for a year; index.html is asked for afresh each time, which is how a new release is found. The
// page uses no threads, so it needs no cross-origin isolation headers.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

const root = normalize(process.argv[2] ?? '.');
const port = Number(process.argv[3] ?? 8765);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.pack': 'application/octet-stream',
  '.png': 'image/png',
};
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;

function sizeOf(file) {
  if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) return -1;
  try {
    const st = statSync(file);
    return st.isFile() ? st.size : -1;
  } catch {
    return -1;
  }
}

// The encodings the request takes, without those it refuses with q=0.
function accepted(header) {
  return new Set(String(header ?? '').split(',').map((part) => part.trim().split(';'))
    .filter(([, q]) => !q || !/^q=0(\.0*)?$/.test(q.trim())).map(([name]) => name.trim()));
}

// The path asked for, or null for one that is not a well-formed URL path.
function requestedPath(url) {
  try {
    return decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
}

const server = createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405).end();
    return;
  }
  const path = requestedPath(req.url);
  if (path === null) {
    res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request\n');
    return;
  }
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (sizeOf(file) < 0) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const takes = accepted(req.headers['accept-encoding']);
  let sent = file, encoding = null;
  for (const [name, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (takes.has(name) && sizeOf(file + ext) >= 0) {
      sent = file + ext;
      encoding = name;
      break;
    }
  }
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Content-Length': sizeOf(sent),
    'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    Vary: 'Accept-Encoding',
  };
  if (encoding) headers['Content-Encoding'] = encoding;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(sent).pipe(res);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving ${root} on http://127.0.0.1:${server.address().port}/`);
});
