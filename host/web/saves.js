// The page's settings storage (linked in front of the game's JavaScript, before page.js).
//
// The game's settings folder lives in IndexedDB. It is read in before main runs, and after every
// save the file goes to IndexedDB. That copy finishes some time after the save, and a page
// reloaded in between would lose the change, so each save is also written at once to
// localStorage, whose writes are done when the call returns, and kept there until IndexedDB holds
// the same text.
//
// Every save carries a number one above the last, kept beside the file in IndexedDB and with the
// copy in localStorage. At start-up the copy is put back only when it is a whole settings text
// whose checksum holds and whose number is above the one IndexedDB has: a damaged or older copy
// is dropped and never written over a good save.
//
// One tab at a time writes (the Web Locks API): a tab that finds the lock taken reads the saves
// once, like the first, and plays on keeping its changes in memory; the game shows its sign.
var MeadowSaves = (function () {
  var folder = '/settings';
  var file = folder + '/settings';
  var numberFile = folder + '/save-number';
  var pendingKey = 'meadow-clinic-settings-pending';
  var lockName = 'meadow-clinic-settings';
  var syncing = false;
  var again = false;
  var saveNumber = 0;
  var owner = true;

  // With the game's log: on the console only with "?verbose=1" (packages.js).
  function log(text) {
    (Module.printErr || console.log)('page: ' + text);
  }

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function fnv1a(text) {
    var h = 2166136261;
    for (var i = 0; i < text.length; i++) {
      h ^= text.charCodeAt(i) & 0xff;
      h = Math.imul(h, 16777619) >>> 0;
    }
    return ('0000000' + h.toString(16)).slice(-8);
  }

  // The store's own test of a whole file: its header, and the last line's hash of all before it.
  function wholeSettings(text) {
    if (typeof text !== 'string' || !/^[\x20-\x7e\n]*$/.test(text)) return false;
    if (text.indexOf('meadow-clinic-settings 1\n') !== 0 || text[text.length - 1] !== '\n') return false;
    var endLine = text.lastIndexOf('\n', text.length - 2) + 1;
    var last = text.slice(endLine, -1);
    return last.indexOf('end ') === 0 && last.slice(4) === fnv1a(text.slice(0, endLine));
  }

  function readText(path) {
    try {
      return FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }

  function pending() {
    var s = storage();
    var raw = s && s.getItem(pendingKey);
    if (!raw) return null;
    // A page built before the numbers kept the bare text, always the newer file.
    if (raw.indexOf('meadow-clinic-settings') === 0) return { number: Infinity, text: raw };
    try {
      var copy = JSON.parse(raw);
      return copy && typeof copy.number === 'number' ? copy : { number: -1, text: null };
    } catch (e) {
      return { number: -1, text: null };
    }
  }

  function toIndexedDb() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var sent = saveNumber;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        log('settings could not be copied to IndexedDB (' + err + '); the copy in localStorage is kept');
      } else {
        var s = storage();
        var copy = pending();
        if (s && copy && copy.number <= sent) s.removeItem(pendingKey);
      }
      if (again) {
        again = false;
        toIndexedDb();
      }
    });
  }

  // After every save the store made (only the owning tab saves).
  function saved() {
    var text = readText(file);
    saveNumber += 1;
    FS.writeFile(numberFile, String(saveNumber));
    var s = storage();
    if (s) {
      try {
        s.setItem(pendingKey, JSON.stringify({ number: saveNumber, text: text }));
      } catch (e) {
        log('settings could not be written to localStorage (' + e + ')');
      }
    }
    toIndexedDb();
  }

  function restorePending() {
    var copy = pending();
    if (!copy) return;
    var s = storage();
    if (copy.number > saveNumber && wholeSettings(copy.text)) {
      FS.writeFile(file, copy.text);
      saveNumber = copy.number === Infinity ? saveNumber + 1 : copy.number;
      FS.writeFile(numberFile, String(saveNumber));
      log('settings: the last save had not reached IndexedDB; taken from localStorage');
      toIndexedDb();
    } else {
      log('settings: the copy in localStorage is ' + (copy.number > saveNumber ? 'damaged' : 'older than IndexedDB') + '; dropped');
      s.removeItem(pendingKey);
    }
  }

  // One writer across tabs. Calls back with true when this tab got it; the lock is then held
  // until the tab goes.
  function claim(done) {
    if (!navigator.locks) {
      log('settings: no Web Locks here; this tab saves without asking the others');
      done(true);
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      done(lock !== null);
      return lock ? new Promise(function () {}) : undefined;
    });
  }

  // Before main: the folder mounted, read in and mended; `done()` lets the game start.
  function start(done) {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    claim(function (got) {
      owner = got;
      if (!got) log('settings: another tab saves; this one keeps its changes in memory only');
      FS.syncfs(true, function (err) {
        if (err) log('settings could not be read from IndexedDB (' + err + ')');
        saveNumber = Number(readText(numberFile)) || 0;
        if (owner) restorePending();
        done(owner);
      });
    });
  }

  return { start: start, saved: saved, wholeSettings: wholeSettings };
})();
