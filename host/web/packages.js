// The page's files (see package-page.mjs, which lists them in index.html as `meadowFiles`): the
// WebAssembly and the "start" and pictures packages (and "autoplay" for "?autoplay=1") before
// the game starts, the loading picture filling as their bytes arrive; then "map" (with the title's
// music) once the title shows and "stages" once the map shows. A scene whose package is not in
// yet waits on the loading picture (the game's frames stop), and its sounds start when the files
// come. A fetch that fails is tried again, each time a little later, with the "no connection"
// badge up meanwhile; nothing of the game is lost.
//
// The game's log reaches the console only with "?verbose=1".
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var files = typeof meadowFiles !== 'undefined' ? meadowFiles : null;
  var page = Module.meadowPage;
  if (new URLSearchParams(location.search).get('verbose') !== '1') {
    Module.print = function () {};
    Module.printErr = function () {};
  }
  if (!files) return;

  // "?pictures=webp" or "=astc" overrides the choice, for trying either form on one browser.
  var asked = new URLSearchParams(location.search).get('pictures');
  var form = asked === 'webp' || asked === 'astc' ? asked : Module.meadowTextureForm();
  var startPackages = ['start', 'pictures-' + form];
  if (new URLSearchParams(location.search).get('autoplay') === '1') startPackages.push('autoplay');
  var installed = {};
  var fetched = {};
  var failing = {};
  // Bytes the first load counts: the WebAssembly and the start packages.
  var firstTotal = files.wasm.size;
  var firstGot = 0;
  startPackages.forEach(function (n) {
    firstTotal += files.packages[n].size;
  });
  Module.meadowForm = form;

  // The body's own bytes, counted as they come; a short answer is a failure like any other.
  function fetchBytes(file, size, onBytes) {
    return fetch(file).then(function (res) {
      if (!res.ok) throw new Error(file + ': ' + res.status);
      var reader = res.body.getReader();
      var out = new Uint8Array(size);
      var at = 0;
      function more() {
        return reader.read().then(function (r) {
          if (r.done) {
            if (at !== size) throw new Error(file + ': ' + at + ' of ' + size + ' bytes');
            return out;
          }
          if (at + r.value.length > size) throw new Error(file + ': longer than ' + size + ' bytes');
          out.set(r.value, at);
          at += r.value.length;
          onBytes(r.value.length, out, at);
          return more();
        });
      }
      return more();
    });
  }

  // Tried again after 1, 2, 4 ... up to 30 s; the badge stays while anything is failing.
  function fetchRetried(what, file, size, onBytes) {
    var tries = 0;
    return new Promise(function (resolve) {
      function attempt() {
        var got = 0;
        fetchBytes(file, size, function (n, out, at) {
          got += n;
          onBytes(n, out, at);
        }).then(function (bytes) {
          delete failing[what];
          if (!Object.keys(failing).length) page.hide('offline');
          resolve(bytes);
        }, function () {
          onBytes(-got);
          failing[what] = true;
          page.show('offline');
          setTimeout(attempt, Math.min(30000, 1000 * Math.pow(2, tries++)));
        });
      }
      attempt();
    });
  }

  function firstBytes(n) {
    firstGot += n;
    page.progress(firstGot / firstTotal);
  }

  function fetchPackage(name, onBytes) {
    if (!fetched[name]) {
      var p = files.packages[name];
      fetched[name] = fetchRetried(name, p.file, p.size, onBytes);
    }
    return fetched[name];
  }

  function install(name, bytes) {
    var at = 0;
    files.packages[name].files.forEach(function (f) {
      writeFile(f, bytes, at);
      at += f[1];
    });
    installed[name] = true;
  }

  // The pictures go into the file system one by one as their bytes come in, so that the game's
  // loading scene reads them while the rest still download (the engine's loader waits for a
  // picture not there yet). The game starts once the pictures it shows before that reading are
  // in: package-page.mjs puts them first. The recording of "?autoplay=1" counts frames from a
  // start with every picture there, so it waits for them all.
  var pictures = 'pictures-' + form;
  var pictureList = files.packages[pictures].files;
  var picturesFirst = startPackages.indexOf('autoplay') >= 0 ? pictureList.length : files.packages[pictures].first;
  var pictureEnds = [];
  pictureList.reduce(function (at, f) {
    pictureEnds.push(at + f[1]);
    return at + f[1];
  }, 0);
  var picturesIn = { out: null, at: 0, written: 0, fsReady: false, firstIn: null };
  Module.meadowPicturesComing = true;

  function writeFile(f, bytes, at) {
    FS.mkdirTree(f[0].slice(0, f[0].lastIndexOf('/')));
    FS.writeFile(f[0], bytes.subarray(at, at + f[1]));
  }

  function writePictures() {
    var p = picturesIn;
    if (!p.fsReady || !p.out) return;
    var before = p.written;
    while (p.written < pictureList.length && pictureEnds[p.written] <= p.at) {
      writeFile(pictureList[p.written], p.out, pictureEnds[p.written] - pictureList[p.written][1]);
      p.written++;
    }
    if (p.written === pictureList.length) {
      installed[pictures] = true;
      Module.meadowPicturesComing = false;
    }
    if (p.firstIn && p.written >= picturesFirst) {
      p.firstIn();
      p.firstIn = null;
    }
    // Once the game runs, its loader looks again for the pictures it waits on.
    if (p.written > before && Module.calledRun) Module._meadow_files_arrived(installed[pictures] ? 1 : 0);
  }

  startPackages.forEach(function (n) {
    fetchPackage(n, n !== pictures ? firstBytes : function (got, out, at) {
      firstBytes(got);
      if (!out) return;
      picturesIn.out = out;
      picturesIn.at = at;
      writePictures();
    });
  });
  Module.instantiateWasm = function (imports, receive) {
    fetchRetried('wasm', files.wasm.file, files.wasm.size, firstBytes)
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      })
      .then(function (r) {
        receive(r.instance, r.module);
      });
    return {};
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('packages');
    var firstPictures = new Promise(function (resolve) {
      picturesIn.firstIn = resolve;
    });
    picturesIn.fsReady = true;
    writePictures();
    var others = startPackages.filter(function (n) {
      return n !== pictures;
    });
    Promise.all(others.map(function (n) {
      return fetchPackage(n).then(function (bytes) {
        install(n, bytes);
      });
    }).concat([firstPictures])).then(function () {
      removeRunDependency('packages');
    });
  });

  // A later package: the loading picture, if a scene waits on it, fills with its bytes.
  var later = {};
  function want(name) {
    if (later[name]) return;
    later[name] = { got: 0 };
    fetchPackage(name, function (n) {
      later[name].got += n;
      if (waitingOn === name) page.progress(later[name].got / files.packages[name].size);
    }).then(function (bytes) {
      install(name, bytes);
      Module._meadow_files_arrived(0);
    });
  }

  function packageOf(scene) {
    if (scene === 'MapScene') return 'map';
    if (scene === '' || scene === 'loading' || scene === 'MainScene') return null;
    return 'stages';
  }

  var waitingOn = null;
  // While a stage waits on a package that keeps failing, the loading picture offers the way back
  // to the map (which needs nothing more), as the stage's own back would.
  var backOffered = false;
  function offerBack(offer) {
    if (offer === backOffered) return;
    backOffered = offer;
    page.offerBack(offer ? function () {
      Module._meadow_back_to_map();
    } : null);
  }
  // WebMain asks before each frame; 0 holds the frame.
  Module.meadowSceneReady = function (scene) {
    var need = packageOf(scene);
    if (!need || installed[need]) {
      if (waitingOn) {
        waitingOn = null;
        offerBack(false);
        page.hide('loading');
      }
      return 1;
    }
    if (waitingOn !== need) {
      waitingOn = need;
      want(need);
      page.progress(later[need].got / files.packages[need].size);
      page.show('loading');
    }
    offerBack(need === 'stages' && !!failing[need]);
    return 0;
  };
  // ...and tells it when a new scene shows: the next scenes' packages come ahead of their use.
  Module.meadowSceneShown = function (scene) {
    if (scene === 'MainScene') want('map');
    if (scene === 'MapScene') want('stages');
  };
})();
