// Lays out the page from what emscripten built and the resource roots:
//
//   node package-page.mjs BUILT_DIR PAGE_DIR RESOURCES WEB_FORMS AUTOPLAY
//
// The game's files go in packages, each named for a hash of its content so that a web host may
// keep it for a year: "start" (what the loading scene and the title need, but the pictures),
// the pictures in one of two forms ("pictures-webp", and "pictures-astc" for a WebGL that takes
// ASTC), "map" (the title's music and the map's sounds, fetched while the title shows: a browser
// holds the sound until the first touch anyway, and the title plays its music once it comes),
// "stages" (fetched when the map shows) and "autoplay" (the whole game's recording, fetched first
// for ?autoplay=1). A picture keeps its own name in either form; the engine reads the form from
// its first bytes. index.js and index.wasm are named for their hashes too, so only index.html
// must be asked for afresh. Every file is also written brotli- and gzip-compressed beside
// itself (serve.mjs).
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { join, relative } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

const [built, page, resources, webForms, autoplay] = process.argv.slice(2);

// The sounds by when they are first needed; everything not named here goes with the stages.
const titleSounds = ['start.mp3', 'button.mp3'];
const mapSounds = ['stagemainback.mp3', 'stagemapback.mp3', 'stagebutton.mp3'];

// The pictures the game shows before its loading scene reads the rest (the splash, and the sign
// of a tab that does not save): first in either pictures package, and in before the game starts.
const firstPictures = ['main/Default@2x.png', 'UI/nosave.png'];

function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)]);
}

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// Brotli at its best is most of the packaging's time: the files compress side by side on node's
// worker threads, and the page is finished once they all have.
const brotliAsync = promisify(brotliCompress);
const gzipAsync = promisify(gzip);
const compressions = [];
function compressed(name, bytes) {
  writeFileSync(join(page, name), bytes);
  compressions.push(brotliAsync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).then((br) => writeFileSync(join(page, name + '.br'), br)));
  compressions.push(gzipAsync(bytes, { level: 9 }).then((gz) => writeFileSync(join(page, name + '.gz'), gz)));
}

const packages = { start: [], 'pictures-webp': [], 'pictures-astc': [], map: [], stages: [], autoplay: [] };
const first = (rel) => (firstPictures.includes(rel) ? firstPictures.indexOf(rel) : firstPictures.length);
for (const file of walk(resources).sort((a, b) => first(relative(resources, a)) - first(relative(resources, b)) || (a < b ? -1 : a > b ? 1 : 0))) {
  const rel = relative(resources, file);
  const at = '/resources/' + rel;
  // The page's pictures are WebP or ASTC, drawn whole: the PNGs' trim descriptions stay out.
  if (rel.endsWith('.astcz') || rel.endsWith('.trim')) continue;
  if (rel.endsWith('.png')) {
    const webp = join(webForms, rel.replace(/\.png$/, '.webp'));
    const astc = file.replace(/\.png$/, '.astcz');
    const web = existsSync(webp) ? webp : file;
    packages['pictures-webp'].push([at, web]);
    packages['pictures-astc'].push([at, existsSync(astc) ? astc : web]);
  } else if (rel.startsWith('music/')) {
    const name = rel.slice('music/'.length);
    const pkg = titleSounds.includes(name) ? 'start' : mapSounds.includes(name) ? 'map' : 'stages';
    // The music's web copy is at a lower bit rate (mc_synth --web).
    const web = join(webForms, rel);
    packages[pkg].push([at, existsSync(web) ? web : file]);
  } else {
    packages.start.push([at, file]);
  }
}
packages.autoplay.push(['/autoplay/wholegame.autoplay', autoplay]);
for (const [i, rel] of firstPictures.entries()) {
  if (packages['pictures-webp'][i]?.[0] !== '/resources/' + rel) throw new Error(`no ${rel} among the pictures`);
}

rmSync(page, { recursive: true, force: true });
mkdirSync(page, { recursive: true });
const manifest = { packages: {} };
for (const [name, files] of Object.entries(packages)) {
  const parts = files.map(([, from]) => readFileSync(from));
  const bytes = Buffer.concat(parts);
  const file = `${name}.${hash(bytes)}.pack`;
  compressed(file, bytes);
  manifest.packages[name] = { file, size: bytes.length, files: files.map(([at], i) => [at, parts[i].length]) };
  if (name.startsWith('pictures-')) manifest.packages[name].first = firstPictures.length;
}

const wasm = readFileSync(join(built, 'index.wasm'));
manifest.wasm = { file: `index.${hash(wasm)}.wasm`, size: wasm.length };
compressed(manifest.wasm.file, wasm);
const js = readFileSync(join(built, 'index.js'));
const jsFile = `index.${hash(js)}.js`;
compressed(jsFile, js);

let html = readFileSync(join(built, 'index.html'), 'utf8');
if (!html.includes('src="index.js"')) throw new Error('index.html does not load index.js');
html = html.replace('src="index.js"', `src="${jsFile}"`)
  .replace('<!-- page files -->', `<script>var meadowFiles = ${JSON.stringify(manifest)};</script>`);
if (!html.includes('meadowFiles')) throw new Error('index.html has no place for the list of files');
compressed('index.html', Buffer.from(html));
await Promise.all(compressions);

const kb = (n) => `${(n / 1e6).toFixed(2)} MB`;
for (const [name, p] of Object.entries(manifest.packages)) {
  console.log(`web: ${name} ${kb(p.size)} (${kb(statSync(join(page, p.file + '.br')).size)} brotli)`);
}
console.log(`web: index.wasm ${kb(wasm.length)} (${kb(statSync(join(page, manifest.wasm.file + '.br')).size)} brotli)`);
