// Which form of the pictures the page fetches, chosen once before anything is fetched, as the
// native hosts choose at start: the ASTC textures where WebGL takes them (smaller, and drawn as
// they are), the WebP pictures everywhere else (software WebGL among them).
var Module = typeof Module !== 'undefined' ? Module : {};

function meadowTextureForm(extensions) {
  return (extensions || []).indexOf('WEBGL_compressed_texture_astc') >= 0 ? 'astc' : 'webp';
}

Module.meadowTextureForm = function () {
  var gl = null;
  try {
    gl = document.createElement('canvas').getContext('webgl');
  } catch (e) {}
  var form = meadowTextureForm(gl ? gl.getSupportedExtensions() : []);
  var lose = gl && gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return form;
};
