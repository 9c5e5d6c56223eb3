// The game's shape on the page (runs after page.js, before the game starts).
//
// A phone's game is laid out in the phone's own portrait shape, so the page picks the window's
// portrait shape too (from 9:20 to 3:4, at the screen's own pixels) and hands it to the game as
// its size; the canvas is then drawn as large as the window allows at that shape. Turned to
// landscape, the portrait game stays as it is, letterboxed, and a picture beside it asks (without
// words) for the phone to be turned back.
//
// The page's other states (loading, a stopped game) are shown by the shell; this file owns only
// the layout and the "turn the phone" picture, through `Module.meadowLayout.turned`.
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

  var layout = (Module.meadowLayout = { size: size, turned: false });

  function place() {
    var canvas = document.getElementById('canvas');
    var turn = document.getElementById('turn');
    if (!canvas) return;
    var vw = window.innerWidth, vh = window.innerHeight;
    var w = Math.min(vw, vh * aspect);
    var h = w / aspect;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    layout.turned = vw > vh;
    document.body.classList.toggle('turned', layout.turned);
    if (!turn) return;
    // In the bar beside the game where it fits, else over the game, see-through.
    var bar = (vw - w) / 2;
    var side = Math.min(vh * 0.5, bar * 0.8);
    var inBar = side >= 64;
    if (!inBar) side = Math.min(vw, vh) * 0.5;
    turn.style.width = side + 'px';
    turn.style.height = side + 'px';
    turn.style.left = (inBar ? (bar - side) / 2 : (vw - side) / 2) + 'px';
    turn.style.top = (vh - side) / 2 + 'px';
    turn.style.opacity = inBar ? '1' : '0.85';
  }

  window.addEventListener('resize', place);
  window.addEventListener('orientationchange', place);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', place);
  else place();
})();
