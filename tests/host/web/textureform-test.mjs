// The page's choice of picture form, alone: ASTC only where WebGL names its extension.
//
//   node --test textureform-test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const source = readFileSync(new URL('../../../host/web/textureform.js', import.meta.url), 'utf8');

function formFor(extensions, { throws = false } = {}) {
  let lost = false;
  const gl = extensions === null ? null : {
    getSupportedExtensions: () => extensions,
    getExtension: (name) => (name === 'WEBGL_lose_context' ? { loseContext: () => { lost = true; } } : null),
  };
  const document = {
    createElement: () => ({ getContext: () => { if (throws) throw new Error('no WebGL'); return gl; } }),
  };
  const context = vm.createContext({ document, Module: {} });
  vm.runInContext(source, context);
  return { form: context.Module.meadowTextureForm(), lost };
}

test('the pictures come as ASTC only where WebGL takes it', () => {
  const cases = [
    [['WEBGL_compressed_texture_astc', 'OES_element_index_uint'], 'astc'],
    [['WEBGL_compressed_texture_s3tc', 'WEBGL_compressed_texture_etc'], 'webp'],
    [['KHR_texture_compression_astc_ldr'], 'webp'], // the GL name is not WebGL's
    [[], 'webp'],
    [null, 'webp'], // no WebGL at all
  ];
  for (const [extensions, form] of cases) assert.equal(formFor(extensions).form, form, JSON.stringify(extensions));
  assert.equal(formFor(null, { throws: true }).form, 'webp');
});

test('the context asked is given back at once', () => {
  assert.equal(formFor(['WEBGL_compressed_texture_astc']).lost, true);
});
