// Runs before the game starts (linked in front of the game's own JavaScript).
//
// Settings: saves.js keeps them (IndexedDB, the copy in localStorage, one writing tab).
//
// Sound: browsers start a page's audio suspended until the player touches it.
//
// "?autoplay=1" plays the whole game from the recording packaged with the page, fast forward,
// from a fresh save in memory: the recording assumes one, and the player's own saves in
// IndexedDB stay as they were.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var autoplay = new URLSearchParams(location.search).get('autoplay') === '1';
  if (autoplay) Module.arguments = ['--autoplay', '/autoplay/wholegame.autoplay', '--fast'];

  Module.meadowSettingsSaved = function () {
    if (!autoplay) MeadowSaves.saved();
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (autoplay) {
      FS.mkdir('/settings');
      return;
    }
    addRunDependency('settings');
    MeadowSaves.start(function (owner) {
      Module.meadowSettingsElsewhere = !owner;
      if (!owner) Module.meadowPage.show('elsewhere');
      removeRunDependency('settings');
    });
  });

  var gestures = ['pointerdown', 'touchstart', 'mousedown', 'keydown'];
  function resumeAudio() {
    var sdl = Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (!context) return;
    if (context.state === 'suspended') context.resume();
    // A gesture before the mixer opened its context leaves the listeners for the next one.
    gestures.forEach(function (g) {
      document.removeEventListener(g, resumeAudio, true);
    });
  }
  gestures.forEach(function (g) {
    document.addEventListener(g, resumeAudio, true);
  });
})();
