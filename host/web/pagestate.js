// The page's own states, drawn over the game's canvas as pictures without words (the players
// cannot read yet): "loading" while the page's files arrive, with a bar that fills as the bytes
// come; "offline" while a package cannot be fetched; "turn" while the window is held the wrong
// way; "elsewhere" while the game is open in another tab. This is the one place that owns them:
// whoever needs one calls
//
//   Module.meadowPage.show(name)    Module.meadowPage.hide(name)    Module.meadowPage.shown(name)
//   Module.meadowPage.progress(f)   f from 0 to 1, the loading bar's fill
//   Module.meadowPage.offerBack(f)  a way back to the map on the loading picture, calling f when
//                                   tapped (null takes it away): for a stage that cannot load
//
// Several may be wanted at once. A covering state hides the game and holds its input; of those
// only the one of highest rank is drawn. "offline" covers nothing: it is a badge in the corner,
// so the map stays usable while a package is retried. "elsewhere" covers nothing and draws
// nothing here: that tab plays on without saving, and the game draws its own sign on every scene,
// as it does on every host.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var svg = function (body) {
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200" width="100%" height="100%">' + body + '</svg>';
  };
  // A medicine bottle with the clinic's cross; its liquid rises with the bytes.
  var loading = svg(
    '<rect x="70" y="22" width="60" height="22" rx="6" fill="#f2e6c9"/>' +
      '<clipPath id="mc-bottle"><rect x="48" y="44" width="104" height="134" rx="26"/></clipPath>' +
      '<rect x="48" y="44" width="104" height="134" rx="26" fill="#ffffff" fill-opacity="0.25"/>' +
      '<g clip-path="url(#mc-bottle)"><rect id="mc-fill" x="48" y="178" width="104" height="0" fill="#e85a6f"/></g>' +
      '<rect x="48" y="44" width="104" height="134" rx="26" fill="none" stroke="#ffffff" stroke-width="7"/>' +
      '<path d="M92 86h16v18h18v16h-18v18H92v-18H74v-16h18z" fill="#ffffff"/>');
  // A cloud with a broken line under it.
  var offline = svg(
    '<circle cx="100" cy="100" r="92" fill="#ffffff" fill-opacity="0.9"/>' +
      '<path d="M58 112a22 22 0 0 1 6-43 30 30 0 0 1 56-8 24 24 0 0 1 22 51z" fill="#9cc7e8"/>' +
      '<path d="M52 142h36M112 142h36" stroke="#e85a6f" stroke-width="10" stroke-linecap="round"/>' +
      '<path d="M92 130l16 24M108 130l-16 24" stroke="#e85a6f" stroke-width="8" stroke-linecap="round"/>');
  // A phone lying down, an arrow turning it upright.
  var turn = svg(
    '<rect x="30" y="70" width="96" height="56" rx="10" fill="none" stroke="#ffffff" stroke-width="7" stroke-opacity="0.5"/>' +
      '<rect x="118" y="40" width="56" height="96" rx="10" fill="none" stroke="#ffffff" stroke-width="8"/>' +
      '<circle cx="146" cy="124" r="5" fill="#ffffff"/>' +
      '<path d="M70 60a50 50 0 0 1 40-30" fill="none" stroke="#ffd34d" stroke-width="8" stroke-linecap="round"/>' +
      '<path d="M104 18l14 12-16 10z" fill="#ffd34d"/>');
  // The map's way back: a round button with an arrow pointing home.
  var back = svg(
    '<circle cx="100" cy="100" r="92" fill="#ffd34d"/>' +
      '<path d="M128 58L70 100l58 42" fill="none" stroke="#ffffff" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>');
  // Rank: of the covering states wanted, the highest is drawn.
  var states = {
    loading: { rank: 1, cover: true, picture: loading },
    offline: { rank: 2, cover: false, picture: offline },
    turn: { rank: 3, cover: true, picture: turn },
    elsewhere: { rank: 4, cover: false },
  };
  var wanted = {};
  var fill = 0;
  var layer = null;
  var backTapped = null;

  function element() {
    if (layer || typeof document === 'undefined' || !document.body) return layer;
    layer = document.createElement('div');
    layer.id = 'page-state';
    layer.innerHTML =
      '<div id="page-state-cover" style="position:fixed;inset:0;display:none;align-items:center;' +
      'justify-content:center;background:#2f6b3a;touch-action:none"><div style="width:min(40vw,30vh);' +
      'height:min(40vw,30vh)"></div></div><div id="page-state-badge" style="position:fixed;top:2vh;' +
      'right:2vh;width:min(16vw,12vh);height:min(16vw,12vh);display:none;pointer-events:none">' +
      offline + '</div><div id="page-state-back" style="position:fixed;left:3vh;top:3vh;' +
      'width:min(22vw,16vh);height:min(22vw,16vh);display:none;cursor:pointer;touch-action:none">' +
      back + '</div>';
    document.body.appendChild(layer);
    document.getElementById('page-state-back').addEventListener('pointerup', function () {
      if (backTapped) backTapped();
    });
    return layer;
  }

  function draw() {
    if (!element()) return;
    var cover = null;
    Object.keys(wanted).forEach(function (name) {
      if (states[name].cover && (!cover || states[name].rank > states[cover].rank)) cover = name;
    });
    var box = document.getElementById('page-state-cover');
    box.style.display = cover ? 'flex' : 'none';
    box.dataset.state = cover || '';
    if (cover && box.firstChild.dataset.picture !== cover) {
      box.firstChild.innerHTML = states[cover].picture;
      box.firstChild.dataset.picture = cover;
    }
    var bar = document.getElementById('mc-fill');
    if (bar) {
      var h = 134 * fill;
      bar.setAttribute('y', String(178 - h));
      bar.setAttribute('height', String(h));
    }
    document.getElementById('page-state-badge').style.display = wanted.offline ? 'block' : 'none';
    document.getElementById('page-state-back').style.display = cover === 'loading' && backTapped ? 'block' : 'none';
  }

  function known(name) {
    if (!states[name]) throw new Error('no page state ' + name);
  }

  Module.meadowPage = {
    show: function (name) {
      known(name);
      wanted[name] = true;
      draw();
    },
    hide: function (name) {
      known(name);
      delete wanted[name];
      draw();
    },
    shown: function (name) {
      return !!wanted[name];
    },
    // What covers the game now ('' for nothing): the tests read it.
    covering: function () {
      var box = element() && document.getElementById('page-state-cover');
      return box ? box.dataset.state || '' : '';
    },
    progress: function (f) {
      fill = Math.max(0, Math.min(1, f));
      draw();
    },
    fill: function () {
      return fill;
    },
    offerBack: function (tapped) {
      backTapped = tapped || null;
      draw();
    },
    // Whether the way back shows now: the tests read it.
    backOffered: function () {
      var b = element() && document.getElementById('page-state-back');
      return !!b && b.style.display === 'block';
    },
  };
  wanted.loading = true;
  if (typeof document !== 'undefined') {
    if (document.body) draw();
    else document.addEventListener('DOMContentLoaded', draw);
  }
})();
