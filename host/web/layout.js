// The game's shape on the page (runs after page.js, before the game starts).
//
// A phone's game is laid out in the phone's own portrait shape, so the page picks the window's
// portrait shape too (from 9:20 to 3:4, at the screen's own pixels) and hands it to the game as
// its size; the canvas is then drawn as large as the window allows at that shape. Turned to
// landscape, the portrait game stays as it is, letterboxed, and the page's "turn" state (drawn by
// pagestate.js, the one owner of the page's states) asks without words for the phone to be
// turned back.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var tallest = 9 / 20, widest = 3 / 4;
  // A desktop browser's large window needs no more pixels than a large phone has.
  var longestSide = 2400;

  function portraitSize() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.min(window.innerWidth, window.innerHeight) * ratio;
    var h = Math.max(window.innerWidth, window.innerHeight) * ratio;
    var aspect = Math.min(widest, Math.max(tallest, w / h));
    if (h > longestSide) h = longestSide;
    return [Math.round(h * aspect), Math.round(h)];
  }

  var args = Module.arguments || [];
  // A recording replays at the size it was recorded at (the host's own 768x1024).
  var size = args.indexOf('--autoplay') >= 0 ? [768, 1024] : portraitSize();
  if (args.indexOf('--autoplay') < 0) Module.arguments = args.concat(['--size', size[0] + 'x' + size[1]]);
  var aspect = size[0] / size[1];

  Module.meadowLayout = { size: size };
  var touchScreen = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;

  function place() {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.min(vw, vh * aspect);
    canvas.style.width = w + 'px';
    canvas.style.height = w / aspect + 'px';
    if (!Module.meadowPage) return;
    // Only a phone or a tablet can be turned: a desktop's wide window keeps its game in sight.
    if (vw > vh && touchScreen) Module.meadowPage.show('turn');
    else Module.meadowPage.hide('turn');
  }

  window.addEventListener('resize', place);
  window.addEventListener('orientationchange', place);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', place);
  else place();
})();
