// Runs before the game starts (linked in front of the game's own JavaScript).
//
// Settings: the game's settings folder lives in IndexedDB. It is read in before main runs, and
// after every save the file goes to IndexedDB. That copy finishes some time after the save, and a
// page reloaded in between would lose the change, so each save is also written at once to
// localStorage, whose writes are done when the call returns, and kept there until IndexedDB holds
// the same text. A page that finds such a copy at start-up had its last save cut short: the copy
// is the newer file.
//
// Sound: browsers start a page's audio suspended until the player touches it.
//
// "?autoplay=1" plays the whole game from the recording packaged with the page, fast forward,
// from a fresh save in memory: the recording assumes one, and the player's own saves in
// IndexedDB stay as they were.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var folder = '/settings';
  var file = folder + '/settings';
  var pendingKey = 'meadow-clinic-settings-pending';
  var syncing = false;
  var again = false;
  var autoplay = new URLSearchParams(location.search).get('autoplay') === '1';
  if (autoplay) Module.arguments = ['--autoplay', '/autoplay/wholegame.autoplay', '--fast'];

  function log(text) {
    console.log('page: ' + text);
  }

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function toIndexedDb() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var sent = FS.readFile(file, { encoding: 'utf8' });
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        log('settings could not be copied to IndexedDB (' + err + '); the copy in localStorage is kept');
      } else {
        var s = storage();
        if (s && s.getItem(pendingKey) === sent) s.removeItem(pendingKey);
      }
      if (again) {
        again = false;
        toIndexedDb();
      }
    });
  }

  Module.meadowSettingsSaved = function () {
    if (autoplay) return;
    var s = storage();
    if (s) {
      try {
        s.setItem(pendingKey, FS.readFile(file, { encoding: 'utf8' }));
      } catch (e) {
        log('settings could not be written to localStorage (' + e + ')');
      }
    }
    toIndexedDb();
  };

  function restorePending() {
    var s = storage();
    var text = s && s.getItem(pendingKey);
    if (text === null || text === undefined) return;
    // The store checks the file's own checksum as it reads it.
    FS.writeFile(file, text);
    log('settings: the last save had not reached IndexedDB; taken from localStorage');
    toIndexedDb();
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    if (autoplay) return;
    FS.mount(IDBFS, {}, folder);
    addRunDependency('settings');
    FS.syncfs(true, function (err) {
      if (err) log('settings could not be read from IndexedDB (' + err + ')');
      restorePending();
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
