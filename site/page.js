// The page around one of the programs in a browser: it loads the program's module (built with
// emscripten, platform/web), gives it a fresh canvas and the maps for each run, shows its dialogs,
// title and messages, offers the files it writes as downloads, takes your own maps (chosen or
// dropped; they never leave the browser) and, once the program has ended, offers to start it again.
// For the tests, voxelscape's and paintscape's pages can hold a run at a frame (?hold=N).
'use strict';

const GorskPage = (() => {
  // Where the sample maps lie, relative to the page.
  const kSampleMaps = ['maps/height.bmp', 'maps/color.bmp'];
  // Folders of emscripten's file system the page writes into.
  const kMapsFolder = '/maps';
  const kShotsFolder = '/shots';
  const kReplayFolder = '/replay';
  const kDroppedFolder = '/dropped';
  // What each program's page runs: whether the program reads PNG maps too (anyPicture), takes new
  // maps while it runs (takesDrops), can be held at a frame (holds: ?hold=N and ?horizon=ROW), and
  // its words for the page's URL options, the maps being in the current folder (arguments).
  const kPrograms = {
    voxelscape: {
      anyPicture: false,
      takesDrops: false,
      holds: true,
      arguments: query => (query.has('info') ? ['info'] : []),
    },
    paintscape: {
      anyPicture: false,
      takesDrops: false,
      holds: true,
      arguments: query => (query.has('info') ? ['info'] : []),
    },
    flyscape: {
      anyPicture: true,
      takesDrops: true,
      holds: false,
      arguments: query => {
        const words = ['/maps', '--shots', '/shots'];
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
  // The most program messages the page keeps on show.
  const kMostMessages = 200;
  // Notices of emscripten's GL layer itself, printed at every start: not the program's to say.
  const kLayerNotice = /^WARNING: using emscripten GL (emulation|immediate mode)/;

  const state = {
    settings: null,   // the program's name, its module's script and kPrograms' entry (see start)
    maps: null,       // { height: {name, bytes}, color: {name, bytes}, label }
    replay: null,     // { name, bytes } of a flight to replay at the next start, or null
    module: null,     // the running program's module
    running: false,   // a run is under way
    ended: false,     // the last run has ended
    exitStatus: null, // its exit status
    runs: 0,          // runs started, for fresh folder names
    drops: 0,         // maps handed to a running program
    pendingRestart: false, // the run is being ended to start a new one
  };

  const element = id => document.getElementById(id);

  // One line of the program's standard output or error in the page's message list.
  function addMessage(text) {
    if (kLayerNotice.test(text)) {
      return;
    }
    console.info(text);
    const list = element('messages');
    const item = document.createElement('li');
    item.textContent = text;
    list.appendChild(item);
    while (list.children.length > kMostMessages) {
      list.removeChild(list.firstChild);
    }
    list.scrollTop = list.scrollHeight;
  }

  // A modal page dialog with the caption, the text and the buttons; resolves with the chosen
  // button's value. Return chooses the first button, Escape the last; neither reaches the program.
  function showDialog(caption, text, buttons) {
    return new Promise(resolve => {
      const dialog = element('dialog');
      dialog.querySelector('.caption').textContent = caption;
      dialog.querySelector('.text').textContent = text;
      const row = dialog.querySelector('.buttons');
      row.replaceChildren();
      const close = value => {
        document.removeEventListener('keydown', onKey, true);
        document.removeEventListener('keyup', swallow, true);
        dialog.hidden = true;
        resolve(value);
      };
      const swallow = event => event.stopPropagation();
      const onKey = event => {
        event.stopPropagation();
        if (event.key === 'Enter') {
          event.preventDefault();
          close(buttons[0].value);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          close(buttons[buttons.length - 1].value);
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
      row.firstChild.focus();
    });
  }

  // Offers bytes as a download under the name, without any server.
  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: name.endsWith('.png') ? 'image/png' : 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // What the program's backend asks of the page (platform/web).
  const pageHooks = {
    ask: (text, caption) => showDialog(caption, text, [{ label: 'Yes', value: true }, { label: 'No', value: false }]),
    tell: (text, caption) => showDialog(caption, text, [{ label: 'OK', value: undefined }]),
    showTitle: title => { element('title').textContent = title; },
    download,
  };

  // The name a map file gets in the program's maps folder: what the program looks for there.
  function mapFileName(kind, name) {
    const ending = state.settings.anyPicture && /\.png$/i.test(name) ? '.png' : '.bmp';
    return kind + ending;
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

  // The program's arguments for a run over the maps folder: for a held run the one that answers the
  // question No.
  function programArguments(held) {
    const query = new URLSearchParams(location.search);
    const words = held ? ['--windowed'] : state.settings.arguments(query);
    if (state.replay) {
      words.push('--replay', kReplayFolder + '/' + state.replay.name);
    }
    return words;
  }

  // A new canvas in the stage for a run: a WebGL context is the canvas's for good.
  function freshCanvas() {
    const old = element('canvas');
    const canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    canvas.tabIndex = 0;
    canvas.width = old.width;
    canvas.height = old.height;
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    old.replaceWith(canvas);
    return canvas;
  }

  // The run ended: the page says so and offers to start again.
  function ended(status) {
    state.running = false;
    if (state.pendingRestart) {
      state.pendingRestart = false;
      run();
      return;
    }
    state.ended = true;
    state.exitStatus = status;
    element('ended-text').textContent = status === 0
      ? state.settings.program + ' has ended.'
      : state.settings.program + ' has ended with exit status ' + status + ': the messages say why.';
    element('ended').hidden = false;
    element('start-again').focus();
  }

  // Starts a run of the program over the current maps.
  async function run() {
    element('ended').hidden = true;
    state.ended = false;
    state.exitStatus = null;
    state.running = true;
    state.runs += 1;
    const canvas = freshCanvas();
    const maps = state.maps;
    const replay = state.replay;
    const held = heldRun();
    const module = {
      canvas,
      thisProgram: state.settings.program,
      arguments: programArguments(held),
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
      gorskFramesShown: 0,
      gorskHoldAt: held ? held.holdAt : 0,
      gorskPointerRow: held ? held.pointerRow : null,
      preRun: [() => {
        const fs = module.FS;
        fs.mkdir(kMapsFolder);
        fs.mkdir(kShotsFolder);
        fs.mkdir(kReplayFolder);
        fs.mkdir(kDroppedFolder);
        fs.writeFile(kMapsFolder + '/' + mapFileName('height', maps.height.name), maps.height.bytes);
        fs.writeFile(kMapsFolder + '/' + mapFileName('color', maps.color.name), maps.color.bytes);
        if (replay) {
          fs.writeFile(kReplayFolder + '/' + replay.name, replay.bytes);
        }
        fs.chdir(kMapsFolder);
      }],
    };
    state.module = module;
    state.replay = null;
    await window.createGorskProgram(module);
    canvas.focus({ preventScroll: true });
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

  // Your own maps: a running program that flies maps it is given takes them at once (as a drop);
  // any other starts again over them.
  async function useMaps(files) {
    const maps = await readMapPair(files);
    if (!maps) {
      return;
    }
    state.maps = maps;
    element('maps-name').textContent = 'Flying your maps: ' + maps.label + ' (they stay in this browser).';
    if (state.settings.takesDrops && state.running && state.module && state.module.FS) {
      state.drops += 1;
      const folder = kDroppedFolder + '/' + state.drops;
      const fs = state.module.FS;
      fs.mkdir(folder);
      fs.writeFile(folder + '/' + maps.height.name, maps.height.bytes);
      fs.writeFile(folder + '/' + maps.color.name, maps.color.bytes);
      state.module.gorskDropQueue.push(folder + '/' + maps.height.name, folder + '/' + maps.color.name, '');
      element('canvas').focus({ preventScroll: true });
      return;
    }
    restart();
  }

  // Ends the run under way (as Escape would) and starts a new one.
  function restart() {
    if (state.running && state.module) {
      state.pendingRestart = true;
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape' }));
      window.dispatchEvent(new KeyboardEvent('keyup', { key: 'Escape', code: 'Escape' }));
      return;
    }
    run();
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
    return { height: { name: 'height.bmp', bytes: height }, color: { name: 'color.bmp', bytes: color }, label: 'the sample maps' };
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

  // The page's controls: map choice and drops, replays, start again.
  function wireControls() {
    const input = element('maps-input');
    element('choose-maps').addEventListener('click', event => { event.currentTarget.blur(); input.click(); });
    input.addEventListener('change', () => { useMaps(input.files); input.value = ''; });
    document.addEventListener('dragover', event => event.preventDefault());
    document.addEventListener('drop', event => {
      event.preventDefault();
      if (event.dataTransfer && event.dataTransfer.files.length > 0) {
        useMaps(event.dataTransfer.files);
      }
    });
    const replayInput = element('replay-input');
    if (replayInput) {
      element('choose-replay').addEventListener('click', event => { event.currentTarget.blur(); replayInput.click(); });
      replayInput.addEventListener('change', async () => {
        const file = replayInput.files[0];
        replayInput.value = '';
        if (file) {
          state.replay = { name: file.name.replace(/[^\w.-]/g, '_'), bytes: new Uint8Array(await file.arrayBuffer()) };
          restart();
        }
      });
    }
    element('start-again').addEventListener('click', () => run());
  }

  // Starts the page of the named program (a key of kPrograms), whose module is PROGRAM.js.
  async function start(program) {
    const settings = { program, script: program + '.js', ...kPrograms[program] };
    state.settings = settings;
    if (!hasWebGL2()) {
      element('no-webgl').hidden = false;
      element('stage').hidden = true;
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

  // What the page's tests read: whether a run is under way or has ended, its exit status and the
  // frames it has shown.
  function status() {
    return {
      running: state.running,
      ended: state.ended,
      exitStatus: state.exitStatus,
      framesShown: state.module ? state.module.gorskFramesShown || 0 : 0,
    };
  }

  return { start, status };
})();
