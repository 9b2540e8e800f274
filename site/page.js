// The page around one of the programs in a browser: it loads the program's module (built with
// emscripten, platform/web), gives it a fresh canvas and the maps for each run, shows its dialogs,
// title and messages (in the page's own words: the files you chose or downloaded, the address's
// options; each also said to screen readers), offers the files it writes as downloads, takes your
// own maps and flights (chosen or dropped; they never leave the browser), gives a touch screen a
// way to steer, and, once the program has ended, offers to start it again over what it last flew.
// For the tests, voxelscape's and paintscape's pages can hold a run at a frame (?hold=N).
'use strict';

const GorskPage = (() => {
  // Where the sample maps lie, relative to the page.
  const kSampleMaps = ['maps/height.bmp', 'maps/color.bmp'];
  // Folders of emscripten's file system the page writes into.
  const kMapsFolder = '/maps';
  const kShotsFolder = '/shots';
  const kDroppedFolder = '/dropped';
  // What a recorded flight's file name ends with: flyscape replays a dropped file of that ending.
  const kFlightEnding = '.path';
  // flyscape's buttons for a touch screen: held, each is its key held. Other look switches
  // between the voxel and the watercolour look, as T does.
  const kTouchKeys = [
    { area: 'forward', label: 'Forward', code: 'KeyW' },
    { area: 'back', label: 'Back', code: 'KeyS' },
    { area: 'left', label: 'Turn left', code: 'KeyA' },
    { area: 'right', label: 'Turn right', code: 'KeyD' },
    { area: 'climb', label: 'Climb', code: 'KeyR' },
    { area: 'sink', label: 'Sink', code: 'KeyF' },
    { area: 'look', label: 'Other look', code: 'KeyT', press: true },
    { area: 'view', label: 'Own view', code: 'KeyP', press: true },
    { area: 'help', label: 'Help', code: 'KeyH', press: true },
  ];
  // What each program's page runs: whether the program reads PNG maps too (anyPicture), takes new
  // maps and flights while it runs (takesDrops), can be held at a frame (holds: ?hold=N and
  // ?horizon=ROW), has buttons for a touch screen, and its words for the page's URL options and
  // the maps it flies (arguments; voxelscape and paintscape read theirs from the current folder).
  const kPrograms = {
    voxelscape: {
      anyPicture: false,
      takesDrops: false,
      holds: true,
      touchPad: false,
      arguments: (query, maps, addressOptions) => (addressOptions && query.has('info') ? ['info'] : []),
    },
    paintscape: {
      anyPicture: false,
      takesDrops: false,
      holds: true,
      touchPad: false,
      arguments: (query, maps, addressOptions) => (addressOptions && query.has('info') ? ['info'] : []),
    },
    flyscape: {
      anyPicture: true,
      takesDrops: true,
      holds: false,
      touchPad: true,
      arguments: (query, maps, addressOptions) => {
        const words = [maps.height.path, maps.color.path, '--shots', kShotsFolder];
        if (!addressOptions) {
          return words;
        }
        if (query.has('classic')) {
          words.push('--classic');
        }
        for (const option of ['frame', 'horizon', 'size']) {
          if (query.has(option)) {
            words.push('--' + option, query.get(option));
          }
        }
        return words;
      },
    },
  };
  // The address's options as the program's command line has them, and back.
  const kAddressWords = [
    [/--classic\b/g, '?classic'], [/--frame\b/g, '?frame='], [/--horizon\b/g, '?horizon='], [/--size\b/g, '?size='],
    [/; see --help/g, ''],
  ];
  // The most program messages the page keeps on show.
  const kMostMessages = 200;
  // Notices of emscripten's GL layer itself, printed at every start: not the program's to say.
  const kLayerNotice = /^WARNING: using emscripten GL (emulation|immediate mode)/;
  // What the first bytes of a file show it to be.
  const kSignatures = [
    { bytes: [0x42, 0x4d], kind: 'a Windows bitmap' },
    { bytes: [0x89, 0x50, 0x4e, 0x47], kind: 'a PNG picture' },
    { bytes: [0xff, 0xd8, 0xff], kind: 'a JPEG picture' },
    { bytes: [0x47, 0x49, 0x46, 0x38], kind: 'a GIF picture' },
  ];

  const state = {
    settings: null,   // the program's name, its module's script and kPrograms' entry (see start)
    maps: null,       // what the last run flew: { height, color: {name, bytes, path}, label }
    module: null,     // the running program's module
    running: false,   // a run is under way
    ended: false,     // the last run has ended
    exitStatus: null, // its exit status
    runs: 0,          // runs started
    drops: 0,         // files handed to a program, for fresh folder names
    pendingRestart: false, // the run is being ended to start a new one
    asked: false,     // the "Fullscreen?" question was answered on this page
    askAgain: true,   // the next start asks it (a start for maps chosen once it was answered does not)
    addressOptions: true, // the address's options go to the program (not after a start they failed)
    files: new Map(), // every file the page wrote for the run: its path there -> { name, bytes }
    startDrop: null,  // files to hand the program as a drop once its next run flies its first maps
    runDrop: null,    // the run's own: handed over when it says it flies its first maps
    windowWords: [],  // what the program's window was last given to show, in the page's words
  };

  const element = id => document.getElementById(id);

  // The program's words in the page's: the files the page wrote by the names they were chosen
  // under, the address's options as the address has them.
  function pageWords(text) {
    let words = text;
    const paths = Array.from(state.files.keys()).sort((a, b) => b.length - a.length);
    for (const path of paths) {
      words = words.split(path).join(state.files.get(path).name);
    }
    if (state.settings && state.settings.program === 'flyscape') {
      for (const [pattern, replacement] of kAddressWords) {
        words = words.replace(pattern, replacement);
      }
    }
    return words;
  }

  // Says the text to screen readers, through the page's live region: a new line each time, so
  // that a message said twice is announced twice.
  function announce(text) {
    const line = document.createElement('p');
    line.textContent = text;
    element('announcer').replaceChildren(line);
  }

  // One line of the program's standard output or error in the page's message list, and announced.
  function addMessage(text) {
    if (kLayerNotice.test(text)) {
      return;
    }
    const words = pageWords(text);
    console.info(words);
    const list = element('messages');
    const item = document.createElement('li');
    item.textContent = words;
    list.appendChild(item);
    while (list.children.length > kMostMessages) {
      list.removeChild(list.firstChild);
    }
    list.scrollTop = list.scrollHeight;
    announce(words);
  }

  // The page's "End" button shows while a run is under way and no dialog asks anything.
  function showEndButton() {
    element('end').hidden = !state.running || !element('dialog').hidden;
  }

  // A modal page dialog with the caption, the text and the buttons; resolves with the chosen
  // button's value. The focus moves to its first button and stays among its buttons (Tab), and
  // goes back to where it was (the canvas, while a run is under way) once it closes. Return
  // chooses the first button, Escape the last; neither reaches the program.
  function showDialog(caption, text, buttons) {
    return new Promise(resolve => {
      const dialog = element('dialog');
      const before = document.activeElement;
      dialog.querySelector('.caption').textContent = caption;
      dialog.querySelector('.text').textContent = text;
      const row = dialog.querySelector('.buttons');
      row.replaceChildren();
      const close = value => {
        document.removeEventListener('keydown', onKey, true);
        document.removeEventListener('keyup', swallow, true);
        dialog.hidden = true;
        showEndButton();
        const canvas = element('canvas');
        if (state.running && canvas) {
          canvas.focus({ preventScroll: true });
        } else if (before && before !== document.body && document.contains(before)) {
          before.focus({ preventScroll: true });
        }
        resolve(value);
      };
      const swallow = event => event.stopPropagation();
      const onKey = event => {
        event.stopPropagation();
        if (event.key === 'Enter' && !(event.target instanceof HTMLButtonElement)) {
          event.preventDefault();
          close(buttons[0].value);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          close(buttons[buttons.length - 1].value);
        } else if (event.key === 'Tab') {
          // The focus goes round the dialog's buttons.
          event.preventDefault();
          const nodes = Array.from(row.children);
          const at = nodes.indexOf(document.activeElement);
          const step = event.shiftKey ? nodes.length - 1 : 1;
          nodes[(at < 0 ? 0 : at + step) % nodes.length].focus();
        }
      };
      for (const button of buttons) {
        const node = document.createElement('button');
        node.type = 'button';
        node.textContent = button.label;
        node.addEventListener('click', () => close(button.value));
        row.appendChild(node);
      }
      document.addEventListener('keydown', onKey, true);
      document.addEventListener('keyup', swallow, true);
      dialog.hidden = false;
      showEndButton();
      row.firstChild.focus();
      announce(caption + ': ' + text);
    });
  }

  // Offers bytes as a download under the name, without any server; a file of the program's (at
  // path) is named by that name in its words from then on.
  function download(name, bytes, path) {
    if (path) {
      state.files.set(path, { name, path });
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: name.endsWith('.png') ? 'image/png' : 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // The maps the program now flies, by the paths the page wrote them to: named beside the canvas,
  // and flown again by the next start.
  function mapsFlown(heightPath, colorPath) {
    const height = state.files.get(heightPath);
    const color = state.files.get(colorPath);
    if (!height || !color) {
      return;
    }
    const sample = height.sample && color.sample;
    state.maps = {
      height: { ...height },
      color: { ...color },
      label: sample ? 'the sample maps' : height.name + ' and ' + color.name,
    };
    showMapsName();
    // A drop waiting for the run comes once it flies (one sooner would be refused while its first
    // maps are read).
    if (state.runDrop) {
      const drop = state.runDrop;
      state.runDrop = null;
      handOver(drop);
    }
  }

  // The maps last flown, beside the canvas.
  function showMapsName() {
    const label = state.maps.label;
    element('maps-name').textContent = label === 'the sample maps'
      ? 'Flying the sample maps.'
      : 'Flying your maps: ' + label + ' (they stay in this browser).';
  }

  // What the program's backend asks of the page (platform/web).
  const pageHooks = {
    ask: async (text, caption) => {
      const answer = await showDialog(caption, text, [{ label: 'Yes', value: true }, { label: 'No', value: false }]);
      state.asked = true;
      return answer;
    },
    tell: (text, caption) => showDialog(caption, text, [{ label: 'OK', value: undefined }]),
    showTitle: title => { element('title').textContent = title; },
    download,
    mapsFlown,
    words: text => {
      const words = pageWords(text);
      state.windowWords.push(words);
      state.windowWords.splice(0, state.windowWords.length - kMostMessages);
      return words;
    },
  };

  // A file's name as a single name of emscripten's file system.
  function safeName(name) {
    const cleaned = name.replace(/[^\w.-]/g, '_').replace(/^\.+/, '_');
    return cleaned.length > 0 ? cleaned : 'file';
  }

  // What a file's first bytes show it to be, in words ("a PNG picture"), or null.
  function fileKind(bytes) {
    for (const { bytes: signature, kind } of kSignatures) {
      if (signature.every((byte, i) => bytes[i] === byte)) {
        return kind;
      }
    }
    return null;
  }

  // A whole number of at least least written in full, else null.
  function wholeNumber(text, least) {
    const value = /^-?\d+$/.test(text) ? Number(text) : NaN;
    return Number.isSafeInteger(value) && value >= least ? value : null;
  }

  // The held run the page's address asks for, on a page whose program takes it (settings.holds):
  // ?hold=N holds the program's frame N, the question answered No, and ?horizon=ROW pins the
  // pointer's row (-1: off the canvas). Null without ?hold; a value out of range is said in the
  // messages, and the program then runs as usual.
  function heldRun() {
    const query = new URLSearchParams(location.search);
    if (!state.settings.holds || !query.has('hold')) {
      return null;
    }
    const frame = wholeNumber(query.get('hold'), 1);
    const row = query.has('horizon') ? wholeNumber(query.get('horizon'), -1) : null;
    if (frame === null || (query.has('horizon') && row === null)) {
      addMessage('page: ?hold= takes a frame from 1 and ?horizon= a row from -1; the program runs as usual');
      return null;
    }
    // The window's first, black frame is shown before the program's.
    return { holdAt: frame + 1, pointerRow: row };
  }

  // The program's arguments for a run: for a held run, or a start for maps chosen once the
  // question was answered, the one that answers it No.
  function programArguments(held, maps, askAgain) {
    if (!state.settings.takesDrops && (held || (state.asked && !askAgain))) {
      return ['--windowed'];
    }
    const query = new URLSearchParams(location.search);
    return state.settings.arguments(query, maps, state.addressOptions && !held);
  }

  // A new canvas in the stage for a run, with the old one's name and words: a WebGL context is
  // the canvas's for good.
  function freshCanvas() {
    const old = element('canvas');
    const canvas = old.cloneNode(true);
    canvas.width = old.width;
    canvas.height = old.height;
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    old.replaceWith(canvas);
    return canvas;
  }

  // The run ended: the page says so and offers to start again. A start that ended before its first
  // frame without success leaves the address's options out of the next.
  function ended(status) {
    state.running = false;
    showEndButton();
    if (state.pendingRestart) {
      state.pendingRestart = false;
      run();
      return;
    }
    state.ended = true;
    state.exitStatus = status;
    const shown = state.module ? state.module.gorskFramesShown || 0 : 0;
    let text = status === 0
      ? state.settings.program + ' has ended.'
      : state.settings.program + ' has ended with exit status ' + status + ': the messages say why.';
    if (status !== 0 && shown === 0 && state.addressOptions && location.search.length > 1) {
      state.addressOptions = false;
      text += ' Start again runs it without the address\'s options.';
    }
    element('ended-text').textContent = text;
    element('ended').hidden = false;
    element('start-again').focus();
    announce(text);
  }

  // Writes a file into the program's file system and remembers what it was chosen as.
  function writeFile(fs, path, file) {
    fs.writeFile(path, file.bytes);
    state.files.set(path, { ...file, path });
  }

  // Starts a run of the program over the maps last flown; a drop waiting for it comes at once.
  async function run() {
    element('ended').hidden = true;
    state.ended = false;
    state.exitStatus = null;
    state.running = true;
    state.runs += 1;
    state.files = new Map();
    const canvas = freshCanvas();
    const held = heldRun();
    const askAgain = state.askAgain;
    state.runDrop = state.startDrop;
    state.startDrop = null;
    state.askAgain = true;
    // flyscape reads the two files it is named (each in a folder of its own: the two may have one
    // name); the others height.bmp and color.bmp of the current folder.
    const mapPath = (kind, file) => (state.settings.takesDrops
      ? kMapsFolder + '/' + kind + '/' + safeName(file.name)
      : kMapsFolder + '/' + kind + '.bmp');
    const maps = {
      height: { ...state.maps.height, path: mapPath('height', state.maps.height) },
      color: { ...state.maps.color, path: mapPath('color', state.maps.color) },
    };
    const folderOf = path => path.substring(0, path.lastIndexOf('/'));
    const module = {
      canvas,
      thisProgram: state.settings.program,
      arguments: programArguments(held, maps, askAgain),
      print: addMessage,
      printErr: addMessage,
      onExit: ended,
      onAbort: reason => {
        state.running = false;
        addMessage(state.settings.program + ' stopped: ' + reason);
        ended(-1);
      },
      gorskPage: pageHooks,
      gorskDropQueue: [],
      gorskPageKeys: [],
      gorskFramesShown: 0,
      gorskHoldAt: held ? held.holdAt : 0,
      gorskPointerRow: held ? held.pointerRow : null,
      preRun: [() => {
        const fs = module.FS;
        for (const folder of [kMapsFolder, folderOf(maps.height.path), folderOf(maps.color.path), kShotsFolder,
          kDroppedFolder]) {
          fs.mkdirTree(folder);
        }
        writeFile(fs, maps.height.path, maps.height);
        writeFile(fs, maps.color.path, maps.color);
        fs.chdir(kMapsFolder);
      }],
    };
    state.module = module;
    showEndButton();
    await window.createGorskProgram(module);
    if (element('dialog').hidden && state.running) {
      canvas.focus({ preventScroll: true });
    }
  }

  // Hands files to the running program as one drop, into a fresh folder of its file system.
  function handOver(files) {
    const fs = state.module.FS;
    state.drops += 1;
    const paths = [];
    files.forEach((file, i) => {
      // Each file in a folder of its own: two chosen files may have one name.
      const path = kDroppedFolder + '/' + state.drops + '/' + (i + 1) + '/' + safeName(file.name);
      fs.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      writeFile(fs, path, file);
      paths.push(path);
    });
    state.module.gorskDropQueue.push(...paths, '');
  }

  // Hands a drop to flyscape: at once while it flies, else once it flies its first maps (starting
  // it over the maps last flown where it has ended), so that what it refuses leaves the flight as
  // it was.
  function dropOnProgram(files) {
    if (state.running && state.module && state.module.FS) {
      if (state.runDrop) {
        // The run has not flown its first maps yet: these come once it has, instead.
        state.runDrop = files;
        return;
      }
      handOver(files);
      element('canvas').focus({ preventScroll: true });
      return;
    }
    state.startDrop = files;
    restart();
  }

  // Reads the chosen or dropped files as a map pair: two pictures, the one whose name holds
  // "height" the height map (else the first); null, with a message, for anything else.
  async function readMapPair(files) {
    const pictures = Array.from(files);
    if (pictures.length !== 2) {
      addMessage('page: choose or drop two pictures, a height map and a colour map (not ' + pictures.length + ')');
      return null;
    }
    const heightFirst = !/height/i.test(pictures[1].name) || /height/i.test(pictures[0].name);
    const [height, color] = heightFirst ? pictures : [pictures[1], pictures[0]];
    return {
      height: { name: height.name, bytes: new Uint8Array(await height.arrayBuffer()) },
      color: { name: color.name, bytes: new Uint8Array(await color.arrayBuffer()) },
      label: height.name + ' and ' + color.name,
    };
  }

  // Your own maps. flyscape takes them as a drop, and says whether it flies them; voxelscape and
  // paintscape take Windows bitmaps, as on a desktop, and start again over them without asking
  // "Fullscreen?" again; other pictures are refused in one line.
  async function useMaps(files) {
    const maps = await readMapPair(files);
    if (!maps) {
      return;
    }
    if (state.settings.takesDrops) {
      dropOnProgram([maps.height, maps.color]);
      return;
    }
    for (const file of [maps.height, maps.color]) {
      const kind = fileKind(file.bytes);
      if (kind !== 'a Windows bitmap') {
        addMessage('page: ' + file.name + ' is ' + (kind || 'no picture ' + state.settings.program + ' knows') + ', and '
          + state.settings.program + ' reads Windows bitmaps (.bmp) only; still flying ' + state.maps.label);
        return;
      }
    }
    state.maps = maps;
    showMapsName();
    state.askAgain = false;
    restart();
  }

  // A flight you recorded, replayed by flyscape from where it is (or refused, the flight going on).
  async function useFlight(file) {
    const name = file.name.toLowerCase().endsWith(kFlightEnding) ? file.name : file.name + kFlightEnding;
    dropOnProgram([{ name, bytes: new Uint8Array(await file.arrayBuffer()) }]);
  }

  // Ends the run under way (as Escape would) and starts a new one.
  function restart() {
    if (state.running && state.module) {
      state.pendingRestart = true;
      pressEscape();
      return;
    }
    run();
  }

  // Escape pressed and released, as the keyboard would.
  function pressEscape() {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape' }));
    window.dispatchEvent(new KeyboardEvent('keyup', { key: 'Escape', code: 'Escape' }));
  }

  // The sample maps, fetched once from beside the page.
  async function sampleMaps() {
    const [height, color] = await Promise.all(kSampleMaps.map(async path => {
      const reply = await fetch(path);
      if (!reply.ok) {
        throw new Error('cannot load ' + path + ' (' + reply.status + ')');
      }
      return new Uint8Array(await reply.arrayBuffer());
    }));
    return {
      height: { name: 'height.bmp', bytes: height, sample: true },
      color: { name: 'color.bmp', bytes: color, sample: true },
      label: 'the sample maps',
    };
  }

  // Loads the program's script once.
  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error('cannot load ' + source));
      document.body.appendChild(script);
    });
  }

  // True where the browser draws WebGL 2.
  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (ignored) {
      return false;
    }
  }

  // True where the page is shown on a touch screen.
  function hasTouch() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }

  // A key of the page's own buttons, pressed or released, for the running program.
  function pageKey(code, down) {
    if (state.running && state.module && state.module.gorskPageKeys) {
      state.module.gorskPageKeys.push({ code, down });
    }
  }

  // flyscape's buttons for a touch screen, below the picture: held (a finger or the mouse), each
  // holds its key; Other look, Own view and Help (the keys' list over the picture, which no finger
  // could hide otherwise) press theirs once. Each names its key where a pointer rests on it.
  function buildTouchPad() {
    const pad = element('touch-pad');
    pad.setAttribute('role', 'group');
    pad.setAttribute('aria-label', 'flying buttons');
    for (const key of kTouchKeys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = key.label;
      button.title = key.label + ' (' + key.code.replace(/^Key/, '') + ')';
      button.style.gridArea = key.area;
      button.dataset.code = key.code;
      if (key.press) {
        button.addEventListener('click', () => { pageKey(key.code, true); pageKey(key.code, false); });
      } else {
        let held = false;
        const release = () => {
          if (held) {
            held = false;
            button.setAttribute('aria-pressed', 'false');
            pageKey(key.code, false);
          }
        };
        button.setAttribute('aria-pressed', 'false');
        button.addEventListener('pointerdown', event => {
          event.preventDefault();
          button.setPointerCapture(event.pointerId);
          held = true;
          button.setAttribute('aria-pressed', 'true');
          pageKey(key.code, true);
        });
        button.addEventListener('pointerup', release);
        button.addEventListener('pointercancel', release);
        button.addEventListener('lostpointercapture', release);
        // From the keyboard, Space or Return on the button presses its key for a moment.
        button.addEventListener('click', event => {
          if (event.detail === 0) {
            pageKey(key.code, true);
            setTimeout(() => pageKey(key.code, false), 250);
          }
        });
      }
      pad.appendChild(button);
    }
    pad.hidden = !hasTouch();
  }

  // The page's controls: map choice and drops, replays, the End button, start again.
  function wireControls() {
    const input = element('maps-input');
    element('choose-maps').addEventListener('click', () => input.click());
    input.addEventListener('change', () => { useMaps(input.files); input.value = ''; });
    document.addEventListener('dragover', event => event.preventDefault());
    document.addEventListener('drop', event => {
      event.preventDefault();
      const files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
      if (files.length === 1 && state.settings.takesDrops && files[0].name.toLowerCase().endsWith(kFlightEnding)) {
        useFlight(files[0]);
      } else if (files.length > 0) {
        useMaps(files);
      }
    });
    const replayInput = element('replay-input');
    if (replayInput) {
      element('choose-replay').addEventListener('click', () => replayInput.click());
      replayInput.addEventListener('change', () => {
        const file = replayInput.files[0];
        replayInput.value = '';
        if (file) {
          useFlight(file);
        }
      });
    }
    element('end').addEventListener('click', () => pressEscape());
    element('start-again').addEventListener('click', () => run());
    if (state.settings.touchPad) {
      buildTouchPad();
    }
  }

  // Starts the page of the named program (a key of kPrograms), whose module is PROGRAM.js.
  async function start(program) {
    const settings = { program, script: program + '.js', ...kPrograms[program] };
    state.settings = settings;
    if (!hasWebGL2()) {
      element('no-webgl').hidden = false;
      element('program').hidden = true;
      return;
    }
    wireControls();
    try {
      [state.maps] = await Promise.all([sampleMaps(), loadScript(settings.script)]);
    } catch (error) {
      addMessage('page: ' + error.message);
      return;
    }
    run();
  }

  // What the page's tests read: whether a run is under way or has ended, its exit status, the
  // frames it has shown, how many runs the page has started, and the words it gave the program's
  // window to show.
  function status() {
    return {
      running: state.running,
      ended: state.ended,
      exitStatus: state.exitStatus,
      framesShown: state.module ? state.module.gorskFramesShown || 0 : 0,
      runs: state.runs,
      windowWords: [...state.windowWords],
    };
  }

  return { start, status };
})();
