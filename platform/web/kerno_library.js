// The browser side of the web backend: drawing on the page's canvas, pictures and sounds decoded by
// the browser from the files of the virtual file system, input queued for the frame loop, the data
// folder kept in localStorage, and what the page tells a test. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $KW__deps: ['$FS'],
  // The library's objects are written out as text (by an optimizer that knows no destructuring), so the maps are made when the page starts.
  $KW__postset: 'KW.images = new Map(); KW.tinted = new Map(); KW.fonts = new Map(); KW.widths = new Map(); ' +
                'KW.clips = new Map(); KW.stored = new Map();',
  $KW: {
    ctx: null,
    events: [],
    images: null, // name -> {img, w, h, ready, failed}
    tinted: null, // name|rgb -> canvas, the most recently used last
    fonts: null, // css font -> {ascent, descent}
    widths: null, // font|text -> width
    audio: null,
    channels: [],
    clips: null, // path -> AudioBuffer
    stored: null, // path -> text as last saved

    canvas: function() {
      if (!KW.ctx) {
        const canvas = document.getElementById('kerno');
        KW.ctx = canvas.getContext('2d', {alpha: false});
        KW.listen(canvas);
      }
      return KW.ctx;
    },

    // Canvas pixels of a pointer event (the backing store follows the device pixel ratio).
    at: function(canvas, e) {
      const r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
    },

    listen: function(canvas) {
      const push = (type, xy, value, text) => KW.events.push({type, x: xy[0], y: xy[1], value, text});
      canvas.addEventListener('pointerdown', e => {
        if (e.button !== 0) return;
        canvas.setPointerCapture(e.pointerId);
        KW.resumeAudio();
        push(1, KW.at(canvas, e), 0, '');
      });
      canvas.addEventListener('pointermove', e => push(2, KW.at(canvas, e), 0, ''));
      canvas.addEventListener('pointerup', e => { if (e.button === 0) push(3, KW.at(canvas, e), 0, ''); });
      canvas.addEventListener('pointercancel', e => push(7, [0, 0], 0, ''));
      canvas.addEventListener('wheel', e => {
        e.preventDefault();
        push(4, KW.at(canvas, e), -e.deltaY / 100, '');
      }, {passive: false});
      window.addEventListener('blur', () => push(7, [0, 0], 0, ''));
      const keys = {Escape: 0, Enter: 1, Tab: 2, Backspace: 3, Delete: 4, ArrowLeft: 5, ArrowRight: 6,
                    ArrowUp: 7, ArrowDown: 8, Home: 9, End: 10};
      const withCtrl = {a: 11, c: 12, x: 13, v: 14};
      window.addEventListener('keydown', e => {
        const ctrl = e.ctrlKey || e.metaKey;
        let key = keys[e.key];
        if (key === undefined && ctrl) key = withCtrl[e.key.toLowerCase()];
        if (key !== undefined) {
          e.preventDefault();
          push(5, [0, 0], key + (e.shiftKey ? 100 : 0), '');
        } else if (e.key.length >= 1 && [...e.key].length === 1 && !ctrl && !e.altKey) {
          e.preventDefault();
          push(6, [0, 0], 0, e.key);
        }
      });
      canvas.addEventListener('contextmenu', e => e.preventDefault());
    },

    // The picture of a file in the virtual file system, decoded by the browser (once).
    image: function(path) {
      let entry = KW.images.get(path);
      if (entry) return entry;
      entry = {img: new Image(), w: 0, h: 0, ready: false, failed: false};
      KW.images.set(path, entry);
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        entry.failed = true;
        console.warn('Image missing: ' + path);
        return entry;
      }
      const size = KW.pictureSize(bytes);
      entry.w = size[0];
      entry.h = size[1];
      const type = path.endsWith('.jpg') || path.endsWith('.jpeg') ? 'image/jpeg' : 'image/png';
      const url = URL.createObjectURL(new Blob([bytes], {type}));
      entry.img.onload = () => { entry.ready = true; URL.revokeObjectURL(url); };
      entry.img.onerror = () => { entry.failed = true; URL.revokeObjectURL(url); };
      entry.img.src = url;
      return entry;
    },

    // Width and height from a PNG's header or a JPEG's frame marker, so layout needs no decoding.
    pictureSize: function(b) {
      if (b.length > 24 && b[0] === 0x89 && b[1] === 0x50)
        return [(b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19]) >>> 0, (b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23]) >>> 0];
      for (let i = 2; i + 9 < b.length && b[0] === 0xFF && b[1] === 0xD8;) {
        if (b[i] !== 0xFF) { ++i; continue; }
        const marker = b[i + 1], length = b[i + 2] << 8 | b[i + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker !== 0xC4 && marker !== 0xC8 && marker !== 0xCC)
          return [b[i + 7] << 8 | b[i + 8], b[i + 5] << 8 | b[i + 6]];
        i += 2 + length;
      }
      return [0, 0];
    },

    // The picture multiplied by a colour, kept for the next frames.
    tint: function(name, entry, r, g, b) {
      const key = name + '|' + r + ',' + g + ',' + b;
      let canvas = KW.tinted.get(key);
      if (canvas) {
        KW.tinted.delete(key);
        KW.tinted.set(key, canvas);
        return canvas;
      }
      canvas = document.createElement('canvas');
      canvas.width = entry.img.naturalWidth;
      canvas.height = entry.img.naturalHeight;
      const c = canvas.getContext('2d');
      c.drawImage(entry.img, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      c.fillRect(0, 0, canvas.width, canvas.height);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(entry.img, 0, 0);
      KW.tinted.set(key, canvas);
      if (KW.tinted.size > 160) KW.tinted.delete(KW.tinted.keys().next().value);
      return canvas;
    },

    // Moves the drawing to the quad's centre, turned and mirrored.
    place: function(c, cx, cy, angle, flip) {
      c.translate(cx, cy);
      if (angle) c.rotate(angle * Math.PI / 180);
      if (flip) c.scale(-1, 1);
    },

    // Clips to the quad's shape (centred at the origin): rounded corners, or a share of a turn.
    shape: function(c, w, h, radial, corner) {
      c.beginPath();
      if (radial < 1) {
        c.moveTo(0, 0);
        c.arc(0, 0, Math.hypot(w, h), -Math.PI / 2, -Math.PI / 2 + radial * 2 * Math.PI);
        c.closePath();
        c.clip();
        c.beginPath();
      }
      const r = Math.min(corner, Math.abs(w) / 2, Math.abs(h) / 2);
      if (r > 0) c.roundRect(-w / 2, -h / 2, w, h, r); else c.rect(-w / 2, -h / 2, w, h);
    },

    // Text comes joined and in display order: the browser must draw it as it is, left to right.
    inOrder: function(s) {
      return /[\u0590-\u08FF\uFB1D-\uFEFC]/.test(s) ? '\u202D' + s + '\u202C' : s;
    },

    rgba: function(r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    },

    font: function(size, bold) {
      const css = (bold ? 'bold ' : '') + size.toFixed(2) + 'px "DejaVu Sans", "Noto Sans", sans-serif';
      let metrics = KW.fonts.get(css);
      if (!metrics) {
        const c = KW.canvas();
        c.font = css;
        const m = c.measureText('Hg');
        metrics = {ascent: m.fontBoundingBoxAscent || size * 0.93, descent: m.fontBoundingBoxDescent || size * 0.24};
        KW.fonts.set(css, metrics);
      }
      return [css, metrics];
    },

    // The page's audio, made on first use; the browser starts it only from a press (resume).
    audioContext: function() {
      if (!KW.audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        KW.audio = new Context();
      }
      return KW.audio;
    },

    resumeAudio: function() {
      const audio = KW.audioContext();
      if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
    },

    // A channel's gain and what it plays.
    channel: function(i) {
      if (!KW.channels[i]) {
        const audio = KW.audioContext();
        if (!audio) return null;
        const gain = audio.createGain();
        gain.connect(audio.destination);
        KW.channels[i] = {gain, source: null, playing: false, token: 0};
      }
      return KW.channels[i];
    },

    // A WAV file's length from its header: data bytes over bytes per second.
    wavSeconds: function(b) {
      if (b.length < 44 || b[0] !== 0x52 || b[8] !== 0x57) return 0;
      const u32 = i => (b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24) >>> 0;
      let rate = 0;
      for (let i = 12; i + 8 <= b.length;) {
        const id = String.fromCharCode(b[i], b[i + 1], b[i + 2], b[i + 3]), size = u32(i + 4);
        if (id === 'fmt ') rate = u32(i + 16);
        if (id === 'data') return rate ? size / rate : 0;
        i += 8 + size + (size & 1);
      }
      return 0;
    },

    // Files of the data folder, saved as texts under "kerno:" + path.
    storedFiles: function(dir, out) {
      let names = [];
      try { names = FS.readdir(dir); } catch (e) { return out; }
      for (const name of names) {
        if (name === '.' || name === '..' || name === 'Logs') continue;
        const path = dir + '/' + name, mode = FS.stat(path).mode;
        if (FS.isDir(mode)) KW.storedFiles(path, out); else if (FS.isFile(mode)) out.push(path);
      }
      return out;
    },
  },

  kw_canvas_size__deps: ['$KW'],
  kw_canvas_size: function(out) {
    const canvas = KW.canvas().canvas;
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio)), h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      KW.fonts.clear();
    }
    HEAPF32[out >> 2] = w;
    HEAPF32[(out >> 2) + 1] = h;
  },

  kw_begin_frame__deps: ['$KW'],
  kw_begin_frame: function(r, g, b) {
    const c = KW.canvas();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.fillStyle = KW.rgba(r, g, b, 1);
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
  },

  // p: cx cy w h angle flip | r g b a | u v uw uh | radial corner, in canvas pixels.
  kw_draw_image__deps: ['$KW'],
  kw_draw_image: function(path, length, p) {
    const f = HEAPF32.subarray(p >> 2, (p >> 2) + 16);
    const name = UTF8ToString(path, length);
    const entry = KW.image(name);
    if (!entry.ready || f[9] <= 0) return entry.ready || entry.failed ? 0 : 1;
    const c = KW.ctx;
    const r = Math.round(f[6] * 255), g = Math.round(f[7] * 255), b = Math.round(f[8] * 255);
    const source = r === 255 && g === 255 && b === 255 ? entry.img : KW.tint(name, entry, r, g, b);
    const iw = entry.img.naturalWidth, ih = entry.img.naturalHeight;
    c.save();
    KW.place(c, f[0], f[1], f[4], f[5]);
    if (f[14] < 1 || f[15] > 0) {
      KW.shape(c, f[2], f[3], f[14], f[15]);
      c.clip();
    }
    c.globalAlpha = f[9];
    c.drawImage(source, f[10] * iw, f[11] * ih, f[12] * iw, f[13] * ih, -f[2] / 2, -f[3] / 2, f[2], f[3]);
    c.restore();
    return 0;
  },

  // p: cx cy w h angle | r g b a | corner
  kw_draw_rect__deps: ['$KW'],
  kw_draw_rect: function(p) {
    const f = HEAPF32.subarray(p >> 2, (p >> 2) + 10);
    const c = KW.ctx;
    c.save();
    KW.place(c, f[0], f[1], f[4], false);
    c.fillStyle = KW.rgba(f[5], f[6], f[7], f[8]);
    KW.shape(c, f[2], f[3], 1, f[9]);
    c.fill();
    c.restore();
  },

  // p: size cx cy w h angle flip | r g b a
  kw_draw_text__deps: ['$KW'],
  kw_draw_text: function(text, length, bold, p) {
    const f = HEAPF32.subarray(p >> 2, (p >> 2) + 11);
    const c = KW.ctx;
    const font = KW.font(f[0], bold), css = font[0], metrics = font[1];
    c.save();
    KW.place(c, f[1], f[2], f[5], f[6]);
    c.font = css;
    c.textBaseline = 'alphabetic';
    c.textAlign = 'left';
    c.fillStyle = KW.rgba(f[7], f[8], f[9], f[10]);
    const lineHeight = metrics.ascent + metrics.descent;
    c.fillText(KW.inOrder(UTF8ToString(text, length)), -f[3] / 2, -lineHeight / 2 + metrics.ascent);
    c.restore();
  },

  kw_measure_text__deps: ['$KW'],
  kw_measure_text: function(text, length, size, bold, out) {
    const font = KW.font(size, bold), css = font[0], metrics = font[1];
    const s = KW.inOrder(UTF8ToString(text, length)), key = css + '|' + s;
    let width = KW.widths.get(key);
    if (width === undefined) {
      const c = KW.canvas();
      c.font = css;
      width = c.measureText(s).width;
      if (KW.widths.size > 20000) KW.widths.clear();
      KW.widths.set(key, width);
    }
    HEAPF32[out >> 2] = width;
    HEAPF32[(out >> 2) + 1] = metrics.ascent + metrics.descent;
  },

  kw_image_size__deps: ['$KW'],
  kw_image_size: function(path, length, out) {
    const entry = KW.image(UTF8ToString(path, length));
    HEAPF32[out >> 2] = entry.w;
    HEAPF32[(out >> 2) + 1] = entry.h;
  },

  kw_push_clip__deps: ['$KW'],
  kw_push_clip: function(x, y, w, h) {
    const c = KW.ctx;
    c.save();
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
  },

  kw_pop_clip__deps: ['$KW'],
  kw_pop_clip: function() {
    KW.ctx.restore();
  },

  // One queued input event: its type (0 when none), [x, y, value] in out, a typed character in text.
  kw_next_event__deps: ['$KW'],
  kw_next_event: function(out, text, capacity) {
    KW.canvas();
    const e = KW.events.shift();
    if (!e) return 0;
    HEAPF32[out >> 2] = e.x;
    HEAPF32[(out >> 2) + 1] = e.y;
    HEAPF32[(out >> 2) + 2] = e.value;
    stringToUTF8(e.text, text, capacity);
    return e.type;
  },

  kw_audio_play__deps: ['$KW', '$FS'],
  kw_audio_play: function(index, path, loop) {
    const channel = KW.channel(index);
    if (!channel) return 0;
    const file = UTF8ToString(path);
    const token = ++channel.token;
    if (channel.source) { try { channel.source.stop(); } catch (e) {} channel.source = null; }
    channel.playing = true;
    const start = buffer => {
      if (token !== channel.token || !buffer) { if (token === channel.token) channel.playing = false; return; }
      const source = KW.audio.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.connect(channel.gain);
      source.onended = () => { if (channel.source === source) { channel.source = null; channel.playing = false; } };
      channel.source = source;
      source.start();
    };
    const known = KW.clips.get(file);
    if (known) { start(known); return 1; }
    let bytes;
    try { bytes = FS.readFile(file); } catch (e) { channel.playing = false; return 0; }
    KW.audio.decodeAudioData(bytes.slice().buffer).then(buffer => {
      KW.clips.set(file, buffer);
      start(buffer);
    }, () => { console.warn('Sound unreadable: ' + file); start(null); });
    return 1;
  },

  kw_audio_stop__deps: ['$KW'],
  kw_audio_stop: function(index) {
    const channel = KW.channels[index];
    if (!channel) return;
    ++channel.token;
    channel.playing = false;
    if (channel.source) { try { channel.source.stop(); } catch (e) {} channel.source = null; }
  },

  kw_audio_volume__deps: ['$KW'],
  kw_audio_volume: function(index, volume) {
    const channel = KW.channel(index);
    if (channel) channel.gain.gain.value = volume;
  },

  kw_audio_playing__deps: ['$KW'],
  kw_audio_playing: function(index) {
    const channel = KW.channels[index];
    return channel && channel.playing ? 1 : 0;
  },

  kw_clip_seconds__deps: ['$KW', '$FS'],
  kw_clip_seconds: function(path) {
    try { return KW.wavSeconds(FS.readFile(UTF8ToString(path))); } catch (e) { return 0; }
  },

  // The data folder as it was saved by the previous visit.
  kw_storage_restore__deps: ['$KW', '$FS'],
  kw_storage_restore: function(dir) {
    const root = UTF8ToString(dir);
    let restored = 0;
    try {
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (!key.startsWith('kerno:' + root + '/')) continue;
        const path = key.substring(6), text = localStorage.getItem(key);
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, text);
        KW.stored.set(path, text);
        ++restored;
      }
    } catch (e) {
      console.warn('Storage: cannot read the saved settings: ' + e);
    }
    return restored;
  },

  // Saves what changed in the data folder's text files since the last call.
  kw_storage_save__deps: ['$KW', '$FS'],
  kw_storage_save: function(dir) {
    const files = KW.storedFiles(UTF8ToString(dir), []);
    for (const path of files) {
      if (FS.stat(path).size > 65536) continue;
      // Only texts (settings, profile, scores): pictures are copies the next visit makes again.
      let text;
      try {
        text = new TextDecoder('utf-8', {fatal: true}).decode(FS.readFile(path));
      } catch (e) {
        continue;
      }
      if (text.includes('\0') || KW.stored.get(path) === text) continue;
      try {
        localStorage.setItem('kerno:' + path, text);
        KW.stored.set(path, text);
      } catch (e) {
        console.warn('Storage: cannot save ' + path + ': ' + e);
      }
    }
  },

  // The page's address query as command-line words: ?single=tarneeb&autoplay -> --single tarneeb --autoplay.
  kw_query_words: function() {
    const words = [];
    new URLSearchParams(location.search).forEach((value, key) => {
      words.push('--' + key);
      if (value !== '') words.push(value);
    });
    return allocateUTF8(words.join('\n'));
  },

  // The game server's WebSocket beside the page: "/WS" on the host the page came from.
  kw_page_websocket_url: function() {
    return allocateUTF8((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/WS');
  },

  // What a test reads from the page: window.kerno[key].
  kw_report: function(key, value) {
    window.kerno = window.kerno || {};
    window.kerno[UTF8ToString(key)] = UTF8ToString(value);
  },

  kw_open_url: function(url) {
    return window.open(UTF8ToString(url), '_blank', 'noopener') ? 1 : 0;
  },

  kw_keep_awake: function(on) {
    if (!navigator.wakeLock) return;
    if (on && !window.kernoWakeLock)
      navigator.wakeLock.request('screen').then(lock => { window.kernoWakeLock = lock; }, () => {});
    if (!on && window.kernoWakeLock) { window.kernoWakeLock.release(); window.kernoWakeLock = null; }
  },

  kw_now_ms: function() {
    return performance.now();
  },
});
